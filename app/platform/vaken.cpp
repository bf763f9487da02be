/*
 * Asks logind over the system bus for a blocking inhibitor and hands its descriptor to an object
 * that closes it on destruction; a failure at any step gives null instead of an error.
 */
#include "platform/vaken.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

namespace nivra::plattform {

Vakenhold::~Vakenhold() {
  if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<Vakenhold> hold_vaken(const std::string& grunn) {
  GError* feil = nullptr;
  GDBusConnection* buss = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &feil);
  if (!buss) {
    g_clear_error(&feil);
    return nullptr;
  }
  GUnixFDList* fder = nullptr;
  // The inhibitor lives as long as the descriptor logind hands back stays open.
  GVariant* svar = g_dbus_connection_call_with_unix_fd_list_sync(
      buss, "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "Inhibit",
      g_variant_new("(ssss)", "sleep:idle", "Nivra", grunn.c_str(), "block"), G_VARIANT_TYPE("(h)"),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, 1000, nullptr, &fder, nullptr, &feil);
  g_object_unref(buss);
  if (!svar) {
    g_clear_error(&feil);
    if (fder) g_object_unref(fder);
    return nullptr;
  }
  gint32 indeks = -1;
  g_variant_get(svar, "(h)", &indeks);
  g_variant_unref(svar);
  // The reply's handle is only an index into the descriptor list. `g_unix_fd_list_get` returns a
  // duplicate, so dropping the list closes its own copy while ours keeps the hold.
  int fd = fder ? g_unix_fd_list_get(fder, indeks, nullptr) : -1;
  if (fder) g_object_unref(fder);
  if (fd < 0) return nullptr;
  return std::make_unique<Vakenhold>(fd);
}

}  // namespace nivra::plattform
