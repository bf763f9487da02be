/*
 * Turns the direct entries of an inbox folder into a sorted list, each with a fingerprint and an
 * age. vakt_liste skips names that halvferdig rejects and stats the rest without following links.
 * A regular file is described by its own stat, while a folder is summed up by gaa_gjennom, which
 * adds its whole tree into one Tre. An entry that cannot be stat'ed, for instance because it has
 * just been moved away, is dropped silently; failing to open the inbox itself is an error.
 */
#include "integration/vaktliste.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "core/filer.h"
#include "integration/utf8.h"

namespace nivra::integration {

namespace fs = std::filesystem;

namespace {

// Folds ASCII letters only, whatever the locale, so the bytes of multi-byte UTF-8 characters pass
// through unchanged.
char liten(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string sma(std::string_view s) {
  std::string ut(s);
  for (auto& c : ut) c = liten(c);
  return ut;
}

bool slutter_med(std::string_view s, std::string_view hale) {
  return s.size() >= hale.size() && s.substr(s.size() - hale.size()) == hale;
}

// A time before 1970 counts as 0; cast to unsigned it would become a huge number and win every
// comparison for the newest time.
std::uint64_t endret_ms(const struct stat& st) {
  if (st.st_mtim.tv_sec < 0) return 0;
  return static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000u + static_cast<std::uint64_t>(st.st_mtim.tv_nsec) / 1000000u;
}

struct Tre {
  std::uint64_t filer = 0, bytes = 0, nyest = 0;
  bool uferdig = false;
};

// Walks below a folder without following links; what cannot be read is left out. The
// descriptor is opened relative to its parent, so a folder swapped for a link on the way
// is not followed.
void gaa_gjennom(int dirfd, Tre& t, int dybde) {
  if (dybde > 256) return;
  // On success the stream owns the descriptor and closedir closes it; on failure it must be closed
  // by hand.
  DIR* d = ::fdopendir(dirfd);
  if (!d) {
    ::close(dirfd);
    return;
  }
  while (dirent* e = ::readdir(d)) {
    std::string_view navn = e->d_name;
    if (navn == "." || navn == "..") continue;
    // halvferdig is also true for hidden names, so the dot test exempts them: "~$a.docx" marks the
    // tree unfinished, ".DS_Store" does not.
    if (halvferdig(navn) && navn.front() != '.') t.uferdig = true;
    struct stat st {};
    if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // Subfolders' own times count too, so removing or renaming something inside one can show in
    // the fingerprint.
    t.nyest = std::max(t.nyest, endret_ms(st));
    if (S_ISREG(st.st_mode)) {
      t.filer += 1;
      t.bytes += static_cast<std::uint64_t>(st.st_size);
    } else if (S_ISDIR(st.st_mode)) {
      int fd = ::openat(::dirfd(d), e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (fd >= 0) gaa_gjennom(fd, t, dybde + 1);
    }
  }
  ::closedir(d);
}

}  // namespace

bool halvferdig(std::string_view navn) {
  std::string n = sma(navn);
  if (n.rfind('.', 0) == 0 || n.rfind("~$", 0) == 0) return true;
  for (std::string_view hale : {".tmp", ".temp", ".part", ".partial", ".crdownload", ".download", ".icloud"})
    if (slutter_med(n, hale)) return true;
  return n == "desktop.ini" || n == "thumbs.db";
}

Result<std::vector<Vaktpost>> vakt_liste(const fs::path& innboks, std::uint64_t naa) {
  DIR* d = ::opendir(innboks.c_str());
  if (!d) return feil("Kunne ikke lese innboksen: " + os_feiltekst(errno));
  std::vector<Vaktpost> ut;
  while (dirent* e = ::readdir(d)) {
    std::string_view navn = e->d_name;
    if (navn == "." || navn == ".." || halvferdig(navn)) continue;
    struct stat st {};
    if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    Vaktpost p;
    p.navn = utf8_eller_erstatning(std::string(navn));
    p.sti = utf8_eller_erstatning((innboks / std::string(navn)).string());
    if (S_ISREG(st.st_mode)) {
      auto tid = endret_ms(st);
      p.avtrykk = "1:" + std::to_string(st.st_size) + ":" + std::to_string(tid);
      // Unsigned subtraction would wrap for a time in the future, so such an entry gets age 0.
      p.alderMs = naa > tid ? naa - tid : 0;
    } else if (S_ISDIR(st.st_mode)) {
      Tre t;
      // Starting from the folder's own time gives an empty folder a time as well.
      t.nyest = endret_ms(st);
      int fd = ::openat(::dirfd(d), e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (fd >= 0) gaa_gjennom(fd, t, 0);
      p.mappe = true;
      p.avtrykk = std::to_string(t.filer) + ":" + std::to_string(t.bytes) + ":" + std::to_string(t.nyest);
      p.alderMs = t.uferdig ? 0 : (naa > t.nyest ? naa - t.nyest : 0);
    } else {
      continue;  // links, devices, sockets
    }
    ut.push_back(std::move(p));
  }
  ::closedir(d);
  // Different raw names can become equal once invalid bytes are replaced; the stable sort keeps
  // those in reading order.
  std::stable_sort(ut.begin(), ut.end(), [](const Vaktpost& a, const Vaktpost& b) { return a.navn < b.navn; });
  return ut;
}

}  // namespace nivra::integration
