#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace nivra {

inline bool stegtid_paa() {
  static const bool paa = std::getenv("NIVRA_STEGTID") != nullptr;
  return paa;
}

// A mark of the process's timeline on standard error, only when the program was started with
// NIVRA_STEGTID set (the benches read it beside the page's own marks): the step and the wall
// clock in ms since 1970, never a file or what it holds.
inline void merk_tid(const char* steg) {
  if (!stegtid_paa()) return;
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
  std::fprintf(stderr, "Nivra stegtid: tidslinje: %s: 0 ms (veggur %lld)\n", steg, static_cast<long long>(ms.count()));
  std::fflush(stderr);
}

// The bridge's own clock, with NIVRA_STEGTID: for each command name the calls, the time from a
// message's arrival to its answer (the wait for a pool thread included) and the bytes of the
// messages each way, summed over the run and printed once at its end. Names and sizes only,
// never what a message holds.
class Kommandoklokke {
 public:
  static Kommandoklokke& den() {
    static auto* k = new Kommandoklokke;  // never destroyed: a late answer may still count
    return *k;
  }
  void merk(std::string_view navn, std::chrono::steady_clock::duration tid, size_t inn, size_t ut) {
    std::lock_guard l(las_);
    auto& s = sum_[std::string(navn)];
    s.antall++;
    s.tid += tid;
    s.inn += inn;
    s.ut += ut;
  }
  // Largest total first, each line in the form the benches' step readers take.
  void skriv() {
    std::vector<std::pair<std::string, Sum>> alle;
    {
      std::lock_guard l(las_);
      alle.assign(sum_.begin(), sum_.end());
    }
    std::sort(alle.begin(), alle.end(), [](const auto& a, const auto& b) { return a.second.tid > b.second.tid; });
    for (const auto& [navn, s] : alle) {
      const double ms = std::chrono::duration<double, std::milli>(s.tid).count();
      std::fprintf(stderr, "Nivra stegtid: baksiden: %s: %.1f ms over %llu (%.2f ms hver; inn %.1f MB, ut %.1f MB)\n",
                   navn.c_str(), ms, static_cast<unsigned long long>(s.antall), ms / static_cast<double>(s.antall),
                   static_cast<double>(s.inn) / 1e6, static_cast<double>(s.ut) / 1e6);
    }
    std::fflush(stderr);
  }

 private:
  struct Sum {
    uint64_t antall = 0;
    std::chrono::steady_clock::duration tid{};
    uint64_t inn = 0, ut = 0;
  };
  std::mutex las_;
  std::map<std::string, Sum> sum_;
};

}  // namespace nivra
