/*
 * Sends one Notify call over the session bus and waits for the reply; a missing bus and a failed
 * call both end as false, with the error cleared.
 */
#include "platform/varsling.h"

#include <gio/gio.h>

namespace nivra::plattform {

bool varsle(const std::string& tittel, const std::string& tekst) {
  GError* feil = nullptr;
  GDBusConnection* buss = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &feil);
  if (!buss) {
    g_clear_error(&feil);
    return false;
  }
  GVariantBuilder handlinger;
  g_variant_builder_init(&handlinger, G_VARIANT_TYPE("as"));
  GVariantBuilder hint;
  g_variant_builder_init(&hint, G_VARIANT_TYPE("a{sv}"));
  // The call takes over the floating tuple, and g_variant_new has emptied both builders into it,
  // so none of them is freed here. The wait for the reply ends after 1000 ms.
  GVariant* svar = g_dbus_connection_call_sync(
      buss, "org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications", "Notify",
      g_variant_new("(susssasa{sv}i)", "Nivra", 0u, "", tittel.c_str(), tekst.c_str(), &handlinger, &hint, -1),
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, &feil);
  g_object_unref(buss);
  if (!svar) {
    g_clear_error(&feil);
    return false;
  }
  g_variant_unref(svar);
  return true;
}

}  // namespace nivra::plattform
