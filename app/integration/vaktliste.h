// The inbox of a watch folder as the engine sees it: each entry with a fingerprint that
// changes whenever anything in it changes, and its age, so the engine can tell an entry
// that is still arriving from one that has come to rest.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace nivra::integration {

struct Vaktpost {
  std::string navn;     // invalid UTF-8 replaced
  std::string sti;
  bool mappe = false;
  std::string avtrykk;  // "{files}:{bytes}:{newest}"
  std::uint64_t alderMs = 0;  // 0 while the entry is not finished
};

// Names of files that are still being written, or are the system's own: a download or copy
// under way, an Office lock, a hidden file, the desktop's folder settings.
bool halvferdig(std::string_view navn);

// The inbox, sorted by name in byte order; `naa_ms` is the time of the listing in
// milliseconds since 1970.
Result<std::vector<Vaktpost>> vakt_liste(const std::filesystem::path& innboks, std::uint64_t naa_ms);

}  // namespace nivra::integration
