// Which addresses a page of the application may navigate to: only the shell's own
// page scheme. Everything else is refused (and reported by the window).
#pragma once

#include <string_view>

namespace nivra::shell {

inline constexpr std::string_view SKJEMA = "app";

bool tillat_navigasjon(std::string_view url);

}  // namespace nivra::shell
