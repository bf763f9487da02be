// Child processes of the model services: started with an environment of our choosing, asked
// without waiting whether they have ended, and guarded by a shell that ends them when this
// process dies.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "core/result.h"

namespace nivra::models {

using Miljo = std::vector<std::pair<std::string, std::string>>;

struct Barnevalg {
  std::string program;
  std::vector<std::string> argumenter;  // after the program's own name
  std::optional<std::filesystem::path> arbeidsmappe;
  Miljo miljo;  // the whole environment
  // Descriptors that become the child's standard input, output and error; -1 is the null device.
  int inn = -1, ut = -1, feil = -1;
  bool egen_gruppe = false;
};

// One started child; `endt` is filled once a wait has collected it.
struct Barn {
  pid_t pid = -1;
  bool endt = false;
  int status = 0;

  // Whether the child has ended, without waiting; the system's text when the question fails.
  Result<bool> har_endt();
  // Kills it and collects it (errors ignored).
  void drep_og_vent();
};

// Starts the child; the system's error text on failure.
Result<Barn> start_barn(const Barnevalg& valg);

// Each of `navn` that is set in this process's environment, in that order.
Miljo kopier_miljo(const std::vector<const char*>& navn);

// "avslutningskode 3" or "signal 9 (Killed)".
std::string beskriv_status(int status);

// The shell that polls this process every 2 s and, once it is gone, ends the child
// (SIGTERM, 1 s, SIGKILL). In a process group of its own, never waited for; a failure to
// start it is ignored.
void vakt_forelder(pid_t app, pid_t barn);

// SIGTERM, then up to `ganger` null-signal checks `pause_ms` apart, then SIGKILL.
void stopp_prosess(pid_t pid, int ganger, int pause_ms);

}  // namespace nivra::models
