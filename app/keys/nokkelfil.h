// Passphrase key files: the root key and its membership, sealed with AES-256-GCM under a
// key derived from a passphrase with Argon2id. The header (line 2) names the key in the
// clear and is authenticated with the content, so it can be shown before the passphrase is
// typed but not changed without breaking the file.
//
//   NIVRA-NØKKELFIL-1\n
//   {"kdf":{"navn":"argon2id","minneKib":…,"runder":…,"parallell":…,"salt":…},"nonce":…,"nokkelId":…,"laget":…}\n
//   Base64(ciphertext ‖ tag)\n
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "keys/krypto.h"
#include "keys/meta.h"

namespace nivra::keys {

inline constexpr std::string_view NOKKELFIL_MAGI = "NIVRA-NØKKELFIL-1";
inline constexpr std::size_t NOKKELFIL_GRENSE = 65536;
inline constexpr std::size_t MIN_PASSFRASE = 12;

struct Kdf {
  std::string navn = "argon2id";
  std::uint32_t minneKib = 0;
  std::uint32_t runder = 0;
  std::uint32_t parallell = 0;
  std::string salt;  // Base64 of 16 random bytes

  static Result<Kdf> ny(std::uint32_t minne, std::uint32_t runder, std::uint32_t parallell);
};

// What key files are written with (and the organisation's key packages).
inline constexpr std::uint32_t KDF_MINNE = 65536, KDF_RUNDER = 3, KDF_PARALLELL = 1;

struct Filhode {
  Kdf kdf;
  std::string nonce;
  std::string nokkelId;
  std::string laget;
};

struct LestHode {
  Filhode hode;
  std::string tilleggsdata;  // lines 1 and 2 with their line feeds
  std::string rest;
};

struct AapnetNokkelfil {
  Filhode hode;
  Hemmelig nokkel_b64;  // the root key's Base64 text
  std::optional<Meta> meta;
};

Result<Hemmelig> avled(std::string_view passfrase, const Kdf& kdf);
Result<std::string> lag_nokkelfil_med(const Hemmelig& rot, const std::optional<Meta>& meta, const std::string& nokkel_id,
                                      const std::string& laget, std::string_view passfrase, std::uint32_t minne = KDF_MINNE,
                                      std::uint32_t runder = KDF_RUNDER, std::uint32_t parallell = KDF_PARALLELL);
Result<LestHode> les_hode(std::string_view tekst);
Result<AapnetNokkelfil> apne_nokkelfil(std::string_view tekst, std::string_view passfrase);
Result<std::string> les_liten_fil(const std::filesystem::path& sti);
// Never replaces a file; the bytes reach the target name only once they are on disk.
Status skriv_ny_fil(const std::filesystem::path& sti, std::string_view data);

// Standard Base64 with canonical padding only; wiped on release.
std::optional<Hemmelig> base64_kanonisk(std::string_view tekst);

}  // namespace nivra::keys
