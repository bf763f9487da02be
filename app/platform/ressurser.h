// The files compiled into the program (the web pages and their build records).
#pragma once

#include <optional>
#include <string>

namespace nivra::plattform {

// The bytes of an embedded file, by its full resource path ("/app/index.html"); none when
// the program carries no such file.
std::optional<std::string> innebygd_fil(const std::string& sti);

}  // namespace nivra::plattform
