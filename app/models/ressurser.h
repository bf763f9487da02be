// Where the model services look for their outside parts: the application's resource folder
// (the language-model server and its packaged model) and the external model folder (the
// entity-recognition runner, its weights and larger language models), fixed at build time.
#pragma once

#include <filesystem>
#include <optional>

#include "core/ressurser.h"

namespace nivra::models {

// The application's resource folder (share/nivra when installed, the checkout's resources/).
using nivra::ressursmappe;

std::filesystem::path ekstern_modellmappe();
// Tests point the external folder elsewhere; the product never does.
void sett_ekstern_modellmappe_for_test(std::optional<std::filesystem::path> mappe);

}  // namespace nivra::models
