#pragma once

#include <filesystem>

namespace nivra::projects {

// Keeps desktop search (Tracker) out of a folder of Nivra's own: an empty
// ".trackerignore" marker, made when missing. Never fails its caller.
void skjerm_mot_indeksering(const std::filesystem::path& mappe);

}  // namespace nivra::projects
