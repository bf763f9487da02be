/*
 * Gives the external model folder: a test's override if one is set, otherwise the build's path,
 * with one mutex guarding the override between threads.
 */
#include "models/ressurser.h"

#include <mutex>

namespace fs = std::filesystem;

namespace nivra::models {

namespace {
std::mutex LAS;
std::optional<fs::path> TEST_EKSTERN;
}  // namespace

fs::path ekstern_modellmappe() {
  std::lock_guard l(LAS);
  if (TEST_EKSTERN) return *TEST_EKSTERN;
  return NIVRA_EKSTERN_MODELLMAPPE;
}

void sett_ekstern_modellmappe_for_test(std::optional<fs::path> mappe) {
  std::lock_guard l(LAS);
  TEST_EKSTERN = std::move(mappe);
}

}  // namespace nivra::models
