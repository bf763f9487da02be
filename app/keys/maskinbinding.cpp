/*
 * Wraps and unwraps bytes by running the vault program as a child process, with data on standard
 * input and results on standard output. pakk first checks that a key file is set and that the
 * program has answered "ja", then calls kjor, which adds the key file to the arguments and turns a
 * failing exit into an error text. kjor_program does the process work and knows nothing of keys.
 * The key file path must be set first: without it pakk yields nothing and kjor an error. The
 * program's availability is kept after the first answer.
 */
#include "keys/maskinbinding.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

#include "core/filer.h"
#include "platform/plattformtekster.h"

extern char** environ;

namespace nivra::keys::lager::se {

namespace {

// Guards the key file path and the two test settings below; the kept answer has its own mutex.
std::mutex laas;
std::optional<fs::path> nokkelfil_sti;
std::optional<fs::path> hjelper_test;
// Tells "a test chose no program" from "nothing was chosen", since hjelper_test is empty in both
// cases.
bool hjelper_satt = false;
std::optional<bool> svar;  // the availability answer, fixed at its first use
std::mutex svar_laas;

// A byte buffer that grows without leaving copies of what it held behind.
class Samler {
 public:
  void legg_til(const char* p, std::size_t n) {
    if (brukt_ + n > buf_.size()) {
      // Doubles, or makes room for the new bytes plus 4096 if that is more. 100 bytes into an
      // empty buffer allocate 4196; 5000 more need 5100, so the next size is max(8392, 9196) =
      // 9196.
      Hemmelig ny(std::max<std::size_t>(buf_.size() * 2, brukt_ + n + 4096));
      if (brukt_) std::memcpy(ny.data(), buf_.data(), brukt_);
      buf_ = std::move(ny);
    }
    std::memcpy(buf_.data() + brukt_, p, n);
    brukt_ += n;
  }
  // Copies out just the bytes in use, without the spare room.
  Hemmelig ta() { return Hemmelig(buf_.data(), brukt_); }

