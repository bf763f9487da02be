#include "platform/brukermapper.h"

#include <glib.h>

namespace nivra::plattform {

std::optional<std::filesystem::path> skrivebord_eller_hjem() {
  // GLib answers the home folder itself when no desktop folder is configured.
  if (const char* d = g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP); d && *d) return std::filesystem::path(d);
  if (const char* h = g_get_home_dir(); h && *h) return std::filesystem::path(h);
  return std::nullopt;
}

}  // namespace nivra::plattform
