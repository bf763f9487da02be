#include "shell/avslutning.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

#include "projects/prosjekt.h"
#include "models/oppstart.h"

namespace nivra::shell::avslutning {

namespace {

std::atomic<bool> AVSLUTTER{false};  // a handshake is running
std::atomic<bool> SPOR{false};       // the page is asking the user right now
std::atomic<bool> AVBRUTT{false};    // the user chose to stay
std::atomic<bool> ULAGRET{false};    // the page holds decisions that are not saved
std::atomic<bool> LAGRET{false};     // quitting is allowed; never cleared
std::atomic<bool> KOMMANDOLINJE{false};

std::mutex OMG_LAS;
Omgivelser OMG;
Grenser GRENSER;

Omgivelser omgivelser() {
  std::lock_guard l(OMG_LAS);
  return OMG;
}

void vent(Grenser g, Omgivelser o) {
  using klokke = std::chrono::steady_clock;
  auto start = klokke::now();
  auto grense = ULAGRET.load() ? g.lang : g.kort;
  for (;;) {
    if (LAGRET.load()) break;
    if (AVBRUTT.exchange(false)) {
      // The user stays: the close that started this stays stopped, the next one asks again.
      SPOR.store(false);
      AVSLUTTER.store(false);
      return;
    }
    if (SPOR.load()) {
      // No limit while the question is open; the short limit counts from its end.
      start = klokke::now();
      grense = g.kort;
    } else if (klokke::now() - start >= grense) {
      break;
    }
    std::this_thread::sleep_for(g.steg);
  }
  LAGRET.store(true);
  if (o.avslutt) o.avslutt(0);
}

}  // namespace

void sett_omgivelser(Omgivelser o, Grenser g) {
  std::lock_guard l(OMG_LAS);
  OMG = std::move(o);
  GRENSER = g;
}

void sett_kommandolinje(bool ja) { KOMMANDOLINJE.store(ja); }
bool kommandolinje() { return KOMMANDOLINJE.load(); }
bool lagret() { return LAGRET.load(); }

void be_om_lagring() {
  // Two quit attempts at once start one handshake.
  if (AVSLUTTER.exchange(true)) return;
  SPOR.store(false);
  AVBRUTT.store(false);
  Omgivelser o = omgivelser();
  Grenser g;
  {
    std::lock_guard l(OMG_LAS);
    g = GRENSER;
  }
  // A page that does not hear the event is waited for until the limit all the same.
  if (o.send_avslutter) o.send_avslutter();
  try {
    std::thread(vent, g, std::move(o)).detach();
  } catch (const std::system_error&) {
    std::fprintf(stderr, "failed to spawn thread\n");
    std::abort();
  }
}

void rydd_ved_avslutning() {
  // The local model services: this process's server and recognition child, and orphans.
  nivra::models::rydd();
  nivra::projects::prosjekt::slipp_alle();
}

void registrer_kommandoer(Kommandotabell& t) {
  t.legg_til("klar_til_avslutning", Modus::S, [](const Kall&) -> Svar {
    LAGRET.store(true);
    return json(nullptr);
  });
  t.legg_til("avslutning_spor", Modus::S, [](const Kall& k) -> Svar {
    SPOR.store(Argumenter(k).sann("venter"));
    return json(nullptr);
  });
  t.legg_til("avslutning_avbrutt", Modus::S, [](const Kall&) -> Svar {
    AVBRUTT.store(true);
    return json(nullptr);
  });
  t.legg_til("avslutning_ulagret", Modus::S, [](const Kall& k) -> Svar {
    ULAGRET.store(Argumenter(k).sann("ulagret"));
    return json(nullptr);
  });
}

void nullstill_for_test() {
  for (auto* f : {&AVSLUTTER, &SPOR, &AVBRUTT, &ULAGRET, &LAGRET, &KOMMANDOLINJE}) f->store(false);
  sett_omgivelser({});
}

}  // namespace nivra::shell::avslutning
