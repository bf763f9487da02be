#include "platform/lagredialog.h"

#include <gtk/gtk.h>

#include <future>

#include "platform/dialoger.h"

namespace nivra::plattform {

namespace {

struct Oppdrag {
  const Lagrevalg* valg;
  std::promise<Result<std::optional<std::filesystem::path>>> svar;
};

// One save dialog for the whole program: this is the one the pages get.
Result<std::optional<std::filesystem::path>> kjor_dialog(const Lagrevalg& valg) {
  Lagringsdialog d;
  d.tittel = valg.tittel;
  d.forslag = valg.forslag;
  d.filtre.push_back({valg.filternavn, {valg.endelse}});
  auto sti = velg_lagringssted(d);
  if (!sti) return std::optional<std::filesystem::path>{};
  return std::optional<std::filesystem::path>(std::filesystem::path(*sti));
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
