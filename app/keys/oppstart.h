// What the key subsystem takes from the start-up: the application identifier, which names
// the keyring item, so that a development build never touches the shipped build's key, and
// the path of the TPM key file in the data folder.
#pragma once

#include <filesystem>
#include <string>

namespace nivra::keys {
void ved_oppstart(const std::filesystem::path& datamappe, const std::string& app_id);
}  // namespace nivra::keys
