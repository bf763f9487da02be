#include "shell/vindudra.h"

#include <atomic>
#include <mutex>

namespace nivra::shell::vindudra {

namespace {

std::mutex FLATER_LAS;
std::vector<Rute> DRA, IKKE;
std::atomic<bool> OVER_DRA{false};

bool inni(const Rute& r, double px, double py) {
  return r[0] <= px && px < r[0] + r[2] && r[1] <= py && py < r[1] + r[3];
}

}  // namespace

void dra_flater(std::vector<Rute> dra, std::vector<Rute> ikke) {
  std::lock_guard l(FLATER_LAS);
  DRA = std::move(dra);
  IKKE = std::move(ikke);
}

void sett_over_dra(bool paa) { OVER_DRA.store(paa); }

bool pa_kontroll(double px, double py) {
  std::lock_guard l(FLATER_LAS);
  for (const auto& r : IKKE)
    if (inni(r, px, py)) return true;
  return false;
}

bool i_dra_flate(double px, double py) {
  std::lock_guard l(FLATER_LAS);
  bool i = false;
  for (const auto& r : DRA) i = i || inni(r, px, py);
  if (!i) return false;
  for (const auto& r : IKKE)
    if (inni(r, px, py)) return false;
  return true;
}

plattform::Trykkutfall avgjor(const plattform::Trykk& t) {
  using U = plattform::Trykkutfall;
  // With the focus the page's own word counts (it knows the element under the pointer);
  // without it, the last rectangles it reported.
  bool over = t.aktiv ? OVER_DRA.load() : i_dra_flate(t.px, t.py);
  if (!over) return U::Slipp;
  // The page's word is sent when the pointer moves: a pointer that rested on the intro while
  // it went still carries "over" onto the link now under it. A control the page reported is
  // never a place to drag from, so the first click on it is the control's.
  if (pa_kontroll(t.px, t.py)) return U::Slipp;
  if (t.py < 8 || t.py > 58 || t.px < 84 || t.px > t.bredde - 8) return U::Slipp;
  return t.klikk == 2 ? U::Zoom : U::Dra;
}

void registrer_kommandoer(Kommandotabell& t) {
  t.legg_til("dra_omraade", Modus::S, [](const Kall& k) -> Svar {
    sett_over_dra(Argumenter(k).sann("paa"));
    return json(nullptr);
  });
  t.legg_til("dra_flater", Modus::S, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto dra = a.hent<std::vector<Boks>>("dra");
    auto ikke = a.hent<std::vector<Boks>>("ikke");
    dra_flater(std::move(dra), std::move(ikke));
    return json(nullptr);
  });
}

void nullstill_for_test() {
  dra_flater({}, {});
  OVER_DRA.store(false);
}

}  // namespace nivra::shell::vindudra
