/*
 * Runs the recognition child and talks to it a line at a time. start() launches it and waits for a
 * first line containing "klar", finn() sends one JSON object and reads one line back, and stopp()
 * ends it and then sweeps leftover runners. They share BARN under BARN_LAS, which finn() holds for
 * the whole exchange so that answers cannot be mixed between threads. finn() does not launch
 * anything, so start() must have succeeded first, and again after a failed read, which discards
 * the child.
 */
#include "models/vorle.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "models/barn.h"
#include "models/ressurser.h"
#include "models/tekster.h"
#include "platform/prosesser.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace nivra::models::vorle {

namespace {

// Who started a runner: the sweep leaves the runners of a live Nivra alone.
constexpr const char* EIER = "NIVRA_FORELDER";
// 64 MiB. Tested when the buffer holds no line feed, so it bounds what an unending line can take
// up.
constexpr size_t MAKS_LINJE = 64u << 20;

// Has no destructor: dropping or overwriting one leaves both descriptors open, so lukk() must be
// called first. Copies share the same descriptor numbers.
struct VorleProc {
  Barn barn;
  int inn = -1;  // our end of its standard input (a socket: a dead child gives an error, not SIGPIPE)
  int ut = -1;   // its standard output
  std::string buffer;

  void lukk() {
    if (inn >= 0) ::close(inn);
    if (ut >= 0) ::close(ut);
    // The reset makes a second call harmless; otherwise it could close a number already reused for
    // something else.
    inn = ut = -1;
  }
};

std::mutex BARN_LAS;
std::optional<VorleProc> BARN;
// Separate from BARN_LAS because grenser() is called with that one held, and a std::mutex cannot
// be taken twice by the same thread.
std::mutex GRENSE_LAS;
// Loading the weights takes a while on a slow disk; an answer to one text much less.
std::chrono::milliseconds KLARGRENSE{120000};
std::chrono::milliseconds SVARGRENSE{120000};

bool er_fil(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

fs::path vektmappe() { return ekstern_modellmappe() / "vorle-pii-ner-no"; }

std::optional<fs::path> python_bin() {
  auto m = ekstern_modellmappe() / "vorle-kjor" / "bin";
  for (const char* n : {"python3", "python"})
    if (er_fil(m / n)) return m / n;
  return std::nullopt;
}

std::optional<fs::path> kjor_script() {
  auto s = ekstern_modellmappe() / "vorle-kjor.py";
  if (er_fil(s)) return s;
#ifdef NIVRA_VORLE_UTVIKLINGSMAPPE
  // Only a development build looks in the source folder.
  auto u = fs::path(NIVRA_VORLE_UTVIKLINGSMAPPE) / ".." / "scripts" / "vorle-kjor.py";
  if (er_fil(u)) return u;
#endif
  return std::nullopt;
}

std::string trim(const std::string& s) {
  size_t a = 0, z = s.size();
  while (a < z && std::isspace(static_cast<unsigned char>(s[a]))) a++;
  while (z > a && std::isspace(static_cast<unsigned char>(s[z - 1]))) z--;
  return s.substr(a, z - a);
}

// One line of the child's output (without its line feed; empty at the end of output),
// waiting at most `grense`.
Result<std::string> les_linje(VorleProc& p, std::chrono::milliseconds grense) {
  // Set once, so a child that sends a few bytes at a time does not extend the wait.
  auto frist = std::chrono::steady_clock::now() + grense;
  for (;;) {
    // The buffer is searched before reading, since one read can bring more than a line; what
    // follows the line feed stays for the next call.
    auto lf = p.buffer.find('\n');
    if (lf != std::string::npos) {
      auto linje = p.buffer.substr(0, lf);
      p.buffer.erase(0, lf + 1);
      return linje;
    }
    if (p.buffer.size() > MAKS_LINJE) return feil(tekst::vorle_svarte_ikke(tekst::SVARET_FOR_LANGT));
    auto igjen = std::chrono::duration_cast<std::chrono::milliseconds>(frist - std::chrono::steady_clock::now());
    if (igjen.count() <= 0) return feil(tekst::vorle_svarte_ikke(tekst::TIDSGRENSE));
    pollfd pf{p.ut, POLLIN, 0};
    // Waits at most a second per turn, which also keeps the value within int; the deadline is
    // checked again on each turn.
    int r = ::poll(&pf, 1, static_cast<int>(std::min<long long>(igjen.count(), 1000)));
    if (r < 0) {
      if (errno == EINTR) continue;
      return feil(tekst::vorle_svarte_ikke(std::strerror(errno)));
    }
    if (r == 0) continue;
    char buf[8192];
    ssize_t n = ::read(p.ut, buf, sizeof(buf));
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return feil(tekst::vorle_svarte_ikke(std::strerror(errno)));
    }
    // End of output: an unfinished last line is handed over as it is, and a later call returns an
    // empty string.
    if (n == 0) {
      auto rest = std::move(p.buffer);
      p.buffer.clear();
      return rest;
    }
    p.buffer.append(buf, static_cast<size_t>(n));
  }
}

// The send does not block, so a child that has stopped reading cannot hold the caller past the
// deadline. With the socket buffer full, send() gives EAGAIN and poll() waits for room.
// MSG_NOSIGNAL turns a closed peer into an ordinary error.
Status skriv(VorleProc& p, const std::string& data, std::chrono::milliseconds grense) {
  auto frist = std::chrono::steady_clock::now() + grense;
  std::string_view rest(data);
  while (!rest.empty()) {
    ssize_t n = ::send(p.inn, rest.data(), rest.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0) {
      rest.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return feil(std::strerror(errno));
    auto igjen = std::chrono::duration_cast<std::chrono::milliseconds>(frist - std::chrono::steady_clock::now());
    if (igjen.count() <= 0) return feil(tekst::TIDSGRENSE);
    pollfd pf{p.inn, POLLOUT, 0};
    ::poll(&pf, 1, static_cast<int>(std::min<long long>(igjen.count(), 1000)));
  }
  return ok();
}

std::pair<std::chrono::milliseconds, std::chrono::milliseconds> grenser() {
  std::lock_guard l(GRENSE_LAS);
  return {KLARGRENSE, SVARGRENSE};
}

// Leaves BARN alone: finn() and stopp() reset it themselves, and start() uses this on a child not
// yet stored there.
void avslutt(VorleProc& p) {
  p.barn.drep_og_vent();
  p.lukk();
}

// Runners whose starting Nivra is gone, or this process's own; never another live one's.
std::vector<pid_t> foreldrelose() {
  std::vector<pid_t> ut;
  pid_t meg = ::getpid();
  for (pid_t pid : plattform::prosesser_med("vorle-kjor.py")) {
    auto eier = plattform::miljovariabel(pid, EIER);
    // A process whose owner cannot be read is left running, as is one whose value is not a number.
    if (!eier) continue;
    pid_t e = 0;
    try {
      e = static_cast<pid_t>(std::stol(*eier));
    } catch (...) {
      continue;
    }
    // Counting this process as well lets stopp() find a runner of its own that BARN does not hold.
    if (e == meg || !plattform::finnes(e)) ut.push_back(pid);
  }
  return ut;
}

}  // namespace

json VorleStatus::til_json() const {
  return json{{"available", available}, {"label", label ? json(*label) : json(nullptr)}, {"detalj", detalj}};
}

json til_json(const std::vector<VorleRatreff>& treff) {
  json a = json::array();
  for (const auto& t : treff)
    a.push_back(json{{"type", t.type}, {"text", t.text}, {"score", t.score ? json(*t.score) : json(nullptr)}});
  return a;
}

// Looks at files alone and says nothing about whether a child is running.
VorleStatus status() {
  auto v = vektmappe();
  if (!er_fil(v / "pytorch_model.bin") || !er_fil(v / "tokenizer.json"))
    return {false, std::nullopt, tekst::VEKTER_MANGLER};
  if (!python_bin() || !kjor_script()) return {false, std::string(tekst::VORLE_ETIKETT), tekst::LOPER_MANGLER};
  return {true, std::string(tekst::VORLE_ETIKETT),
          std::string(tekst::VORLE_KLAR) + " " + NIVRA_VORLE_UTGIVER + ", Apache 2.0."};
}

Result<VorleStatus> start() {
  auto st = status();
  // Missing files are not an error here: the caller gets a successful result with available set to
  // false.
  if (!st.available) return st;
  // Held until the child is ready, so a second start() waits and then reuses that child. finn()
  // and stopp() wait too, for up to KLARGRENSE.
  std::lock_guard l(BARN_LAS);
  if (BARN) {
    auto r = BARN->barn.har_endt();
    if (!r.ok()) return r.feil();
    // Still running, so it is kept; an ended child falls through and is replaced below.
    if (!*r) return st;
  }
  auto py = python_bin();
  if (!py) return feil(tekst::FANT_IKKE_PYTHON);
  auto skript = kjor_script();
  if (!skript) return feil(tekst::FANT_IKKE_SKRIPT);

  int inn[2], ut[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, inn) != 0) return feil(tekst::VORLE_STDIN);
  if (::pipe2(ut, O_CLOEXEC) != 0) {
    ::close(inn[0]);
    ::close(inn[1]);
    return feil(tekst::VORLE_STDOUT);
  }
  Barnevalg v;
  v.program = py->string();
  v.argumenter = {skript->string()};
  v.miljo = kopier_miljo({"HOME", "PATH", "TMPDIR", "USER", "LOGNAME", "LANG"});
  // The offline settings make the libraries use local files instead of contacting the model hub.
  v.miljo.emplace_back("HF_HUB_OFFLINE", "1");
  v.miljo.emplace_back("TRANSFORMERS_OFFLINE", "1");
  v.miljo.emplace_back("HF_HUB_DISABLE_TELEMETRY", "1");
  v.miljo.emplace_back("TOKENIZERS_PARALLELISM", "false");
  v.miljo.emplace_back("NIVRA_VORLE_DIR", vektmappe().string());
  // foreldrelose() reads this back to tell whose runner it is.
  v.miljo.emplace_back(EIER, std::to_string(::getpid()));
  v.inn = inn[1];
  v.ut = ut[1];
  // The child's ends are closed here whether or not the launch worked. If this process kept the
  // write end of the pipe, it would not see end of output when the child died.
  auto barn = start_barn(v);
  ::close(inn[1]);
  ::close(ut[1]);
  if (!barn.ok()) {
    ::close(inn[0]);
    ::close(ut[0]);
    return feil(tekst::vorle_klarte_ikke(barn.feiltekst()));
  }
  VorleProc p{*barn, inn[0], ut[0], {}};
  auto linje = les_linje(p, grenser().first);
  if (!linje.ok()) {
    avslutt(p);
    return linje.feil();
  }
  // A child that exits at once gives an empty line and is caught here too.
  if (linje->find("klar") == std::string::npos) {
    avslutt(p);
    return feil(tekst::vorle_ikke_pent(trim(*linje)));
  }
  vakt_forelder(::getpid(), p.barn.pid);
  // An earlier child gets this far only if it has ended; its descriptors are still open and would
  // be lost when BARN is overwritten.
  if (BARN) BARN->lukk();
  BARN = std::move(p);
  return st;
}

