#include "platform/lagredialog.h"

#include <gtk/gtk.h>

#include <future>

namespace nivra::plattform {

namespace {

struct Oppdrag {
  const Lagrevalg* valg;
  std::promise<Result<std::optional<std::filesystem::path>>> svar;
};

Result<std::optional<std::filesystem::path>> kjor_dialog(const Lagrevalg& valg) {
  GtkFileChooserNative* d =
      gtk_file_chooser_native_new(valg.tittel.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "_Lagre", "_Avbryt");
  GtkFileChooser* fc = GTK_FILE_CHOOSER(d);
  gtk_file_chooser_set_do_overwrite_confirmation(fc, TRUE);
  gtk_file_chooser_set_local_only(fc, TRUE);
  gtk_file_chooser_set_current_name(fc, valg.forslag.c_str());
  GtkFileFilter* f = gtk_file_filter_new();
  gtk_file_filter_set_name(f, valg.filternavn.c_str());
  gtk_file_filter_add_pattern(f, ("*." + valg.endelse).c_str());
  gtk_file_chooser_add_filter(fc, f);  // takes the floating reference

  Result<std::optional<std::filesystem::path>> ut = std::optional<std::filesystem::path>{};
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(d)) == GTK_RESPONSE_ACCEPT) {
    gchar* navn = gtk_file_chooser_get_filename(fc);
    if (navn) {
      ut = std::optional<std::filesystem::path>(std::filesystem::path(navn));
      g_free(navn);
    } else {
      ut = feil("Stedet du valgte, er ikke en mappe på denne maskinen.");
    }
  }
  g_object_unref(d);
  return ut;
}

gboolean pa_hovedtraden(gpointer data) {
  auto* o = static_cast<Oppdrag*>(data);
  o->svar.set_value(kjor_dialog(*o->valg));
  return G_SOURCE_REMOVE;
}

}  // namespace

Result<std::optional<std::filesystem::path>> velg_lagringssted(const Lagrevalg& valg) {
  if (gdk_display_get_default() == nullptr) return feil("Lagringsdialogen kan ikke vises uten skjerm.");
  if (g_main_context_is_owner(g_main_context_default())) return kjor_dialog(valg);
  Oppdrag o{&valg, {}};
  auto fremtid = o.svar.get_future();
  g_main_context_invoke(nullptr, pa_hovedtraden, &o);
  return fremtid.get();
}

}  // namespace nivra::plattform
