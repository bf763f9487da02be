/*
 * Registers the key commands that the page calls by name, and holds the parsing, export and import
 * steps behind them. A command reads its arguments, looks up the key folder and answers with JSON
 * or an error text. Commands that make something new use the key in use, which i_bruk creates if
 * there is none; commands that open existing values try the whole set from alle, which creates
 * nothing. The argument parsers report bad input by throwing, the other steps through Result. No
 * key is kept here between calls.
 */
#include "keys/kommandoer.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/base64.h"
#include "core/filer.h"
#include "keys/eksportregel.h"
#include "keys/nokkelfil.h"
#include "keys/innpakning.h"
#include "keys/kilder.h"
#include "keys/lager.h"
#include "keys/nummerbok.h"
#include "keys/samarbeid.h"
#include "keys/tekster.h"
#include "platform/dialoger.h"

namespace nivra::keys {

namespace {

// One question for a code. The default length of 10 stands when the question leaves lengde out or
// sends null.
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

// Throws on a missing or non-string field. The dispatcher puts the argument and command names in
// front of the message, so the text here only has to say what was wrong with the field.
std::string felt_tekst(const json& o, const char* navn) {
  auto it = o.find(navn);
  if (it == o.end()) throw std::runtime_error(std::string("missing field `") + navn + "`");
  if (!it->is_string()) throw std::runtime_error("invalid type: " + std::string(it->type_name()) + ", expected a string");
  return it->get<std::string>();
}

// Turns a JSON array of objects into a vector by running ett on each element. Any throw abandons
// the whole list, so a command never starts work on half of its questions.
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
      // A JSON integer may be held as signed or unsigned, so both forms are accepted and only a
      // negative signed one is refused: 10 passes either way, -1 throws. A fraction such as 10.0
      // is not an integer here and throws as well.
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
  // Encoding the bytes again must give back the same text. "cGlrc2xlcg" cannot pass, since its
  // bytes encode to "cGlrc2xlcg==". The decoded buffer is wiped before the verdict is acted on, so
  // both outcomes leave only the copy in h.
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

// Runs f with the key in use. Asking for that key creates it when the folder has none, so a
// command that must not create a key cannot go through here. A failure to find the folder or load
// the key becomes the answer, and f is not run.
Svar med_i_bruk(const std::function<Svar(const Nokler&)>& f) {
  NIVRA_PROV(hoved, lager::mappe());
  NIVRA_PROV(n, i_bruk(hoved));
  return f(*n);
}

// Runs f with every key that may open a value: the one in use, replaced ones and collaboration
// keys. The set can be empty, and f must then still give a sensible answer.
Svar med_alle(const std::function<Svar(const std::vector<DeltNokler>&)>& f) {
  NIVRA_PROV(hoved, lager::mappe());
  NIVRA_PROV(sett, alle(hoved));
  return f(sett);
}


// A passphrase from the arguments, in a buffer wiped when the command ends.
std::optional<Hemmelig> hemmelig_tekst(const Kall& k, const char* navn) {
  auto t = Argumenter(k).valgfri_tekst(navn);
  if (!t) return std::nullopt;
  Hemmelig h = Hemmelig::fra(*t);
  // The key or passphrase now lives in h, so the plain string it came through is wiped before its
  // memory is released.
  visk(*t);
  return h;
}

// The view points into the Hemmelig inside h, so h must outlive every use of the result.
std::optional<std::string_view> som_valgfri(const std::optional<Hemmelig>& h) {
  if (!h) return std::nullopt;
  return h->view();
}

// The extension a key file always has, whatever the save dialog was given.
fs::path med_nokkelfilending(fs::path sti) {
  // The extension is replaced, not appended: "nøkkel.txt" becomes "nøkkel.nivranokkel", and "kort"
  // becomes "kort.nivranokkel".
  if (sti.extension() != ".nivranokkel") sti.replace_extension(".nivranokkel");
  return sti;
}

Result<std::string> nokkel_id(const Hemmelig& rot) {
  NIVRA_PROV(n, Nokler::fra_rot(rot.view()));
  return n->id();
}

// Writes the stored key to a new, passphrase-protected file and reads it back before reporting
// success. The answer is the path actually written, which can differ from sti in its extension.
Svar eksporter(const fs::path& hoved, const Hemmelig& passfrase, const std::string& nokkel_id_tekst,
               const std::string& laget, const fs::path& sti, const std::optional<Hemmelig>& ansvarlig) {
  NIVRA_PROV(n, lager::les_nokkel_med_meta(hoved));
  if (!n) return feil(tekst::INGEN_A_EKSPORTERE);
  // The export rule is checked before the key file is built, so a refused export leaves nothing on
  // disk.
  if (auto s = kan_eksportere(n->meta, som_valgfri(ansvarlig)); !s.ok()) return s.feil();
  const fs::path mal = med_nokkelfilending(sti);
  std::optional<Meta> meta;
  // Standard metadata is left out of the file; importer reads its absence as Meta{}, so the round
  // trip gives the same value.
  if (!n->meta.er_standard()) meta = n->meta;
  NIVRA_PROV(fil, lag_nokkelfil_med(n->rot, meta, nokkel_id_tekst, laget, passfrase.view()));
  if (auto s = skriv_ny_fil(mal, fil); !s.ok()) return s.feil();
  // What was written must open with the same passphrase and hold the same key.
  auto lest = les_fil(mal, NOKKELFIL_GRENSE);
  if (!lest.ok()) return lest.feil();
  NIVRA_PROV(apnet, apne_nokkelfil(*lest, passfrase.view()));
  // The key decoded from the file is compared with the one from the store. A file that opens but
  // holds other bytes is reported as a failed check.
  auto rot = base64_kanonisk(apnet.nokkel_b64.view());
  if (!rot || !(*rot == n->rot)) return feil(tekst::NOKKELFIL_KONTROLL);
  return json(mal.string());
}

// Brings a key in from a key file. The file is opened and its key checked for length and id before
// the store is touched, so a wrong passphrase or a damaged file changes nothing.
Svar importer(const fs::path& hoved, const fs::path& sti, const Hemmelig& passfrase) {
  NIVRA_PROV(fil, les_liten_fil(sti));
  NIVRA_PROV(apnet, apne_nokkelfil(fil, passfrase.view()));
  auto rot = base64_kanonisk(apnet.nokkel_b64.view());
  if (!rot || rot->size() != 32) return feil(tekst::NOKKELFIL_SKADET);
  NIVRA_PROV(id, nokkel_id(*rot));
  // The id is derived again from the key itself and must equal the one in the header, so a file
  // cannot be imported under another key's id.
  if (id != apnet.hode.nokkelId) return feil(tekst::NOKKELFIL_FEIL_ID);
  const Meta ny = apnet.meta.value_or(Meta{});

  auto lagret = lager::les_nokkel_med_meta(hoved);
  // A stored key that cannot be read does not stop the import: it falls through to the
  // installation below, so a damaged key can be replaced from a file.
  if (lagret.ok() && *lagret) {
    const auto& g = **lagret;
    if (g.meta.rolle == "medlem") return feil(tekst::MEDLEM_BYTTER_IKKE);
    if (g.rot == *rot) {
      // The same key again moves nothing, but standard metadata gives way to what the file
      // carries. A plain stored key and a file with the role "ansvarlig" end as "ansvarlig";
      // metadata that is already non-standard is kept as it is.
      bool ta_ny = g.meta.er_standard();
      if (ta_ny && !ny.er_standard())
        if (auto s = lager::skriv_meta(hoved, ny); !s.ok()) return s.feil();
      return json{{"nokkelId", id}, {"samme", true}, {"flyttet", nullptr}, {"rolle", ta_ny ? ny.rolle : g.meta.rolle}};
    }
  }
  // A different key replaces the stored one. flyttet is the place the old key was moved to, or
  // empty when there was none to move.
  NIVRA_PROV(flyttet, installer_med(hoved, *rot, ny));
  return json{{"nokkelId", id},
              {"samme", false},
              {"flyttet", flyttet ? json(*flyttet) : json(nullptr)},
              {"rolle", ny.rolle}};
}

}  // namespace

// The lambdas capture nothing, so each call looks up the folder and key afresh and sees a key that
// was replaced since the last one. The mode given with each name decides how the dispatcher runs
// it.
void registrer_kommandoer(Kommandotabell& t) {
  t.legg_til("pseudonym_finnes", Modus::S, [](const Kall&) -> Svar {
    NIVRA_PROV(hoved, lager::mappe());
    std::error_code ec;
    // With ec given, a failed lookup reads as false instead of throwing. The key is neither loaded
    // nor created by asking.
    return json(fs::is_regular_file(hoved / lager::FILNAVN, ec));
  });

  t.legg_til("pseudonym_ord", Modus::A, [](const Kall& k) -> Svar {
    auto ansvarlig = hemmelig_tekst(k, "ansvarligPassfrase");
    NIVRA_PROV(hoved, lager::mappe());
    NIVRA_PROV(n, lager::les_nokkel_med_meta(hoved));
    if (!n) return feil(tekst::INGEN_NOKKEL_ENNA);
    // The words give away the key as much as a key file does, so they are held to the same rule as
    // an export.
    if (auto s = kan_eksportere(n->meta, som_valgfri(ansvarlig)); !s.ok()) return s.feil();
    // The answer is the one copy of the key that leaves the back end; the bridge sends it on.
    return json(base64_kod(n->rot.view()));
  });

  t.legg_til("pseudonym_installer", Modus::S, [](const Kall& k) -> Svar {
    auto b64 = hemmelig_tekst(k, "nokkel");
    // Asked again in its required form so that an absent argument ends in the usual
    // missing-argument error; the next line dereferences b64 and relies on that.
    if (!b64) (void)Argumenter(k).tekst("nokkel");
    auto rot = base64_kanonisk(b64->view());
    // Only the encoding is judged here. A well-encoded key of 31 bytes gets past this line and is
    // refused later for its length.
    if (!rot) return feil(tekst::UGYLDIG_ROTNOKKEL);
    NIVRA_PROV(hoved, lager::mappe());
    auto lagret = lager::les_nokkel_med_meta(hoved);
    if (lagret.ok() && *lagret && (*lagret)->meta.rolle == "medlem") return feil(tekst::MEDLEM_BYTTER_IKKE);
    // Installing the key that is already in use moves nothing and answers null; otherwise the
    // answer is the folder that holds the old key.
    NIVRA_PROV(flyttet, installer_med(hoved, *rot, Meta{}));
    return flyttet ? json(*flyttet) : json(nullptr);
  });

  t.legg_til("pseudonym_nokkelfil_hode", Modus::S, [](const Kall& k) -> Svar {
    auto sti = Argumenter(k).tekst("sti");
    NIVRA_PROV(fil, les_liten_fil(sti));
    // Only the header is read, so the page can show which key a file holds before any passphrase
    // is typed.
    NIVRA_PROV(h, les_hode(fil));
    return json{{"nokkelId", h.hode.nokkelId}, {"laget", h.hode.laget}};
  });

  t.legg_til("pseudonym_importer_fil", Modus::A, [](const Kall& k) -> Svar {
    auto sti = Argumenter(k).tekst("sti");
    auto passfrase = hemmelig_tekst(k, "passfrase");
    if (!passfrase) (void)Argumenter(k).tekst("passfrase");
    NIVRA_PROV(hoved, lager::mappe());
    return importer(hoved, sti, *passfrase);
  });

  t.legg_til("pseudonym_eksporter", Modus::AB, [](const Kall& k) -> Svar {
    auto passfrase = hemmelig_tekst(k, "passfrase");
    if (!passfrase) (void)Argumenter(k).tekst("passfrase");
    auto id = Argumenter(k).tekst("nokkelId");
    auto laget = Argumenter(k).tekst("laget");
    auto sti = Argumenter(k).tekst("sti");
    auto ansvarlig = hemmelig_tekst(k, "ansvarligPassfrase");
    // Only where the user chose in the save dialog: the page never names a target itself.
    if (auto valgt = plattform::sjekk_lagringssted(sti); !valgt.ok()) return valgt.feil();
    NIVRA_PROV(hoved, lager::mappe());
    return eksporter(hoved, *passfrase, id, laget, sti, ansvarlig);
  });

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
      // A folder that fails to load or holds no key is left out, so one damaged old key does not
      // hide the ids of the rest.
      if (n.ok() && *n) ut.push_back((**n)->id());
    }
    return ut;
  });

  t.legg_til("kodenokkel_koder", Modus::A, [](const Kall& k) -> Svar {
    // The questions are parsed before the key is fetched, so a malformed call fails without
    // creating a key.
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
        // One failed value fails the whole call; the page never gets a list that is shorter than
        // its questions.
        if (!c.ok()) return feil(tekst::KRYPTERING_FEILET);
        ut.push_back(*c);
      }
      return ut;
    });
    // The answer is held in svar so that the plain texts are wiped after an error as well as after
    // success.
    for (auto& s : sp) visk(s.tekst);
    return svar;
  });

  t.legg_til("kodenokkel_dekrypter", Modus::A, [](const Kall& k) -> Svar {
    auto sp = Argumenter(k).post("sporsmal", dekrypteringssporsmal);
    return med_alle([&](const std::vector<DeltNokler>& sett) -> Svar {
      json ut = json::array();
      for (const auto& s : sp) {
        // Null stands for every way a value can fail to open: not base32, opened by no key, or
        // opened to something that is not text. The other questions are still answered, and each
        // keeps its place in the list.
        json svar = nullptr;
        if (auto c = fra_base32(s.chiffer)) {
          for (const auto& n : sett) {
            auto d = n->dekrypter(s.token, s.kode, som_tekst(*c));
            // This key does not fit, so the next one is tried.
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
        // An early return here leaves only the lambda, so the wiping after med_i_bruk still
        // happens when an item is bad.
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
        // Text that is not base64 fails the whole call, while a well-formed envelope that no key
        // opens gives null in its place.
        NIVRA_PROV(konvolutt, base64_streng(d));
        auto p = apne_med(sett, konvolutt.view());
        ut.push_back(p ? json(base64_kod(p->view())) : json(nullptr));
      }
      return ut;
    });
  });

  t.legg_til("kodenokkel_nummerbok", Modus::A, [](const Kall&) -> Svar {
    return med_i_bruk([](const Nokler& n) -> Svar {
      // The id and the number book key come from the same loaded key, so they belong together even
      // if the key in use is replaced later.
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

  // The wait may be long, so it waits on the blocking pool and not on a key command's worker.
  t.legg_til("nummerbok_laas", Modus::AB, [](const Kall& k) -> Svar {
    // The wait is in milliseconds. The number returned is what nummerbok_slipp needs to let this
    // lock go.
    auto vent = Argumenter(k).valgfri<std::int32_t>("vent").value_or(nummerbok::STANDARD_VENT_MS);
    NIVRA_PROV(nr, nummerbok::ta(vent));
    return json(nr);
  });

  t.legg_til("nummerbok_slipp", Modus::A, [](const Kall& k) -> Svar {
    auto nr = Argumenter(k).hent<std::int64_t>("laas");
    if (auto s = nummerbok::slipp(nr); !s.ok()) return s.feil();
    return json(nullptr);
  });

  t.legg_til("samarbeid_liste", Modus::A, [](const Kall&) -> Svar {
    NIVRA_PROV(l, samarbeid_liste());
    return samarbeid_json(l);
  });

  t.legg_til("samarbeid_fjern", Modus::A, [](const Kall& k) -> Svar {
    auto id = Argumenter(k).tekst("id");
    // Answers with the list as it stands after the removal, so the page can redraw without a
    // second call.
    NIVRA_PROV(l, samarbeid_fjern(id));
    return samarbeid_json(l);
  });

  t.legg_til("nokkelring_ma_sporre", Modus::A, [](const Kall&) -> Svar {
    auto hoved = lager::mappe();
    // No folder or no stored key means there is nothing to unlock, so the answer is false and the
    // keyring is not asked. An error here also reads as false.
    if (!hoved.ok()) return json(false);
    std::error_code ec;
    if (!fs::is_regular_file(*hoved / lager::FILNAVN, ec)) return json(false);
    return json(nokkelringen().ma_sporre(tjeneste()));
  });
}

}  // namespace nivra::keys
