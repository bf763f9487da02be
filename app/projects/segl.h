// The sealed-text format of the interface's local stores ("NIVRA-RAVIZ-1"), for native
// code that must read or write such a store: the same keys, derived from the same local
// key, and the same three lines as the web side makes.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>  // ordered_json: keys stay in the order the record lists them

#include "core/result.h"

namespace nivra::projects::segl {

// Wiped when dropped.
struct BokNokler {
  std::array<unsigned char, 32> segl{};
  std::array<unsigned char, 64> avtrykk{};
  BokNokler() = default;
  BokNokler(const BokNokler&) = delete;
  BokNokler& operator=(const BokNokler&) = delete;
  BokNokler(BokNokler&& o) noexcept;
  ~BokNokler();
};

// From the 32-byte local key: HKDF-SHA256, empty salt, infos "nivra:bok:aes" (32 bytes)
// and "nivra:bok:avtrykk" (64 bytes).
Result<BokNokler> bok_nokler(std::string_view lokal_nokkel);
// Compact JSON sealed with AES-256-GCM under a fresh 12-byte vector.
Result<std::string> forsegl(const BokNokler& n, const nlohmann::ordered_json& verdi);
// nullopt for anything that is not a whole seal of these keys.
std::optional<nlohmann::ordered_json> apne(const BokNokler& n, std::string_view tekst);
// HMAC-SHA256, first 16 bytes, standard Base64 (24 characters).
std::string bok_avtrykk(const BokNokler& n, std::string_view tekst);
// n bytes from the system's random source.
Result<std::string> tilfeldig(size_t n);

}  // namespace nivra::projects::segl
