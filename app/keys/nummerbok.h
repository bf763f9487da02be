// The number book: one JSON file of numbers handed out per key, kept for the web side,
// which owns its structure. The back end only checks that it is a JSON object.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/result.h"

namespace nivra::keys::nummerbok {

inline constexpr std::size_t GRENSE = 64u << 20;  // 64 MiB

Result<std::filesystem::path> sti();
// The file's text unchanged, "{}" when there is none.
Result<std::string> les();
Status skriv(std::string_view json);

}  // namespace nivra::keys::nummerbok
