#include "platform/vaken.h"

#include <gtest/gtest.h>

#include <chrono>

// Test sessions have no login manager: asking must neither hang nor fail the caller.
TEST(Vaken, UtenInnloggingsbehandlerSvarerDetRaskt) {
  auto start = std::chrono::steady_clock::now();
  auto hold = nivra::plattform::hold_vaken("Nivra prøver");
  auto brukt = std::chrono::steady_clock::now() - start;
  EXPECT_LT(brukt, std::chrono::seconds(3));
  hold.reset();  // released or absent, either way without harm
}
