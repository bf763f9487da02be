#include "models/ressurser.h"

#include <mutex>

namespace fs = std::filesystem;

namespace nivra::models {

namespace {
std::mutex LAS;
std::optional<fs::path> TEST_EKSTERN;
}  // namespace

std::optional<fs::path> ressursmappe() {
  std::error_code ec;
  auto program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  auto delt = program.parent_path().parent_path() / "share" / "nivra";
  if (fs::is_directory(delt, ec)) return delt;
  fs::path kilde = NIVRA_KILDERESSURSER;
  if (fs::is_directory(kilde, ec)) return kilde;
  return std::nullopt;
}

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
