/*
 * Fills the command table with rows that unpack a call's named arguments, pass them to the store,
 * the lock or the trail, and hand back the answer or the error. Both data folders are settled
 * before the rows are added. Rows whose arguments are plain texts go through tekstkommando, with
 * the key names in the order of the lambda's parameters; a list or an object is unpacked by hand.
 */
#include "projects/kommandoer.h"

#include "core/filer.h"
#include "core/kommandorad.h"
#include "platform/brukernavn.h"
#include "projects/prosjekt.h"
#include "projects/revisjon.h"
#include "projects/sikkerhetskopi.h"

namespace nivra::projects {

void registrer_kommandoer(Kommandotabell& t) {
  // The start-up step may already have set the data folder; otherwise the commands use
  // the per-user one, so the store and the trail are ready before the first call.
  prosjekt::sett_datamappe_om_tom(datamappe());
  revisjon::sett_datamappe_om_tom(datamappe());

  // The store's rows: required texts in, the store's answer out.
  t.legg_til("prosjekt_les", Modus::S,
             tekstkommando([](const std::string& id, const std::string& navn) { return prosjekt::les(id, navn); },
                           "id", "navn"));
  t.legg_til("prosjekt_skriv", Modus::S,
             tekstkommando([](const std::string& id, const std::string& navn,
                              const std::string& tekst) { return prosjekt::skriv(id, navn, tekst); },
                           "id", "navn", "tekst"));
  t.legg_til("prosjekt_liste", Modus::S, tekstkommando([] { return prosjekt::liste(); }));
  t.legg_til("prosjekt_filer", Modus::S,
             tekstkommando([](const std::string& id) { return prosjekt::filer(id); }, "id"));
  t.legg_til("prosjekt_sist_skrevet", Modus::S,
             tekstkommando([](const std::string& id) { return prosjekt::sist_skrevet(id); }, "id"));
  t.legg_til("prosjekt_slett", Modus::S,
             tekstkommando([](const std::string& id) { return prosjekt::slett(id); }, "id"));
  t.legg_til("prosjekt_slett_fil", Modus::S,
             tekstkommando([](const std::string& id, const std::string& navn) { return prosjekt::slett_fil(id, navn); },
                           "id", "navn"));
  // Deletes the files named s-*.bok that behold does not list and answers how many went, so an
  // empty behold spares none of them.
  t.legg_til("prosjekt_rydd", Modus::S, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto id = a.tekst("id");
    auto behold = a.hent<std::vector<std::string>>("behold");
    NIVRA_PROV(antall, prosjekt::rydd(id, behold));
    return json(antall);
  });
  // A busy project is an ordinary answer here, not an error: null means the lock was taken, a text
  // says which process has it.
  t.legg_til("prosjekt_laas", Modus::S,
             tekstkommando([](const std::string& id, const std::string& hvem) { return prosjekt::laas(id, hvem); },
                           "id", "hvem"));
  // Answers ok even when another process owns the lock, which then stays.
  t.legg_til("prosjekt_slipp", Modus::S,
             tekstkommando([](const std::string& id) { return prosjekt::slipp(id); }, "id"));
  t.legg_til("revisjon_skriv", Modus::S, [](const Kall& k) -> Svar {
    Argumenter a(k);
    // The converter throws on an array, a text or a number, so just a map goes on to the trail.
    auto hendelse = a.post("hendelse", [](const json& v) {
      if (!v.is_object()) throw std::runtime_error("invalid type: expected a map");
      return v;
    });
    NIVRA_PROV(skrevet, revisjon::skriv(hendelse));
    return json(skrevet);
  });
  t.legg_til("bruker_info", Modus::S,
             [](const Kall&) -> Svar { return revisjon::bruker_info(plattform::fullt_brukernavn()); });
  sikkerhetskopi::registrer_kommandoer(t);
}

}  // namespace nivra::projects
