/*
 * Turns a membership record into JSON and back; the reader treats a missing field and an explicit
 * null alike as empty, but refuses the whole record when a value has another type.
 */
#include "keys/meta.h"

#include <nlohmann/json.hpp>

namespace nivra::keys {

std::string Meta::json() const {
  nlohmann::ordered_json j;
  j["rolle"] = rolle;
  if (virksomhet) j["virksomhet"] = *virksomhet;
  if (salt) j["salt"] = *salt;
  if (avtrykk) j["avtrykk"] = *avtrykk;
  return j.dump();
}

std::optional<Meta> Meta::fra_json(std::string_view tekst) {
  auto j = nlohmann::json::parse(tekst, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  auto rolle = j.find("rolle");
  if (rolle == j.end() || !rolle->is_string()) return std::nullopt;
  Meta m;
  m.rolle = rolle->get<std::string>();
  // An unknown role makes the record unreadable; it does not fall back to the default "eier".
  if (m.rolle != "eier" && m.rolle != "ansvarlig" && m.rolle != "medlem") return std::nullopt;
  for (auto [navn, felt] : {std::pair{"virksomhet", &m.virksomhet}, std::pair{"salt", &m.salt},
                            std::pair{"avtrykk", &m.avtrykk}}) {
    auto it = j.find(navn);
    if (it == j.end() || it->is_null()) continue;
    if (!it->is_string()) return std::nullopt;
    *felt = it->get<std::string>();
  }
  return m;
}

}  // namespace nivra::keys
