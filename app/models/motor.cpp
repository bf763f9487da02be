/*
 * Starts, watches and stops one language-model server as a child process, reached through a Unix
 * socket whose name carries this process's id. A start picks the engine folder and the model,
 * reuses a healthy server that already holds that model, and otherwise clears away the old one
 * before it launches a child and polls its health. The child, the model's name and the model's
 * path are shared, each under a mutex of its own; where two of these are held at once, CHILD_LAS
 * is taken before LOADED_PATH_LAS. Progress reaches the caller through the Sender, ending in
 * "klar" or "feil".
 */
#include "models/motor.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <regex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "core/filer.h"
#include "core/tilfeldig.h"
#include "models/barn.h"
#include "models/ressurser.h"
#include "models/tekster.h"
#include "platform/prosesser.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace nivra::models::motor {

namespace {

std::mutex CHILD_LAS;
// Empty until a child has been launched, and again after rest().
std::optional<Barn> CHILD;
std::mutex LOADED_LAS;
// Survives rest(), but tilstand() reads it only for an available state.
std::optional<std::string> LOADED;
std::mutex LOADED_PATH_LAS;
// Set before the child is launched and cleared by rest(), so a path left by a failed start makes
// the next start clean up first.
std::optional<fs::path> LOADED_PATH;

std::mutex TEST_LAS;
std::optional<fs::path> TEST_RESSURS;
// Tells a test's explicit "no resource folder" (set, but empty) from no override at all.
bool TEST_RESSURS_SATT = false;
std::optional<fs::path> TEST_DATA;
std::optional<std::uint64_t> TEST_MINNE;
int POLL_GANGER = 1200;
std::chrono::milliseconds POLL_PAUSE{250};

// Must not be called with LOADED_LAS held, since model_label() takes it.
EngineState tilstand(const char* fase, std::string detalj, float progress, bool tilgjengelig) {
  EngineState s{fase, std::move(detalj), progress, tilgjengelig, std::nullopt};
  if (tilgjengelig) s.model = model_label();
  return s;
}

std::optional<fs::path> ressurser() {
  {
    std::lock_guard l(TEST_LAS);
    if (TEST_RESSURS_SATT) return TEST_RESSURS;
  }
  return ressursmappe();
}

fs::path datafolder() {
  {
    std::lock_guard l(TEST_LAS);
    if (TEST_DATA) return *TEST_DATA;
  }
  return datamappe();
}

bool er_fil(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

}  // namespace

json EngineState::til_json() const {
  // A 32-bit progress written as its short decimal (0.15, not 0.15000000596).
  double p = std::round(static_cast<double>(progress) * 1000.0) / 1000.0;
  // The model key is present even when there is no model, as null.
  return json{{"phase", phase}, {"detail", detail}, {"progress", p}, {"available", available},
              {"model", model ? json(*model) : json(nullptr)}};
}

EngineState resting() { return tilstand("av", tekst::I_RO, 0.0f, false); }

// Asks the server anew on each call, so it can block for the timeout in healthy().
EngineState status() { return healthy() ? tilstand("klar", tekst::OPPE, 1.0f, true) : resting(); }

Result<fs::path> socketmappe() {
  uid_t uid = ::getuid();
  const char* run = std::getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  fs::path mappe;
  // lstat looks at a link itself, so a linked runtime folder fails the directory test. Mode 0700
  // passes the mask; 0750 leaves 050 and leads to the temporary folder instead.
  if (run && *run && fs::path(run).is_absolute() && ::lstat(run, &st) == 0 && S_ISDIR(st.st_mode) &&
      st.st_uid == uid && (st.st_mode & 077) == 0) {
    mappe = fs::path(run) / "no.nivra.app";
  } else {
    std::error_code ec;
    auto tmp = fs::temp_directory_path(ec);
    mappe = (ec ? fs::path("/tmp") : tmp) / ("nivra-" + std::to_string(uid));
  }
  // EEXIST is accepted because the checks below decide whether the existing folder may be used.
  if (::mkdir(mappe.c_str(), 0700) != 0 && errno != EEXIST) return feil(tekst::utrygg_mappe(mappe.string()));
  // A folder someone else made, a link, or one others may enter is never used.
  if (::lstat(mappe.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid || (st.st_mode & 077) != 0)
    return feil(tekst::utrygg_mappe(mappe.string()));
  return mappe;
}

Result<fs::path> socket_path() {
  auto m = socketmappe();
  if (!m.ok()) return m.feil();
  return *m / ("nivra-" + std::to_string(::getpid()) + ".sock");
}

// Made once per process and then kept, so the server's argument and the client's requests agree. A
// failed draw is kept too, as an empty string, and later starts then stop at the key check.
const std::string& api_key() {
  static const std::string nokkel = tilfeldig_hex(32).value_or(std::string());
  return nokkel;
}

Result<Ende> ende() {
  auto s = socket_path();
  if (!s.ok()) return s.feil();
  return Ende{*s, api_key()};
}

// Follows links and takes letters of either case: "b.GGUF" has the five-character extension
// ".GGUF", lowered to "gguf". The extension of "a.gguf.part" is also five long but gives "part".
bool er_gguf(const fs::path& sti) {
  if (!er_fil(sti)) return false;
  auto e = sti.extension().string();
  if (e.size() != 5) return false;
  std::string l;
  for (char c : e.substr(1)) l += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return l == "gguf";
}

// Picks the first by file name, compared byte by byte, so capitals come before small letters. A
// missing models folder gives nothing; an error midway keeps what was found so far.
std::optional<fs::path> model_file(const fs::path& motormappe) {
  std::error_code ec;
  fs::directory_iterator it(motormappe / "models", ec), slutt;
  if (ec) return std::nullopt;
  std::vector<fs::path> funnet;
  for (; it != slutt; it.increment(ec)) {
    if (ec) break;
    if (er_gguf(it->path())) funnet.push_back(it->path());
  }
  if (funnet.empty()) return std::nullopt;
  std::sort(funnet.begin(), funnet.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
  return funnet.front();
}

// A folder counts only if it has both the program and a model file of its own, even when the
// caller brings a model from elsewhere. The first place that qualifies wins.
std::optional<fs::path> motormappe() {
  auto r = ressurser();
  if (!r) return std::nullopt;
  for (const char* navn : {"engine", "bundled/engine", "resources/engine"}) {
    auto m = *r / navn;
    if (er_fil(m / "llama-server") && model_file(m)) return m;
  }
  return std::nullopt;
}

std::string model_label() {
  std::lock_guard l(LOADED_LAS);
  return LOADED ? *LOADED : tekst::STANDARDMODELL;
}

// Whole GiB, rounded down; a platform answer of 0 becomes 16.
std::uint64_t fysisk_minne_gb() {
  {
    std::lock_guard l(TEST_LAS);
    if (TEST_MINNE) return *TEST_MINNE;
  }
  auto b = plattform::fysisk_minne();
  return b == 0 ? 16 : b >> 30;
}

// The size is cut to whole GiB: 3221225471 bytes gives 2 and so 8192 and 99, while one byte more
// gives 3 and lets memory decide. That model gets 4096 and 99 with 16 GB, but 2048 and 0 with 15.
// An unknown size is handled as a small one.
std::pair<std::string, std::string> kontekst_og_lag(std::optional<std::uintmax_t> storrelse, std::uint64_t gb) {
  if (!storrelse || (*storrelse >> 30) < 3) return {"8192", "99"};
  if (gb >= 16) return {"4096", "99"};
  return {"2048", "0"};
}

// An answer other than 200, such as 503, counts as not healthy, and so does a failed request.
bool healthy() {
  auto e = ende();
  if (!e.ok()) return false;
  auto svar = request(*e, "/health", std::nullopt, std::chrono::milliseconds(800));
  return svar.ok() && svar->status == 200;
}

void rydd_logger(const fs::path& mappe) {
  std::error_code ec;
  fs::directory_iterator it(mappe, ec), slutt;
  if (ec) return;
  auto na = fs::file_time_type::clock::now();
  for (; it != slutt; it.increment(ec)) {
    if (ec) break;
    auto navn = it->path().filename().string();
    // Ten characters is the prefix plus the suffix, so the two cannot overlap: "motor.log" has
    // nine and is kept.
    if (navn.size() < 10 || navn.rfind("motor-", 0) != 0 || navn.substr(navn.size() - 4) != ".log") continue;
    std::error_code e2;
    auto t = fs::last_write_time(it->path(), e2);
    if (e2) continue;
    if (na - t > std::chrono::seconds(604800)) fs::remove(it->path(), e2);
  }
}

std::optional<int> eier_av(const std::string& linje) {
  // Every server of ours listens on "…/nivra-{pid}.sock", wherever the socket folder lies.
  static const std::regex m("nivra-(-?[0-9]+)\\.sock");
  std::smatch treff;
  if (!std::regex_search(linje, treff, m)) return std::nullopt;
  try {
    long v = std::stol(treff[1].str());
    // 99999999999 fits a 64-bit long but not this range. A number too long even for long makes
    // stol throw, which also ends as no owner.
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int>(v);
  } catch (...) {
    return std::nullopt;
  }
}

// This process's own server is passed over too, since its owner is alive; rest() stops that one
// through CHILD.
void sveip_foreldrelose() {
  for (pid_t pid : plattform::prosesser_med("llama-server")) {
    auto linje = plattform::kommandolinje(pid);
    if (!linje) continue;
    auto eier = eier_av(*linje);
    // A server that names no Nivra process is not ours to end; one whose Nivra lives is
    // that process's.
    if (!eier || plattform::finnes(*eier)) continue;
    stopp_prosess(pid, 10, 50);
  }
}

// CHILD_LAS is held through the whole wait, so a start or barnets_pid() in another thread waits as
// well. With no child held, the socket file and orphaned servers are still cleared.
void rest() {
  {
    std::lock_guard l(CHILD_LAS);
    if (CHILD) {
      ::kill(CHILD->pid, SIGTERM);
      bool endt = false;
      // Twenty checks 100 ms apart give the server about two seconds to leave after SIGTERM before
      // SIGKILL follows.
      for (int i = 0; i < 20; i++) {
        auto r = CHILD->har_endt();
        if (r.ok() && *r) {
          endt = true;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      if (!endt) ::kill(CHILD->pid, SIGKILL);
      CHILD->drep_og_vent();
      CHILD.reset();
    }
    {
      std::lock_guard l2(LOADED_PATH_LAS);
      LOADED_PATH.reset();
    }
    if (auto s = socket_path(); s.ok()) {
      std::error_code ec;
      fs::remove(*s, ec);
    }
  }
  sveip_foreldrelose();
  if (auto s = socket_path(); s.ok()) {
    std::error_code ec;
    fs::remove(*s, ec);
  }
}

// Calls send on the caller's own thread. Some failures are reported with CHILD_LAS held, so send
// must not call rest() or barnets_pid(), which lock the same mutex.
void ensure_running_blocking(const Sender& send, const std::optional<std::string>& modelPath) {
  auto feilet = [&](const std::string& t) { send(EngineState{"feil", t, 0.0f, false, std::nullopt}); };
  send(tilstand("starter", tekst::APNER, 0.15f, false));
  auto mappe = motormappe();
  if (!mappe) return feilet(tekst::MOTOR_MANGLER);
  auto program = *mappe / "llama-server";
  if (!er_fil(program)) return feilet(tekst::MOTOR_IKKE_I_PAKKEN);
  std::optional<fs::path> modell;
  // A path that is no model file is passed over without an error, and the engine folder's own
  // model is used.
  if (modelPath && er_gguf(*modelPath)) modell = fs::path(*modelPath);
  if (!modell) modell = model_file(*mappe);
  if (!modell) return feilet(tekst::MODELL_MANGLER);
  auto logger = datafolder() / "runtime";
  std::error_code ec;
  fs::create_directories(logger, ec);
  if (ec) return feilet(ec.message());
  // The log may hold document text: the folder is the user's alone.
  ::chmod(logger.c_str(), 0700);
  if (api_key().empty()) return feilet(tekst::INGEN_NOKKEL);
  auto sokkel = socket_path();
  if (!sokkel.ok()) return feilet(sokkel.feiltekst());

  std::optional<fs::path> lastet;
  {
    std::lock_guard l(LOADED_PATH_LAS);
    lastet = LOADED_PATH;
  }
  bool frisk = healthy();
  // Reuse needs both the same path as last time and a server that answers.
  if (lastet && frisk && *lastet == *modell) return send(tilstand("klar", tekst::KLAR, 1.0f, true));
  frisk = healthy();
  // Either sign is enough: a path can remain after a failed start, and a server with another model
  // may still answer.
  if (lastet || frisk) rest();

  {
    std::lock_guard l(LOADED_LAS);
    auto stamme = modell->stem().string();
    if (stamme.empty())
      LOADED.reset();
    else
      LOADED = stamme;
  }
  {
    std::lock_guard l(LOADED_PATH_LAS);
    LOADED_PATH = *modell;
  }
  send(tilstand("starter", tekst::APNER, 0.45f, false));

  {
    std::unique_lock l(CHILD_LAS);
    bool kjorer = false;
    if (CHILD) {
      auto r = CHILD->har_endt();
      if (!r.ok()) return feilet(r.feiltekst());
      kjorer = !*r;
    }
    if (!kjorer) {
      // A socket file left in place would make the server's bind fail.
      fs::remove(*sokkel, ec);
      rydd_logger(logger);
      auto loggfil = logger / ("motor-" + std::to_string(::getpid()) + ".log");
      // O_NOFOLLOW makes the open fail if the log's name is a link. The mode given here applies
      // only to a new file, hence the fchmod for one that exists.
      int ut = ::open(loggfil.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
      if (ut < 0) return feilet(std::strerror(errno));
      ::fchmod(ut, 0600);
      // Output and errors get a descriptor each but share one file offset, so neither stream
      // overwrites the other.
      int fe = ::fcntl(ut, F_DUPFD_CLOEXEC, 3);
      if (fe < 0) {
        // Saved first because close may change errno.
        int e = errno;
        ::close(ut);
        return feilet(std::strerror(e));
      }
      std::optional<std::uintmax_t> storrelse;
      auto s = fs::file_size(*modell, ec);
      if (!ec) storrelse = s;
      auto [ctx, lag] = kontekst_og_lag(storrelse, fysisk_minne_gb());
      Barnevalg v;
      v.program = program.string();
      v.argumenter = {"--host",   sokkel->string(), "--api-key",      api_key(), "--model",    modell->string(),
                      "--ctx-size", ctx,            "--n-gpu-layers", lag,       "--parallel", "1",
                      "--no-webui", "--no-slots"};
      v.arbeidsmappe = *mappe;
      v.miljo = kopier_miljo({"HOME", "PATH", "TMPDIR", "USER", "LOGNAME"});
      v.ut = ut;
      v.feil = fe;
      auto barn = start_barn(v);
      ::close(ut);
      ::close(fe);
      if (!barn.ok()) return feilet(tekst::klarte_ikke_starte(barn.feiltekst()));
      vakt_forelder(::getpid(), barn->pid);
      CHILD = *barn;
    }
  }

  int ganger;
  std::chrono::milliseconds pause;
  {
    std::lock_guard l(TEST_LAS);
    ganger = POLL_GANGER;
    pause = POLL_PAUSE;
  }
  // With the defaults, 1200 pauses of 250 ms make five minutes, plus the time the health checks
  // take.
  for (int i = 0; i < ganger; i++) {
    if (healthy()) return send(tilstand("klar", tekst::KLAR, 1.0f, true));
    {
      // Held only for this check and released before the pause, so rest() can get in during a slow
      // start.
      std::lock_guard l(CHILD_LAS);
      if (CHILD) {
        auto r = CHILD->har_endt();
        if (r.ok() && *r) return feilet(tekst::stoppet_under_oppstart(beskriv_status(CHILD->status)));
      }
    }
    std::this_thread::sleep_for(pause);
  }
  // The child is left running with LOADED_PATH set; the next start reuses it if it has become
  // healthy with the same model, and otherwise replaces it.
  feilet(tekst::SVARTE_IKKE);
}

void sett_ressursmappe_for_test(std::optional<fs::path> mappe) {
  std::lock_guard l(TEST_LAS);
  TEST_RESSURS = std::move(mappe);
  TEST_RESSURS_SATT = true;
}
// Passing nothing restores the real data folder, unlike the resource setting, which stays in force
// once set.
void sett_datamappe_for_test(std::optional<fs::path> mappe) {
  std::lock_guard l(TEST_LAS);
  TEST_DATA = std::move(mappe);
}
void sett_minne_for_test(std::optional<std::uint64_t> gb) {
  std::lock_guard l(TEST_LAS);
  TEST_MINNE = gb;
}
void sett_venting_for_test(int ganger, std::chrono::milliseconds pause) {
  std::lock_guard l(TEST_LAS);
  POLL_GANGER = ganger;
  POLL_PAUSE = pause;
}
// A pid here means that a child is held, not that it is still running.
std::optional<int> barnets_pid() {
  std::lock_guard l(CHILD_LAS);
  if (!CHILD) return std::nullopt;
  return CHILD->pid;
}

}  // namespace nivra::models::motor
