#include "sentence/oppstart.h"

#include <system_error>

#include "sentence/setningsmodell.h"

namespace nivra::sentence {

namespace fs = std::filesystem;

std::optional<fs::path> ressursmappe() {
  std::error_code ec;
  auto program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  fs::path prefiks = NIVRA_PREFIKS;
  // Installed: the program lies in <prefix>/bin.
  if (program.parent_path() == prefiks / "bin") {
    auto m = prefiks / "share" / "nivra";
    if (fs::is_directory(m, ec)) return m;
    return std::nullopt;
  }
  fs::path kilde = NIVRA_KILDERESSURSER;
  if (fs::is_directory(kilde, ec)) return kilde;
  return std::nullopt;
}

void ved_oppstart(const fs::path&, const std::string&) { finn(ressursmappe()); }

}  // namespace nivra::sentence
