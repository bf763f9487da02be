/*
 * Registers the organisation's commands by name and answers them with JSON. A handler takes its
 * arguments from the call, finds the key folder where it needs one, hands the work to the policy,
 * organisation or key package code, and passes a failure on as it came. Taking a package into use
 * is the one command with real choices of its own, since the package may be pasted, come from a
 * link or come from IT. Registration also installs the policy question that the key export gate
 * asks.
 */
#include "organisation/kommandoer.h"

#include "core/base64.h"
#include "keys/eksportregel.h"
#include "keys/lager.h"
#include "organisation/nokkelpakke.h"
#include "organisation/retningslinjer.h"
#include "organisation/tekster.h"
#include "organisation/virksomhet.h"
#include "platform/dialoger.h"

namespace nivra::organisation {

namespace {

namespace np = nokkelpakke;
namespace fs = std::filesystem;

// The policy for the interface: null without a file; a policy that cannot be used fails
// with its text, so the interface shows that instead of its screens.
Svar retningslinjer_les(const Kall&) {
  auto u = retningslinjer::gjeldende();
  if (auto* f = std::get_if<retningslinjer::Feiltekst>(&u)) return Feil{f->tekst};
  if (std::holds_alternative<std::monostate>(u)) return json(nullptr);
  // Sent as text by the bridge, so the key order survives; parsed back in order here.
  return json::parse(retningslinjer::til_json(std::get<retningslinjer::Retningslinjer>(u)).dump());
}

json som_json(const nlohmann::ordered_json& o) { return json::parse(o.dump()); }

// A passphrase or code from the arguments, in a buffer wiped when the command ends.
keys::Hemmelig hemmelig(const Kall& k, const char* navn) {
  // An ordinary string would leave the secret behind in freed memory, so it is wiped as soon as
  // the buffer has been made from it.
  auto t = Argumenter(k).tekst(navn);
  keys::Hemmelig h = keys::Hemmelig::fra(t);
  keys::visk(t);
  return h;
}

Svar status_for(const fs::path& mappe) {
  NIVRA_PROV(s, virksomhet::nokkel_status(mappe, retningslinjer::gjeldende()));
  return som_json(s);
}

// Three outcomes get through: "medlem", "samarbeid", or nothing at all. Nothing is a choice of its
// own, since the package code then decides by the role of the present key.
std::optional<std::string> som_arg(const Kall& k) {
  auto som = Argumenter(k).valgfri_tekst("som");
  if (som && *som != "medlem" && *som != "samarbeid")
    throw Argumentfeil{tekst_ugyldige_argumenter(
        "som", k.navn, "unknown variant `" + *som + "`, expected `medlem` or `samarbeid`")};
  return som;
}

// Only ASCII blanks count, and empty text is blank too. An empty paste field therefore falls
// through to the waiting packages.
bool blank(std::string_view t) {
  for (unsigned char c : t)
    if (!(c == ' ' || (c >= 0x09 && c <= 0x0D))) return false;
  return true;
}

// Finds the package first and tries the code last: pasted text goes before a waiting link, and a
// link before IT's file. The source is kept in kilde because it decides what may be forgotten
// afterwards.
Svar ta_i_bruk(const Kall& k) {
  auto kode = hemmelig(k, "kode");
  auto pakke_arg = Argumenter(k).valgfri_tekst("pakke");
  auto som = som_arg(k);
  NIVRA_PROV(mappe, keys::lager::mappe());

  std::string pakke, kilde;
  if (pakke_arg && !blank(*pakke_arg)) {
    auto p = np::finn_pakke(*pakke_arg);
    // Pasted text without a package fails here and never falls back to a waiting one, so the user
    // does not get another key than the one pasted.
    if (!p) return feil(std::string(tekster::ingen_pakke));
    pakke = std::move(*p);
    kilde = "limt";
  } else {
    np::Gjeldende g;
    // A key that cannot be read leaves g empty, just like no key. ta_i_bruk_i reads the store
    // again and makes the real decision.
    if (auto n = keys::lager::les_nokkel_med_meta(mappe); n.ok()) g = std::move(*n);
    // A link to another organisation's key on a machine that already belongs to one is
    // never offered, but can still be taken as a collaboration key.
    std::optional<std::string> reserve;
    if (auto v = np::ventende()) {
      auto lest = np::les(*v);
      // Say this machine is a "medlem" of A and the link is for B: velg passes over it because the
      // role is not "eier", and reserve then holds it for use as a collaboration key.
      if (lest.ok() && np::trengs_som_samarbeid(mappe, g, lest->hode.nokkelId)) reserve = v;
    }
    auto valgt = np::velg(g);
    // The present root key was only needed for the choice, so it is not held while the package is
    // opened.
    g.reset();
    if (valgt) {
      pakke = std::move(valgt->tekst);
      kilde = valgt->kilde;
      // The page's choice does not apply to IT's package. velg only returns one when there is no
      // key or the role is "eier", and without a choice both cases lead to an install.
      if (kilde == "it") som.reset();
    } else if (reserve) {
      pakke = std::move(*reserve);
      kilde = "lenke";
    } else {
      return feil(std::string(tekster::ingen_venter));
    }
  }
  NIVRA_PROV(endret, np::ta_i_bruk_i(mappe, pakke, kode.view(), false, som));
  // Unchanged means the collaboration key was there already, which the user is told by name. For a
  // member key, unchanged is no failure and the status is returned as usual.
  if (!endret && som == "samarbeid") {
    NIVRA_PROV(lest, np::les(pakke));
    return feil(tekster::alt_lagt_til(lest.hode.virksomhet));
  }
  // This comes after the package has been accepted, so a mistyped code leaves the link waiting for
  // another try. After a paste only the very same package is forgotten, and a link for something
  // else stays.
  if (kilde == "lenke") np::glem_ventende();
  if (kilde == "limt") np::glem_ventende_om(pakke);
  return status_for(mappe);
}

Svar lagre_fil(const Kall& k) {
  const std::string sti = Argumenter(k).tekst("sti");
  const std::string tekst = Argumenter(k).tekst("pakke");
  const fs::path p(sti);
  // The ending is compared exactly, so ".NIVRAPAKKE" is refused, and so is a relative path.
  if (!keys::gyldig_utf8(sti) || !p.is_absolute() || p.extension() != ".nivrapakke")
    return feil(std::string(tekster::ikke_nivrapakke));
  auto pakke = np::finn_pakke(tekst);
  if (!pakke) return feil(std::string(tekster::ingen_pakke));
  // Only the verdict is wanted: text that merely looks like a package must not end up in a file.
  // What is written below is the package alone, without any text that stood around it.
  NIVRA_PROV(lest, np::les(*pakke));
  (void)lest;
  // Only where the user chose in the save dialog: the page never names a target itself.
  if (auto valgt = plattform::sjekk_lagringssted(sti); !valgt.ok()) return valgt.feil();
  if (auto s = keys::skriv_ny_fil(p, *pakke + "\n"); !s.ok()) return s.feil();
  return json(nullptr);
}

}  // namespace

void registrer_kommandoer(Kommandotabell& t) {
  t.legg_til("retningslinjer_les", Modus::S, retningslinjer_les);
  // The key export gate asks the policy in force; one that cannot be read counts as none.
  keys::sett_eksportpolitikk([] {
    // The policy is read anew each time the gate asks, so the answer is not fixed at registration.
    auto u = retningslinjer::gjeldende();
    auto* r = std::get_if<retningslinjer::Retningslinjer>(&u);
    return !r || r->nokkelEksport;
  });

  t.legg_til("nokkel_status", Modus::S, [](const Kall&) -> Svar {
    NIVRA_PROV(mappe, keys::lager::mappe());
    return status_for(mappe);
  });
  t.legg_til("virksomhet_opprett", Modus::A, [](const Kall& k) -> Svar {
    auto navn = Argumenter(k).tekst("navn");
    // The commands below pass on a view into this buffer, so it has to live until the call has
    // returned.
    auto pass = hemmelig(k, "passfrase");
    NIVRA_PROV(mappe, keys::lager::mappe());
    NIVRA_PROV(s, virksomhet::opprett(mappe, navn, pass.view(), retningslinjer::gjeldende()));
    return som_json(s);
  });
  t.legg_til("innmelding_foresporsel", Modus::S, [](const Kall& k) -> Svar {
    auto navn = Argumenter(k).tekst("navn");
    NIVRA_PROV(mappe, keys::lager::mappe());
    NIVRA_PROV(u, virksomhet::foresporsel(mappe, navn, virksomhet::maskinnavn()));
    return json{{"tekst", u.tekst}, {"kontrollkode", u.kontrollkode}};
  });
  t.legg_til("innmelding_les", Modus::S, [](const Kall& k) -> Svar {
    NIVRA_PROV(f, virksomhet::les_foresporsel(Argumenter(k).tekst("tekst")));
    return json{{"navn", f.navn}, {"maskin", f.maskin}, {"kontrollkode", f.kontrollkode}};
  });
  t.legg_til("innmelding_godkjenn", Modus::A, [](const Kall& k) -> Svar {
    auto tekst = Argumenter(k).tekst("tekst");
    auto pass = hemmelig(k, "passfrase");
    NIVRA_PROV(mappe, keys::lager::mappe());
    NIVRA_PROV(svar, virksomhet::godkjenn(mappe, tekst, pass.view()));
    return json(svar);
  });
  t.legg_til("innmelding_les_svar", Modus::S, [](const Kall& k) -> Svar {
    auto tekst = Argumenter(k).tekst("tekst");
    NIVRA_PROV(mappe, keys::lager::mappe());
    NIVRA_PROV(s, virksomhet::les_svar(mappe, tekst));
    return json{{"virksomhet", s.virksomhet}, {"nokkelId", s.nokkelId}};
  });
  t.legg_til("innmelding_ta_i_bruk", Modus::S, [](const Kall& k) -> Svar {
    auto tekst = Argumenter(k).tekst("tekst");
    auto id = Argumenter(k).tekst("nokkelId");
    NIVRA_PROV(mappe, keys::lager::mappe());
    NIVRA_PROV(s, virksomhet::ta_i_bruk(mappe, tekst, id, retningslinjer::gjeldende()));
    return som_json(s);
  });

  t.legg_til("nokkelpakke_lag", Modus::A, [](const Kall& k) -> Svar {
    auto pass = hemmelig(k, "passfrase");
    NIVRA_PROV(mappe, keys::lager::mappe());
    NIVRA_PROV(l, np::lag(mappe, pass.view(), retningslinjer::gjeldende()));
    return json{{"pakke", l.pakke}, {"kode", l.kode}};
  });
  t.legg_til("nokkelpakke_les", Modus::S, [](const Kall& k) -> Svar {
    // No code is needed, because the organisation and key id stand in the open header. They are
    // what the header claims; only opening the package shows that the key inside matches.
    auto p = np::finn_pakke(Argumenter(k).tekst("tekst"));
    if (!p) return feil(std::string(tekster::ingen_pakke));
    NIVRA_PROV(l, np::les(*p));
    return json{{"virksomhet", l.hode.virksomhet}, {"nokkelId", l.hode.nokkelId}};
  });
  // Tells the page whether a link's package can be offered. No link, no key folder, an unreadable
  // key or an unreadable package all answer null, so the page gets no failure for a question it
  // asks on its own.
  t.legg_til("nokkelpakke_ventende", Modus::A, [](const Kall&) -> Svar {
    auto v = np::ventende();
    if (!v) return json(nullptr);
    auto mappe = keys::lager::mappe();
    if (!mappe.ok()) return json(nullptr);
    auto n = keys::lager::les_nokkel_med_meta(*mappe);
    if (!n.ok()) return json(nullptr);
    // IT's package is left out of the question on purpose, so that "fra" is true to its word. A
    // hit here means the package can become the machine's own key; the lines below cover the
    // collaboration case.
    if (auto valgt = np::velg_blant(*n, v, std::nullopt))
      return json{{"virksomhet", valgt->hode.virksomhet}, {"fra", "lenke"}, {"samarbeid", false}};
    auto lest = np::les(*v);
    if (!lest.ok() || !np::trengs_som_samarbeid(*mappe, *n, lest->hode.nokkelId)) return json(nullptr);
    return json{{"virksomhet", lest->hode.virksomhet}, {"fra", "lenke"}, {"samarbeid", true}};
  });
  t.legg_til("nokkelpakke_ta_i_bruk", Modus::A, ta_i_bruk);
  t.legg_til("nokkelpakke_lagre_fil", Modus::S, lagre_fil);
}

}  // namespace nivra::organisation
