/*
 * Opens a file and waits for an exclusive flock on it; the returned object owns the descriptor and
 * holds the lock until destroyed.
 */
#include "keys/laas.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "core/filer.h"

namespace nivra::keys {

Result<Fillaas> Fillaas::ta(const std::filesystem::path& sti) {
  int fd = ::open(sti.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return feil(os_feiltekst(errno));
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    // Saved first, as close may overwrite errno.
    int e = errno;
    ::close(fd);
    return feil(os_feiltekst(e));
  }
  return Fillaas(fd);
}

Fillaas::~Fillaas() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace nivra::keys
