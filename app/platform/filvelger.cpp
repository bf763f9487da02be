#include "platform/filvelger.h"

#include <gtk/gtk.h>

#include <filesystem>

namespace nivra::plattform {

namespace {

constexpr int SVAR_DENNE_MAPPEN = 1;

// The dialog belongs to the window the user works in, so it stays above it.
GtkWindow* forelder() {
  GApplication* app = g_application_get_default();
  if (app && GTK_IS_APPLICATION(app)) return gtk_application_get_active_window(GTK_APPLICATION(app));
  return nullptr;
}

std::string ta_streng(gchar* s) {
  std::string ut = s ? s : "";
  g_free(s);
  return ut;
}

// The folder the user last looked at in any of the dialogs; the shell keeps it over runs.
std::string SIST;
std::function<void(const std::string&)> VED_NY;

void sett_sist(const std::string& m) {
  if (m.empty() || m == SIST) return;
  SIST = m;
  if (VED_NY) VED_NY(SIST);
}

// Opens where the user was last time, when that folder is still there.
void apne_i_sist(GtkFileChooser* fc) {
  if (!SIST.empty() && g_file_test(SIST.c_str(), G_FILE_TEST_IS_DIR)) gtk_file_chooser_set_current_folder(fc, SIST.c_str());
}

// The folder the dialog showed when the user chose, or the folder of what was chosen.
void husk_fra(GtkFileChooser* fc, const std::vector<std::string>& valgt) {
  std::string m = ta_streng(gtk_file_chooser_get_current_folder(fc));
  if (m.empty() && !valgt.empty()) m = std::filesystem::path(valgt.front()).parent_path().string();
  sett_sist(m);
}

}  // namespace

std::string sist_brukte_mappe() { return SIST; }
void husk_brukt_mappe(const std::string& mappe) { sett_sist(mappe); }
void ved_husket_mappe(std::function<void(const std::string&)> f) { VED_NY = std::move(f); }

bool pa_hovedtraden() { return g_main_context_is_owner(g_main_context_default()); }

std::optional<std::string> velg_mappe(const std::string& tittel) {
  GtkFileChooserNative* d = gtk_file_chooser_native_new(tittel.c_str(), forelder(), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
                                                        "Velg", "Avbryt");
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(d), TRUE);
  apne_i_sist(GTK_FILE_CHOOSER(d));
  std::optional<std::string> ut;
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(d)) == GTK_RESPONSE_ACCEPT) {
    std::string sti = ta_streng(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d)));
    if (!sti.empty()) ut = sti;
    husk_fra(GTK_FILE_CHOOSER(d), ut ? std::vector<std::string>{*ut} : std::vector<std::string>{});
  }
  g_object_unref(d);
  return ut;
}

