// A Nivra process in small for the process tests: the model services without a window.
//   modellprove start RESSURSMAPPE DATAMAPPE STOPPFIL
//     starts the language-model server, prints its events and "SERVER <pid>", then lives on;
//     once STOPPFIL exists it stops the server as engine_stop does and prints "STOPPET".
//   modellprove stopp
//     what the setup step does at start: stops orphans and exits.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "models/motor.h"
#include "models/oppstart.h"
#include "models/vorle.h"

namespace fs = std::filesystem;
using namespace nivra::models;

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
        std::printf("HENDELSE %s\n", s.til_json().dump().c_str());
        std::fflush(stdout);
      },
      std::nullopt);
  auto pid = motor::barnets_pid();
  std::printf("SERVER %d\n", pid ? *pid : -1);
  std::fflush(stdout);
  fs::path stoppfil = argv[4];
  bool stoppet = false;
  for (;;) {
    std::error_code ec;
    if (!stoppet && fs::exists(stoppfil, ec)) {
      motor::rest();
      vorle::stopp();
      stoppet = true;
      std::printf("STOPPET\n");
      std::fflush(stdout);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}
