// The code that seals a key package: twelve characters of Crockford's Base32 alphabet,
// shown as XXXX-XXXX-XXXX. A code is a secret: it lives in a wiping buffer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.h"
#include "keys/krypto.h"

namespace nivra::organisation::nokkelpakke {

inline constexpr std::string_view ALFABET = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
inline constexpr std::size_t KODELENGDE = 12;

// A new code from eight random bytes: their top 60 bits, five per character, most
// significant first.
keys::Hemmelig kode_fra_bytes(const std::array<std::uint8_t, 8>& bytes);
// A new code from the system's random source.
Result<keys::Hemmelig> ny_kode();

// The shown form: three groups of four joined by "-".
std::string vis_kode(std::string_view kode);

// A typed code made canonical: white space and "-" dropped, a-z raised, I and L read as 1,
// O as 0. The failure texts are the user's.
Result<keys::Hemmelig> normaliser_kode(std::string_view tekst);

}  // namespace nivra::organisation::nokkelpakke
