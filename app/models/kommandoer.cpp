/*
 * Fills the command table with lambdas that turn a call's arguments into calls on the model
 * services, and their results into JSON or an error. The engine's status, start and stop commands
 * swallow exceptions and answer with a state or null, whereas engine_generate, vorle_start and
 * vorle_finn pass a failed result on as the command's error. The progress of an engine start
 * travels as events through the shell, not in the command's answer.
 */
#include "models/kommandoer.h"

#include "models/klient.h"
#include "models/motor.h"
#include "models/rentmodell.h"
#include "models/vorle.h"

namespace nivra::models {

void registrer_kommandoer(Kommandotabell& t) {
  t.legg_til("engine_status", Modus::AB, [](const Kall&) -> Svar {
    try {
      return motor::status().til_json();
    } catch (...) {
      return motor::resting().til_json();
    }
  });
  t.legg_til("engine_start", Modus::AB, [](const Kall& k) -> Svar {
    auto modell = Argumenter(k).valgfri_tekst("modelPath");
    // The callback gets its own copies of these two values and keeps no reference to the call.
    Skall* skall = k.skall;
    std::string vindu = k.vindu;
    try {
      // Blocks until the server answers or the start fails. The command answers null either way,
      // so the outcome is told by the last event.
      motor::ensure_running_blocking(
          [skall, vindu](const motor::EngineState& s) {
            if (!skall) return;
            try {
              auto j = s.til_json();
              skall->send_hendelse("engine", j, "main");
              // A call from "main" gets the event once; a call from another window has it sent to
              // both.
              if (!vindu.empty() && vindu != "main") skall->send_hendelse("engine", j, vindu);
            } catch (...) {
            }
          },
          modell);
    } catch (...) {
    }
    return json(nullptr);
  });
  t.legg_til("engine_stop", Modus::AB, [](const Kall&) -> Svar {
    try {
      motor::rest();
      vorle::stopp();
    } catch (...) {
    }
    return json(nullptr);
  });
  t.legg_til("engine_generate", Modus::AB, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto prompt = a.tekst("prompt");
    bool rent = a.valgfri<bool>("rent").value_or(false);
    auto form = a.valgfri_tekst("form");
    auto svar = generate_blocking(prompt, rent, form);
    if (!svar.ok()) return svar.feil();
    return json(*svar);
  });
  t.legg_til("finn_rent_modell", Modus::S, [](const Kall&) -> Svar { return finn_rent_modell().til_json(); });
  t.legg_til("vorle_status", Modus::S, [](const Kall&) -> Svar { return vorle::status().til_json(); });
  t.legg_til("vorle_start", Modus::S, [](const Kall&) -> Svar {
    auto r = vorle::start();
    if (!r.ok()) return r.feil();
    return r->til_json();
  });
  t.legg_til("vorle_stop", Modus::AB, [](const Kall&) -> Svar {
    vorle::stopp();
    return json(nullptr);
  });
  t.legg_til("vorle_finn", Modus::S, [](const Kall& k) -> Svar {
    auto text = Argumenter(k).tekst("text");
    auto r = vorle::finn(text);
    if (!r.ok()) return r.feil();
    return vorle::til_json(*r);
  });
}

}  // namespace nivra::models
