/*
 * Writes and reads whole files and makes private folders through POSIX calls; errno becomes the
 * text of a failure. Both writers go through skriv_beside, which leaves a finished, synced
 * temporary file; skriv_atomisk then renames it over the target, while skriv_ny links it, so that
 * an existing target makes the call fail. Reading goes through les_fil_inn, which checks the
 * opened descriptor and not the path, so the file checked is the file read.
 */
#include "core/filer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

namespace nivra {

std::string os_feiltekst(int errnum) {
  return std::string(std::strerror(errnum)) + " (os error " + std::to_string(errnum) + ")";
}

std::string os_feiltekst(const std::error_code& ec) {
  if (ec.category() == std::system_category() || ec.category() == std::generic_category())
    return os_feiltekst(ec.value());
  return ec.message();
}

namespace {

// The process id separates processes and the counter separates calls and threads in one process;
// the random part keeps the name apart from a leftover of an earlier process with the same id. The
// first call in process 4711 gives something like .4711.0.1a2b3c4d.
std::string unik_hale() {
  static std::atomic<unsigned> teller{0};
  std::random_device rd;
  char buf[64];
  std::snprintf(buf, sizeof buf, ".%d.%u.%08x", static_cast<int>(getpid()), teller.fetch_add(1), rd());
  return buf;
}

}  // namespace

Status skriv_alt(int fd, std::string_view innhold) {
  const char* p = innhold.data();
  size_t igjen = innhold.size();
  while (igjen > 0) {
    ssize_t n = ::write(fd, p, igjen);
    if (n < 0) {
      if (errno == EINTR) continue;
      return feil(os_feiltekst(errno));
    }
    p += n;
    igjen -= static_cast<size_t>(n);
  }
  return ok();
}

void synk_mappe(const fs::path& mappe) {
  int dfd = ::open(mappe.empty() ? "." : mappe.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

namespace {

// Writes the content to a new file beside `mal` under a unique temporary name, flushed to
// disk; the caller moves or links it into place. On failure nothing is left behind.
Result<fs::path> skriv_beside(const fs::path& mal, std::string_view innhold, unsigned modus) {
  fs::path tmp = mal;
  tmp += unik_hale() + ".tmp";
  // O_EXCL refuses a name already in use, so no other file is overwritten. The umask can strip
  // bits from the mode given here, which is why fchmod sets it again.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modus);
  if (fd < 0) return feil(os_feiltekst(errno));
  ::fchmod(fd, modus);
  auto s = skriv_alt(fd, innhold);
  if (s.ok() && ::fsync(fd) != 0) s = feil(os_feiltekst(errno));
  // The close runs whatever happened before, but its error counts only when nothing failed
  // earlier, so the first cause is reported.
  if (::close(fd) != 0 && s.ok()) s = feil(os_feiltekst(errno));
  if (!s.ok()) {
    ::unlink(tmp.c_str());
    return s.feil();
  }
  return tmp;
}

}  // namespace

Status skriv_atomisk(const fs::path& mal, std::string_view innhold, unsigned modus) {
  auto tmp = skriv_beside(mal, innhold, modus);
  if (!tmp) return tmp.feil();
  if (::rename(tmp->c_str(), mal.c_str()) != 0) {
    // The text is made before unlink, which may change errno.
    auto s = feil(os_feiltekst(errno));
    ::unlink(tmp->c_str());
    return s;
  }
  synk_mappe(mal.parent_path());
  return ok();
}

Status skriv_ny(const fs::path& mal, std::string_view innhold, unsigned modus) {
  // Write beside, then link into place: link() fails when the target exists, so an
  // existing file is never replaced and a reader never sees half a file.
  auto tmp = skriv_beside(mal, innhold, modus);
  if (!tmp) return tmp.feil();
  Status s = ok();
  if (::link(tmp->c_str(), mal.c_str()) != 0) s = feil(os_feiltekst(errno));
  ::unlink(tmp->c_str());
  return s;
}

Result<std::string> les_fil(const fs::path& sti, std::uintmax_t grense) {
  std::string ut;
  if (auto s = les_fil_inn(sti, ut, grense); !s.ok()) return s.feil();
  return ut;
}

Status les_fil_inn(const fs::path& sti, std::string& ut, std::uintmax_t grense) {
  // O_NONBLOCK lets the open of a FIFO without a writer return at once, so that the type check
  // below can refuse it.
  int fd = ::open(sti.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return feil(os_feiltekst(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int e = errno;
    ::close(fd);
    return feil(os_feiltekst(e));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return feil("Ikke en vanlig fil: «" + sti.filename().string() + "»");
  }
  if (static_cast<std::uintmax_t>(st.st_size) > grense) {
    ::close(fd);
    return feil("Filen er for stor: «" + sti.filename().string() + "»");
  }
  ut.resize(static_cast<size_t>(st.st_size));
  size_t lest = 0;
  while (true) {
    // A full buffer must grow before the next read, since a read of zero bytes would look like the
    // end. A 10-byte file is read in one go, grows the buffer to 65546, gets 0 and is cut back to
    // 10.
    if (lest == ut.size()) ut.resize(ut.size() + 65536);
    ssize_t n = ::read(fd, ut.data() + lest, ut.size() - lest);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      return feil(os_feiltekst(e));
    }
    if (n == 0) break;
    lest += static_cast<size_t>(n);
    // The file may have grown since fstat, so the limit is checked on the bytes read too.
    if (lest > grense) {
      ::close(fd);
      return feil("Filen er for stor: «" + sti.filename().string() + "»");
    }
  }
  ::close(fd);
  ut.resize(lest);
  return ok();
}

Status lag_privat_mappe(const fs::path& mappe) {
  std::error_code ec;
  fs::path del;
  for (const auto& bit : mappe) {
    del /= bit;
    if (del == del.root_path()) continue;
    if (::mkdir(del.c_str(), 0700) != 0 && errno != EEXIST) return feil(os_feiltekst(errno));
  }
  struct stat st {};
  // EEXIST also comes when a plain file has the name, so the type of the last part is checked
  // here.
  if (::stat(mappe.c_str(), &st) != 0) return feil(os_feiltekst(errno));
  if (!S_ISDIR(st.st_mode)) return feil(os_feiltekst(ENOTDIR));
  if ((st.st_mode & 0777) != 0700 && ::chmod(mappe.c_str(), 0700) != 0) return feil(os_feiltekst(errno));
  return ok();
}

Result<fs::path> lag_midlertidig_mappe(const fs::path& forelder, std::string_view prefiks) {
  // mkdtemp replaces the six X's in place, so it needs a writable string.
  std::string mal = (forelder / (std::string(prefiks) + "XXXXXX")).string();
  if (::mkdtemp(mal.data()) == nullptr) return feil(os_feiltekst(errno));
  return fs::path(mal);
}

fs::path datamappe() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  fs::path base;
  if (xdg && *xdg && fs::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = fs::path(home && *home ? home : "/tmp") / ".local" / "share";
  }
  return base / "no.nivra.app";
}

fs::path kjoremappe() {
  const char* run = std::getenv("XDG_RUNTIME_DIR");
  if (run && *run && fs::path(run).is_absolute() && fs::is_directory(run)) return run;
  std::error_code ec;
  auto tmp = fs::temp_directory_path(ec);
  return ec ? fs::path("/tmp") : tmp;
}

}  // namespace nivra
