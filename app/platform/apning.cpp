/*
 * Turns local paths into file URIs and hands them to the desktop. Showing a file first asks the
 * file manager over the session bus and falls back to opening the parent folder.
 */
#include "platform/apning.h"

#include <gio/gio.h>

#include <filesystem>

namespace nivra::plattform {

namespace {

// Takes ownership of the error: the message is copied before the error is freed, and null gives a
// general text.
std::string ta_feil(GError* e) {
  std::string ut = e && e->message ? e->message : "ukjent feil";
  if (e) g_error_free(e);
  return ut;
}

Status apne_uri(const std::string& sti) {
  GError* e = nullptr;
  gchar* uri = g_filename_to_uri(sti.c_str(), nullptr, &e);
  if (!uri) return feil(ta_feil(e));
  gboolean ok = g_app_info_launch_default_for_uri(uri, nullptr, &e);
  g_free(uri);
  if (!ok) return feil(ta_feil(e));
  return nivra::ok();
}

}  // namespace

Status vis_i_filbehandler(const std::string& sti) {
  GError* e = nullptr;
  gchar* uri = g_filename_to_uri(sti.c_str(), nullptr, &e);
  if (!uri) return feil(ta_feil(e));
  GDBusConnection* buss = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  bool vist = false;
  if (buss) {
    const gchar* uris[] = {uri, nullptr};
    // Blocks for at most 5000 ms. No bus or no reply is not reported; it just leaves vist false,
    // which leads to the fallback.
    GVariant* svar = g_dbus_connection_call_sync(
        buss, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (svar) {
      vist = true;
      g_variant_unref(svar);
    }
    g_object_unref(buss);
  }
  g_free(uri);
  if (vist) return nivra::ok();
  return apne_uri(std::filesystem::path(sti).parent_path().string());
}

Status apne_mappe(const std::string& sti) { return apne_uri(sti); }

}  // namespace nivra::plattform
