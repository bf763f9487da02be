// What the organisation subsystem does when the program starts: the IT department's key
// package beside the policy is taken into use when the policy names its code.
#pragma once

#include <filesystem>
#include <string>

namespace nivra::organisation {
void ved_oppstart(const std::filesystem::path& datamappe, const std::string& app_id);
}  // namespace nivra::organisation
