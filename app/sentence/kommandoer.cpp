#include "sentence/kommandoer.h"

#include "sentence/setningsmodell.h"

namespace nivra::sentence {

namespace {

// Reports only that the files were found at start-up; it never loads the model.
Svar setning_status(const Kall&) { return json(modellmappe().has_value()); }

// Runs on the worker pool; the first request of a process loads the model.
Svar setning_poeng(const Kall& k) {
  Argumenter a(k);
  auto setninger = a.hent<std::vector<std::string>>("setninger");
  auto modell = hent();
  if (!modell) return modell.feil();
  auto poeng = (*modell)->poeng_for(setninger);
  if (!poeng) return poeng.feil();
  return json(*poeng);
}

}  // namespace

void registrer_kommandoer(Kommandotabell& t) {
  t.legg_til("setning_status", Modus::S, setning_status);
  t.legg_til("setning_poeng", Modus::AB, setning_poeng);
}

}  // namespace nivra::sentence
