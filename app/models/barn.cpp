/*
 * Starts, polls, describes and ends child processes through posix_spawn, waitpid and kill. A
 * caller fills a Barnevalg, gets a Barn back from start_barn, and then asks har_endt or calls
 * drep_og_vent; both record the collected status in the Barn, because the system hands it out
 * once. vakt_forelder uses start_barn itself to run its shell, while stopp_prosess works on a bare
 * pid and collects nothing.
 */
#include "models/barn.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/prosesser.h"

extern char** environ;

namespace nivra::models {

Result<bool> Barn::har_endt() {
  // Answered from the stored result, since a second waitpid on a collected pid would fail or,
  // after reuse, concern another child.
  if (endt) return true;
  int st = 0;
  pid_t r = ::waitpid(pid, &st, WNOHANG);
  if (r == 0) return false;
  if (r < 0) return feil(std::strerror(errno));
  endt = true;
  status = st;
  return true;
}

void Barn::drep_og_vent() {
  // A pid of 0 or -1 must not reach kill, where it means the caller's process group or every
  // process it may signal.
  if (endt || pid <= 0) return;
  ::kill(pid, SIGKILL);
  int st = 0;
  while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
  }
  endt = true;
  status = st;
}

Result<Barn> start_barn(const Barnevalg& v) {
  posix_spawn_file_actions_t fa;
  posix_spawnattr_t at;
  posix_spawn_file_actions_init(&fa);
  posix_spawnattr_init(&at);
  int fd[3] = {v.inn, v.ut, v.feil};
  for (int i = 0; i < 3; i++) {
    if (fd[i] >= 0)
      posix_spawn_file_actions_adddup2(&fa, fd[i], i);
    else
      posix_spawn_file_actions_addopen(&fa, i, "/dev/null", i == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  if (v.arbeidsmappe) posix_spawn_file_actions_addchdir_np(&fa, v.arbeidsmappe->c_str());
  short flagg = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  sigset_t tom, alle;
  // Blocked and ignored signals are inherited across exec, so the child gets an empty mask and the
  // default action for the listed signals.
  sigemptyset(&tom);
  sigemptyset(&alle);
  for (int s : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD, SIGQUIT}) sigaddset(&alle, s);
  posix_spawnattr_setsigmask(&at, &tom);
  posix_spawnattr_setsigdefault(&at, &alle);
  if (v.egen_gruppe) {
    flagg |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setpgroup(&at, 0);
  }
  posix_spawnattr_setflags(&at, flagg);

  std::vector<std::string> argv_s{v.program};
  argv_s.insert(argv_s.end(), v.argumenter.begin(), v.argumenter.end());
  std::vector<char*> argv;
  // Pointers are taken once `argv_s` is complete; growing it afterwards could move the strings and
  // leave them dangling. The environment below follows the same order.
  for (auto& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_s;
  for (auto& [k, verdi] : v.miljo) env_s.push_back(k + "=" + verdi);
  std::vector<char*> envp;
  for (auto& e : env_s) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = -1;
  int r = ::posix_spawn(&pid, v.program.c_str(), &fa, &at, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&at);
  // posix_spawn returns its error number instead of setting errno.
  if (r != 0) return feil(std::strerror(r));
  Barn b;
  b.pid = pid;
  return b;
}

Miljo kopier_miljo(const std::vector<const char*>& navn) {
  Miljo m;
  for (const char* n : navn)
    if (const char* v = std::getenv(n)) m.emplace_back(n, v);
  return m;
}

std::string beskriv_status(int st) {
  if (WIFEXITED(st)) return "avslutningskode " + std::to_string(WEXITSTATUS(st));
  if (WIFSIGNALED(st)) {
    int s = WTERMSIG(st);
    const char* navn = ::strsignal(s);
    return "signal " + std::to_string(s) + (navn ? std::string(" (") + navn + ")" : std::string());
  }
  return "ukjent status " + std::to_string(st);
}

void vakt_forelder(pid_t app, pid_t barn) {
  std::string a = std::to_string(app), b = std::to_string(barn);
  std::string skript = "while /bin/kill -0 " + a + " 2>/dev/null; do /bin/sleep 2; done; /bin/kill -TERM " + b +
                       " 2>/dev/null; /bin/sleep 1; /bin/kill -KILL " + b + " 2>/dev/null";
  Barnevalg v;
  v.program = "/bin/sh";
  v.argumenter = {"-c", skript};
  v.miljo = kopier_miljo({"PATH"});
  v.egen_gruppe = true;
  (void)start_barn(v);
}

void stopp_prosess(pid_t pid, int ganger, int pause_ms) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  // Signal 0 delivers nothing and tests whether the pid exists. With 20 rounds of 100 ms the
  // process gets about 2 s before SIGKILL.
  for (int i = 0; i < ganger; i++) {
    if (::kill(pid, 0) != 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
  }
  if (::kill(pid, 0) == 0) ::kill(pid, SIGKILL);
}

}  // namespace nivra::models
