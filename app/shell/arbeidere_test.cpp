/*
 * Puts one throwing job and 200 ordinary ones through a pool of four, and checks that all 200
 * finish on more than one thread, none of them the caller's.
 */
#include "shell/arbeidere.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>

TEST(Arbeidere, KjorerAlleJobberParallelltOgTalerEnJobbSomKaster) {
  std::atomic<int> ferdige{0};
  std::mutex m;
  std::set<std::thread::id> traader;
  {
    nivra::shell::Arbeidere a(4);
    a.legg_til([] { throw std::runtime_error("feil i jobben"); });
    for (int i = 0; i < 200; ++i)
      a.legg_til([&] {
        {
          std::lock_guard l(m);
          traader.insert(std::this_thread::get_id());
        }
        // Keeps a thread busy long enough for others to get work too.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        ++ferdige;
      });
  }  // the pool finishes what is queued before it goes
  EXPECT_EQ(ferdige.load(), 200);
  EXPECT_GT(traader.size(), 1u);
  EXPECT_EQ(traader.count(std::this_thread::get_id()), 0u);
}
