#include "shell/oppsett.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/filer.h"
#include "shell/meny.h"
#include "shell/vindusplass.h"

#include "models/oppstart.h"
#include "sentence/oppstart.h"
#include "keys/oppstart.h"
#include "keys/innpakning.h"
#include "projects/prosjekt.h"
#include "projects/revisjon.h"
#include "copies/vern.h"
#include "integration/kommandolinje.h"
#include "integration/finder.h"
#include "organisation/oppstart.h"
#include "organisation/retningslinjer.h"

namespace nivra::shell {

namespace {

int rund_32(double v) {
  double r = std::round(v);  // halves away from zero
  if (!(r == r)) return 0;
  r = std::clamp(r, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX));
  return static_cast<int>(r);
}

}  // namespace

Vindusmal standardplass(const plattform::Arbeidsflate& f, double tb, double th) {
  double s = f.skala > 0 ? f.skala : 1;
  double lw = f.bredde / s, lh = f.hoyde / s;
  double tw = std::min(std::max(0.9 * lw, 1100.0), 1600.0);
  double tht = std::min(std::max(0.9 * lh, 720.0), 1040.0);
  double w = std::floor(std::min(tw, lw - tb));
  double h = std::floor(std::min(tht, lh - th));
  if (!(w == w)) w = std::floor(tw);
  if (!(h == h)) h = std::floor(tht);
  int x = rund_32(f.x0 + std::max(0.0, (f.bredde - s * (w + tb)) / 2));
  int y = rund_32(f.y0 + std::max(0.0, (f.hoyde - s * (h + th)) / 2));
  return {static_cast<int>(w), static_cast<int>(h), x, y};
}

void koble_jobbens_utmappe() {
  // The copies do not know the command line; the shell tells them where a job's copies go.
  nivra::copies::vern::sett_utmappekilde([]() -> std::optional<std::filesystem::path> {
    const auto* jobb = nivra::integration::gjeldende_jobb();
    if (jobb && jobb->ut) return std::filesystem::path(*jobb->ut);
    return std::nullopt;
  });
}

void kjor_oppsett(bool skjult, nivra::Skall* skall) {
  koble_jobbens_utmappe();
  // The data folder is private to the user whatever the umask; a failure does not stop
  // the start, the subsystems deal with its absence.
  auto mappe = datamappe();
  bool har_mappe = lag_privat_mappe(mappe).ok();
  (void)har_mappe;
  nivra::models::ved_oppstart(mappe, APP_ID);
  nivra::sentence::ved_oppstart(mappe, APP_ID);
  // The title-strip dragging needs nothing installed here: the main window's page hands
  // its presses to the shell (see vindudra).
  nivra::keys::sett_app_id(APP_ID);
  nivra::keys::ved_oppstart(mappe, APP_ID);
  // The projects and audit-trail folders under the data folder (their commands may have
  // set the same folder already when they were registered).
  nivra::projects::prosjekt::sett_datamappe_om_tom(mappe);
  nivra::projects::revisjon::sett_datamappe_om_tom(mappe);
  nivra::organisation::ved_oppstart(mappe, APP_ID);
  // One policy file for the whole program: the audit trail reads the one the organisation
  // module reads, also in a program built with a policy folder of its own.
  nivra::projects::revisjon::sett_retningslinjekilde(
      [] { return nivra::projects::revisjon::les_retningslinjefil(nivra::organisation::retningslinjer::fil()); });
  // A command-line run: the window is never mapped and its page runs unthrottled (set up
  // when the window was made); no menu, no window place, no sizing.
  if (skjult) return;
  // The file manager's entries follow this program wherever it lies now, and go when the
  // policy forbids runs outside the window; on a thread of their own.
  nivra::integration::finder::ved_vindusstart();
  if (auto r = meny::bygg(skall); !r.ok()) std::fprintf(stderr, "meny: %s\n", r.feiltekst().c_str());
  if (vindusplass::gjenopprett()) return;
  auto flate = plattform::arbeidsflate("main");
  if (!flate) return;
  auto m = standardplass(*flate);
  plattform::sett_vindusplass("main", m.bredde, m.hoyde, std::make_pair(m.x, m.y));
}

}  // namespace nivra::shell
