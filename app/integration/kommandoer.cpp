#include "integration/kommandoer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "integration/finder.h"
#include "integration/jobb.h"
#include "integration/kjoring.h"
#include "integration/kommandolinje.h"
#include "integration/tekster.h"
#include "integration/vaktliste.h"
#include "organisation/retningslinjer.h"
#include "projects/prosjekt.h"

namespace nivra::integration {

namespace {

namespace fs = std::filesystem;

// The file the engine is reading, and the files it was reading when its page died; the
// page of a run that is loaded again asks for these and goes on without them.
std::mutex LESER_LAAS;
std::optional<std::string> LESER;
std::vector<std::string> STOPPET;
// The page's deaths with no file being read. The first may be passing and the job is run
// again; at the second the run ends, since nothing can be left out to get past it and a page
// that dies at the same place each time (a text too large for it) would be loaded for ever.
// A watch loop, which runs for days and reads a file only now and then, is always loaded again.
int STOPP_UTEN_FIL = 0;

// The job for the engine; null in the desktop application.
Svar integrasjon_jobb(const Kall&) {
  const Jobb* j = gjeldende_jobb();
  if (!j) return json(nullptr);
  if (er_hentet()) {
    // Fetched again: the page was loaded anew, so the file it was on stopped it.
    std::lock_guard l(LESER_LAAS);
    if (LESER) {
      STOPPET.push_back(*LESER);
    } else if (j->kommando != "vakt" && ++STOPP_UTEN_FIL >= 2) {
      projects::prosjekt::slipp_alle();
      avslutt(kode::feil, tekster::motoren_stoppet_igjen);
    }
    LESER.reset();
  }
  merk_hentet();
  return json::parse(skriv_jobb(*j));
}

Svar integrasjon_leser(const Kall& k) {
  Argumenter a(k);
  auto fil = a.valgfri_tekst("fil");
  std::lock_guard l(LESER_LAAS);
  LESER = fil;
  return json(nullptr);
}

Svar integrasjon_stoppet(const Kall&) {
  std::lock_guard l(LESER_LAAS);
  return json(STOPPET);
}

Svar integrasjon_logg(const Kall& k) {
  Argumenter a(k);
  auto linje = a.tekst("linje");
  const Jobb* j = gjeldende_jobb();
  if (j && !j->stille) {
    linje += '\n';
    std::fwrite(linje.data(), 1, linje.size(), stderr);
    std::fflush(stderr);
  }
  return json(nullptr);
}

// The step times of a run, for whoever looks for where its time goes: on only with
// NIVRA_STEGTID in the program's environment. Without a line it answers whether they are on;
// a line goes to standard error whatever «--stille» says, since only the one who set the
// variable reads it. The page's lines name steps and counts, never a file or its contents.
Svar integrasjon_stegtid(const Kall& k) {
  static const bool paa = std::getenv("NIVRA_STEGTID") != nullptr;
  Argumenter a(k);
  auto linje = a.valgfri_tekst("linje");
  if (paa && linje) {
    *linje += '\n';
    std::fwrite(linje->data(), 1, linje->size(), stderr);
    std::fflush(stderr);
  }
  return json(paa);
}

Svar integrasjon_linje(const Kall& k) {
  Argumenter a(k);
  auto svar = a.tekst("svar");
  skriv_linje(svar);
  return json(nullptr);
}

// Runs on a worker, so the window's thread stays free while the engine waits.
Svar integrasjon_vent(const Kall& k) {
  Argumenter a(k);
  auto ms = std::min<std::uint64_t>(a.hent<std::uint64_t>("ms"), 60000);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  return json(nullptr);
}

Svar integrasjon_ferdig(const Kall& k) {
  Argumenter a(k);
  auto kode = a.hent<std::int32_t>("kode");
  auto svar = a.tekst("svar");
  if (gjeldende_jobb()) ferdig(kode, med_svartekst(std::move(svar)));
  return json(nullptr);
}

// A link for the answer's long text (see kjoring.h), for a text of `lengde` UTF-8 bytes.
Svar integrasjon_svarlenke(const Kall& k) {
  Argumenter a(k);
  auto lengde = a.hent<std::uint64_t>("lengde");
  if (!gjeldende_jobb()) return feil("Ingen jobb å svare på.");
  auto sti = lag_svarlenke(lengde);
  if (sti.empty()) return feil("Nivra fikk ikke laget en lenke for svaret.");
  return json(sti);
}

// Whether the job's source is there at all, for a verb the parser lets through without it
// («glem»): a path that names nothing and that nothing is remembered of is a mistyped one.
Svar integrasjon_kilde_finnes(const Kall&) {
  const Jobb* j = gjeldende_jobb();
  if (!j || !j->kilde) return feil("Ingen kilde i denne jobben.");
  struct stat st {};
  return json(::lstat(j->kilde->c_str(), &st) == 0);
}

// A run without a project still holds the source while it writes beside it, so that a
// second run does not take the first one's folder, still being written, for a leftover. Its
// lock is the source's project lock, and the folder the lock made is removed again once the
// lock is released and the folder holds nothing else: a run that remembers nothing leaves
// nothing behind.
Svar integrasjon_slipp_uten_prosjekt(const Kall& k) {
  Argumenter a(k);
  auto id = a.tekst("id");
  namespace p = projects::prosjekt;
  NIVRA_PROV(mappe, p::mappe(id));
  if (auto s = p::slipp(id); !s.ok()) return feil(s.feiltekst());
  std::error_code ec;
  if (fs::is_empty(mappe, ec) && !ec) ::rmdir(mappe.c_str());
  return json(nullptr);
}

Svar lesing_pagar(const Kall& k) {
  Argumenter a(k);
  lesing(a.sann("paa"));
  return json(nullptr);
}

// The inbox of the job's watch folder; walking a large inbox runs beside the window.
Svar vakt_liste_kommando(const Kall&) {
  const Jobb* j = gjeldende_jobb();
  if (!j || j->kommando != "vakt" || !j->kilde) return feil("Ingen vaktmappe i denne jobben.");
  auto naa = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
  auto liste = integration::vakt_liste(*j->kilde, static_cast<std::uint64_t>(std::max<std::int64_t>(0, naa.count())));
  if (!liste) return feil(liste.feiltekst());
  json ut = json::array();
  for (const auto& p : *liste)
    ut.push_back({{"navn", p.navn}, {"sti", p.sti}, {"mappe", p.mappe}, {"avtrykk", p.avtrykk}, {"alderMs", p.alderMs}});
  return ut;
}

// Whether the file-manager scripts and text launchers are in place, for the settings screen.
Svar finder_status(const Kall&) {
  namespace r = organisation::retningslinjer;
  auto regler = r::gjeldende();
  auto* rl = std::get_if<r::Retningslinjer>(&regler);
  return json{{"lagtInn", finder::lagt_inn(finder::steder())},
              {"avAvRetningslinjer", rl != nullptr && !rl->kommandolinje},
              {"stottet", true}};
}

}  // namespace

void registrer_kommandoer(Kommandotabell& t) {
  t.legg_til("integrasjon_jobb", Modus::S, integrasjon_jobb);
  t.legg_til("integrasjon_logg", Modus::S, integrasjon_logg);
  t.legg_til("integrasjon_leser", Modus::S, integrasjon_leser);
  t.legg_til("integrasjon_stoppet", Modus::S, integrasjon_stoppet);
  t.legg_til("integrasjon_linje", Modus::S, integrasjon_linje);
  t.legg_til("integrasjon_stegtid", Modus::S, integrasjon_stegtid);
  t.legg_til("integrasjon_vent", Modus::AB, integrasjon_vent);
  t.legg_til("integrasjon_ferdig", Modus::S, integrasjon_ferdig);
  t.legg_til("integrasjon_svarlenke", Modus::S, integrasjon_svarlenke);
  t.legg_til("lesing_pagar", Modus::S, lesing_pagar);
  t.legg_til("integrasjon_kilde_finnes", Modus::S, integrasjon_kilde_finnes);
  t.legg_til("integrasjon_slipp_uten_prosjekt", Modus::S, integrasjon_slipp_uten_prosjekt);
  t.legg_til("vakt_liste", Modus::AB, vakt_liste_kommando);
  t.legg_til("finder_status", Modus::S, finder_status);
}

}  // namespace nivra::integration
