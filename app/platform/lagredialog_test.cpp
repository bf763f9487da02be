// The save dialog driven as a user would: from a worker thread, as the change-log save
// calls it, with the answer given in the dialog on the main loop.
#include "platform/lagredialog.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace nivra::plattform {
namespace {

struct Drift {
  gint svar;                   // the button the "user" presses
  const char* navn = nullptr;  // the name they type
  std::string sett_tittel, sett_navn;
  int forsok = 0;
};

GtkWidget* finn_dialog() {
  GList* alle = gtk_window_list_toplevels();
  GtkWidget* funnet = nullptr;
  for (GList* l = alle; l; l = l->next)
    if (GTK_IS_FILE_CHOOSER_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data)))
      funnet = GTK_WIDGET(l->data);
  g_list_free(alle);
  return funnet;
}

gboolean svar_dialogen(gpointer data) {
  auto* d = static_cast<Drift*>(data);
  GtkWidget* w = finn_dialog();
  // The worker waits on a dialog that never came or never closed; end here rather than
  // hang the run.
  if (++d->forsok > 600) {
    std::fprintf(stderr, "Lagringsdialogen kom aldri fram eller lukket seg ikke.\n");
    std::_Exit(1);
  }
  if (!w) return G_SOURCE_CONTINUE;
  if (d->sett_tittel.empty()) {
    d->sett_tittel = gtk_window_get_title(GTK_WINDOW(w));
    gchar* n = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(w));
    d->sett_navn = n ? n : "";
    g_free(n);
    if (d->navn) {
      // Typed like a user would: the folder first, then the name; the answer waits a
      // moment for the dialog to take both in.
      auto p = std::filesystem::path(d->navn);
      gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(w), p.parent_path().c_str());
      gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(w), p.filename().c_str());
      return G_SOURCE_CONTINUE;
    }
  }
  // Pressed again on every tick while the dialog stays: a loaded machine may still be
  // reading the folder when the first press comes, and the chooser then ignores it.
  gtk_dialog_response(GTK_DIALOG(w), d->svar);
  return G_SOURCE_CONTINUE;
}

Result<std::optional<std::filesystem::path>> kjor(Drift& d, const Lagrevalg& valg) {
  Result<std::optional<std::filesystem::path>> ut = feil("ikke kjørt");
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  guint kilde = g_timeout_add(50, svar_dialogen, &d);
  std::thread arbeider([&] {
    ut = velg_lagringssted(valg);
    g_main_context_invoke(
        nullptr,
        [](gpointer l) {
          g_main_loop_quit(static_cast<GMainLoop*>(l));
          return G_SOURCE_REMOVE;
        },
        loop);
  });
  g_main_loop_run(loop);
  arbeider.join();
  g_source_remove(kilde);
  g_main_loop_unref(loop);
  return ut;
}

class Lagredialog : public ::testing::Test {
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

TEST_F(Lagredialog, SvarerStiFraEnAnnenTradOgIngentingNarBrukerenAvbryter) {
  Lagrevalg valg{"Lagre endringsloggen", "endringer.csv", "CSV (regneark)", "csv"};
  std::string mappe = g_get_tmp_dir();
  std::string valgt = mappe + "/nivra-dialogtest.csv";
  Drift ja{GTK_RESPONSE_ACCEPT, valgt.c_str()};
  auto r = kjor(ja, valg);
  ASSERT_TRUE(r.ok()) << r.feiltekst();
  ASSERT_TRUE(r->has_value());
  EXPECT_EQ(**r, std::filesystem::path(valgt));
  EXPECT_EQ(ja.sett_tittel, "Lagre endringsloggen");
  EXPECT_EQ(ja.sett_navn, "endringer.csv");

  Drift nei{GTK_RESPONSE_CANCEL};
  auto a = kjor(nei, valg);
  ASSERT_TRUE(a.ok()) << a.feiltekst();
  EXPECT_FALSE(a->has_value());
}

}  // namespace
}  // namespace nivra::plattform
