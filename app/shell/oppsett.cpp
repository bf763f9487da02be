#include "shell/oppsett.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/filer.h"

#if __has_include("models/oppstart.h")
#include "models/oppstart.h"
#define NIVRA_HAR_MODELS 1
#endif
#if __has_include("sentence/oppstart.h")
#include "sentence/oppstart.h"
#define NIVRA_HAR_SENTENCE 1
#endif
#if __has_include("keys/oppstart.h")
#include "keys/oppstart.h"
#define NIVRA_HAR_KEYS 1
#endif
#if __has_include("projects/oppstart.h")
#include "projects/oppstart.h"
#define NIVRA_HAR_PROJECTS 1
#endif
#if __has_include("organisation/oppstart.h")
#include "organisation/oppstart.h"
#define NIVRA_HAR_ORGANISATION 1
#endif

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

void kjor_oppsett(bool skjult) {
  // The data folder is private to the user whatever the umask; a failure does not stop
  // the start, the subsystems deal with its absence.
  auto mappe = datamappe();
  bool har_mappe = lag_privat_mappe(mappe).ok();
  (void)har_mappe;
#ifdef NIVRA_HAR_MODELS
  nivra::models::ved_oppstart(mappe, APP_ID);
#endif
#ifdef NIVRA_HAR_SENTENCE
  nivra::sentence::ved_oppstart(mappe, APP_ID);
#endif
  // The title-bar mouse monitor comes with window dragging.
#ifdef NIVRA_HAR_KEYS
  nivra::keys::ved_oppstart(mappe, APP_ID);
#endif
#ifdef NIVRA_HAR_PROJECTS
  nivra::projects::ved_oppstart(mappe, APP_ID);
#endif
#ifdef NIVRA_HAR_ORGANISATION
  nivra::organisation::ved_oppstart(mappe, APP_ID);
#endif
  // A command-line run: the window is never mapped and its page runs unthrottled (set up
  // when the window was made); no menu, no window place, no sizing.
  if (skjult) return;
  // The menu bar and the saved window place come with their own modules; until then the
  // window takes the default size and place.
  auto flate = plattform::arbeidsflate("main");
  if (!flate) return;
  auto m = standardplass(*flate);
  plattform::sett_vindusplass("main", m.bredde, m.hoyde, std::make_pair(m.x, m.y));
}

}  // namespace nivra::shell
