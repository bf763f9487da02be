// The user's own folders as the desktop names them (xdg-user-dirs).
#pragma once

#include <filesystem>
#include <optional>

namespace nivra::plattform {

// The desktop folder, else the home folder; nullopt when neither is known.
std::optional<std::filesystem::path> skrivebord_eller_hjem();

}  // namespace nivra::plattform
