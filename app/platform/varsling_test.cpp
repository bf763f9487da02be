#include "platform/varsling.h"

#include <gtest/gtest.h>

#include <chrono>

// Without a notification service the call gives up quickly and says so; it never throws.
TEST(Varsling, UtenTjenesteGirDenOppRaskt) {
  auto start = std::chrono::steady_clock::now();
  (void)nivra::plattform::varsle("Teksten ble ikke renset", "Noe gikk galt.");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}
