#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace nivra {

// Bytes from the kernel's random source, for the tokens, nonces and keys the program makes
// for itself; nullopt when the kernel gives none.
std::optional<std::string> tilfeldige_bytes(std::size_t n);
// The same bytes as lowercase hexadecimal digits (2n characters).
std::optional<std::string> tilfeldig_hex(std::size_t n);

}  // namespace nivra
