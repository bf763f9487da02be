#include "shell/kommandoliste.h"

#include "platform/dialoger.h"
#include "shell/avslutning.h"
#include "shell/innstillinger.h"
#include "shell/meny.h"
#include "shell/ror.h"
#include "shell/vindudra.h"

// Each subsystem declares its commands in app/<folder>/kommandoer.h; the ones built into
// this program are picked up here without editing this file.
#if __has_include("files/kommandoer.h")
#include "files/kommandoer.h"
#endif
#if __has_include("imaging/kommandoer.h")
#include "imaging/kommandoer.h"
#endif
#if __has_include("sentence/kommandoer.h")
#include "sentence/kommandoer.h"
#endif
#if __has_include("keys/kommandoer.h")
#include "keys/kommandoer.h"
#endif
#if __has_include("copies/kommandoer.h")
#include "copies/kommandoer.h"
#endif
#if __has_include("projects/kommandoer.h")
#include "projects/kommandoer.h"
#endif
#if __has_include("integration/kommandoer.h")
#include "integration/kommandoer.h"
#endif
#if __has_include("organisation/kommandoer.h")
#include "organisation/kommandoer.h"
#endif
#if __has_include("models/kommandoer.h")
#include "models/kommandoer.h"
#endif

namespace nivra::shell {

namespace {

// The save dialog the pages may ask the shell for ({options: {title, defaultPath, filters}}).
// The path it answers is the only kind a writing command of the page accepts later.
Svar lagringsdialog(const Kall& k) {
  Argumenter a(k);
  auto valg = a.valgfri<json>("options").value_or(json::object());
  plattform::Lagringsdialog d;
  d.vindu = k.vindu;
  if (valg.is_object()) {
    if (valg.contains("title") && valg["title"].is_string()) d.tittel = valg["title"];
    if (valg.contains("defaultPath") && valg["defaultPath"].is_string()) d.forslag = valg["defaultPath"];
    if (valg.contains("filters") && valg["filters"].is_array())
      for (const auto& f : valg["filters"]) {
        if (!f.is_object() || !f.contains("name") || !f["name"].is_string()) continue;
        plattform::Filfilter ff{f["name"], {}};
        if (f.contains("extensions") && f["extensions"].is_array())
          for (const auto& e : f["extensions"])
            if (e.is_string()) ff.endelser.push_back(e);
        d.filtre.push_back(std::move(ff));
      }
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
#if __has_include("files/kommandoer.h")
  nivra::files::registrer_kommandoer(t);
#endif
#if __has_include("imaging/kommandoer.h")
  nivra::imaging::registrer_kommandoer(t);
#endif
#if __has_include("sentence/kommandoer.h")
  nivra::sentence::registrer_kommandoer(t);
#endif
#if __has_include("keys/kommandoer.h")
  nivra::keys::registrer_kommandoer(t);
#endif
#if __has_include("copies/kommandoer.h")
  nivra::copies::registrer_kommandoer(t);
#endif
#if __has_include("projects/kommandoer.h")
  nivra::projects::registrer_kommandoer(t);
#endif
#if __has_include("integration/kommandoer.h")
  nivra::integration::registrer_kommandoer(t);
#endif
#if __has_include("organisation/kommandoer.h")
  nivra::organisation::registrer_kommandoer(t);
#endif
#if __has_include("models/kommandoer.h")
  nivra::models::registrer_kommandoer(t);
#endif
}

}  // namespace nivra::shell
