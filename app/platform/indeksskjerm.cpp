#include "platform/indeksskjerm.h"

#include <fcntl.h>
#include <unistd.h>

namespace nivra::plattform {

void skjerm_mot_indeksering(const std::filesystem::path& mappe) {
  // O_EXCL: an existing marker (or anything planted under that name) is left alone.
  int fd = ::open((mappe / ".trackerignore").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) ::close(fd);
}

}  // namespace nivra::plattform
