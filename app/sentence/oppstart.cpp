#include "sentence/oppstart.h"

#include <system_error>

#include "sentence/setningsmodell.h"

namespace nivra::sentence {

namespace fs = std::filesystem;

std::optional<fs::path> ressursmappe() {
  std::error_code ec;
  auto program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  // Installed: <prefix>/bin/nivra beside <prefix>/share/nivra (/usr/share/nivra for /usr/bin).
  auto delt = program.parent_path().parent_path() / "share" / "nivra";
  if (fs::is_directory(delt, ec)) return delt;
  fs::path kilde = NIVRA_KILDERESSURSER;
  if (fs::is_directory(kilde, ec)) return kilde;
  return std::nullopt;
}

void ved_oppstart(const fs::path&, const std::string&) { finn(ressursmappe()); }

}  // namespace nivra::sentence
