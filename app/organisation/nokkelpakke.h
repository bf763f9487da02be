// Key packages: the organisation's root key on one line of text, sealed with AES-256-GCM
// under a key that Argon2id derives from a twelve-character code. The custodian passes the
// code on by another way than the package.
//
//   NIVRA-NØKKELPAKKE-1.<base64url header JSON>.<base64url ciphertext ‖ tag>
//
// The header names the organisation and the key id in the clear and is the seal's
// associated data, so it can be shown before the code is typed but not changed.
//
// The same module takes packages in (a link, a file opened from outside, pasted text, or
// the IT department's file beside the policy) and takes them into use.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "keys/krypto.h"
#include "keys/lager.h"
#include "keys/meta.h"
#include "keys/nokkelfil.h"
#include "organisation/nokkelkode.h"
#include "organisation/retningslinjer.h"

namespace nivra::organisation::nokkelpakke {

namespace fs = std::filesystem;

inline constexpr std::string_view MAGI = "NIVRA-NØKKELPAKKE-1.";
inline constexpr const char* IT_FILNAVN = "nokkel.nivrapakke";
inline constexpr std::uintmax_t IT_GRENSE = 65536;

struct Hode {
  std::uint32_t v = 1;
  std::string virksomhet;
  std::string nokkelId;
  keys::Kdf kdf;
  std::string nonce;
};

// A package read without its code: the header, its JSON bytes as carried, the sealed bytes.
struct Lest {
  Hode hode;
  std::string hode_json;
  std::string forseglet;
};

struct Apnet {
  keys::Hemmelig rot;
  keys::Meta meta;  // role "medlem" and the header's organisation
  Hode hode;
};

struct Laget {
  std::string pakke;
  std::string kode;  // shown form
};

// The key id of a root key; two roots are the same key exactly when their ids are equal.
Result<std::string> nokkel_id(const keys::Hemmelig& rot);

Result<Lest> les(std::string_view tekst);
Result<Apnet> apne(std::string_view tekst, std::string_view kode);

// Seals a root key for an organisation under a fresh code. The KDF cost is a parameter
// only so that tests need not pay 64 MiB per package.
Result<Laget> lag_av(const keys::Hemmelig& rot, const std::string& virksomhet, std::uint32_t minne = keys::KDF_MINNE,
                     std::uint32_t runder = keys::KDF_RUNDER);
// The command: this machine's key, when it is the custodian's and the policy lets it out.
Result<Laget> lag(const fs::path& mappe, std::string_view passfrase, const retningslinjer::Utfall& politikk);

// ---- Intake ----

struct Spenn {
  std::size_t start = 0;
  std::size_t slutt = 0;  // one past the run
  std::string_view lop;   // the run after the magic
};
// The first place a package begins in a text, with the run that follows it.
std::optional<Spenn> finn_spenn(std::string_view tekst);
// The canonical text of the package in a text (always spelt with "Ø"), or nothing.
std::optional<std::string> finn_pakke(std::string_view tekst);

// The package waiting from a link or an opened file (in memory only).
std::optional<std::string> ventende();
void glem_ventende();
// Clears the waiting package only when it is exactly this text.
void glem_ventende_om(std::string_view tekst);
// Keeps the package of a text as the waiting one when it can be read; answers its
// organisation's name.
std::optional<std::string> merk(std::string_view tekst);

// The IT department's package beside the policy file, or nothing (read on every call).
std::optional<std::string> fra_it_i(const fs::path& politikkmappe);
std::optional<std::string> fra_it();

using Gjeldende = std::optional<keys::lager::Nokkel>;

struct Valgt {
  std::string tekst;
  Hode hode;
  std::string kilde;  // "lenke" or "it"
};
// The package to offer among the waiting one and IT's, for this machine's key.
std::optional<Valgt> velg_blant(const Gjeldende& gjeldende, const std::optional<std::string>& lenke,
                                const std::optional<std::string>& it);
std::optional<Valgt> velg(const Gjeldende& gjeldende);
// The offer as the key status shows it: {virksomhet, fra, samarbeid false}, or null.
std::optional<std::pair<std::string, std::string>> ventende_for(const Gjeldende& gjeldende);
bool trengs_som_samarbeid(const fs::path& mappe, const Gjeldende& gjeldende, std::string_view nokkel_id);

// ---- Taking into use ----

// True when a key was installed or added, false when nothing was written.
Result<bool> ta_i_bruk_i(const fs::path& mappe, std::string_view pakke, std::string_view kode, bool ved_oppstart,
                         const std::optional<std::string>& som);

// The start-up step with its inputs given: the line for standard error, or nothing.
std::optional<std::string> ved_oppstart_med(const retningslinjer::Utfall& politikk, const std::optional<std::string>& it,
                                            const Result<fs::path>& mappe);
// Once per process, in both window and command-line mode.
void ved_oppstart();

}  // namespace nivra::organisation::nokkelpakke
