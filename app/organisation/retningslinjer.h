// The machine-wide policy an organisation's IT department lays down for every user of the
// machine: one JSON file in a folder fixed when Nivra is built. It is read and checked once
// per process; every caller gets a copy of that outcome.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/result.h"
#include "keys/krypto.h"

namespace nivra::organisation::retningslinjer {

// A secret text that copies itself into a new wiping buffer.
class Hemmeligtekst {
 public:
  explicit Hemmeligtekst(std::string_view s) : b_(keys::Hemmelig::fra(s)) {}
  Hemmeligtekst(const Hemmeligtekst& o) : b_(o.b_.kopi()) {}
  Hemmeligtekst& operator=(const Hemmeligtekst& o) {
    if (this != &o) b_ = o.b_.kopi();
    return *this;
  }
  Hemmeligtekst(Hemmeligtekst&&) noexcept = default;
  Hemmeligtekst& operator=(Hemmeligtekst&&) noexcept = default;
  std::string_view view() const { return b_.view(); }

 private:
  keys::Hemmelig b_;
};

// Field names are the JSON keys; the order is the file's.
struct Retningslinjer {
  std::uint32_t versjon = 1;
  std::optional<std::string> virksomhet;
  std::vector<std::string> alltidSkjult;
  std::optional<std::vector<std::string>> standardGrupper;
  std::optional<std::string> kodeform;
  bool ansikterAlltid = false;
  bool utenSkanning = true;
  bool prosjekter = true;
  std::uint32_t glemEtterDager = 30;
  bool kommandolinje = true;
  bool revisjonslogg = false;
  std::optional<std::string> revisjonsmappe;
  bool rapportJson = false;
  bool nokkelEksport = true;
  std::optional<Hemmeligtekst> nokkelkode;  // never written out
};

// Parses and checks one policy text. Pure.
Result<Retningslinjer> tolk(std::string_view tekst);

// The folder the policy lies in, fixed when the program is built (never the environment).
std::filesystem::path mappe();
std::filesystem::path fil();  // mappe() / "retningslinjer.json"

// The policy in force: an error text, nothing (no file), or the record. Read once per
// process, on the first call; a later change of the file waits for the next start.
struct Feiltekst {
  std::string tekst;
};
using Utfall = std::variant<Feiltekst, std::monostate, Retningslinjer>;
Utfall gjeldende();

// Reads a policy from `sti` as the first call of gjeldende() does (for tests).
Utfall les_fra(const std::filesystem::path& sti);

// The interface's view: the 14 keys in order, absent values as null, never the code.
nlohmann::ordered_json til_json(const Retningslinjer& r);

// "{name} tillater ikke …": the organisation's name, or the generic one.
std::string navn_eller_standard(const Retningslinjer& r);

}  // namespace nivra::organisation::retningslinjer
