/*
 * Builds the menu, routes the chosen entries and lets four commands change it afterwards. The
 * commands reach the menu through one shared atomic pointer, which bygg sets only after the
 * platform has accepted the layout; until then they answer null. In the other direction the
 * platform calls valgt with an entry's id, which ends in quitting, in a "meny" event to the main
 * window, or in nothing.
 */
#include "shell/meny.h"

#include <atomic>

#include "platform/meny.h"
#include "platform/nettvindu.h"
#include "shell/avslutning.h"

namespace nivra::shell::meny {

namespace {

// Used both when the menu is built and when the label is reset, so the two texts cannot drift
// apart.
constexpr const char* EKSPORTER_FIL = "Eksporter denne filen …";
constexpr std::size_t MAKS_NYLIGE = 10;

class Plattformmeny : public Menyflate {
 public:
  void sett_pa(const std::string& id, bool pa) override { plattform::meny::sett_pa(id, pa); }
  Status sett_etikett(const std::string& id, const std::string& etikett) override {
    return plattform::meny::sett_etikett(id, etikett);
  }
  Status sett_nylige(const std::vector<std::pair<std::string, std::string>>& punkter) override {
    std::vector<std::pair<std::string, std::string>> med_id;
    // The prefix marks the entry as a recent one for valgt: id "p0" becomes "nylig:p0", and the
    // page receives it with the prefix still on.
    for (const auto& [id, navn] : punkter) med_id.emplace_back("nylig:" + id, navn);
    return plattform::meny::sett_undermeny("nylige", med_id);
  }
};

// Set once the menu is built; read by the commands afterwards.
std::atomic<Menyflate*> FLATE{nullptr};

// An entry added in bygg must also be listed here, or choosing it does nothing. "nylige" is left
// out because it only opens a submenu, and "avslutt" because valgt handles it first.
const char* const TIL_SIDEN[] = {"lagre",      "lagre-som",     "nytt-prosjekt",  "lukk-mappe", "apne-mappe",
                                 "apne-dokument", "apne-prosjekt", "eksporter",      "eksporter-fil",
                                 "rens-tekst", "skjules-alltid", "tilbake",        "innstillinger"};

}  // namespace

std::string eksportetikett(std::uint64_t antall) {
  if (antall == 0) return EKSPORTER_FIL;
  if (antall == 1) return "Eksporter den valgte filen …";
  return "Eksporter de " + std::to_string(antall) + " valgte filene …";
}

void valgt(const std::string& id, Skall* skall) {
  if (id == "avslutt") {
    // Quits at once only if the handshake allows it; otherwise saving is requested and this call
    // ends without quitting.
    if (avslutning::kan_avslutte())
      plattform::avslutt_skrivebord(0);
    else
      avslutning::be_om_lagring();
    return;
  }
  // Only the prefix is checked, so a recent id goes to the page even if it was never listed; the
  // page must cope with unknown ones.
  bool kjent = id.rfind("nylig:", 0) == 0;
  for (const char* k : TIL_SIDEN) kjent = kjent || id == k;
  if (kjent && skall) skall->send_hendelse("meny", json(id), "main");
}

Status bygg(Skall* skall) {
  using plattform::meny::Punkt;
  plattform::meny::Oppsett o;
  o.tittel = "Nivra";
  o.program = {Punkt{}, Punkt{"innstillinger", "Innstillinger …", "<Primary>comma", true, false}};
  o.avslutt = "avslutt";
  o.avslutt_etikett = "Avslutt Nivra";
  o.avslutt_snarvei = "<Primary>q";
  // Entries that depend on an open folder or project start disabled, as does the empty recent
  // list; the commands below switch them on.
  o.fil = {
      {"apne-mappe", "Åpne mappe …", "<Primary>o", true, false},
      {"apne-dokument", "Åpne dokument …", "<Primary><Shift>o", true, false},
      {"apne-prosjekt", "Åpne prosjekt …", "<Primary><Shift>p", true, false},
      {"nylige", "Åpne nylig", "", false, true},
      {},
      {"lagre", "Lagre", "<Primary>s", false, false},
      {"lagre-som", "Lagre som nytt prosjekt …", "<Primary><Shift>s", false, false},
      {"nytt-prosjekt", "Nytt prosjekt for denne mappen …", "", false, false},
      {},
      {"eksporter", "Eksporter …", "<Primary>e", false, false},
      {"eksporter-fil", EKSPORTER_FIL, "<Primary><Shift>e", false, false},
      {},
      {"rens-tekst", "Tekstverktøy …", "<Primary><Shift>r", true, false},
      {"skjules-alltid", "Egne merkinger …", "", true, false},
      {"tilbake", "Tilbakefør kopier …", "", true, false},
      {},
      {"lukk-mappe", "Lukk mappen", "<Primary><Shift>w", false, false},
      {},
  };
  auto r = plattform::meny::bygg(o, [skall](const std::string& id) { valgt(id, skall); });
  // Returning before the store leaves the commands without a menu, so they keep answering null.
  if (!r.ok()) return r;
  // Static, because the commands use the pointer long after bygg has returned.
  static Plattformmeny flate;
  FLATE.store(&flate);
  return ok();
}

void registrer_kommandoer(Kommandotabell& t) {
  // Opening a folder enables four entries and leaves the two project entries to meny_prosjekt.
  // Closing it also disables those two and resets the export label, so no old file count remains.
  t.legg_til("meny_tilstand", Modus::S, [](const Kall& k) -> Svar {
    bool apen = Argumenter(k).sann("mappeApen");
    Menyflate* f = FLATE.load();
    if (!f) return json(nullptr);
    for (const char* id : {"lagre", "lukk-mappe", "eksporter", "eksporter-fil"}) f->sett_pa(id, apen);
    if (!apen) {
      (void)f->sett_etikett("eksporter-fil", EKSPORTER_FIL);
      f->sett_pa("nytt-prosjekt", false);
      f->sett_pa("lagre-som", false);
    }
    return json(nullptr);
  });
  t.legg_til("meny_prosjekt", Modus::S, [](const Kall& k) -> Svar {
    bool aktiv = Argumenter(k).sann("aktiv");
    if (Menyflate* f = FLATE.load()) {
      f->sett_pa("nytt-prosjekt", aktiv);
      f->sett_pa("lagre-som", aktiv);
    }
    return json(nullptr);
  });
  t.legg_til("meny_utvalg", Modus::S, [](const Kall& k) -> Svar {
    // Read before the menu is looked up, so a bad argument is rejected even when no menu is built.
    auto antall = Argumenter(k).hent<std::uint64_t>("antall");
    if (Menyflate* f = FLATE.load()) (void)f->sett_etikett("eksporter-fil", eksportetikett(antall));
    return json(nullptr);
  });
  t.legg_til("meny_nylige", Modus::S, [](const Kall& k) -> Svar {
    auto rader = Argumenter(k).hent<std::vector<std::pair<std::string, std::string>>>("rader");
    Menyflate* f = FLATE.load();
    if (!f) return json(nullptr);
    // The end is capped at the list's own size: 12 rows give 10, 3 rows give 3, and an empty list
    // gives an empty range.
    std::vector<std::pair<std::string, std::string>> vist(rader.begin(),
                                                          rader.begin() + static_cast<long>(std::min(rader.size(), MAKS_NYLIGE)));
    // On failure the entry's enabled state stays as it was.
    if (auto r = f->sett_nylige(vist); !r.ok()) return feil(r.feiltekst());
    f->sett_pa("nylige", !rader.empty());
    return json(nullptr);
  });
}

void sett_flate_for_test(Menyflate* f) { FLATE.store(f); }

}  // namespace nivra::shell::meny
