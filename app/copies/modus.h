#pragma once

#include <fstream>
#include <string>

namespace nivra::copies {

// The permission bits a plain open(0666) would give: copies in the user's own folders
// follow the user's mask like any file they save. Read from /proc so the mask is
// never changed, not even for a moment.
inline unsigned brukermodus() {
  unsigned maske = 022;
  std::ifstream status("/proc/self/status");
  std::string linje;
  while (std::getline(status, linje))
    if (linje.rfind("Umask:", 0) == 0) maske = static_cast<unsigned>(std::stoul(linje.substr(6), nullptr, 8));
  return 0666 & ~maske;
}

}  // namespace nivra::copies
