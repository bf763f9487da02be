// The pool that runs asynchronous commands, so that long work never holds the window's
// event loop. A few threads of our own; answers go back to the main loop by their callers.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace nivra::shell {

class Arbeidere {
 public:
  explicit Arbeidere(unsigned antall);
  ~Arbeidere();
  Arbeidere(const Arbeidere&) = delete;
  Arbeidere& operator=(const Arbeidere&) = delete;

  void legg_til(std::function<void()> jobb);

 private:
  void arbeid();

  std::mutex las_;
  std::condition_variable vekk_;
  std::deque<std::function<void()>> ko_;
  bool stopp_ = false;
  std::vector<std::thread> traader_;
};

}  // namespace nivra::shell
