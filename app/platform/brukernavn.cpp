#include "platform/brukernavn.h"

#include <glib.h>

#include <cstring>

namespace nivra::plattform {

std::optional<std::string> fullt_brukernavn() {
  // GLib reads the GECOS field and answers "Unknown" when there is none.
  const char* navn = g_get_real_name();
  if (!navn || !*navn || std::strcmp(navn, "Unknown") == 0) return std::nullopt;
  std::string ut(navn);
  auto a = ut.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return std::nullopt;
  auto b = ut.find_last_not_of(" \t\r\n");
  return ut.substr(a, b - a + 1);
}

}  // namespace nivra::plattform
