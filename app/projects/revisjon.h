// The audit trail: one compact JSON line per event, appended to the month's file in
// the data folder and, when the policy names a shared folder, to one file per machine
// and user there. Also the user's identity for change-history records.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/result.h"

namespace nivra::projects::revisjon {

namespace fs = std::filesystem;
using nlohmann::json;

inline constexpr std::string_view nivra_versjon = "0.1.0";

// What the audit trail needs of the machine-wide policy.
struct Revisjonsvalg {
  bool revisjonslogg = false;
  std::optional<std::string> revisjonsmappe;
};
// The policy in force: nullopt when there is none, an error text when it cannot be used.
// The organisation module puts its own reader here; until then the policy file is read
// for these two keys alone.
using Retningslinjekilde = std::function<Result<std::optional<Revisjonsvalg>>()>;
void sett_retningslinjekilde(Retningslinjekilde kilde);  // empty: back to the file
Result<std::optional<Revisjonsvalg>> les_retningslinjefil(const fs::path& fil);

// DATAMAPPE: <data folder>/revisjon.
void sett_datamappe(const fs::path& datamappe);
// The same, unless a data folder is already set.
void sett_datamappe_om_tom(const fs::path& datamappe);
void nullstill_datamappe();

// A safe file-name part: [A-Za-z0-9._-] kept, anything else one "_", outer dots
// dropped, at most 60 characters.
std::string filnavn(std::string_view navn);
std::string brukernavn();
std::string maskinnavn();
// {navn, bruker, maskin}; `fullt_navn` is the account's real name when known.
json bruker_info(std::optional<std::string> fullt_navn);

// YYYY-MM-DDTHH:MM:SS.mmmZ in UTC.
std::string tidstekst(std::uint64_t ms);
// The line for one event (without the newline); keys sorted by their UTF-8 bytes.
std::string lag_linje(const json& hendelse, std::uint64_t ms, const std::string& bruker, const std::string& maskin,
                      const std::optional<std::string>& felles_feil);

// revisjon_skriv: true when handled, false when no policy asks for an audit trail.
Result<bool> skriv(const json& hendelse);

// Drops monthly files older than the current month and the 13 before it.
void rydd(const fs::path& mappe, std::string_view maaned);

void sett_klokke_for_test(std::optional<std::uint64_t> ms);
void sett_navn_for_test(std::optional<std::string> bruker, std::optional<std::string> maskin);

}  // namespace nivra::projects::revisjon
