// The program's end of the PDF drawing: every page is opened, measured and drawn by Poppler in
// the drawing process `nivra-pdftegner` beside this module (platform/pdftrad.h). A request
// that overruns its time limit ends that process, which is the only way to stop Poppler's
// drawing (its GLib interface has no cancellation for a page being drawn), and the next
// request starts a fresh one.
#include "platform/pdfsider.h"

#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <utility>

#include "platform/pdftrad.h"

extern char** environ;

namespace nivra::plattform {

namespace {

using Klokke = std::chrono::steady_clock;
using pdftrad::Leser;
using pdftrad::Skriver;

// The drawing program lies beside this module.
std::filesystem::path tegnerprogram() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&tegnerprogram), &info) == 0 || !info.dli_fname) return {};
  std::error_code fe;
  auto modul = std::filesystem::canonical(info.dli_fname, fe);
  if (fe) return {};
  return modul.parent_path() / pdftrad::PROGRAM;
}

// One drawing process and our end of its socket. Its lock lets one request through at a time:
// Poppler's process-wide state (fonts, the error callback) stays in the process that draws.
class Tegner {
 public:
  std::mutex las;

  // Sends the request and reads the answer within `frist`; the marker texts PDF_FRIST and
  // PDF_BORTE when the process overran (and was ended) or went away.
  Result<std::string> spor(std::string_view foresporsel, std::chrono::milliseconds frist) {
    const auto slutt = Klokke::now() + frist;
    if (pid_ > 0 && Klokke::now() - sist_ >= std::chrono::milliseconds(pdftrad::SLIPP_ETTER_MS)) stopp();
    if (pid_ <= 0) {
      if (auto st = start(); !st.ok()) return st.feil();
    }
    uint64_t n = foresporsel.size();
    std::string ut(reinterpret_cast<const char*>(&n), sizeof n);
    ut.append(foresporsel);
    if (!send_alt(ut, slutt) || !les_alt(&n, sizeof n, slutt)) return avbrutt(slutt);
    // No page's answer comes near this; anything larger is not an answer.
    if (n > (2ull << 30)) {
      stopp();
      return feil(PDF_BORTE);
    }
    std::string svar(n, '\0');
    if (!les_alt(svar.data(), n, slutt)) return avbrutt(slutt);
    sist_ = Klokke::now();
    return svar;
  }

  ~Tegner() { stopp(); }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  Klokke::time_point sist_{};

