// Saving the review desk's change log where the user chooses, through the save dialog.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/result.h"
#include "platform/lagredialog.h"

namespace nivra::copies::logg {

// The saved path, or nullopt when the user cancelled.
Result<std::optional<std::filesystem::path>> lagre(const std::string& forslag, const std::string& filtype,
                                                   const std::string& data_b64);

// The dialog the save asks; the system's own unless a test puts a fake in.
using Dialog = std::function<Result<std::optional<std::filesystem::path>>(const plattform::Lagrevalg&)>;
void sett_dialog(Dialog d);

}  // namespace nivra::copies::logg