 private:
  Hemmelig buf_;
  std::size_t brukt_ = 0;
};

std::string trimmet(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

// Invalid UTF-8 sequences become U+FFFD, so the text can go to the page.
std::string som_utf8(std::string_view s) {
  if (gyldig_utf8(s)) return std::string(s);
  std::string ut;
  // The lead byte suggests a length, and the whole sequence is then checked. On failure one byte
  // is replaced and reading resumes at the next: "a", 0xC3, "b" becomes "a", U+FFFD, "b", so the
  // valid "b" is kept.
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = 1;
    unsigned char c = s[i];
    if (c >= 0xF0) n = 4;
    else if (c >= 0xE0) n = 3;
    else if (c >= 0xC0) n = 2;
    if (i + n <= s.size() && gyldig_utf8(s.substr(i, n))) {
      ut.append(s.substr(i, n));
      i += n;
    } else {
      ut += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return ut;
}

// Moves a key file the TPM refused aside (never deletes it), so the next wrap makes a new key.
bool legg_fremmed_til_side(const fs::path& fil) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  fs::path til = fil;
  // The time in milliseconds keeps files set aside at different moments from overwriting each
  // other.
  til += ".fremmed-" + std::to_string(ms);
  return ::rename(fil.c_str(), til.c_str()) == 0;
}

}  // namespace

void sett_nokkelfil(const fs::path& sti) {
  std::lock_guard<std::mutex> l(laas);
  if (!nokkelfil_sti) nokkelfil_sti = sti;
}

std::optional<fs::path> nokkelfil() {
  std::lock_guard<std::mutex> l(laas);
  return nokkelfil_sti;
}

std::optional<fs::path> hjelper() {
  fs::path sti;
  {
    std::lock_guard<std::mutex> l(laas);
    if (hjelper_satt) {
      if (!hjelper_test) return std::nullopt;
      sti = *hjelper_test;
    }
  }
  if (sti.empty()) {
    std::error_code ec;
    // The link names the running executable itself, so neither the working directory nor PATH
    // affects which program is found.
    auto selv = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    sti = selv.parent_path() / "nivra-raviz";
  }
  std::error_code ec;
  if (!fs::is_regular_file(sti, ec)) return std::nullopt;
  return sti;
}

Result<Utfall> kjor_program(const fs::path& program, const std::vector<std::string>& args, std::string_view inn) {
  // The input goes through a socket, so a program that stops reading gives an error on
  // our side (MSG_NOSIGNAL) instead of a SIGPIPE that would end the whole application.
  int inn_par[2], ut_par[2], feil_par[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, inn_par) != 0) return feil(os_feiltekst(errno));
  if (::pipe2(ut_par, O_CLOEXEC) != 0) {
    // Saved first, because the close calls may change errno.
    int e = errno;
    ::close(inn_par[0]);
    ::close(inn_par[1]);
    return feil(os_feiltekst(e));
  }
  if (::pipe2(feil_par, O_CLOEXEC) != 0) {
    int e = errno;
    for (int fd : {inn_par[0], inn_par[1], ut_par[0], ut_par[1]}) ::close(fd);
    return feil(os_feiltekst(e));
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The copies made by dup2 do not carry close-on-exec, so the child keeps descriptors 0, 1 and 2
  // while the originals close at exec.
  posix_spawn_file_actions_adddup2(&fa, inn_par[1], 0);
  posix_spawn_file_actions_adddup2(&fa, ut_par[1], 1);
  posix_spawn_file_actions_adddup2(&fa, feil_par[1], 2);
  posix_spawnattr_t at;
  posix_spawnattr_init(&at);
  sigset_t standard;
  sigemptyset(&standard);
  // An ignored signal stays ignored across exec, as does a blocked one, so the child gets the
  // default SIGPIPE handling and an empty mask.
  sigaddset(&standard, SIGPIPE);
  posix_spawnattr_setsigdefault(&at, &standard);
  sigset_t ingen;
  sigemptyset(&ingen);
  posix_spawnattr_setsigmask(&at, &ingen);
  posix_spawnattr_setflags(&at, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<std::string> alle{program.string()};
  alle.insert(alle.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers refer into `alle`, which must not grow or go away before the spawn.
  for (auto& a : alle) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int r = ::posix_spawn(&pid, program.c_str(), &fa, &at, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&at);
  ::close(inn_par[1]);
  ::close(ut_par[1]);
  ::close(feil_par[1]);
  // posix_spawn returns the error number instead of setting errno.
  if (r != 0) {
    ::close(inn_par[0]);
    ::close(ut_par[0]);
    ::close(feil_par[0]);
    return feil(os_feiltekst(r));
  }

  int inn_fd = inn_par[0];
  // With nothing to send, closing at once lets the program see the end of its input.
  if (inn.empty()) {
    ::close(inn_fd);
    inn_fd = -1;
  } else {
    ::fcntl(inn_fd, F_SETFL, ::fcntl(inn_fd, F_GETFL) | O_NONBLOCK);
  }
  Samler ut;
  std::string feiltekst;
  std::optional<std::string> skrivefeil;
  std::size_t skrevet = 0;
  int ut_fd = ut_par[0], feil_fd = feil_par[0];
  char buf[65536];
  // Runs until the input is sent and both outputs have ended. The end can only show because the
  // parent closed its copies of the child's ends after the spawn.
  while (ut_fd >= 0 || feil_fd >= 0 || inn_fd >= 0) {
    pollfd p[3];
    int n = 0, i_inn = -1, i_ut = -1, i_feil = -1;
    // Closed descriptors get no slot and their index stays -1. Once the input is done, output is
    // slot 0 and error output slot 1.
    if (inn_fd >= 0) p[i_inn = n++] = {inn_fd, POLLOUT, 0};
    if (ut_fd >= 0) p[i_ut = n++] = {ut_fd, POLLIN, 0};
    if (feil_fd >= 0) p[i_feil = n++] = {feil_fd, POLLIN, 0};
    if (::poll(p, nfds_t(n), -1) < 0) {
      if (errno == EINTR) continue;
      // Leaves the loop but not the function: the descriptors are still closed and the child is
      // still waited for.
      skrivefeil = os_feiltekst(errno);
      break;
    }
    // Any event counts, including a hang-up, so that send gets to report the error.
    if (i_inn >= 0 && p[i_inn].revents) {
      ssize_t w = ::send(inn_fd, inn.data() + skrevet, std::min<std::size_t>(inn.size() - skrevet, 65536), MSG_NOSIGNAL);
      if (w > 0) skrevet += std::size_t(w);
      else if (w < 0 && errno != EAGAIN && errno != EINTR) {
        if (!skrivefeil) skrivefeil = os_feiltekst(errno);
        // Counts the rest as sent, so the check below closes the socket and the loop goes on with
        // the output.
        skrevet = inn.size();
      }
      // Closing the input is how the program sees its end.
      if (skrevet == inn.size()) {
        ::close(inn_fd);
        inn_fd = -1;
      }
    }
    for (auto [i, fd] : {std::pair{i_ut, &ut_fd}, std::pair{i_feil, &feil_fd}}) {
      if (i < 0 || !p[i].revents) continue;
      ssize_t m = ::read(*fd, buf, sizeof buf);
      if (m > 0) {
        // Error text past the limit is still read but dropped; otherwise a talkative program would
        // block on a full pipe.
        if (fd == &ut_fd) ut.legg_til(buf, std::size_t(m));
        else if (feiltekst.size() < 65536) feiltekst.append(buf, std::size_t(m));
      } else if (m == 0 || (errno != EINTR && errno != EAGAIN)) {
        ::close(*fd);
        *fd = -1;
      }
    }
  }
  // The buffer has held program output, which is plaintext when unwrapping.
  visk(buf, sizeof buf);
  for (int fd : {inn_fd, ut_fd, feil_fd})
    if (fd >= 0) ::close(fd);
  int st = 0;
  while (::waitpid(pid, &st, 0) < 0) {
    if (errno != EINTR) return feil(os_feiltekst(errno));
  }
  // A program that died before reading all its input tells more by its status than the write did.
  Utfall u{WIFEXITED(st) ? WEXITSTATUS(st) : -1, ut.ta(), std::move(feiltekst)};
  // With status 0 the output may rest on only part of the input, so the write error wins.
  if (skrivefeil && u.status == 0) return feil(*skrivefeil);
  return u;
}

bool finnes() {
  // Held while the program runs, so callers arriving at the same time wait for one answer. A
  // missing or failing program is kept as "no" too.
  std::lock_guard<std::mutex> l(svar_laas);
  if (svar) return *svar;
  bool ja = false;
  if (auto h = hjelper()) {
    auto u = kjor_program(*h, {"status"}, {});
    ja = u.ok() && u->status == 0 && u->ut.size() >= 2 && u->ut.view().substr(0, 2) == "ja";
  }
  svar = ja;
  return ja;
}

Result<Hemmelig> kjor(std::string_view verb, std::string_view data) {
  auto h = hjelper();
  if (!h) return feil(plattform::tekst::MASKINBINDING_HJELPER_MANGLER);
  auto fil = nokkelfil();
  if (!fil) return feil(plattform::tekst::MASKINBINDING_IKKE_SATT_OPP);
  NIVRA_PROV(u, kjor_program(*h, {std::string(verb), fil->string()}, data));
  // The program's error output becomes part of the text, and pakk searches that text.
  if (u.status != 0) return feil(plattform::tekst::maskinbinding_feilet(trimmet(som_utf8(u.feil))));
  return std::move(u.ut);
}

Result<std::optional<Bytes>> pakk(std::string_view data) {
  auto fil = nokkelfil();
  // Nothing here means "go on without the layer"; a failure further down is an error instead.
  if (!fil || !finnes()) return std::optional<Bytes>{};
  auto r = kjor("pakk", data);
  // Only this message, followed by a successful rename, leads to a second attempt, and there is
  // just one. Otherwise the first error is returned.
  if (!r.ok() && r.feiltekst().find(FREMMED_NOKKEL) != std::string::npos && legg_fremmed_til_side(*fil)) {
    // The TPM says the key file is not its own (its state was cleared, or the file came
    // from another machine): nothing wrapped with it can open here any more, so a new
    // wrap makes a new key. The old file stays beside, renamed.
    r = kjor("pakk", data);
  }
  if (!r.ok()) return r.feil();
  Bytes ut(r->data(), r->data() + r->size());
  return std::optional<Bytes>(std::move(ut));
}

namespace test {
// An empty value means "no program", whereas glem goes back to looking beside the executable. Both
// drop the kept answer so the next finnes asks again.
void bruk_hjelper(std::optional<fs::path> sti) {
  std::lock_guard<std::mutex> l(laas);
  hjelper_satt = true;
  hjelper_test = std::move(sti);
  std::lock_guard<std::mutex> l2(svar_laas);
  svar.reset();
}
void glem(std::optional<fs::path> fil) {
  std::lock_guard<std::mutex> l(laas);
  nokkelfil_sti = std::move(fil);
  hjelper_satt = false;
  hjelper_test.reset();
  std::lock_guard<std::mutex> l2(svar_laas);
  svar.reset();
}
}  // namespace test

}  // namespace nivra::keys::lager::se
