// Which files of a chosen folder Nivra reads, and which it leaves out and why. The
// walk never follows a symbolic link, so nothing outside the chosen folder is listed,
// and never enters application bundles and other packages copied from a Mac.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/result.h"

namespace nivra::files {

namespace fs = std::filesystem;

struct ListedFile {
  std::string path;
  std::string name;
  std::string ext;       // ASCII lower case, without the dot; "" when there is none
  std::uint64_t size = 0;
  std::string relative;  // below the chosen folder, "/" separators
};

nlohmann::json til_json(const ListedFile& f);

// Lock files, Finder and Explorer clutter, resource forks.
bool er_systemfil(std::string_view navn);
bool is_doc(const fs::path& sti);
bool is_package(const fs::path& sti);

// The readable documents below `root`, sorted by relative path (byte order).
Result<std::vector<ListedFile>> list_documents(const fs::path& root);
// What the listing leaves out, each with its reason, sorted by byte order.
Result<std::vector<std::string>> list_ukjente(const fs::path& root);

// A file name as valid UTF-8: undecodable bytes become U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace nivra::files
