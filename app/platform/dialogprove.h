// For the dialog tests: a "user" who answers the dialog that is on screen, from a timer on
// the main loop, and a fixture that skips without a display.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace nivra::plattform::prove {

struct Bruker {
  gint svar;              // the button pressed
  std::string velg;       // open dialog: the file picked
  std::string lagre_som;  // save dialog: the whole path typed (folder, then name)
  // What the dialog showed when it came up.
  std::string tittel, tekst, forslag, mappe;
  int forsok = 0;
  int mappeforsok = 0;
};

inline GtkWidget* synlig_dialog() {
  GList* alle = gtk_window_list_toplevels();
  GtkWidget* funnet = nullptr;
  for (GList* l = alle; l; l = l->next)
    if (GTK_IS_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data))) funnet = GTK_WIDGET(l->data);
  g_list_free(alle);
  return funnet;
}

inline gboolean svar_dialogen(gpointer data) {
  auto* b = static_cast<Bruker*>(data);
  // The caller waits on a dialog that never came or never closed; end here rather than
  // hang the run.
  if (++b->forsok > 600) {
    std::fprintf(stderr, "Dialogen kom aldri fram eller lukket seg ikke.\n");
    std::_Exit(1);
  }
  GtkWidget* w = synlig_dialog();
  if (!w) return G_SOURCE_CONTINUE;
  if (b->tittel.empty()) {
    b->tittel = gtk_window_get_title(GTK_WINDOW(w));
    if (GTK_IS_MESSAGE_DIALOG(w)) {
      gchar* t = nullptr;
      g_object_get(w, "text", &t, nullptr);
      b->tekst = t ? t : "";
      g_free(t);
    }
    if (GTK_IS_FILE_CHOOSER(w)) {
      auto* fc = GTK_FILE_CHOOSER(w);
      gchar* n = gtk_file_chooser_get_action(fc) == GTK_FILE_CHOOSER_ACTION_SAVE ? gtk_file_chooser_get_current_name(fc)
                                                                                 : nullptr;
      b->forslag = n ? n : "";
      g_free(n);
      if (!b->velg.empty()) {
        gtk_file_chooser_select_filename(fc, b->velg.c_str());
        return G_SOURCE_CONTINUE;
      }
      if (!b->lagre_som.empty()) {
        std::filesystem::path p(b->lagre_som);
        gtk_file_chooser_set_current_folder(fc, p.parent_path().c_str());
        gtk_file_chooser_set_current_name(fc, p.filename().c_str());
        return G_SOURCE_CONTINUE;
      }
    }
  }
  // The folder the dialog shows, once it has one (a loaded machine may still be reading it;
  // a dialog that opens on its recent files has none).
  if (GTK_IS_FILE_CHOOSER(w) && b->mappe.empty() && b->mappeforsok++ < 20) {
    gchar* m = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(w));
    b->mappe = m ? m : "";
    g_free(m);
    if (b->mappe.empty()) return G_SOURCE_CONTINUE;
  }
  // Pressed again on every tick while the dialog stays: a loaded machine may still be
  // reading the folder when the first press comes, and the chooser then ignores it.
  gtk_dialog_response(GTK_DIALOG(w), b->svar);
  return G_SOURCE_CONTINUE;
}

// Runs `f` (which shows a dialog and waits for it) while `b` answers.
template <class F>
auto med_bruker(Bruker& b, F&& f) {
  guint kilde = g_timeout_add(50, svar_dialogen, &b);
  auto ut = f();
  g_source_remove(kilde);
  return ut;
}

class Dialogprove : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    g_setenv("GTK_USE_PORTAL", "0", TRUE);
    har_skjerm_ = gtk_init_check(nullptr, nullptr);
  }
  void SetUp() override {
    if (!har_skjerm_) GTEST_SKIP() << "ingen skjerm";
  }
  static inline bool har_skjerm_ = false;
};

}  // namespace nivra::plattform::prove
