#include "shell/vakt.h"

#include <cctype>
#include <string>

namespace nivra::shell {

bool tillat_navigasjon(std::string_view url) {
  // The scheme as a URL parser reads it: letters, digits, "+", "-", "." up to the first ":",
  // compared without regard to case. There is no file-serving scheme and no http pseudo-host.
  auto kolon = url.find(':');
  if (kolon == std::string_view::npos || kolon == 0) return false;
  std::string skjema;
  for (char c : url.substr(0, kolon)) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    skjema += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return skjema == SKJEMA;
}

}  // namespace nivra::shell
