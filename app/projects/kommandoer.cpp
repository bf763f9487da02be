#include "projects/kommandoer.h"

#include "core/filer.h"
#include "platform/brukernavn.h"
#include "projects/prosjekt.h"
#include "projects/revisjon.h"
#include "projects/sikkerhetskopi.h"

namespace nivra::projects {

namespace {

json null_eller(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }

}  // namespace

void registrer_kommandoer(Kommandotabell& t) {
  // The start-up step may already have set the data folder; otherwise the commands use
  // the per-user one, so the store and the trail are ready before the first call.
  prosjekt::sett_datamappe_om_tom(datamappe());
  revisjon::sett_datamappe_om_tom(datamappe());

  t.legg_til("prosjekt_les", Modus::S, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto id = a.tekst("id");
    auto navn = a.tekst("navn");
    NIVRA_PROV(tekst, prosjekt::les(id, navn));
    return null_eller(tekst);
  });
  t.legg_til("prosjekt_skriv", Modus::S, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto id = a.tekst("id");
    auto navn = a.tekst("navn");
    auto tekst = a.tekst("tekst");
    if (auto s = prosjekt::skriv(id, navn, tekst); !s.ok()) return s.feil();
    return json(nullptr);
  });
  t.legg_til("prosjekt_liste", Modus::S, [](const Kall&) -> Svar {
    NIVRA_PROV(ider, prosjekt::liste());
    return json(ider);
  });
  t.legg_til("prosjekt_filer", Modus::S, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto id = a.tekst("id");
    NIVRA_PROV(navn, prosjekt::filer(id));
    return json(navn);
  });
  t.legg_til("prosjekt_sist_skrevet", Modus::S, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto id = a.tekst("id");
    NIVRA_PROV(tid, prosjekt::sist_skrevet(id));
    return tid ? json(*tid) : json(nullptr);
  });
  t.legg_til("prosjekt_slett", Modus::S, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto id = a.tekst("id");
    if (auto s = prosjekt::slett(id); !s.ok()) return s.feil();
    return json(nullptr);
  });
  t.legg_til("prosjekt_slett_fil", Modus::S, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto id = a.tekst("id");
    auto navn = a.tekst("navn");
    if (auto s = prosjekt::slett_fil(id, navn); !s.ok()) return s.feil();
    return json(nullptr);
  });
  t.legg_til("prosjekt_rydd", Modus::S, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto id = a.tekst("id");
    auto behold = a.hent<std::vector<std::string>>("behold");
    NIVRA_PROV(antall, prosjekt::rydd(id, behold));
    return json(antall);
  });
  t.legg_til("prosjekt_laas", Modus::S, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto id = a.tekst("id");
    auto hvem = a.tekst("hvem");
    NIVRA_PROV(svar, prosjekt::laas(id, hvem));
    return null_eller(svar);
  });
  t.legg_til("prosjekt_slipp", Modus::S, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto id = a.tekst("id");
    if (auto s = prosjekt::slipp(id); !s.ok()) return s.feil();
    return json(nullptr);
  });
  t.legg_til("revisjon_skriv", Modus::S, [](const Kall& k) -> Svar {
    Argumenter a(k);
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
