// The application's resource folder, which the model services and the sentence model both
// look in for their packaged parts.
#pragma once

#include <filesystem>
#include <optional>

namespace nivra {

// share/nivra beside the program's bin folder for an installed program (/usr/share/nivra for
// /usr/bin/nivra), the checkout's resources/ for a program run from its build folder; none
// when neither is there.
std::optional<std::filesystem::path> ressursmappe();

}  // namespace nivra
