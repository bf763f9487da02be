#include "shell/kommandoliste.h"

#include "platform/dialoger.h"
#include "platform/filvelger.h"
#include "shell/avslutning.h"
#include "shell/innstillinger.h"
#include "shell/meny.h"
#include "shell/ror.h"
#include "shell/vindudra.h"

// Each subsystem declares its commands in app/<folder>/kommandoer.h and joins the table here.
#include "files/kommandoer.h"
#include "imaging/kommandoer.h"
#include "sentence/kommandoer.h"
#include "keys/kommandoer.h"
#include "copies/kommandoer.h"
#include "projects/kommandoer.h"
#include "integration/kommandoer.h"
#include "organisation/kommandoer.h"
#include "models/kommandoer.h"

namespace nivra::shell {

namespace {

// The dialogs' filters ({filters: [{name, extensions}]}); malformed entries are left out.
std::vector<plattform::Filfilter> filtre_fra(const json& valg) {
  std::vector<plattform::Filfilter> ut;
  if (!valg.contains("filters") || !valg["filters"].is_array()) return ut;
  for (const auto& f : valg["filters"]) {
    if (!f.is_object() || !f.contains("name") || !f["name"].is_string()) continue;
    plattform::Filfilter ff{f["name"], {}};
    if (f.contains("extensions") && f["extensions"].is_array())
      for (const auto& e : f["extensions"])
        if (e.is_string()) ff.endelser.push_back(e);
    ut.push_back(std::move(ff));
  }
  return ut;
}

std::string tekst_i(const json& j, const char* navn) {
  return j.is_object() && j.contains(navn) && j[navn].is_string() ? j[navn].get<std::string>() : std::string();
}

// The open dialog ({options: {title, directory, multiple, filters}}): a path, a list of
// paths when several may be chosen, or null when the user cancels.
Svar apningsdialog(const Kall& k) {
  Argumenter a(k);
  auto valg = a.valgfri<json>("options").value_or(json::object());
  plattform::Apningsdialog d;
  if (valg.is_object()) {
    d.tittel = tekst_i(valg, "title");
    // Anything but a plain true counts as false, a wrong type included.
    d.mappe = valg.contains("directory") && valg["directory"] == true;
    d.flere = valg.contains("multiple") && valg["multiple"] == true;
    d.filtre = filtre_fra(valg);
  }
  auto stier = plattform::velg_for_apning(d);
  if (stier.empty()) return json(nullptr);
  if (d.flere) return json(stier);
  return json(stier.front());
}

// The two-button question box ({message, title, kind, okLabel, cancelLabel}).
Svar sporsmalsboks(const Kall& k) {
  Argumenter a(k);
  plattform::Sporsmalsboks s;
  s.melding = a.valgfri_tekst("message").value_or("");
  s.tittel = a.valgfri_tekst("title").value_or("");
  s.ja = a.valgfri_tekst("okLabel").value_or("");
  s.nei = a.valgfri_tekst("cancelLabel").value_or("");
  s.advarsel = a.valgfri_tekst("kind") == "warning";
  return json(plattform::spor_i_boks(s));
}

// The save dialog the pages may ask the shell for ({options: {title, defaultPath, filters}}).
// The path it answers is the only kind a writing command of the page accepts later.
Svar lagringsdialog(const Kall& k) {
  Argumenter a(k);
  auto valg = a.valgfri<json>("options").value_or(json::object());
  plattform::Lagringsdialog d;
  d.vindu = k.vindu;
  if (valg.is_object()) {
    d.tittel = tekst_i(valg, "title");
    d.forslag = tekst_i(valg, "defaultPath");
    d.filtre = filtre_fra(valg);
  }
  auto sti = plattform::velg_lagringssted(d);
  return sti ? json(*sti) : json(nullptr);
}

}  // namespace

void registrer_alle(Kommandotabell& t) {
  innstillinger::registrer_kommandoer(t);
  avslutning::registrer_kommandoer(t);
  meny::registrer_kommandoer(t);
  ror::registrer_kommandoer(t);
  vindudra::registrer_kommandoer(t);
  t.legg_til("plugin:dialog|save", Modus::S, lagringsdialog);
  t.legg_til("plugin:dialog|open", Modus::S, apningsdialog);
  t.legg_til("plugin:dialog|ask", Modus::S, sporsmalsboks);
  nivra::files::registrer_kommandoer(t);
  nivra::imaging::registrer_kommandoer(t);
  nivra::sentence::registrer_kommandoer(t);
  nivra::keys::registrer_kommandoer(t);
  nivra::copies::registrer_kommandoer(t);
  nivra::projects::registrer_kommandoer(t);
  nivra::integration::registrer_kommandoer(t);
  nivra::organisation::registrer_kommandoer(t);
  nivra::models::registrer_kommandoer(t);
}

}  // namespace nivra::shell
