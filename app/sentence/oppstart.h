// What the sentence model takes from the start-up: the search for its folder among the
// application's resources.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace nivra::sentence {

void ved_oppstart(const std::filesystem::path& datamappe, const std::string& app_id);

// The application's resource folder: share/nivra beside the program's bin folder for an
// installed program (/usr/share/nivra for /usr/bin/nivra), the checkout's resources/ for a
// program run from its build folder; none when neither is there.
std::optional<std::filesystem::path> ressursmappe();

}  // namespace nivra::sentence
