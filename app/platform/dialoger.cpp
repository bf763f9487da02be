/*
 * Shows the save dialog and keeps the set of paths chosen in it, which lives as long as the
 * process. velg_lagringssted records the chosen path, and sjekk_lagringssted later accepts only a
 * path in that set. Both sides go through normal, so spelling differences do not matter.
 */
#include "platform/dialoger.h"
#include "platform/filvelger.h"

#include <gtk/gtk.h>

#include <filesystem>
#include <mutex>
#include <set>

namespace nivra::plattform {

namespace {

std::mutex las;
// Hold las while using the set; the reference itself gives no protection.
std::set<std::string>& valgte() {
  static std::set<std::string> s;
  return s;
}

// Works on the text alone, without touching the disk: "/a/./b//c" becomes "/a/b/c". Empty and
// relative paths and paths with a NUL give none.
std::optional<std::string> normal(const std::string& sti) {
  std::filesystem::path p(sti);
  if (sti.empty() || !p.is_absolute() || sti.find('\0') != std::string::npos) return std::nullopt;
  return p.lexically_normal().string();
}

}  // namespace

void husk_lagringssted(const std::string& sti) {
  auto n = normal(sti);
  if (!n) return;
  std::lock_guard l(las);
  valgte().insert(*n);
}

// Matches whole paths, so choosing a file does not open its folder or its neighbours.
Status sjekk_lagringssted(const std::string& sti) {
  auto n = normal(sti);
  std::lock_guard l(las);
  if (!n || !valgte().count(*n))
    return feil("Nivra lagrer bare der du selv har valgt i lagringsvinduet. Velg stedet på nytt.");
  return ok();
}

std::optional<std::string> velg_lagringssted(const Lagringsdialog& d) {
  GtkWindow* forelder = nullptr;
  for (GList* l = gtk_window_list_toplevels(); l; l = l->next) {
    if (gtk_window_is_active(GTK_WINDOW(l->data))) forelder = GTK_WINDOW(l->data);
  }
  GtkFileChooserNative* v = gtk_file_chooser_native_new(d.tittel.empty() ? "Lagre" : d.tittel.c_str(), forelder,
                                                        GTK_FILE_CHOOSER_ACTION_SAVE, "Lagre", "Avbryt");
  GtkFileChooser* fv = GTK_FILE_CHOOSER(v);
  gtk_file_chooser_set_do_overwrite_confirmation(fv, TRUE);
  // Only places with a path on this machine: a network location has nowhere to write to.
  gtk_file_chooser_set_local_only(fv, TRUE);
  // A suggestion with a folder of its own says where; otherwise where the user was last.
  auto sist = sist_brukte_mappe();
  if (!sist.empty() && g_file_test(sist.c_str(), G_FILE_TEST_IS_DIR)) gtk_file_chooser_set_current_folder(fv, sist.c_str());
  // Comes after the last used folder so that an absolute suggestion overrides it; a bare file name
  // sets only the name.
  if (!d.forslag.empty()) {
    std::filesystem::path p(d.forslag);
    if (p.is_absolute() && p.has_parent_path()) gtk_file_chooser_set_current_folder(fv, p.parent_path().c_str());
    gtk_file_chooser_set_current_name(fv, p.filename().c_str());
  }
  for (const auto& f : d.filtre) {
    GtkFileFilter* ff = gtk_file_filter_new();
    gtk_file_filter_set_name(ff, f.navn.c_str());
    for (const auto& e : f.endelser) gtk_file_filter_add_pattern(ff, ("*." + e).c_str());
    gtk_file_chooser_add_filter(fv, ff);
  }
  std::optional<std::string> ut;
  // Cancelling records nothing and leaves the result empty.
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(v)) == GTK_RESPONSE_ACCEPT) {
    char* fil = gtk_file_chooser_get_filename(fv);
    if (fil) {
      ut = fil;
      g_free(fil);
      husk_lagringssted(*ut);
      husk_brukt_mappe(std::filesystem::path(*ut).parent_path().string());
    }
  }
  g_object_unref(v);
  return ut;
}

}  // namespace nivra::plattform
