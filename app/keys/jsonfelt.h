#pragma once
// Readers of one field of a parsed JSON header (the sealed key file's and the key package's):
// each answers false, and leaves `ut` as it was, when the field is missing, of another type,
// or (for u32) not an unsigned number that fits in 32 bits.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace nivra::keys {

inline bool felt_u32(const nlohmann::json& o, const char* navn, std::uint32_t& ut) {
  auto it = o.find(navn);
  if (it == o.end() || !it->is_number_unsigned()) return false;
  auto v = it->get<std::uint64_t>();
  if (v > 0xFFFFFFFFu) return false;
  ut = std::uint32_t(v);
  return true;
}

inline bool felt_tekst(const nlohmann::json& o, const char* navn, std::string& ut) {
  auto it = o.find(navn);
  if (it == o.end() || !it->is_string()) return false;
  ut = it->get<std::string>();
  return true;
}

}  // namespace nivra::keys
