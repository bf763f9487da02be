// What the sentence model takes from the start-up: the search for its folder among the
// application's resources.
#pragma once

#include <filesystem>
#include <string>

namespace nivra::sentence {

void ved_oppstart(const std::filesystem::path& datamappe, const std::string& app_id);

}  // namespace nivra::sentence
