// Encrypted backups of a scan's sources, kept in the data folder's "sikkerhetskopier".
//
// One backup key (32 bytes, wrapped by the key store's keyring layer in "nokkel.bin")
// seals every file as "NIVRA-KOPI-1" + 12-byte nonce + AES-256-GCM ciphertext and tag, with
// the file's relative path as associated data, so an item opens only at its own place.
// Folder names and relative paths show on disk; the source's name and path live sealed
// inside the record ("skjult"), and every file's contents are sealed.
//
// A backup is built in a hidden staging folder and renamed onto its id folder only when
// its record is written, and a restore is built the same way beside its destination:
// a failure midway leaves nothing that claims to be whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/kommando.h"
#include "core/result.h"
#include "keys/krypto.h"

namespace nivra::projects::sikkerhetskopi {

namespace fs = std::filesystem;
using json = nlohmann::json;

inline constexpr std::string_view MAGI = "NIVRA-KOPI-1";
inline constexpr const char* MAPPENAVN = "sikkerhetskopier";
inline constexpr const char* NOKKELFIL = "nokkel.bin";
inline constexpr const char* INFOFIL = "info.json";
inline constexpr const char* FILMAPPE = "filer";
inline constexpr std::string_view ENDING = ".nivrakopi";

// The record of one backup, as info.json holds it and as the commands answer it.
struct Sikkerhetskopi {
  std::string id;
  std::string navn;
  std::string kilde;
  std::uint64_t laget = 0;
  std::uint32_t filer = 0;
  std::uint64_t bytes = 0;
  bool kryptert = false;
  std::optional<std::string> skjult;

  // Compact, `skjult` only when present (records leaving the back end never carry it).
  json som_json() const;
  // Pretty with two blanks and no newline at the end: the form of info.json.
  std::string som_infofil() const;
};

// The record read from info.json: the reader's description of what is wrong, or the record.
Result<Sikkerhetskopi> les_post(std::string_view tekst);

struct Plass {
  std::uint64_t bytes = 0;
  std::optional<std::uint64_t> ledig;
  json som_json() const;
};

// 1 to 24 ASCII digits.
bool gyldig_id(std::string_view id);

// The backup folder in `datamappe`, created private and kept out of desktop search.
Result<fs::path> kopimappe(const fs::path& datamappe);
// The backup key: loaded, or made and stored when the key file cannot be read.
Result<keys::Hemmelig> kopinokkel(const fs::path& mappe);
// The key when the key file exists and opens; never makes one.
std::optional<keys::Hemmelig> nokkel_om_finnes(const fs::path& mappe);

// An item: "NIVRA-KOPI-1", a fresh 12-byte nonce, AES-256-GCM ciphertext and tag, with `aad`
// as associated data; opening checks the magic, the length and the tag.
Result<std::string> krypter(const keys::Hemmelig& nokkel, std::string_view aad, std::string_view klartekst);
Result<std::string> dekrypter(const keys::Hemmelig& nokkel, std::string_view aad, std::string_view item);
// The same into a buffer the caller reuses from file to file.
Status krypter_inn(const keys::Hemmelig& nokkel, std::string_view aad, std::string_view klartekst, std::string& ut);
Status dekrypter_inn(const keys::Hemmelig& nokkel, std::string_view aad, std::string_view item, std::string& ut);

// A relative path with ordinary components only; "a//b/./c" is a/b/c. The text form
// (components joined by "/") or "Ugyldig filsti: {}".
Result<std::string> relativ(std::string_view tekst);

// Milliseconds since 1970; tests set their own clock.
using Klokke = std::function<std::uint64_t()>;
void sett_klokke_for_test(std::optional<Klokke> klokke);

// Copies the listed files of `kilde`, sealed, into a new backup; the record, revealed.
Result<Sikkerhetskopi> kopier_inn(const fs::path& mappe, const std::string& kilde, const std::vector<std::string>& filer,
                                  const keys::Hemmelig& nokkel);
// Every backup, revealed, newest first; never fails.
std::vector<Sikkerhetskopi> les_liste(const fs::path& mappe, const keys::Hemmelig* nokkel);
// The record with its hidden part opened (or labelled) and removed.
Sikkerhetskopi avslor(Sikkerhetskopi post, const keys::Hemmelig* nokkel);

Result<Plass> plass(const fs::path& mappe, const std::string& root, const std::vector<std::string>& filer);
Status slett(const fs::path& mappe, std::string_view id);

// Restores a backup into a new folder "{navn} (gjenopprettet)" beside its source, or in
// `reserve` when the source's parent is gone; the new folder's path.
Result<fs::path> kopier_ut(const fs::path& mappe, std::string_view id, const fs::path& reserve);

// sikkerhetskopi_lag, _liste, _plass, _slett and _gjenopprett.
void registrer_kommandoer(Kommandotabell& t);

}  // namespace nivra::projects::sikkerhetskopi