Result<std::vector<VorleRatreff>> tolk_svar(const std::string& linje) {
  json j;
  try {
    j = json::parse(trim(linje));
  } catch (const std::exception& e) {
    return feil(tekst::vorle_svar(e.what()));
  }
  std::vector<VorleRatreff> ut;
  // Valid JSON without a "funn" array counts as no hits; text that does not parse is an error.
  if (!j.is_object() || !j.contains("funn") || !j["funn"].is_array()) return ut;
  for (const auto& e : j["funn"]) {
    if (!e.is_object()) continue;
    std::string type = e.contains("type") && e["type"].is_string() ? e["type"].get<std::string>() : "";
    if (!e.contains("text") || !e["text"].is_string()) continue;
    auto text = e["text"].get<std::string>();
    // An incomplete entry is skipped and the others are kept. A missing or non-numeric score does
    // not drop the hit, it just leaves score empty.
    if (type.empty() || text.empty()) continue;
    std::optional<float> score;
    if (e.contains("score") && e["score"].is_number()) score = e["score"].get<float>();
    ut.push_back({type, text, score});
  }
  return ut;
}

Result<std::vector<VorleRatreff>> finn(const std::string& text) {
  // Counts bytes, not letters: "Åse Bø" has six characters but eight bytes and is sent on. Shorter
  // texts succeed with no hits even without a child.
  if (trim(text).size() < 8) return std::vector<VorleRatreff>{};
  std::lock_guard l(BARN_LAS);
  if (!BARN) return feil(tekst::VORLE_KJORER_IKKE);
  std::string linje;
  try {
    // dump() escapes line feeds inside the text, so the request stays on one line, and throws on
    // invalid UTF-8.
    linje = json{{"text", text}}.dump() + "\n";
  } catch (const std::exception& e) {
    return feil(tekst::vorle_tok_ikke_imot(e.what()));
  }
  // Applies to the write and the read separately, so a call can take up to twice this long.
  auto grense = grenser().second;
  if (auto s = skriv(*BARN, linje, grense); !s.ok()) return feil(tekst::vorle_tok_ikke_imot(s.feiltekst()));
  auto svar = les_linje(*BARN, grense);
  if (!svar.ok()) {
    // A late answer would be read as the answer to the next text: the child goes.
    avslutt(*BARN);
    BARN.reset();
    return svar.feil();
  }
  return tolk_svar(*svar);
}