  Status start() {
    static const auto program = tegnerprogram();
    if (program.empty() || ::access(program.c_str(), X_OK) != 0)
      return feil("fant ikke " + std::string(pdftrad::PROGRAM) + " ved siden av Nivra");
    int par[2];
    // A socket, not a pipe: a write to a process that died answers an error here
    // (MSG_NOSIGNAL) instead of a SIGPIPE that would end the whole program.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, par) != 0) return feil(std::string(PDF_BORTE));
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, par[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&fa, par[1], STDOUT_FILENO);
    std::string navn = program.string();
    char* argv[] = {navn.data(), nullptr};
    pid_t pid = -1;
    int r = ::posix_spawn(&pid, navn.c_str(), &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(par[1]);
    if (r != 0) {
      ::close(par[0]);
      return feil(std::string(PDF_BORTE));
    }
    pid_ = pid;
    fd_ = par[0];
    sist_ = Klokke::now();
    return ok();
  }

  void stopp() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
      }
      pid_ = -1;
    }
  }

  // Why the conversation broke off: the time ran out, or the process is gone. Either way it
  // is ended, so whatever it was drawing stops now.
  Feil avbrutt(Klokke::time_point slutt) {
    const bool tiden = Klokke::now() >= slutt;
    stopp();
    return feil(tiden ? PDF_FRIST : PDF_BORTE);
  }

  // Waits until the socket can be read (or written) or the time runs out.
  bool vent(short hva, Klokke::time_point slutt) {
    for (;;) {
      auto igjen = std::chrono::ceil<std::chrono::milliseconds>(slutt - Klokke::now()).count();
      if (igjen <= 0) return false;
      pollfd p{fd_, hva, 0};
      int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(igjen, 1000)));
      if (r < 0 && errno != EINTR) return false;
      if (r > 0) return (p.revents & hva) != 0 || (p.revents & (POLLHUP | POLLERR)) != 0;
    }
  }

  bool send_alt(std::string_view s, Klokke::time_point slutt) {
    while (!s.empty()) {
      if (!vent(POLLOUT, slutt)) return false;
      ssize_t r = ::send(fd_, s.data(), s.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (r < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (r <= 0) return false;
      s.remove_prefix(static_cast<size_t>(r));
    }
    return true;
  }

  bool les_alt(void* mal, size_t n, Klokke::time_point slutt) {
    auto* p = static_cast<char*>(mal);
    while (n) {
      if (!vent(POLLIN, slutt)) return false;
      ssize_t r = ::recv(fd_, p, n, MSG_DONTWAIT);
      if (r < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (r <= 0) return false;
      p += r;
      n -= static_cast<size_t>(r);
    }
    return true;
  }
};

// Two drawing processes: a page of one file need not wait while a large page of another is
// drawn or encoded, and each holds one page's memory at most.
constexpr size_t TEGNERE = 2;

// Never destroyed: a worker may still be waiting for a page while the process exits, and the
// drawing processes end with it.
std::array<Tegner, TEGNERE>& tegnere() {
  static auto* t = new std::array<Tegner, TEGNERE>;
  return *t;
}

// A free drawing process, or else the next one in turn to wait for.
std::unique_lock<std::mutex> ta_tegner(Tegner*& valgt) {
  auto& alle = tegnere();
  for (auto& t : alle) {
    std::unique_lock l(t.las, std::try_to_lock);
    if (l.owns_lock()) {
      valgt = &t;
      return l;
    }
  }
  static std::atomic<size_t> tur{0};
  valgt = &alle[tur++ % alle.size()];
  return std::unique_lock(valgt->las);
}

Result<std::string> spor(const Skriver& s, std::chrono::milliseconds frist) {
  Tegner* t = nullptr;
  auto l = ta_tegner(t);
  return t->spor(s.b, frist);
}

}  // namespace

Result<std::vector<Sidemaal>> pdf_sidemaal(const std::filesystem::path& fil, std::chrono::milliseconds frist) {
  Skriver s;
  s.tall(pdftrad::Art::sidemaal);
  s.tekst(fil.string());
  NIVRA_PROV(svar, spor(s, frist));
  Leser l{svar};
  if (l.tall<pdftrad::Utfall>() != pdftrad::Utfall::ok) return feil(l.tekst());
  std::vector<Sidemaal> ut(l.tall<uint32_t>());
  for (auto& m : ut) {
    m.bredde = l.tall<float>();
    m.hoyde = l.tall<float>();
  }
  if (l.brutt) return feil(PDF_BORTE);
  return ut;
}

Result<Pdfbilde> pdf_tegn_side(const std::filesystem::path& fil, int side, float skala, bool merknader,
                               std::chrono::milliseconds frist, Pngform form, bool med_tegn) {
  Skriver s;
  s.tall(pdftrad::Art::side);
  s.tekst(fil.string());
  s.tall(static_cast<int32_t>(side));
  s.tall(skala);
  s.tall(static_cast<uint8_t>(merknader));
  s.tall(static_cast<uint8_t>(form == Pngform::ukomprimert));
  s.tall(static_cast<uint8_t>(med_tegn));
  NIVRA_PROV(svar, spor(s, frist));
  Leser l{svar};
  if (l.tall<pdftrad::Utfall>() != pdftrad::Utfall::ok) return feil(l.tekst());
  Pdfbilde ut;
  ut.maal.bredde = l.tall<float>();
  ut.maal.hoyde = l.tall<float>();
  ut.px_bredde = l.tall<uint32_t>();
  ut.px_hoyde = l.tall<uint32_t>();
  auto n = l.tall<uint32_t>();
  if (l.brutt || n > l.r.size()) return feil(PDF_BORTE);
  ut.tegn.resize(n);
  for (auto& t : ut.tegn) {
    t.t = l.tekst();
    for (float* v : {&t.x0, &t.y0, &t.x1, &t.y1, &t.gx, &t.gy, &t.str, &t.vinkel}) *v = l.tall<float>();
    t.laget = l.tall<uint8_t>() != 0;
  }
  auto png = l.tall<uint64_t>();
  if (l.brutt || png != l.r.size()) return feil(PDF_BORTE);
  // The picture is the answer's tail: it stays in the buffer it arrived in.
  svar.erase(0, svar.size() - png);
  ut.png = std::move(svar);
  return ut;
}

}  // namespace nivra::plattform
