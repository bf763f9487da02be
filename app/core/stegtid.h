#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace nivra {

// A mark of the process's timeline on standard error, only when the program was started with
// NIVRA_STEGTID set (the benches read it beside the page's own marks): the step and the wall
// clock in ms since 1970, never a file or what it holds.
inline void merk_tid(const char* steg) {
  static const bool paa = std::getenv("NIVRA_STEGTID") != nullptr;
  if (!paa) return;
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
  std::fprintf(stderr, "Nivra stegtid: tidslinje: %s: 0 ms (veggur %lld)\n", steg, static_cast<long long>(ms.count()));
  std::fflush(stderr);
}

}  // namespace nivra