void stopp() {
  {
    // The inner scope releases the lock before the sweep, which can last several seconds.
    std::lock_guard l(BARN_LAS);
    if (BARN) {
      auto p = std::move(*BARN);
      BARN.reset();
      (void)skriv(p, "stopp\n", std::chrono::milliseconds(500));
      avslutt(p);
    }
  }
  auto forste = foreldrelose();
  for (pid_t pid : forste) ::kill(pid, SIGTERM);
  if (forste.empty()) return;
  int ventet = 0;
  for (;;) {
    auto igjen = foreldrelose();
    if (igjen.empty()) {
      if (ventet > 0) std::this_thread::sleep_for(std::chrono::milliseconds(400));
      return;
    }
    // Eight waits of 250 ms give the runners 2 seconds after SIGTERM before SIGKILL; after 40
    // waits, 10 seconds, the sweep gives up.
    if (ventet == 8)
      for (pid_t pid : igjen) ::kill(pid, SIGKILL);
    if (ventet == 40) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    ventet++;
  }
}

void sett_tidsgrenser_for_test(std::chrono::milliseconds klar, std::chrono::milliseconds svar) {
  // Takes effect at the next grenser() call; a wait already under way keeps its old limit.
  std::lock_guard l(GRENSE_LAS);
  KLARGRENSE = klar;
  SVARGRENSE = svar;
}

// A stored child that has since ended still gives its pid, as no check is made here.
std::optional<int> barnets_pid() {
  std::lock_guard l(BARN_LAS);
  if (!BARN) return std::nullopt;
  return BARN->barn.pid;
}

}  // namespace nivra::models::vorle
