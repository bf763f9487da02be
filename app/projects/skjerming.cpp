/*
 * Creates the marker with one exclusive open, so an existing file or symbolic link is left
 * untouched.
 */
#include "projects/skjerming.h"

#include <fcntl.h>
#include <unistd.h>

namespace nivra::projects {

void skjerm_mot_indeksering(const std::filesystem::path& mappe) {
  int fd = ::open((mappe / ".trackerignore").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) ::close(fd);
}

}  // namespace nivra::projects
