// The file dialogs the user chooses documents and folders in. Each call blocks in the
// dialog's own loop until the user answers, so it must come from the main thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace nivra::plattform {

// Whether the caller is the thread that runs the desktop's main loop.
bool pa_hovedtraden();

// A folder picker; nullopt when the user cancels.
std::optional<std::string> velg_mappe(const std::string& tittel);

// One dialog in which the user picks several documents, or a folder with the extra
// button; paths in the order the dialog gives them, empty when cancelled.
std::vector<std::string> velg_mappe_eller_dokumenter(const std::string& tittel, const std::string& knapp);

}  // namespace nivra::plattform
