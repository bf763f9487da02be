// The job of a run without a window: one record that is the parsed command line, the
// JSON job file of «nivra jobb» and what the web engine fetches to run it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/result.h"

namespace nivra::integration {

// Member names are the JSON keys, so the record reads the same in C++, in the job file
// and in the web engine. The order here is the order of the JSON writer.
struct Jobb {
  std::string kommando;                       // canonical verb
  std::optional<std::string> kilde;           // source; the inbox of «vakt»; the copy of «tilbake»
  std::optional<std::string> ut;              // where the copy folder is made
  std::optional<std::string> prosjekt;        // folder in place of the project store's root
  bool utenProsjekt = false;
  std::optional<std::string> navn;            // which of the source's projects
  std::optional<std::string> kodeform;        // lapp, kort, full or svart
  std::optional<std::string> hjemmel;         // legal basis of black redaction, or "standard"
  std::optional<std::vector<std::string>> grupper;
  std::optional<bool> ansikter;               // only ever set to false from the command line
  bool bareEndrede = false;
  bool prove = false;
  std::optional<std::string> resultat;        // file that also receives the answer
  bool godtaVilkar = false;
  bool stille = false;
  std::uint64_t frist = 0;                    // seconds; 0 = no limit
  std::uint64_t ro = 0;                       // watch folder: settle time; 0 = not given
  std::uint64_t intervall = 0;                // watch folder: poll interval; 0 = not given
  bool enGang = false;
  bool finder = false;
  bool vedSiden = false;                      // the one copy goes beside the source document
  std::optional<std::string> retning;         // «tekst»: "rens" or "tilbake"
  std::optional<std::string> tekst;           // «tekst»: the text, from standard input
  bool ren = false;                           // plain-text answer
  bool tjeneste = false;                      // plain text plus a notice on failure

  bool operator==(const Jobb&) const = default;
};

// Exit codes of a command-line run, the only numeric outcomes Nivra has.
namespace kode {
inline constexpr int ok = 0;
inline constexpr int feil = 1;
inline constexpr int holdtTilbake = 2;
inline constexpr int vilkar = 3;
inline constexpr int opptatt = 4;
inline constexpr int retningslinjer = 5;
inline constexpr int bruk = 64;
}  // namespace kode

// All 25 keys in record order; absent values as null.
nlohmann::ordered_json jobb_til_json(const Jobb& jobb);
// The same, compact, as the job file and the web engine get it.
std::string skriv_jobb(const Jobb& jobb);

// Reads a job from JSON text: an object, or an array of the values in key order.
// `kommando` is required, a key given twice is refused, unknown keys are ignored,
// null is "absent" where a key may be absent and refused for flags and numbers.
// The failure text is the reader's own, without the file name. The unknown keys of an
// object are added to `ukjente` when it is given, so the caller can say they were not used.
Result<Jobb> les_jobb(std::string_view json_tekst, std::vector<std::string>* ukjente = nullptr);

}  // namespace nivra::integration
