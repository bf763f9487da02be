/*
 * Worker threads take jobs from one mutex-guarded queue in the order they were added, and
 * destruction waits until that queue is drained.
 */
#include "shell/arbeidere.h"

#include <cstdio>
#include <exception>

namespace nivra::shell {

Arbeidere::Arbeidere(unsigned antall) {
  // With zero threads, queued jobs would never run.
  if (antall == 0) antall = 1;
  for (unsigned i = 0; i < antall; ++i) traader_.emplace_back([this] { arbeid(); });
}

Arbeidere::~Arbeidere() {
  {
    // Setting the flag under the lock keeps a worker from missing the wake-up between its check
    // and its sleep.
    std::lock_guard l(las_);
    stopp_ = true;
  }
  vekk_.notify_all();
  for (auto& t : traader_) t.join();
}

void Arbeidere::legg_til(std::function<void()> jobb) {
  {
    std::lock_guard l(las_);
    ko_.push_back(std::move(jobb));
  }
  vekk_.notify_one();
}

void Arbeidere::arbeid() {
  for (;;) {
    std::function<void()> jobb;
    {
      std::unique_lock l(las_);
      vekk_.wait(l, [this] { return stopp_ || !ko_.empty(); });
      // Empty here implies stopp_; jobs still queued at shutdown run first.
      if (ko_.empty()) return;
      jobb = std::move(ko_.front());
      ko_.pop_front();
    }
    try {
      jobb();
    } catch (const std::exception& e) {
      // Commands turn their own faults into texts; anything left must not end the process.
      std::fprintf(stderr, "Nivra: uventet feil i en bakgrunnsjobb: %s\n", e.what());
    }
  }
}

}  // namespace nivra::shell
