/*
 * Answers questions about processes from /proc and about memory from sysconf. The search by
 * command line walks the numeric folders of /proc and asks for each one's command line, which
 * comes through the same raw reader as the environment lookup. Nothing is cached, so a process can
 * be gone by the time the caller uses its id.
 */
#include "platform/prosesser.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

namespace nivra::plattform {

namespace {

// A process may end while it is read: /proc then fails the read with ESRCH, which the stream
// library throws as an exception. Plain reads make a vanished process an absent answer.
std::optional<std::string> les_proc(pid_t pid, const char* fil) {
  std::string sti = "/proc/" + std::to_string(pid) + "/" + fil;
  int fd = ::open(sti.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string s;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      s.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    ::close(fd);
    if (n < 0) return std::nullopt;
    return s;
  }
}

}  // namespace

std::optional<std::string> kommandolinje(pid_t pid) {
  auto s = les_proc(pid, "cmdline");
  if (!s) return std::nullopt;
  while (!s->empty() && s->back() == '\0') s->pop_back();
  // The kernel ends each argument with a NUL: "a\0b\0" has lost its last NUL above and becomes "a
  // b" here. A kernel thread gives an empty string, not none.
  std::replace(s->begin(), s->end(), '\0', ' ');
  return s;
}

std::optional<std::string> miljovariabel(pid_t pid, const std::string& navn) {
  auto s = les_proc(pid, "environ");
  if (!s) return std::nullopt;
  std::string nokkel = navn + "=";
  size_t i = 0;
  while (i < s->size()) {
    size_t slutt = s->find('\0', i);
    if (slutt == std::string::npos) slutt = s->size();
    // The name is compared only at the start of an entry, so PATH does not match "MYPATH=/y". For
    // HOME and "HOME=/x" the key is 5 bytes long and the value is "/x".
    if (s->compare(i, nokkel.size(), nokkel) == 0) return s->substr(i + nokkel.size(), slutt - i - nokkel.size());
    i = slutt + 1;
  }
  return std::nullopt;
}

std::vector<pid_t> prosesser_med(const std::string& bit) {
  std::vector<pid_t> ut;
  std::error_code ec;
  fs::directory_iterator it("/proc", ec), slutt;
  if (ec) return ut;
  pid_t meg = ::getpid();
  for (; it != slutt; it.increment(ec)) {
    if (ec) break;
    auto navn = it->path().filename().string();
    if (navn.empty() || !std::all_of(navn.begin(), navn.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    pid_t pid = 0;
    try {
      pid = static_cast<pid_t>(std::stol(navn));
    } catch (...) {
      continue;
    }
    if (pid == meg) continue;
    auto linje = kommandolinje(pid);
    if (linje && linje->find(bit) != std::string::npos) ut.push_back(pid);
  }
  std::sort(ut.begin(), ut.end());
  return ut;
}

bool finnes(pid_t pid) {
  // kill reads 0 and negative ids as process groups, so they are turned away first.
  if (pid <= 0) return false;
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

std::uint64_t fysisk_minne() {
  long sider = ::sysconf(_SC_PHYS_PAGES), str = ::sysconf(_SC_PAGESIZE);
  if (sider <= 0 || str <= 0) return 0;
  return static_cast<std::uint64_t>(sider) * static_cast<std::uint64_t>(str);
}

}  // namespace nivra::plattform
