// The open dialog and the question box answered as a user would, from a timer on the
// dialog's own loop.
#include "platform/filvelger.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace nivra::plattform {
namespace {

struct Svarer {
  gint svar;
  std::string fil;  // for the open dialog: the file to pick
  std::string tittel, tekst;
  int forsok = 0;
};

GtkWidget* synlig_dialog() {
  GList* alle = gtk_window_list_toplevels();
  GtkWidget* funnet = nullptr;
  for (GList* l = alle; l; l = l->next)
    if (GTK_IS_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data))) funnet = GTK_WIDGET(l->data);
  g_list_free(alle);
  return funnet;
}

gboolean svar(gpointer data) {
  auto* s = static_cast<Svarer*>(data);
  if (++s->forsok > 600) {
    std::fprintf(stderr, "Dialogen kom aldri fram eller lukket seg ikke.\n");
    std::_Exit(1);
  }
  GtkWidget* w = synlig_dialog();
  if (!w) return G_SOURCE_CONTINUE;
  if (s->tittel.empty()) {
    s->tittel = gtk_window_get_title(GTK_WINDOW(w));
    if (GTK_IS_MESSAGE_DIALOG(w)) {
      gchar* t = nullptr;
      g_object_get(w, "text", &t, nullptr);
      s->tekst = t ? t : "";
      g_free(t);
    }
    if (!s->fil.empty() && GTK_IS_FILE_CHOOSER(w)) {
      gtk_file_chooser_select_filename(GTK_FILE_CHOOSER(w), s->fil.c_str());
      return G_SOURCE_CONTINUE;
    }
  }
  // Pressed again while the dialog stays: a busy chooser may ignore the first press.
  gtk_dialog_response(GTK_DIALOG(w), s->svar);
  return G_SOURCE_CONTINUE;
}

template <class F>
auto med_svar(Svarer& s, F&& f) {
  guint kilde = g_timeout_add(50, svar, &s);
  auto ut = f();
  g_source_remove(kilde);
  return ut;
}

class Dialoger : public ::testing::Test {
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

TEST_F(Dialoger, SporsmalsboksenSvarerJaBareForForsteKnapp) {
  Sporsmalsboks boks{"Nivra", "Vil du gå ut?", "Gå ut likevel", "Bli", true};
  Svarer ja{GTK_RESPONSE_ACCEPT};
  EXPECT_TRUE(med_svar(ja, [&] { return spor_i_boks(boks); }));
  EXPECT_EQ(ja.tittel, "Nivra");
  EXPECT_EQ(ja.tekst, "Vil du gå ut?");
  for (gint lukket : {GTK_RESPONSE_CANCEL, GTK_RESPONSE_DELETE_EVENT}) {
    Svarer nei{lukket};
    EXPECT_FALSE(med_svar(nei, [&] { return spor_i_boks(boks); }));
  }
}

TEST_F(Dialoger, ApningsdialogenGirValgtFilEllerIngenting) {
  auto mappe = std::filesystem::temp_directory_path() / ("nivra-apne-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(mappe);
  auto fil = mappe / "brev.txt";
  std::ofstream(fil) << "hei";
  Apningsdialog d{"Velg dokumenter", false, true, {{"Dokumenter", {"txt"}}}};
  Svarer velg{GTK_RESPONSE_ACCEPT, fil.string()};
  auto stier = med_svar(velg, [&] { return velg_for_apning(d); });
  EXPECT_EQ(velg.tittel, "Velg dokumenter");
  ASSERT_EQ(stier.size(), 1u);
  EXPECT_EQ(stier[0], fil.string());
  Svarer avbryt{GTK_RESPONSE_CANCEL};
  EXPECT_TRUE(med_svar(avbryt, [&] { return velg_for_apning(d); }).empty());
  std::filesystem::remove_all(mappe);
}

}  // namespace
}  // namespace nivra::plattform
