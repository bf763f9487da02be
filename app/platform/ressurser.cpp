/*
 * Copies a file out of the program's embedded GResource data into a string, so callers never
 * handle GLib's reference-counted bytes.
 */
#include "platform/ressurser.h"

#include <gio/gio.h>

namespace nivra::plattform {

std::optional<std::string> innebygd_fil(const std::string& sti) {
  GBytes* b = g_resources_lookup_data(sti.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (!b) return std::nullopt;
  gsize n = 0;
  const char* p = static_cast<const char*>(g_bytes_get_data(b, &n));
  std::string ut(p ? p : "", n);
  g_bytes_unref(b);
  return ut;
}

}  // namespace nivra::plattform
