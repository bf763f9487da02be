// A test host for the web side's end-to-end tests: the real command table of this
// subsystem behind standard input and output, one JSON line per call
// {"cmd", "args"} and one answer line {"ok": value} or {"feil": text}.
// An optional first argument names a policy file for the audit trail.
#include <iostream>
#include <optional>
#include <string>

#include "core/filer.h"
#include "core/kommando.h"
#include "projects/kommandoer.h"
#include "projects/prosjekt.h"
#include "projects/revisjon.h"

int main(int argc, char** argv) {
  using namespace nivra;
  Kommandotabell tabell;
  projects::registrer_kommandoer(tabell);
  if (argc > 1) {
    std::string fil = argv[1];
    projects::revisjon::sett_retningslinjekilde([fil] { return projects::revisjon::les_retningslinjefil(fil); });
  }
  std::string linje;
  while (std::getline(std::cin, linje)) {
    json inn = json::parse(linje, nullptr, false);
    json ut;
    if (inn.is_discarded() || !inn.is_object() || !inn.contains("cmd") || !inn["cmd"].is_string()) {
      ut = {{"feil", "ugyldig kall"}};
    } else {
      Kall kall{inn["cmd"].get<std::string>(), inn.value("args", json::object())};
      std::optional<Svar> svar;
      utfor(tabell, std::move(kall), [&](Svar s) { svar.emplace(std::move(s)); }, nullptr);
      ut = svar->ok() ? json{{"ok", **svar}} : json{{"feil", svar->feiltekst()}};
    }
    std::cout << ut.dump() << std::endl;
  }
  // Returning runs the exit clean-up, which must release every lock still held.
  return 0;
}
