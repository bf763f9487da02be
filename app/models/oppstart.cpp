/*
 * Runs the two shutdowns in turn, each in its own try, so one throwing cannot skip the other.
 */
#include "models/oppstart.h"

#include "models/motor.h"
#include "models/vorle.h"

namespace nivra::models {

void ved_oppstart(const std::filesystem::path&, std::string_view) { rydd(); }

void rydd() {
  try {
    motor::rest();
  } catch (...) {
  }
  try {
    vorle::stopp();
  } catch (...) {
  }
}

}  // namespace nivra::models
