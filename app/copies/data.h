#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace nivra::copies {

// Bytes from the page: standard Base64 with canonical padding and nothing else, so
// one file has exactly one spelling. The failure text names what is wrong.
Result<std::string> dekod_data(std::string_view b64);

}  // namespace nivra::copies
