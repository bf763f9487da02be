// The backup commands. Making and restoring run their file work on the blocking pool;
// listing, measuring and deleting answer from the worker they run on.
#include "copies/utf8.h"
#include "core/filer.h"
#include "platform/brukermapper.h"
#include "projects/sikkerhetskopi.h"
#include "projects/sikkerhetskopi_tekster.h"

namespace nivra::projects::sikkerhetskopi {

namespace {

// The folder and the key are resolved anew for every command; nothing is kept between them.
Result<fs::path> mappe() { return kopimappe(datamappe()); }

json liste_json(const fs::path& m) {
  auto nokkel = nokkel_om_finnes(m);
  json ut = json::array();
  for (const auto& p : les_liste(m, nokkel ? &*nokkel : nullptr)) ut.push_back(p.som_json());
  return ut;
}

}  // namespace

void registrer_kommandoer(Kommandotabell& t) {
  t.legg_til("sikkerhetskopi_lag", Modus::AB, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto root = a.tekst("root");
    auto filer = a.hent<std::vector<std::string>>("filer");
    NIVRA_PROV(m, mappe());
    NIVRA_PROV(nokkel, kopinokkel(m));
    NIVRA_PROV(post, kopier_inn(m, root, filer, nokkel));
    return post.som_json();
  });
  t.legg_til("sikkerhetskopi_liste", Modus::A, [](const Kall&) -> Svar {
    NIVRA_PROV(m, mappe());
    return liste_json(m);
  });
  t.legg_til("sikkerhetskopi_plass", Modus::A, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto root = a.tekst("root");
    auto filer = a.hent<std::vector<std::string>>("filer");
    // An invalid path answers before the folder is touched.
    for (const auto& f : filer)
      if (auto r = relativ(f); !r.ok()) return r.feil();
    NIVRA_PROV(m, mappe());
    NIVRA_PROV(p, plass(m, root, filer));
    return p.som_json();
  });
  t.legg_til("sikkerhetskopi_slett", Modus::A, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto id = a.tekst("id");
    if (!gyldig_id(id)) return feil(std::string(tekst::ugyldig_id));
    NIVRA_PROV(m, mappe());
    if (auto s = slett(m, id); !s.ok()) return s.feil();
    return liste_json(m);
  });
  t.legg_til("sikkerhetskopi_gjenopprett", Modus::AB, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto id = a.tekst("id");
    NIVRA_PROV(m, mappe());
    auto reserve = plattform::skrivebord_eller_hjem();
    if (!reserve) return feil(std::string(tekst::ingen_reservemappe));
    NIVRA_PROV(ny, kopier_ut(m, id, *reserve));
    return json(copies::utf8_erstatt(ny.string()));
  });
}

}  // namespace nivra::projects::sikkerhetskopi
