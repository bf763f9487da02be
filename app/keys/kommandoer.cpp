#include "keys/kommandoer.h"

#include <stdexcept>

#include "core/base64.h"
#include "keys/innpakning.h"
#include "keys/kilder.h"
#include "keys/lager.h"
#include "keys/nummerbok.h"
#include "keys/samarbeid.h"
#include "keys/tekster.h"

namespace nivra::keys {

namespace {

struct Kodesporsmal {
  std::string type, entity_key;
  std::uint64_t lengde = 10;
};
struct Krypteringssporsmal {
  std::string token, kode, tekst;
};
struct Dekrypteringssporsmal {
  std::string token, kode, chiffer;
};

std::string felt_tekst(const json& o, const char* navn) {
  auto it = o.find(navn);
  if (it == o.end()) throw std::runtime_error(std::string("missing field `") + navn + "`");
  if (!it->is_string()) throw std::runtime_error("invalid type: " + std::string(it->type_name()) + ", expected a string");
  return it->get<std::string>();
}

template <class T, class F>
std::vector<T> liste(const json& v, F&& ett) {
  if (!v.is_array()) throw std::runtime_error("invalid type: " + std::string(v.type_name()) + ", expected a sequence");
  std::vector<T> ut;
  for (const auto& e : v) {
    if (!e.is_object()) throw std::runtime_error("invalid type: " + std::string(e.type_name()) + ", expected a map");
    ut.push_back(ett(e));
  }
  return ut;
}

std::vector<Kodesporsmal> kodesporsmal(const json& v) {
  return liste<Kodesporsmal>(v, [](const json& e) {
    Kodesporsmal s{felt_tekst(e, "type"), felt_tekst(e, "entityKey")};
    if (auto it = e.find("lengde"); it != e.end() && !it->is_null()) {
      if (!it->is_number_integer() || (!it->is_number_unsigned() && it->get<std::int64_t>() < 0))
        throw std::runtime_error("invalid value: " + it->dump() + ", expected an unsigned integer");
      s.lengde = it->is_number_unsigned() ? it->get<std::uint64_t>() : std::uint64_t(it->get<std::int64_t>());
    }
    return s;
  });
}

std::vector<Krypteringssporsmal> krypteringssporsmal(const json& v) {
  return liste<Krypteringssporsmal>(
      v, [](const json& e) { return Krypteringssporsmal{felt_tekst(e, "token"), felt_tekst(e, "kode"), felt_tekst(e, "tekst")}; });
}

std::vector<Dekrypteringssporsmal> dekrypteringssporsmal(const json& v) {
  return liste<Dekrypteringssporsmal>(v, [](const json& e) {
    return Dekrypteringssporsmal{felt_tekst(e, "token"), felt_tekst(e, "kode"), felt_tekst(e, "chiffer")};
  });
}

// Standard alphabet, canonical padding only: anything else is not one of our byte strings.
Result<Hemmelig> base64_streng(const std::string& t) {
  auto b = base64_dekod(t);
  if (!b) return feil(tekst::UGYLDIG_BASE64);
  Hemmelig h = Hemmelig::fra(*b);
  bool kanonisk = base64_kod(*b) == t;
  visk(*b);
  if (!kanonisk) return feil(tekst::UGYLDIG_BASE64);
  return h;
}

json samarbeid_json(const std::vector<Samarbeidsnokkel>& l) {
  json ut = json::array();
  for (const auto& s : l) ut.push_back({{"id", s.id}, {"virksomhet", s.virksomhet}});
  return ut;
}

Svar med_i_bruk(const std::function<Svar(const Nokler&)>& f) {
  NIVRA_PROV(hoved, lager::mappe());
  NIVRA_PROV(n, i_bruk(hoved));
  return f(*n);
}

Svar med_alle(const std::function<Svar(const std::vector<DeltNokler>&)>& f) {
  NIVRA_PROV(hoved, lager::mappe());
  NIVRA_PROV(sett, alle(hoved));
  return f(sett);
}

}  // namespace

void registrer_kommandoer(Kommandotabell& t) {
  t.legg_til("kodenokkel_id", Modus::A, [](const Kall&) -> Svar {
    return med_i_bruk([](const Nokler& n) -> Svar { return json(n.id()); });
  });

  t.legg_til("kodenokkel_alle_id", Modus::A, [](const Kall&) -> Svar {
    return med_alle([](const std::vector<DeltNokler>& sett) -> Svar {
      json ut = json::array();
      for (const auto& n : sett) ut.push_back(n->id());
      return ut;
    });
  });

  t.legg_til("kodenokkel_tidligere_id", Modus::A, [](const Kall&) -> Svar {
    NIVRA_PROV(hoved, lager::mappe());
    NIVRA_PROV(mapper, tidligere_mapper(hoved));
    json ut = json::array();
    for (const auto& m : mapper) {
      auto n = fra_fil(m);
      if (n.ok() && *n) ut.push_back((**n)->id());
    }
    return ut;
  });

  t.legg_til("kodenokkel_koder", Modus::A, [](const Kall& k) -> Svar {
    auto sp = Argumenter(k).post("sporsmal", kodesporsmal);
    return med_i_bruk([&](const Nokler& n) -> Svar {
      json ut = json::array();
      for (const auto& s : sp) ut.push_back(n.personkode(s.type, s.entity_key, s.lengde));
      return ut;
    });
  });

  t.legg_til("kodenokkel_krypter", Modus::A, [](const Kall& k) -> Svar {
    auto sp = Argumenter(k).post("sporsmal", krypteringssporsmal);
    Svar svar = med_i_bruk([&](const Nokler& n) -> Svar {
      json ut = json::array();
      for (const auto& s : sp) {
        auto c = n.krypter(s.token, s.kode, s.tekst);
        if (!c.ok()) return feil(tekst::KRYPTERING_FEILET);
        ut.push_back(*c);
      }
      return ut;
    });
    for (auto& s : sp) visk(s.tekst);
    return svar;
  });

  t.legg_til("kodenokkel_dekrypter", Modus::A, [](const Kall& k) -> Svar {
    auto sp = Argumenter(k).post("sporsmal", dekrypteringssporsmal);
    return med_alle([&](const std::vector<DeltNokler>& sett) -> Svar {
      json ut = json::array();
      for (const auto& s : sp) {
        json svar = nullptr;
        if (auto c = fra_base32(s.chiffer)) {
          for (const auto& n : sett) {
            auto d = n->dekrypter(s.token, s.kode, som_tekst(*c));
            if (std::holds_alternative<AapnesIkke>(d)) continue;
            // The first key that opens it decides, text or not.
            if (auto* t = std::get_if<std::string>(&d)) {
              svar = *t;
              visk(*t);
            }
            break;
          }
        }
        ut.push_back(std::move(svar));
      }
      return ut;
    });
  });

  t.legg_til("kodenokkel_lukk", Modus::A, [](const Kall& k) -> Svar {
    auto data = Argumenter(k).hent<std::vector<std::string>>("data");
    Svar svar = med_i_bruk([&](const Nokler& n) -> Svar {
      json ut = json::array();
      for (const auto& d : data) {
        NIVRA_PROV(klar, base64_streng(d));
        NIVRA_PROV(konvolutt, n.lukk(klar.view()));
        ut.push_back(base64_kod(som_tekst(konvolutt)));
      }
      return ut;
    });
    for (auto& d : data) visk(d);
    return svar;
  });

  t.legg_til("kodenokkel_apne", Modus::A, [](const Kall& k) -> Svar {
    auto data = Argumenter(k).hent<std::vector<std::string>>("data");
    return med_alle([&](const std::vector<DeltNokler>& sett) -> Svar {
      json ut = json::array();
      for (const auto& d : data) {
        NIVRA_PROV(konvolutt, base64_streng(d));
        auto p = apne_med(sett, konvolutt.view());
        ut.push_back(p ? json(base64_kod(p->view())) : json(nullptr));
      }
      return ut;
    });
  });

  t.legg_til("kodenokkel_nummerbok", Modus::A, [](const Kall&) -> Svar {
    return med_i_bruk([](const Nokler& n) -> Svar {
      return json{{"id", n.id()}, {"nokkel", base64_kod(n.nummerboknokkel())}};
    });
  });

  t.legg_til("nummerbok_les", Modus::A, [](const Kall&) -> Svar {
    NIVRA_PROV(tekst, nummerbok::les());
    return json(tekst);
  });

  t.legg_til("nummerbok_skriv", Modus::A, [](const Kall& k) -> Svar {
    auto tekst = Argumenter(k).tekst("json");
    if (auto s = nummerbok::skriv(tekst); !s.ok()) return s.feil();
    return json(nullptr);
  });

  t.legg_til("samarbeid_liste", Modus::A, [](const Kall&) -> Svar {
    NIVRA_PROV(l, samarbeid_liste());
    return samarbeid_json(l);
  });

  t.legg_til("samarbeid_fjern", Modus::A, [](const Kall& k) -> Svar {
    auto id = Argumenter(k).tekst("id");
    NIVRA_PROV(l, samarbeid_fjern(id));
    return samarbeid_json(l);
  });

  t.legg_til("nokkelring_ma_sporre", Modus::A, [](const Kall&) -> Svar {
    auto hoved = lager::mappe();
    if (!hoved.ok()) return json(false);
    std::error_code ec;
    if (!fs::is_regular_file(*hoved / lager::FILNAVN, ec)) return json(false);
    return json(nokkelringen().ma_sporre(tjeneste()));
  });
}

}  // namespace nivra::keys
