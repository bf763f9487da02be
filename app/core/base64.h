#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nivra {

// Standard alphabet with padding; the URL-safe form without padding.
std::string base64_kod(std::string_view data);
std::string base64url_kod(std::string_view data);
// Accepts both alphabets, with or without padding; nullopt for anything else.
std::optional<std::string> base64_dekod(std::string_view tekst);

}  // namespace nivra