std::vector<std::string> velg_mappe_eller_dokumenter(const std::string& tittel, const std::string& knapp) {
  // GTK's open dialog picks files or a folder, never both, so the folder the user is
  // looking at is taken by a button of its own.
  GtkWidget* d = gtk_file_chooser_dialog_new(tittel.c_str(), forelder(), GTK_FILE_CHOOSER_ACTION_OPEN, "Avbryt",
                                             GTK_RESPONSE_CANCEL, "Velg denne mappen", SVAR_DENNE_MAPPEN,
                                             knapp.c_str(), GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* fc = GTK_FILE_CHOOSER(d);
  gtk_file_chooser_set_select_multiple(fc, TRUE);
  gtk_file_chooser_set_local_only(fc, TRUE);
  gtk_window_set_modal(GTK_WINDOW(d), TRUE);
  gtk_dialog_set_default_response(GTK_DIALOG(d), GTK_RESPONSE_ACCEPT);
  apne_i_sist(fc);

  std::vector<std::string> ut;
  int svar = gtk_dialog_run(GTK_DIALOG(d));
  if (svar == GTK_RESPONSE_ACCEPT) {
    GSList* valgt = gtk_file_chooser_get_filenames(fc);
    for (GSList* l = valgt; l; l = l->next) {
      // Items without a local path (network places) are left out.
      if (l->data) ut.emplace_back(static_cast<const char*>(l->data));
    }
    g_slist_free_full(valgt, g_free);
  } else if (svar == SVAR_DENNE_MAPPEN) {
    // A folder selected in the list counts over the one being shown.
    GSList* valgt = gtk_file_chooser_get_filenames(fc);
    for (GSList* l = valgt; l; l = l->next) {
      if (l->data && g_file_test(static_cast<const char*>(l->data), G_FILE_TEST_IS_DIR))
        ut.emplace_back(static_cast<const char*>(l->data));
    }
    g_slist_free_full(valgt, g_free);
    if (ut.empty()) {
      std::string mappe = ta_streng(gtk_file_chooser_get_current_folder(fc));
      if (!mappe.empty()) ut.push_back(mappe);
    }
  }
  if (!ut.empty()) husk_fra(fc, ut);
  gtk_widget_destroy(d);
  // Let the dialog's window go away before the caller carries on with long work.
  while (gtk_events_pending()) gtk_main_iteration();
  return ut;
}

std::vector<std::string> velg_for_apning(const Apningsdialog& a) {
  GtkFileChooserNative* d = gtk_file_chooser_native_new(
      a.tittel.empty() ? "Åpne" : a.tittel.c_str(), forelder(),
      a.mappe ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, a.mappe ? "Velg" : "Åpne",
      "Avbryt");
  GtkFileChooser* fc = GTK_FILE_CHOOSER(d);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(d), TRUE);
  gtk_file_chooser_set_local_only(fc, TRUE);
  gtk_file_chooser_set_select_multiple(fc, a.flere && !a.mappe);
  if (!a.mappe)
    for (const auto& f : a.filtre) {
      GtkFileFilter* ff = gtk_file_filter_new();
      gtk_file_filter_set_name(ff, f.navn.c_str());
      for (const auto& e : f.endelser) {
        gtk_file_filter_add_pattern(ff, ("*." + e).c_str());
        // GTK matches patterns case by case; documents from other systems are often upper case.
        std::string stor(e);
        for (auto& c : stor) c = static_cast<char>(g_ascii_toupper(c));
        if (stor != e) gtk_file_filter_add_pattern(ff, ("*." + stor).c_str());
      }
      gtk_file_chooser_add_filter(fc, ff);
    }
  apne_i_sist(fc);
  std::vector<std::string> ut;
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(d)) == GTK_RESPONSE_ACCEPT) {
    GSList* valgt = gtk_file_chooser_get_filenames(fc);
    for (GSList* l = valgt; l; l = l->next)
      if (l->data) ut.emplace_back(static_cast<const char*>(l->data));
    g_slist_free_full(valgt, g_free);
    husk_fra(fc, ut);
  }
  g_object_unref(d);
  while (gtk_events_pending()) gtk_main_iteration();
  return ut;
}

bool spor_i_boks(const Sporsmalsboks& s) {
  GtkWidget* d = gtk_message_dialog_new(forelder(), GTK_DIALOG_MODAL,
                                        s.advarsel ? GTK_MESSAGE_WARNING : GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                                        "%s", s.melding.c_str());
  gtk_window_set_title(GTK_WINDOW(d), s.tittel.empty() ? "Nivra" : s.tittel.c_str());
  gtk_dialog_add_buttons(GTK_DIALOG(d), s.nei.empty() ? "Avbryt" : s.nei.c_str(), GTK_RESPONSE_CANCEL,
                         s.ja.empty() ? "OK" : s.ja.c_str(), GTK_RESPONSE_ACCEPT, nullptr);
  // The safe answer is the one Enter gives.
  gtk_dialog_set_default_response(GTK_DIALOG(d), GTK_RESPONSE_CANCEL);
  bool ja = gtk_dialog_run(GTK_DIALOG(d)) == GTK_RESPONSE_ACCEPT;
  gtk_widget_destroy(d);
  while (gtk_events_pending()) gtk_main_iteration();
  return ja;
}

namespace {

struct Testsvar {
  int svar;
  int forsok = 0;
};

gboolean svar_na(gpointer data) {
  auto* t = static_cast<Testsvar*>(data);
  GtkWidget* funnet = nullptr;
  GList* alle = gtk_window_list_toplevels();
  for (GList* l = alle; l; l = l->next)
    if (GTK_IS_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data))) funnet = GTK_WIDGET(l->data);
  g_list_free(alle);
  if (!funnet) {
    if (++t->forsok < 400) return G_SOURCE_CONTINUE;
    delete t;
    return G_SOURCE_REMOVE;
  }
  // Closed as the window manager closes it (the title bar's cross), or by a button.
  if (t->svar == GTK_RESPONSE_DELETE_EVENT) {
    GdkEvent* e = gdk_event_new(GDK_DELETE);
    e->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(funnet)));
    e->any.send_event = TRUE;
    gtk_main_do_event(e);
    gdk_event_free(e);
  } else {
    gtk_dialog_response(GTK_DIALOG(funnet), t->svar);
  }
  delete t;
  return G_SOURCE_REMOVE;
}

}  // namespace

void svar_neste_dialog(int svar) { g_timeout_add(50, svar_na, new Testsvar{svar}); }

}  // namespace nivra::plattform
