// The key store: the root key and its membership on disk as "nokkel.nokkelring",
// encrypted with the keyring's wrapping key. protect/unprotect also serve other small
// secrets of the program (the local store key, the backup key).
//
// Layout of the keyring layer: "NIVRA-NOKKELRING-1\n" (19 bytes), a 12-byte nonce, then
// AES-256-GCM of the content with the first line as associated data.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "core/result.h"
#include "keys/krypto.h"
#include "keys/laas.h"
#include "keys/meta.h"

namespace nivra::keys::lager {

namespace fs = std::filesystem;

inline constexpr std::string_view MAGI{"NIVRA-NOKKELRING-1\n", 19};
inline constexpr std::string_view SE_MAGI{"NIVRA-SE-1\n", 11};
inline constexpr const char* FILNAVN = "nokkel.nokkelring";
inline constexpr const char* NY_FILNAVN = "nokkel.nokkelring.ny";

struct Nokkel {
  Hemmelig rot;
  Meta meta;
};

// The main key folder "pseudonym" in the data folder, created private when missing.
Result<fs::path> mappe();

Result<Bytes> beskytt(std::string_view data);
Result<Hemmelig> avdekk(std::string_view blob);

// Whether a protected blob carries the machine-bound layer.
bool bundet(std::string_view blob);
// `data` protected again with the machine-bound layer, when `blob` (its current wrapping)
// lacks that layer and the layer is in force now; nothing otherwise or on any failure.
// Wrapping only ever gains the layer, so callers swap the result in as best effort.
std::optional<Bytes> bundet_paa_nytt(std::string_view blob, std::string_view data);

Result<Bytes> beskyttet_innhold(const Hemmelig& rot, const Meta& meta);
Result<Nokkel> fra_beskyttet(std::string_view blob);

// No key (nullopt) when the folder has no key-store file; nothing is created.
Result<std::optional<Nokkel>> les_nokkel_med_meta(const fs::path& mappe);
// Creates the key-store file; an existing one is an error and is left as it was.
Status skriv_ny_nokkel_med(const fs::path& mappe, const Hemmelig& rot, const Meta& meta);
// Rewrites the membership of the stored key.
Status skriv_meta(const fs::path& mappe, const Meta& meta);
// The stored root key, or a new random one, stored first.
Result<Hemmelig> nokkel_eller_ny(const fs::path& mappe);

// The same steps for callers that already hold the folder's lock.
namespace ulast {
Status skriv_ny_nokkel_med(const fs::path& mappe, const Hemmelig& rot, const Meta& meta);
Status skriv_meta(const fs::path& mappe, const Meta& meta);
}  // namespace ulast

// The lock of a key folder: every change of the folder happens while it is held.
Result<Fillaas> laas(const fs::path& mappe);

}  // namespace nivra::keys::lager
