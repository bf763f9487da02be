// The quit handshake: the desktop application never quits behind the page's back. Every way
// of quitting (closing the window, the menu's quit, the session's quit) first tells the page
// ("avslutter"), gives it time to ask the user and flush its saves, and quits when the page
// confirms, when it gives up asking, or when a time limit runs out; the user may also cancel.
// A command-line run never takes part: it quits at once.
#pragma once

#include <chrono>
#include <functional>

#include "core/kommando.h"

namespace nivra::shell::avslutning {

// How the handshake reaches the world; the shell fills it in, tests put fakes in.
struct Omgivelser {
  std::function<void()> send_avslutter;  // the event "avslutter" to the page
  std::function<void(int)> avslutt;      // ends the application with a status
};
struct Grenser {
  std::chrono::milliseconds kort{2000};   // the page has nothing unsaved
  std::chrono::milliseconds lang{60000};  // the page reported unsaved work before the request
  std::chrono::milliseconds steg{20};
};
void sett_omgivelser(Omgivelser o, Grenser g = {});

// Marks this process as a command-line run: closes and quits go ahead at once.
void sett_kommandolinje(bool ja);
bool kommandolinje();

// Quitting is allowed: the page is done, or the handshake gave up waiting.
bool lagret();

// Starts a handshake unless one runs; returns at once. The waiter ends the application
// itself (status 0) or lets it live on when the user cancels.
void be_om_lagring();

// Whether a close or quit of the application may go ahead now without asking.
inline bool kan_avslutte() { return kommandolinje() || lagret(); }

// The clean-up for a process that ends: model services stopped, project locks released.
// Safe to repeat.
void rydd_ved_avslutning();

// klar_til_avslutning, avslutning_spor, avslutning_avbrutt, avslutning_ulagret.
void registrer_kommandoer(Kommandotabell& t);

// Back to the state of a fresh process; tests only.
void nullstill_for_test();

}  // namespace nivra::shell::avslutning
