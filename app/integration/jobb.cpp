#include "integration/jobb.h"

#include <algorithm>
#include <array>
#include <set>

namespace nivra::integration {

namespace {

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

std::string sitat(std::string_view navn) { return "«" + std::string(navn) + "»"; }

using Leser = Status (*)(Jobb&, const json&, std::string_view);

// No path or name holds a NUL: the system would cut the path there, so the job would
// check one place and the run read another.
Status uten_nul(const json& v, std::string_view navn) {
  if (v.get_ref<const std::string&>().find('\0') != std::string::npos)
    return feil(sitat(navn) + " har et NUL-tegn, og det kan ikke stå i en sti eller et navn");
  return ok();
}
using Skriver = void (*)(const Jobb&, ojson&, std::string_view);

template <auto M>
Status les_tekst(Jobb& j, const json& v, std::string_view navn) {
  if (!v.is_string()) return feil(sitat(navn) + " må være tekst");
  if (auto s = uten_nul(v, navn); !s) return s;
  j.*M = v.get<std::string>();
  return ok();
}

template <auto M>
Status les_valgfri_tekst(Jobb& j, const json& v, std::string_view navn) {
  if (v.is_null()) {
    j.*M = std::nullopt;
    return ok();
  }
  if (!v.is_string()) return feil(sitat(navn) + " må være tekst eller null");
  if (auto s = uten_nul(v, navn); !s) return s;
  j.*M = v.get<std::string>();
  return ok();
}

template <auto M>
Status les_flagg(Jobb& j, const json& v, std::string_view navn) {
  if (!v.is_boolean()) return feil(sitat(navn) + " må være true eller false");
  j.*M = v.get<bool>();
  return ok();
}

template <auto M>
Status les_valgfritt_flagg(Jobb& j, const json& v, std::string_view navn) {
  if (v.is_null()) {
    j.*M = std::nullopt;
    return ok();
  }
  if (!v.is_boolean()) return feil(sitat(navn) + " må være true, false eller null");
  j.*M = v.get<bool>();
  return ok();
}

template <auto M>
Status les_tall(Jobb& j, const json& v, std::string_view navn) {
  // Only whole numbers from 0 up; 1.0 and 1e3 are refused like 1.5, since a file that
  // writes them is not one we wrote.
  if (v.is_number_unsigned()) {
    j.*M = v.get<std::uint64_t>();
    return ok();
  }
  if (v.is_number_integer() && v.get<std::int64_t>() >= 0) {
    j.*M = static_cast<std::uint64_t>(v.get<std::int64_t>());
    return ok();
  }
  return feil(sitat(navn) + " må være et helt tall fra 0 og opp");
}

template <auto M>
Status les_liste(Jobb& j, const json& v, std::string_view navn) {
  if (v.is_null()) {
    j.*M = std::nullopt;
    return ok();
  }
  auto galt = [&] { return feil(sitat(navn) + " må være en liste med tekst eller null"); };
  if (!v.is_array()) return galt();
  std::vector<std::string> liste;
  for (const auto& e : v) {
    if (!e.is_string()) return galt();
    if (auto s = uten_nul(e, navn); !s) return s;
    liste.push_back(e.get<std::string>());
  }
  j.*M = std::move(liste);
  return ok();
}

template <auto M>
void skriv_verdi(const Jobb& j, ojson& ut, std::string_view navn) {
  const auto& v = j.*M;
  using T = std::decay_t<decltype(v)>;
  if constexpr (requires { v.has_value(); typename T::value_type; }) {
    if (v) ut[std::string(navn)] = *v;
    else ut[std::string(navn)] = nullptr;
  } else {
    ut[std::string(navn)] = v;
  }
}

struct Felt {
  std::string_view navn;
  Leser les;
  Skriver skriv;
};

#define NIVRA_FELT(leser, medlem) Felt{#medlem, &leser<&Jobb::medlem>, &skriv_verdi<&Jobb::medlem>}

// One table for reader and writer: the order of the keys, and of the values in the
// array form, is this one.
const std::array<Felt, 25> FELT = {
    NIVRA_FELT(les_tekst, kommando),
    NIVRA_FELT(les_valgfri_tekst, kilde),
    NIVRA_FELT(les_valgfri_tekst, ut),
    NIVRA_FELT(les_valgfri_tekst, prosjekt),
    NIVRA_FELT(les_flagg, utenProsjekt),
    NIVRA_FELT(les_valgfri_tekst, navn),
    NIVRA_FELT(les_valgfri_tekst, kodeform),
    NIVRA_FELT(les_valgfri_tekst, hjemmel),
    NIVRA_FELT(les_liste, grupper),
    NIVRA_FELT(les_valgfritt_flagg, ansikter),
    NIVRA_FELT(les_flagg, bareEndrede),
    NIVRA_FELT(les_flagg, prove),
    NIVRA_FELT(les_valgfri_tekst, resultat),
    NIVRA_FELT(les_flagg, godtaVilkar),
    NIVRA_FELT(les_flagg, stille),
    NIVRA_FELT(les_tall, frist),
    NIVRA_FELT(les_tall, ro),
    NIVRA_FELT(les_tall, intervall),
    NIVRA_FELT(les_flagg, enGang),
    NIVRA_FELT(les_flagg, finder),
    NIVRA_FELT(les_flagg, vedSiden),
    NIVRA_FELT(les_valgfri_tekst, retning),
    NIVRA_FELT(les_valgfri_tekst, tekst),
    NIVRA_FELT(les_flagg, ren),
    NIVRA_FELT(les_flagg, tjeneste),
};

#undef NIVRA_FELT

struct DobbeltFelt {
  std::string navn;
};

// Line and column (both from 1, counted in characters) of a byte offset, for a message
// the user can find in an editor.
std::string posisjon(std::string_view tekst, std::size_t byte) {
  std::size_t linje = 1, kolonne = 1;
  for (std::size_t i = 0; i < byte && i < tekst.size(); ++i) {
    auto c = static_cast<unsigned char>(tekst[i]);
    if (c == '\n') {
      ++linje;
      kolonne = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++kolonne;
    }
  }
  return "linje " + std::to_string(linje) + ", kolonne " + std::to_string(kolonne);
}

}  // namespace

ojson jobb_til_json(const Jobb& jobb) {
  ojson ut = ojson::object();
  for (const auto& f : FELT) f.skriv(jobb, ut, f.navn);
  return ut;
}

std::string skriv_jobb(const Jobb& jobb) {
  return jobb_til_json(jobb).dump(-1, ' ', false, ojson::error_handler_t::replace);
}

Result<Jobb> les_jobb(std::string_view tekst, std::vector<std::string>* ukjente) {
  // nlohmann keeps the last of two equal keys without a word; a job file with two
  // «kilde» is more likely a mistake than a wish, so the parser is stopped there.
  std::set<std::string> sett;
  json verdi;
  try {
    verdi = json::parse(
        tekst.begin(), tekst.end(),
        [&](int dybde, json::parse_event_t hendelse, json& v) {
          if (hendelse == json::parse_event_t::key && dybde == 1) {
            auto navn = v.get<std::string>();
            if (!sett.insert(navn).second) throw DobbeltFelt{navn};
          }
          return true;
        },
        true, false);
  } catch (const DobbeltFelt& d) {
    return feil(sitat(d.navn) + " står to ganger");
  } catch (const json::parse_error& e) {
    return feil("ugyldig JSON ved " + posisjon(tekst, e.byte > 0 ? e.byte - 1 : 0));
  } catch (const json::out_of_range&) {
    // A number too large for any number type (1e400): the parser gives up on it.
    return feil("et tall i jobben er for stort");
  } catch (const json::exception& e) {
    return feil(std::string("ugyldig JSON: ") + e.what());
  }

  Jobb jobb;
  if (verdi.is_object()) {
    if (!verdi.contains("kommando")) return feil("mangler " + sitat("kommando"));
    if (ukjente)
      for (const auto& [navn, _] : verdi.items())
        if (std::none_of(FELT.begin(), FELT.end(), [&](const Felt& f) { return f.navn == navn; })) ukjente->push_back(navn);
    for (const auto& f : FELT) {
      auto it = verdi.find(std::string(f.navn));
      if (it == verdi.end()) continue;
      if (auto s = f.les(jobb, *it, f.navn); !s) return s.feil();
    }
    return jobb;
  }
  if (verdi.is_array()) {
    if (verdi.empty()) return feil("mangler " + sitat("kommando"));
    if (verdi.size() > FELT.size())
      return feil("en jobb som liste har høyst " + std::to_string(FELT.size()) + " verdier, ikke " +
                  std::to_string(verdi.size()));
    for (std::size_t i = 0; i < verdi.size(); ++i)
      if (auto s = FELT[i].les(jobb, verdi[i], FELT[i].navn); !s) return s.feil();
    return jobb;
  }
  return feil("en jobb er et JSON-objekt");
}

}  // namespace nivra::integration
