// A Nivra process in small for the process tests: the model services without a window.
//   modellprove start RESSURSMAPPE DATAMAPPE STOPPFIL
//     starts the language-model server, prints its events and "SERVER <pid>", then lives on;
//     once STOPPFIL exists it stops the server as engine_stop does and prints "STOPPET".
//     Meanwhile it reads requests from standard input, one a line, and prints each answer as
//     "SVAR {json}" ({"ok": text} or {"feil": text}):
//       chat FORM PROMPT  the chat request as engine_generate sends it ("-" for no form)
//       frist MS          the same request with a read time-out of MS milliseconds
//       status            the state engine_status reports, as "STATUS {json}"
//   modellprove stopp
//     what the setup step does at start: stops orphans and exits.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "models/klient.h"
#include "models/motor.h"
#include "models/oppstart.h"
#include "models/vorle.h"

namespace fs = std::filesystem;
using namespace nivra;
using namespace nivra::models;

namespace {
std::mutex UT;

void skriv(const std::string& linje) {
  std::lock_guard lås(UT);
  std::printf("%s\n", linje.c_str());
  std::fflush(stdout);
}

nlohmann::json som_json(const Result<std::string>& r) {
  return r ? nlohmann::json{{"ok", *r}} : nlohmann::json{{"feil", r.feiltekst()}};
}

// Each request on a thread of its own, as the blocking pool runs them side by side.
void les_foresporsler() {
  std::string linje;
  while (std::getline(std::cin, linje)) {
    std::thread([linje] {
      auto ord = linje.substr(0, linje.find(' '));
      auto rest = linje.size() > ord.size() ? linje.substr(ord.size() + 1) : std::string();
      if (ord == "chat") {
        auto form = rest.substr(0, rest.find(' '));
        auto prompt = rest.size() > form.size() ? rest.substr(form.size() + 1) : std::string();
        skriv("SVAR " + som_json(generate_blocking(prompt, false, form == "-" ? std::nullopt
                                                                              : std::optional(form))).dump());
      } else if (ord == "frist") {
        auto ende = motor::ende();
        if (!ende) return skriv("SVAR " + nlohmann::json{{"feil", ende.feiltekst()}}.dump());
        auto svar = request(*ende, "/v1/chat/completions", chat_kropp("Finn Kari", false, std::nullopt).dump(),
                            std::chrono::milliseconds(std::stoi(rest)));
        skriv("SVAR " + (svar ? som_json(les_chatsvar(*svar)) : nlohmann::json{{"feil", svar.feiltekst()}}).dump());
      } else if (ord == "status") {
        skriv("STATUS " + motor::status().til_json().dump());
      }
    }).detach();
  }
}
}  // namespace

int main(int argc, char** argv) {
  std::string valg = argc > 1 ? argv[1] : "";
  if (valg == "stopp") {
    rydd();
    std::printf("STOPPET\n");
    return 0;
  }
  if (valg != "start" || argc < 5) {
    std::fprintf(stderr, "bruk: modellprove start RESSURSMAPPE DATAMAPPE STOPPFIL | stopp\n");
    return 64;
  }
  motor::sett_ressursmappe_for_test(fs::path(argv[2]));
  motor::sett_datamappe_for_test(fs::path(argv[3]));
  motor::sett_venting_for_test(200, std::chrono::milliseconds(100));
  motor::ensure_running_blocking(
      [](const motor::EngineState& s) {
        skriv("HENDELSE " + s.til_json().dump());
      },
      std::nullopt);
  auto pid = motor::barnets_pid();
  skriv("SERVER " + std::to_string(pid ? *pid : -1));
  std::thread(les_foresporsler).detach();
  fs::path stoppfil = argv[4];
  bool stoppet = false;
  for (;;) {
    std::error_code ec;
    if (!stoppet && fs::exists(stoppfil, ec)) {
      motor::rest();
      vorle::stopp();
      stoppet = true;
      skriv("STOPPET");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}
