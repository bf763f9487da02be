// Keeps desktop search and its index out of a folder that holds sensitive files.
#pragma once

#include <filesystem>

namespace nivra::plattform {

// Leaves an empty ".trackerignore" in the folder (Tracker skips folders holding one),
// made only when missing. Never fails its caller.
void skjerm_mot_indeksering(const std::filesystem::path& mappe);

}  // namespace nivra::plattform
