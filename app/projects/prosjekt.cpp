#include "projects/prosjekt.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/filer.h"
#include "platform/indeksskjerm.h"
#include "projects/tekster.h"
#include "projects/utf8.h"

namespace nivra::projects::prosjekt {

using nlohmann::json;
namespace t = nivra::projects::tekst;

namespace {

struct Rotstate {
  std::mutex mutex;
  std::optional<fs::path> ramme;
  std::optional<fs::path> jobb;
};
Rotstate& rotstate() {
  static Rotstate s;
  return s;
}

struct Holdt {
  std::mutex mutex;
  std::vector<std::string> ider;
  // The held projects whose folder held nothing but a lock when it was taken: released, an
  // empty one is removed, so a run that remembers nothing leaves no folder behind.
  std::vector<std::string> bare_laas;
};
Holdt& holdt_state() {
  static Holdt h;
  return h;
}

std::atomic<bool> klokke_satt{false};
std::atomic<std::uint64_t> klokke_ms{0};

bool id_tegn(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

std::string lesefeil(std::string_view navn, std::string_view grunn) {
  return t::fyll(t::kunne_ikke_lese, {navn, grunn});
}

// Writes beside the target under a dot name (never listed, never swept by rydd), unique
// to this process and call so two writers of one name cannot interleave, synced, then
// renamed over the target: a reader sees the old file or the new one, never half.
Status skriv_erstatt(const fs::path& mappe, std::string_view navn, std::string_view innhold) {
  static std::atomic<unsigned> teller{0};
  fs::path maal = mappe / std::string(navn);
  fs::path tmp = mappe / ("." + std::string(navn) + ".ny." + std::to_string(getpid()) + "." +
                          std::to_string(teller.fetch_add(1)));
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return feil(os_feiltekst(errno));
  int e = 0;
  const char* p = innhold.data();
  size_t igjen = innhold.size();
  while (igjen > 0 && e == 0) {
    ssize_t n = ::write(fd, p, igjen);
    if (n < 0) {
      if (errno != EINTR) e = errno;
      continue;
    }
    p += n;
    igjen -= static_cast<size_t>(n);
  }
  if (e == 0 && ::fsync(fd) != 0) e = errno;
  if (::close(fd) != 0 && e == 0) e = errno;
  if (e == 0 && ::rename(tmp.c_str(), maal.c_str()) != 0) e = errno;
  if (e != 0) {
    ::unlink(tmp.c_str());
    return feil(os_feiltekst(e));
  }
  int dfd = ::open(mappe.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return ok();
}

bool er_mappe(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// The entries of a folder; an unreadable or missing folder gives none.
std::vector<fs::directory_entry> oppforinger(const fs::path& mappe) {
  std::vector<fs::directory_entry> ut;
  std::error_code ec;
  fs::directory_iterator it(mappe, ec);
  if (ec) return ut;
  for (auto slutt = fs::directory_iterator(); it != slutt; it.increment(ec)) {
    if (ec) break;
    ut.push_back(*it);
  }
  return ut;
}

}  // namespace

// --- the projects root -------------------------------------------------------------

void sett_datamappe(const fs::path& datamappe) {
  auto& s = rotstate();
  std::lock_guard l(s.mutex);
  s.ramme = datamappe / "prosjekter";
}

void sett_datamappe_om_tom(const fs::path& datamappe) {
  auto& s = rotstate();
  std::lock_guard l(s.mutex);
  if (!s.ramme) s.ramme = datamappe / "prosjekter";
}

void sett_jobbmappe(std::optional<fs::path> prosjektmappe) {
  auto& s = rotstate();
  std::lock_guard l(s.mutex);
  s.jobb = std::move(prosjektmappe);
}

void nullstill_rot() {
  auto& s = rotstate();
  std::lock_guard l(s.mutex);
  s.ramme.reset();
  s.jobb.reset();
}

Result<fs::path> rot() {
  auto& s = rotstate();
  std::lock_guard l(s.mutex);
  if (s.jobb) return *s.jobb / "nivra";
  if (s.ramme) return *s.ramme;
  return feil(std::string(t::ikke_klar));
}

bool gyldig_id(std::string_view id) {
  return id.size() >= 8 && id.size() <= 64 && std::all_of(id.begin(), id.end(), id_tegn);
}

bool gyldig_navn(std::string_view navn) {
  if (navn.empty() || navn.size() > 100 || navn.front() == '.') return false;
  return std::all_of(navn.begin(), navn.end(), [](char c) { return id_tegn(c) || c == '.'; });
}

Result<fs::path> mappe(std::string_view id) {
  if (!gyldig_id(id)) return feil(t::fyll(t::ugyldig_prosjekt, {id}));
  NIVRA_PROV(r, rot());
  return r / std::string(id);
}

Result<fs::path> fil(std::string_view id, std::string_view navn) {
  if (!gyldig_navn(navn)) return feil(t::fyll(t::ugyldig_navn, {navn}));
  NIVRA_PROV(m, mappe(id));
  return m / std::string(navn);
}

// --- the store -----------------------------------------------------------------------

Result<std::optional<std::string>> les(std::string_view id, std::string_view navn) {
  NIVRA_PROV(sti, fil(id, navn));
  struct stat st {};
  if (::stat(sti.c_str(), &st) != 0) {
    if (errno == ENOENT) return std::optional<std::string>();
    return feil(lesefeil(navn, os_feiltekst(errno)));
  }
  auto innhold = les_fil(sti);
  if (!innhold.ok()) return feil(lesefeil(navn, innhold.feiltekst()));
  if (!gyldig_utf8(*innhold)) return feil(lesefeil(navn, t::ikke_utf8));
  return std::optional<std::string>(std::move(*innhold));
}

Status skriv(std::string_view id, std::string_view navn, std::string_view tekst) {
  NIVRA_PROV(sti, fil(id, navn));
  (void)sti;
  NIVRA_PROV(m, mappe(id));
  if (auto s = sjekk_ledig(m); !s.ok()) return s;
  if (!er_mappe(m)) {
    if (auto s = lag_privat_mappe(m); !s.ok()) return s;
    plattform::skjerm_mot_indeksering(m.parent_path());
  }
  if (auto s = skriv_erstatt(m, navn, tekst); !s.ok())
    return feil(t::fyll(t::kunne_ikke_skrive, {navn, s.feiltekst()}));
  return ok();
}

Result<std::vector<std::string>> liste() {
  NIVRA_PROV(r, rot());
  std::vector<std::string> ut;
  for (const auto& e : oppforinger(r)) {
    std::string navn = e.path().filename().string();
    std::error_code ec;
    if (gyldig_utf8(navn) && gyldig_id(navn) && fs::is_directory(e.path(), ec)) ut.push_back(navn);
  }
  std::sort(ut.begin(), ut.end());
  return ut;
}

Result<std::vector<std::string>> filer(std::string_view id) {
  NIVRA_PROV(m, mappe(id));
  std::vector<std::string> ut;
  for (const auto& e : oppforinger(m)) {
    std::string navn = e.path().filename().string();
    std::error_code ec;
    if (gyldig_utf8(navn) && gyldig_navn(navn) && fs::is_regular_file(e.path(), ec)) ut.push_back(navn);
  }
  std::sort(ut.begin(), ut.end());
  return ut;
}

Result<std::optional<std::int64_t>> sist_skrevet(std::string_view id) {
  NIVRA_PROV(m, mappe(id));
  std::optional<std::int64_t> nyest;
  for (const auto& e : oppforinger(m)) {
    struct stat st {};
    if (::lstat(e.path().c_str(), &st) != 0 || st.st_mtim.tv_sec < 0) continue;
    std::int64_t ms = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000;
    if (!nyest || ms > *nyest) nyest = ms;
  }
  return nyest;
}

Status slett(std::string_view id) {
  NIVRA_PROV(m, mappe(id));
  if (auto s = sjekk_ledig(m); !s.ok()) return s;
  std::error_code ec;
  fs::remove_all(m, ec);
  if (ec && ec != std::errc::no_such_file_or_directory)
    return feil(t::fyll(t::kunne_ikke_glemme_prosjektet, {os_feiltekst(ec)}));
  return ok();
}

Status slett_fil(std::string_view id, std::string_view navn) {
  NIVRA_PROV(sti, fil(id, navn));
  NIVRA_PROV(m, mappe(id));
  if (auto s = sjekk_ledig(m); !s.ok()) return s;
  if (::unlink(sti.c_str()) != 0 && errno != ENOENT)
    return feil(t::fyll(t::kunne_ikke_glemme, {navn, os_feiltekst(errno)}));
  return ok();
}

Result<std::uint32_t> rydd(std::string_view id, const std::vector<std::string>& behold) {
  NIVRA_PROV(m, mappe(id));
  if (auto s = sjekk_ledig(m); !s.ok()) return s.feil();
  std::uint32_t slettet = 0;
  for (const auto& e : oppforinger(m)) {
    std::string navn = e.path().filename().string();
    if (!gyldig_utf8(navn) || !navn.starts_with("s-") || !navn.ends_with(".bok")) continue;
    if (std::find(behold.begin(), behold.end(), navn) != behold.end()) continue;
    if (::unlink(e.path().c_str()) == 0 && slettet < UINT32_MAX) ++slettet;
  }
  return slettet;
}

// --- the lock ------------------------------------------------------------------------

std::uint64_t naa_ms() {
  if (klokke_satt.load()) return klokke_ms.load();
  auto d = std::chrono::system_clock::now().time_since_epoch();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

void sett_klokke_for_test(std::optional<std::uint64_t> ms) {
  klokke_ms.store(ms.value_or(0));
  klokke_satt.store(ms.has_value());
}

std::string laasetekst(const Laaseier& eier) {
  // Written by hand so the keys keep the order pid, hvem, siden.
  return "{\"pid\":" + std::to_string(eier.pid) + ",\"hvem\":" + json(eier.hvem).dump() +
         ",\"siden\":" + std::to_string(eier.siden) + "}";
}

std::optional<Laaseier> tolk_laas(std::string_view tekst) {
  json j = json::parse(tekst, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  auto pid = j.find("pid");
  auto hvem = j.find("hvem");
  auto siden = j.find("siden");
  if (pid == j.end() || hvem == j.end() || siden == j.end()) return std::nullopt;
  if (!pid->is_number_unsigned() || !hvem->is_string() || !siden->is_number_unsigned()) return std::nullopt;
  auto p = pid->get<std::uint64_t>();
  if (p > UINT32_MAX) return std::nullopt;
  return Laaseier{static_cast<std::uint32_t>(p), hvem->get<std::string>(), siden->get<std::uint64_t>()};
}

std::string opptatt(const Laaseier& eier) {
  std::string_view hvem = eier.hvem == "vaktmappen" ? t::opptatt_vaktmappen
                          : eier.hvem == "appen"    ? t::opptatt_appen
                                                    : t::opptatt_kommandolinjen;
  return t::fyll(t::opptatt_mal, {hvem, std::to_string(eier.pid)});
}

namespace {

std::uint32_t egen_pid() { return static_cast<std::uint32_t>(getpid()); }

bool lever(std::uint32_t pid) {
  // 0 and ids past INT_MAX would make kill() signal a whole process group (or this
  // one); no real process has them, so such a record names nobody.
  if (pid == 0 || pid > static_cast<std::uint32_t>(INT_MAX)) return false;
  if (::kill(static_cast<pid_t>(pid), 0) == 0) return true;
  return errno == EPERM;
}

// Serialises every take and release of one project between processes (and threads):
// an exclusive flock on the project folder itself, so no extra file is left behind.
// Without it two takers could both test "free", both rename, and both test "mine".
class Mappelaas {
 public:
  explicit Mappelaas(const fs::path& mappe) {
    fd_ = ::open(mappe.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    // Others hold it for microseconds; a holder that never lets go (a stopped process)
    // must not hang the window, so waiting has an end.
    auto frist = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) {
        // A file system without flock (some network mounts): fall back to the
        // test-rename-test protocol alone rather than refusing every project there.
        return;
      }
      if (std::chrono::steady_clock::now() >= frist) {
        opptatt_ = true;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  ~Mappelaas() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the flock
  }
  Mappelaas(const Mappelaas&) = delete;
  Mappelaas& operator=(const Mappelaas&) = delete;
  // Another process kept the folder locked past the wait.
  bool opptatt() const { return opptatt_; }

 private:
  int fd_ = -1;
  bool opptatt_ = false;
};

Status skriv_laasfil(const fs::path& mappe, const Laaseier& eier) {
  fs::path tmp = mappe / (".laas." + std::to_string(eier.pid));
  fs::path maal = mappe / ".laas";
  std::string innhold = laasetekst(eier);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return feil(os_feiltekst(errno));
  int e = 0;
  ssize_t n;
  do {
    n = ::write(fd, innhold.data(), innhold.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0) e = errno;
  else if (static_cast<size_t>(n) != innhold.size()) e = EIO;
  if (e == 0 && ::fsync(fd) != 0) e = errno;
  if (::close(fd) != 0 && e == 0) e = errno;
  if (e != 0) {
    ::unlink(tmp.c_str());
    return feil(os_feiltekst(e));
  }
  if (::rename(tmp.c_str(), maal.c_str()) != 0) {
    e = errno;
    ::unlink(tmp.c_str());
    return feil(os_feiltekst(e));
  }
  return ok();
}

void legg_til_holdt(const std::string& id) {
  static std::once_flag ved_slutt;
  auto& h = holdt_state();
  {
    std::lock_guard l(h.mutex);
    if (std::find(h.ider.begin(), h.ider.end(), id) == h.ider.end()) h.ider.push_back(id);
  }
  // Every lock is released however the process ends normally, even where the shell's
  // own clean-up never runs (a command-line run that calls exit()).
  std::call_once(ved_slutt, [] { std::atexit([] { slipp_alle(); }); });
}

}  // namespace

std::optional<Laaseier> annen_eier(const fs::path& mappe) {
  auto tekst = les_fil(mappe / ".laas", 1 << 16);
  if (!tekst.ok()) return std::nullopt;
  auto eier = tolk_laas(*tekst);
  if (!eier) return std::nullopt;
  std::uint64_t naa = naa_ms();
  std::uint64_t alder = naa > eier->siden ? naa - eier->siden : 0;
  if (alder >= laas_grense_ms || eier->pid == egen_pid()) return std::nullopt;
  if (!lever(eier->pid)) return std::nullopt;
  return eier;
}

Status sjekk_ledig(const fs::path& mappe) {
  if (auto eier = annen_eier(mappe)) return feil(std::string(t::opptatt_prefiks) + opptatt(*eier));
  return ok();
}

namespace {

// Whether a project folder is missing or holds nothing but lock files (".laas", ".laas.<pid>"):
// one a run made for its lock alone, or that a killed run left.
bool bare_laasfiler(const fs::path& mappe) {
  std::error_code ec;
  for (fs::directory_iterator it(mappe, ec), slutt; !ec && it != slutt; it.increment(ec))
    if (!it->path().filename().string().starts_with(".laas")) return false;
  return true;
}

void merk_bare_laas(const std::string& id, bool paa) {
  auto& h = holdt_state();
  std::lock_guard l(h.mutex);
  std::erase(h.bare_laas, id);
  if (paa) h.bare_laas.push_back(id);
}

bool var_bare_laas(const std::string& id) {
  auto& h = holdt_state();
  std::lock_guard l(h.mutex);
  bool var = std::find(h.bare_laas.begin(), h.bare_laas.end(), id) != h.bare_laas.end();
  std::erase(h.bare_laas, id);
  return var;
}

// After its release: the folder of a lock alone goes again when nothing was written into it.
void fjern_tom(const std::string& id, const fs::path& mappe) {
  if (!var_bare_laas(id)) return;
  std::error_code ec;
  if (fs::is_empty(mappe, ec) && !ec) ::rmdir(mappe.c_str());
}

}  // namespace

Result<std::optional<std::string>> laas(std::string_view id, std::string_view hvem) {
  NIVRA_PROV(m, mappe(id));
  const bool bare_laas = bare_laasfiler(m);
  if (auto s = lag_privat_mappe(m); !s.ok()) return s.feil();
  Mappelaas serie(m);
  if (serie.opptatt()) return feil(std::string(t::laas_venter));
  if (auto eier = annen_eier(m)) return std::optional<std::string>(opptatt(*eier));
  Laaseier meg{egen_pid(), std::string(hvem), naa_ms()};
  if (auto s = skriv_laasfil(m, meg); !s.ok()) return s.feil();
  // A taker that does not serialise (an older build, a file system without flock) may
  // have renamed after us: then it owns the lock and we back off.
  if (auto eier = annen_eier(m)) return std::optional<std::string>(opptatt(*eier));
  legg_til_holdt(std::string(id));
  // Taken again by this process: what the folder held at the first take still counts.
  if (bare_laas || var_bare_laas(std::string(id))) merk_bare_laas(std::string(id), true);
  return std::optional<std::string>();
}

void slipp_mappe(const fs::path& mappe) {
  Mappelaas serie(mappe);
  if (serie.opptatt()) return;  // left for the stale rules: our pid dies with us
  auto tekst = les_fil(mappe / ".laas", 1 << 16);
  if (!tekst.ok()) return;
  auto eier = tolk_laas(*tekst);
  if (eier && eier->pid == egen_pid()) ::unlink((mappe / ".laas").c_str());
}

Status slipp(std::string_view id) {
  NIVRA_PROV(m, mappe(id));
  slipp_mappe(m);
  {
    auto& h = holdt_state();
    std::lock_guard l(h.mutex);
    std::erase(h.ider, std::string(id));
  }
  fjern_tom(std::string(id), m);
  return ok();
}

void slipp_alle() {
  std::vector<std::string> ider;
  {
    auto& h = holdt_state();
    std::lock_guard l(h.mutex);
    ider.swap(h.ider);
  }
  for (const auto& id : ider) {
    if (!gyldig_id(id)) continue;
    if (auto m = mappe(id); m.ok()) {
      slipp_mappe(*m);
      fjern_tom(id, *m);
    }
  }
}

std::vector<std::string> holdt() {
  auto& h = holdt_state();
  std::lock_guard l(h.mutex);
  return h.ider;
}

}  // namespace nivra::projects::prosjekt
