// The project store and its lock: one folder per project under a projects root,
// holding opaque (sealed) text files that only the web side can read, and a lock file
// ".laas" that makes one process the writer of a project at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace nivra::projects::prosjekt {

namespace fs = std::filesystem;

// --- the projects root -------------------------------------------------------------

// Sets the root to <data folder>/prosjekter (the folder is not created here).
void sett_datamappe(const fs::path& datamappe);
// The same, unless a data folder is already set.
void sett_datamappe_om_tom(const fs::path& datamappe);
// A command-line job with a project folder works below <that folder>/nivra instead;
// set once per process before any project command runs (nullopt clears it).
void sett_jobbmappe(std::optional<fs::path> prosjektmappe);
// Forgets both roots; for tests.
void nullstill_rot();

Result<fs::path> rot();
bool gyldig_id(std::string_view id);
bool gyldig_navn(std::string_view navn);
Result<fs::path> mappe(std::string_view id);
Result<fs::path> fil(std::string_view id, std::string_view navn);

// --- the store -----------------------------------------------------------------------

Result<std::optional<std::string>> les(std::string_view id, std::string_view navn);
Status skriv(std::string_view id, std::string_view navn, std::string_view tekst);
Result<std::vector<std::string>> liste();
Result<std::vector<std::string>> filer(std::string_view id);
Result<std::optional<std::int64_t>> sist_skrevet(std::string_view id);
Status slett(std::string_view id);
Status slett_fil(std::string_view id, std::string_view navn);
Result<std::uint32_t> rydd(std::string_view id, const std::vector<std::string>& behold);

// --- the lock ------------------------------------------------------------------------

struct Laaseier {
  std::uint32_t pid = 0;
  std::string hvem;
  std::uint64_t siden = 0;
};

inline constexpr std::uint64_t laas_grense_ms = 86'400'000;

// The owner as the lock file holds it: compact JSON, keys pid, hvem, siden.
std::string laasetekst(const Laaseier& eier);
// nullopt for anything that is not such a record.
std::optional<Laaseier> tolk_laas(std::string_view tekst);
// The busy text shown for a foreign owner.
std::string opptatt(const Laaseier& eier);

// The foreign live owner of a project folder, or none.
std::optional<Laaseier> annen_eier(const fs::path& mappe);
// "OPPTATT: " + busy text when another live process holds the folder.
Status sjekk_ledig(const fs::path& mappe);
// Takes the lock: nullopt when this process now holds it, else the busy text.
Result<std::optional<std::string>> laas(std::string_view id, std::string_view hvem);
Status slipp(std::string_view id);
void slipp_mappe(const fs::path& mappe);
// Releases every lock this process holds (exit, window closed, watchdog).
void slipp_alle();
// The ids this process holds, in the order taken.
std::vector<std::string> holdt();

// Milliseconds since 1970 (0 before); tests may move the clock.
std::uint64_t naa_ms();
void sett_klokke_for_test(std::optional<std::uint64_t> ms);

}  // namespace nivra::projects::prosjekt
