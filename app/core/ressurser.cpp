/*
 * Finds the resource folder from the running program's own path, so /opt/x/bin/nivra looks in
 * /opt/x/share/nivra, and falls back to a path fixed at compile time.
 */
#include "core/ressurser.h"

#include <system_error>

namespace fs = std::filesystem;

namespace nivra {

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

}  // namespace nivra
