#include "copies/vern.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "copies/kopimerke.h"
#include "copies/modus.h"
#include "copies/tekster.h"
#include "copies/utf8.h"
#include "core/filer.h"

namespace nivra::copies::vern {

namespace {

// Folders the page may write into; a folder stays listed until the process ends,
// also a released work folder after it is gone.
std::mutex SKRIVBARE_LAAS;
std::vector<fs::path> SKRIVBARE;
// Export folders with their copy marks. Held from the search for a mark until the
// mark is written, so two writes never lose each other's digest; never taken while
// SKRIVBARE_LAAS is held.
std::mutex MERKER_LAAS;
std::vector<std::pair<fs::path, Kopimerke>> MERKER;
// Unfinished export folders and the name each was made for, for `fullfor_eksportmappe`;
// under MERKER_LAAS.
std::vector<std::pair<fs::path, std::string>> UFERDIGE;
// The copies written into each unfinished folder and not yet synced to disk: they are synced
// together when the folder is finished, before it gets its name. Under MERKER_LAAS.
std::vector<std::pair<fs::path, std::vector<fs::path>>> USYNKET;
// Work folders not yet released.
std::mutex ARBEID_LAAS;
std::vector<fs::path> ARBEID;
// Work folders hold restored personal data: whatever the page did not release is
// removed when the process ends normally, so it does not outlive the run.
struct Opprydding {
  ~Opprydding() {
    std::lock_guard l(ARBEID_LAAS);
    std::error_code ec;
    for (const auto& m : ARBEID) fs::remove_all(m, ec);
    ARBEID.clear();
  }
} OPPRYDDING;

std::mutex OPPSETT_LAAS;
Utmappekilde UTMAPPE;
std::optional<fs::path> DATAMAPPE;

// The name shown in texts: the last part, as UTF-8.
std::string vist_navn(const fs::path& p) { return utf8_erstatt(p.filename().string()); }

// Absolute, with "." and ".." worked out and no separator at the end, so that two
// spellings of one folder compare equal part by part.
fs::path normal(const fs::path& p) {
  std::error_code ec;
  fs::path a = p.is_absolute() ? p : fs::absolute(p, ec);
  if (ec) a = p;
  a = a.lexically_normal();
  if (!a.has_filename() && a != a.root_path()) a = a.parent_path();
  return a;
}

bool finnes(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0;
}

int skriv_alt(int fd, std::string_view data, bool synk) {
  const char* d = data.data();
  size_t igjen = data.size();
  while (igjen > 0) {
    ssize_t n = ::write(fd, d, igjen);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    d += n;
    igjen -= static_cast<size_t>(n);
  }
  if (!synk) return 0;
  return ::fsync(fd) == 0 ? 0 : errno;
}

// A hidden temporary file beside `mal`, written whole and synced (unless the caller syncs
// it later). The name is unpredictable, so nothing planted in the folder can be followed.
struct Midlertidig {
  fs::path sti;
  int feil = 0;
};
Midlertidig skriv_midlertidig(const fs::path& mappe, std::string_view data, unsigned modus, bool synk = true) {
  std::string mal = (mappe / ".nivra-ny-XXXXXX").string();
  int fd = ::mkstemp(mal.data());
  if (fd < 0) return {{}, errno};
  ::fchmod(fd, modus);
  int e = skriv_alt(fd, data, synk);
  if (::close(fd) != 0 && e == 0) e = errno;
  if (e != 0) {
    ::unlink(mal.c_str());
    return {{}, e};
  }
  return {fs::path(mal), 0};
}

// Moves a finished temporary file to `mal` only when nothing is there. A hard link
// is the usual way; file systems without links (FAT on memory sticks) get the
// no-replace rename instead. Answers 0 or the errno; the temporary file is gone
// afterwards only when the move succeeded by rename.
int flytt_inn_ny(const fs::path& tmp, const fs::path& mal, bool& tmp_brukt) {
  tmp_brukt = false;
  if (::link(tmp.c_str(), mal.c_str()) == 0) return 0;
  int e = errno;
  if (e != EPERM && e != EOPNOTSUPP && e != ENOSYS && e != EMLINK) return e;
  if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, mal.c_str(), RENAME_NOREPLACE) == 0) {
    tmp_brukt = true;
    return 0;
  }
  return errno == EINVAL || errno == ENOSYS ? e : errno;
}

// Creates `mal` whole or not at all, never replacing anything: a failed write
// leaves no partial file behind.
int lag_ny_fil(const fs::path& mal, std::string_view data, unsigned modus, bool synk = true) {
  auto tmp = skriv_midlertidig(mal.parent_path(), data, modus, synk);
  if (tmp.feil) return tmp.feil;
  bool brukt = false;
  int e = flytt_inn_ny(tmp.sti, mal, brukt);
  if (!brukt) ::unlink(tmp.sti.c_str());
  return e;
}

Status skriv_ny_i_mappe(const fs::path& sti, std::string_view data, unsigned modus, bool synk = true) {
  if (finnes(sti)) return feil(tekst::fyll(tekst::finnes_alt, vist_navn(sti)));
  int e = lag_ny_fil(sti, data, modus, synk);
  if (e == EEXIST) return feil(tekst::fyll(tekst::finnes_alt, vist_navn(sti)));
  if (e != 0) return feil(tekst::fyll(tekst::kunne_ikke_skrive, vist_navn(sti), os_feiltekst(e)));
  return ok();
}

void skriv_merke(const fs::path& mappe, const Kopimerke& m) {
  // A failed mark write is retried by the next successful write into the folder.
  (void)skriv_atomisk(mappe / MERKEFIL, skriv_kopimerke(m), 0600);
}

fs::path datamappe_na() {
  std::lock_guard l(OPPSETT_LAAS);
  return DATAMAPPE ? *DATAMAPPE : datamappe();
}

// Where the export folder of `kilde` goes: the job's output folder in a command-line
// run that names one, else beside the source. The flag says which.
std::pair<fs::path, bool> forelder_for(const std::string& kilde) {
  if (auto ut = jobbens_utmappe()) return {normal(*ut), false};
  fs::path r = normal(kilde);
  return {r.has_relative_path() ? r.parent_path() : r, true};
}

// A folder inside a registered one must be reached without a symbolic link, or a
// link planted in an export folder could carry a write anywhere.
bool uten_lenker(const fs::path& sti, const fs::path& mappe) {
  fs::path del = mappe;
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(del, ec))) return false;
  auto rel = sti.lexically_relative(mappe);
  auto slutt = std::prev(rel.end());
  for (auto it = rel.begin(); it != slutt; ++it) {
    del /= *it;
    auto st = fs::symlink_status(del, ec);
    if (ec || st.type() == fs::file_type::not_found) break;
    if (fs::is_symlink(st)) return false;
  }
  return true;
}

void registrer(const fs::path& mappe) {
  std::lock_guard l(SKRIVBARE_LAAS);
  SKRIVBARE.push_back(mappe);
}

std::optional<fs::path> registrert_mappe_for(const fs::path& sti) {
  std::lock_guard l(SKRIVBARE_LAAS);
  for (const auto& m : SKRIVBARE)
    if (innenfor(sti, m)) return m;
  return std::nullopt;
}

Result<fs::path> ny_mappe(const fs::path& forelder, const std::string& navn, bool med_avslag) {
  for (int n = 1; n <= 999; ++n) {
    fs::path forsok = forelder / (n == 1 ? navn : navn + " " + std::to_string(n));
    if (::mkdir(forsok.c_str(), 0777) == 0) return forsok;
    int e = errno;
    if (e == EEXIST) continue;
    if (med_avslag && (e == EACCES || e == EPERM || e == EROFS)) return feil(std::string(tekst::ikke_lov_ved_siden));
    return feil(tekst::fyll(tekst::kunne_ikke_lage, utf8_erstatt(forsok.string()), os_feiltekst(e)));
  }
  return feil(tekst::fyll(tekst::ikke_ledig_navn, navn));
}

bool ascii_alnum(const std::string& s) {
  for (unsigned char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return !s.empty();
}

// A name from the page is one path component or nothing.
bool ett_ledd(const std::string& s) {
  return !s.empty() && s != "." && s != ".." && s.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

}  // namespace

bool innenfor(const fs::path& sti, const fs::path& mappe) {
  if (!sti.is_absolute()) return false;
  for (const auto& del : sti)
    if (del == "." || del == ".." || del.empty()) return false;
  auto s = sti.begin();
  for (const auto& del : mappe) {
    if (del.empty()) continue;
    if (s == sti.end() || *s != del) return false;
    ++s;
  }
  return s != sti.end();
}

void sett_utmappekilde(Utmappekilde kilde) {
  std::lock_guard l(OPPSETT_LAAS);
  UTMAPPE = std::move(kilde);
}

std::optional<fs::path> jobbens_utmappe() {
  Utmappekilde k;
  {
    std::lock_guard l(OPPSETT_LAAS);
    k = UTMAPPE;
  }
  std::optional<fs::path> ut;
  if (k) ut = k();
  if (ut && ut->empty()) return std::nullopt;
  return ut;
}

void sett_datamappe(std::optional<fs::path> mappe) {
  std::lock_guard l(OPPSETT_LAAS);
  DATAMAPPE = std::move(mappe);
}

void glem_alt_for_test() {
  {
    std::lock_guard l(SKRIVBARE_LAAS);
    SKRIVBARE.clear();
  }
  {
    std::lock_guard l(MERKER_LAAS);
    MERKER.clear();
    UFERDIGE.clear();
    USYNKET.clear();
  }
  std::lock_guard l(ARBEID_LAAS);
  ARBEID.clear();
}

namespace {

// "{name}-{suffix}" of the export folder of `root`, as the page asked for it where it may.
std::string mappenavn_for(const std::string& root, const std::optional<std::string>& suffix,
                          const std::optional<std::string>& navn) {
  std::string hale = suffix && ascii_alnum(*suffix) ? *suffix : "klar";
  std::string grunn;
  if (navn && ett_ledd(*navn)) {
    grunn = *navn;
  } else {
    fs::path r = normal(root);
    grunn = r.has_relative_path() ? utf8_erstatt(r.filename().string()) : "mappe";
  }
  return grunn + "-" + hale;
}

// What the name of an unfinished folder says after its final name.
constexpr std::string_view IKKE_FERDIG = " (ikke ferdig";

// "{base}" or "{base} {n}", then " (ikke ferdig)" or " (ikke ferdig {m})".
bool er_uferdig_navn(const std::string& navn, const std::string& grunn) {
  if (!navn.starts_with(grunn) || !navn.ends_with(")")) return false;
  auto p = navn.find(IKKE_FERDIG, grunn.size());
  if (p == std::string::npos) return false;
  auto siffer = [](std::string_view v) { return !v.empty() && v.find_first_not_of("0123456789") == std::string_view::npos; };
  std::string_view mellom = std::string_view(navn).substr(grunn.size(), p - grunn.size());
  if (!mellom.empty() && !(mellom.front() == ' ' && siffer(mellom.substr(1)))) return false;
  std::string_view hale = std::string_view(navn).substr(p + IKKE_FERDIG.size());
  hale.remove_suffix(1);
  return hale.empty() || (hale.front() == ' ' && siffer(hale.substr(1)));
}

}  // namespace

Result<fs::path> lag_eksportmappe(const std::string& root, const std::optional<std::string>& suffix,
                                  const std::optional<std::string>& navn) {
  auto [forelder, ved_siden] = forelder_for(root);
  NIVRA_PROV(mappe, ny_mappe(forelder, mappenavn_for(root, suffix, navn), ved_siden));
  registrer(mappe);
  {
    std::lock_guard l(MERKER_LAAS);
    MERKER.emplace_back(mappe, Kopimerke{});
  }
  return mappe;
}

bool er_uferdig(const fs::path& mappe) {
  auto tekst = les_fil(mappe / MERKEFIL, 64u << 20);
  if (!tekst.ok()) return false;
  auto merke = les_kopimerke(*tekst);
  return merke && merke->uferdig;
}

Result<UferdigMappe> lag_uferdig_eksportmappe(const std::string& root, const std::optional<std::string>& suffix,
                                             const std::optional<std::string>& navn) {
  auto [forelder, ved_siden] = forelder_for(root);
  const std::string grunn = mappenavn_for(root, suffix, navn);
  UferdigMappe ut;
  std::error_code ec;
  for (fs::directory_iterator it(forelder, ec), slutt; !ec && it != slutt; it.increment(ec)) {
    std::string n = it->path().filename().string();
    if (er_uferdig_navn(n, grunn) && fs::is_directory(it->symlink_status(ec))) ut.uferdige.push_back(utf8_erstatt(n));
  }
  std::sort(ut.uferdige.begin(), ut.uferdige.end());
  for (int n = 1; n <= 999; ++n) {
    std::string ferdig = n == 1 ? grunn : grunn + " " + std::to_string(n);
    if (finnes(forelder / ferdig)) continue;
    for (int m = 1; m <= 999; ++m) {
      fs::path forsok = forelder / (ferdig + std::string(IKKE_FERDIG) + (m == 1 ? "" : " " + std::to_string(m)) + ")");
      if (::mkdir(forsok.c_str(), 0777) != 0) {
        int e = errno;
        if (e == EEXIST) continue;
        if (ved_siden && (e == EACCES || e == EPERM || e == EROFS)) return feil(std::string(tekst::ikke_lov_ved_siden));
        return feil(tekst::fyll(tekst::kunne_ikke_lage, utf8_erstatt(forsok.string()), os_feiltekst(e)));
      }
      registrer(forsok);
      Kopimerke merke;
      merke.uferdig = true;
      {
        std::lock_guard l(MERKER_LAAS);
        // Written at once, so even an empty folder left behind says what it is.
        skriv_merke(forsok, merke);
        MERKER.emplace_back(forsok, merke);
        UFERDIGE.emplace_back(forsok, grunn);
      }
      ut.sti = forsok;
      ut.ferdig_navn = utf8_erstatt(ferdig);
      return ut;
    }
  }
  return feil(tekst::fyll(tekst::ikke_ledig_navn, grunn));
}

namespace {

// Syncs the copies of a folder about to be finished, and the folders they were linked into,
// several at a time: one sync after every copy cost a run of letters most of its time, and
// syncs that run side by side share the file system's commits. Answers 0 or the first errno.
int synk_alle(const std::vector<fs::path>& filer) {
  std::set<fs::path> mapper;
  for (const auto& f : filer) mapper.insert(f.parent_path());
  std::vector<fs::path> alle(filer);
  alle.insert(alle.end(), mapper.begin(), mapper.end());
  std::atomic<std::size_t> neste{0};
  std::atomic<int> feilkode{0};
  auto arbeid = [&] {
    for (std::size_t i = neste++; i < alle.size(); i = neste++) {
      const bool mappe = i >= filer.size();
      int fd = ::open(alle[i].c_str(), (mappe ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC | O_NOFOLLOW);
      int e = fd < 0 ? errno : (::fsync(fd) == 0 ? 0 : errno);
      if (fd >= 0) ::close(fd);
      int ingen = 0;
      if (e != 0) feilkode.compare_exchange_strong(ingen, e);
    }
  };
  const std::size_t antall = std::min<std::size_t>(8, alle.size());
  std::vector<std::thread> traader;
  for (std::size_t i = 1; i < antall; ++i) traader.emplace_back(arbeid);
  arbeid();
  for (auto& t : traader) t.join();
  return feilkode.load();
}

}  // namespace

Result<fs::path> fullfor_eksportmappe(const std::string& sti) {
  fs::path mappe = normal(sti);
  std::lock_guard l(MERKER_LAAS);
  auto u = std::find_if(UFERDIGE.begin(), UFERDIGE.end(), [&](const auto& p) { return p.first == mappe; });
  auto par = std::find_if(MERKER.begin(), MERKER.end(), [&](const auto& p) { return p.first == mappe; });
  if (u == UFERDIGE.end() || par == MERKER.end()) return feil(std::string(tekst::ikke_kopimappe));
  const std::string grunn = u->second;
  // Every copy on disk before the mark says the folder is whole.
  auto usynket = std::find_if(USYNKET.begin(), USYNKET.end(), [&](const auto& p) { return p.first == mappe; });
  if (usynket != USYNKET.end()) {
    if (int e = synk_alle(usynket->second); e != 0)
      return feil(tekst::fyll(tekst::kunne_ikke_skrive, utf8_erstatt(mappe.filename().string()), os_feiltekst(e)));
    USYNKET.erase(usynket);
  }
  // The mark first: a folder stopped between the two steps still has the unfinished name.
  Kopimerke merke = par->second;
  merke.uferdig = false;
  if (auto s = skriv_atomisk(mappe / MERKEFIL, skriv_kopimerke(merke), 0600); !s.ok())
    return feil(tekst::fyll(tekst::kunne_ikke_skrive, std::string(MERKEFIL), s.feiltekst()));
  std::string navn = mappe.filename().string();
  std::string planlagt = navn.substr(0, navn.find(IKKE_FERDIG, grunn.size()));
  fs::path forelder = mappe.parent_path();
  std::vector<std::string> navn_i_orden{planlagt};
  for (int n = 1; n <= 999; ++n) {
    std::string kandidat = n == 1 ? grunn : grunn + " " + std::to_string(n);
    if (kandidat != planlagt) navn_i_orden.push_back(std::move(kandidat));
  }
  for (const auto& kandidat : navn_i_orden) {
    fs::path mal = forelder / kandidat;
    int r = ::renameat2(AT_FDCWD, mappe.c_str(), AT_FDCWD, mal.c_str(), RENAME_NOREPLACE);
    if (r != 0 && (errno == EINVAL || errno == ENOSYS)) {
      // File systems without the no-replace rename: look first, then move.
      if (finnes(mal)) continue;
      r = ::rename(mappe.c_str(), mal.c_str());
    }
    if (r != 0) {
      int e = errno;
      if (e == EEXIST || e == ENOTEMPTY) continue;
      return feil(tekst::fyll(tekst::kunne_ikke_bytte, utf8_erstatt(navn), os_feiltekst(e)));
    }
    par->first = mal;
    par->second = merke;
    UFERDIGE.erase(u);
    {
      std::lock_guard s(SKRIVBARE_LAAS);
      std::replace(SKRIVBARE.begin(), SKRIVBARE.end(), mappe, mal);
    }
    return mal;
  }
  return feil(tekst::fyll(tekst::ikke_ledig_navn, grunn));
}

Status forkast_eksportmappe(const std::string& sti) {
  fs::path mappe = normal(sti);
  std::lock_guard l(MERKER_LAAS);
  auto u = std::find_if(UFERDIGE.begin(), UFERDIGE.end(), [&](const auto& p) { return p.first == mappe; });
  if (u == UFERDIGE.end()) return feil(std::string(tekst::ikke_kopimappe));
  UFERDIGE.erase(u);
  std::erase_if(MERKER, [&](const auto& p) { return p.first == mappe; });
  std::erase_if(USYNKET, [&](const auto& p) { return p.first == mappe; });
  {
    std::lock_guard s(SKRIVBARE_LAAS);
    std::erase(SKRIVBARE, mappe);
  }
  std::error_code ec;
  fs::remove_all(mappe, ec);
  return ok();
}

Result<fs::path> gjenbruk_eksportmappe(const std::string& sti, const std::string& kilde, const std::string& prosjekt) {
  fs::path mappe = normal(sti);
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(mappe, ec))) return feil(std::string(tekst::mappe_borte));
  auto [forelder, ved_siden] = forelder_for(kilde);
  (void)ved_siden;
  if (mappe.parent_path() != forelder || mappe == normal(kilde)) return feil(std::string(tekst::mappe_annet_sted));
  auto tekst_r = les_fil(mappe / MERKEFIL, 64u << 20);
  std::optional<Kopimerke> merke;
  if (tekst_r.ok()) merke = les_kopimerke(*tekst_r);
  if (!merke) return feil(std::string(tekst::mappe_uten_merke));
  if (merke->uferdig) return feil(std::string(tekst::mappe_uferdig));
  if (merke->prosjekt != prosjekt) return feil(std::string(tekst::annet_prosjekt));
  registrer(mappe);
  {
    std::lock_guard l(MERKER_LAAS);
    std::erase_if(MERKER, [&](const auto& par) { return par.first == mappe; });
    MERKER.emplace_back(mappe, std::move(*merke));
  }
  return mappe;
}

Status merk_kopimappe(const std::string& sti, const std::string& prosjekt) {
  fs::path mappe = normal(sti);
  std::lock_guard l(MERKER_LAAS);
  for (auto& [m, merke] : MERKER) {
    if (m != mappe) continue;
    merke.prosjekt = prosjekt;
    skriv_merke(m, merke);
    return ok();
  }
  return feil(std::string(tekst::ikke_kopimappe));
}

namespace {

// The one road of every write of the page, and of the look ahead before one (`bare_sjekk`):
// the same refusals in the same order, so a link made for a path meets what its write will
// meet. The look ahead makes nothing on disk.
Status skriv_eller_sjekk(const std::string& sti_tekst, std::string_view data, bool bare_sjekk) {
  fs::path sti(sti_tekst);
  auto mappe = registrert_mappe_for(sti);
  if (!mappe) {
    fs::path ror = normal(datamappe_na()) / "ror";
    if (!innenfor(sti, ror) || !uten_lenker(sti, ror)) return feil(tekst::fyll(tekst::utenfor, sti_tekst));
    if (bare_sjekk) return ok();
    // The page's own store folder: Nivra's private files, replaced in one step.
    if (auto s = lag_privat_mappe(sti.parent_path()); !s.ok()) return s;
    if (auto s = skriv_atomisk(sti, data, 0600); !s.ok())
      return feil(tekst::fyll(tekst::kunne_ikke_skrive, sti_tekst, s.feiltekst()));
    return ok();
  }
  if (!uten_lenker(sti, *mappe)) return feil(tekst::fyll(tekst::utenfor, sti_tekst));

  if (!bare_sjekk) {
    std::error_code ec;
    fs::create_directories(sti.parent_path(), ec);
    if (ec) return feil(os_feiltekst(ec));
  }

  std::lock_guard l(MERKER_LAAS);
  auto par = std::find_if(MERKER.begin(), MERKER.end(), [&](const auto& p) { return innenfor(sti, p.first); });
  if (par == MERKER.end()) {
    // A work folder: private, and what is in it is never replaced.
    if (bare_sjekk) return finnes(sti) ? feil(tekst::fyll(tekst::finnes_alt, vist_navn(sti))) : ok();
    return skriv_ny_i_mappe(sti, data, 0600);
  }
  auto& [eksport, merke] = *par;
  std::string rel = sti.lexically_relative(eksport).generic_string();
  for (auto& c : rel)
    if (c == '\\') c = '/';
  if (rel == MERKEFIL) return feil(std::string(tekst::eget_navn));

  // A copy into an unfinished folder is synced with the others when the folder is finished.
  const bool senere = merke.uferdig;
  if (!finnes(sti)) {
    if (bare_sjekk) return ok();
    if (auto s = skriv_ny_i_mappe(sti, data, brukermodus(), !senere); !s.ok()) return s;
  } else {
    auto gammel = les_fil(sti);
    if (!gammel.ok()) return feil(tekst::fyll(tekst::kunne_ikke_lese, vist_navn(sti), gammel.feiltekst()));
    auto kjent = merke.filer.find(rel);
    if (kjent == merke.filer.end() || kjent->second != sha256_hex(*gammel))
      return feil(tekst::fyll(tekst::endret_etter, vist_navn(sti)));
    if (bare_sjekk) return ok();
    // Unchanged since Nivra wrote it: replaced in one step, keeping its permissions.
    struct stat st {};
    unsigned modus = ::stat(sti.c_str(), &st) == 0 ? (st.st_mode & 07777) : brukermodus();
    auto tmp = skriv_midlertidig(sti.parent_path(), data, modus, !senere);
    if (tmp.feil) return feil(tekst::fyll(tekst::kunne_ikke_skrive, vist_navn(sti), os_feiltekst(tmp.feil)));
    if (::rename(tmp.sti.c_str(), sti.c_str()) != 0) {
      int e = errno;
      ::unlink(tmp.sti.c_str());
      return feil(tekst::fyll(tekst::kunne_ikke_bytte, vist_navn(sti), os_feiltekst(e)));
    }
  }
  merke.filer[rel] = sha256_hex(data);
  // An unfinished folder's mark is written whole once, when the folder is finished: until
  // then nothing reads its list (such a folder is never taken into use again), and writing
  // the growing list after every copy cost a run of n copies n² bytes and two syncs a copy.
  if (!senere) {
    skriv_merke(eksport, merke);
  } else {
    auto u = std::find_if(USYNKET.begin(), USYNKET.end(), [&](const auto& p) { return p.first == eksport; });
    if (u == USYNKET.end()) u = USYNKET.insert(USYNKET.end(), {eksport, {}});
    u->second.push_back(sti);
  }
  return ok();
}

}  // namespace

Status skriv(const std::string& sti, std::string_view data) { return skriv_eller_sjekk(sti, data, false); }

Status kan_skrive(const std::string& sti) { return skriv_eller_sjekk(sti, {}, true); }

Result<fs::path> legg_ved_siden(const std::string& kopi_tekst, const std::string& original_tekst,
                                const std::optional<std::string>& merke_inn,
                                const std::optional<std::string>& stamme_inn) {
  std::string merke = "Nivra";
  if (merke_inn && *merke_inn != "Nivra") {
    if (*merke_inn != "tilbakeført") return feil(tekst::fyll(tekst::ukjent_merke, *merke_inn));
    merke = *merke_inn;
  }
  std::optional<std::string> stamme;
  if (stamme_inn) {
    auto a = stamme_inn->find_first_not_of(" \t\r\n\v\f");
    auto b = stamme_inn->find_last_not_of(" \t\r\n\v\f");
    if (a != std::string::npos) {
      std::string s = stamme_inn->substr(a, b - a + 1);
      if (!ett_ledd(s)) return feil(std::string(tekst::navn_er_sti));
      stamme = s;
    }
  }
  fs::path kopi(kopi_tekst);
  if (!registrert_mappe_for(kopi) || !uten_lenker(kopi, *registrert_mappe_for(kopi)))
    return feil(std::string(tekst::kopi_utenfor));
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(kopi, ec))) return feil(tekst::fyll(tekst::finner_ikke, kopi_tekst));
  fs::path original = normal(original_tekst);
  if (!fs::is_regular_file(original, ec)) return feil(tekst::fyll(tekst::finner_ikke, original_tekst));
  if (!original.has_relative_path()) return feil(std::string(tekst::ikke_i_mappe));
  fs::path mappe = original.parent_path();

  std::string stem = stamme ? *stamme : utf8_erstatt(original.stem().string());
  if (stem.empty()) stem = "dokument";
  std::string ext = utf8_erstatt(original.extension().string());

  NIVRA_PROV(innhold, les_fil(kopi));
  // The copy stays as private as the document it stands beside.
  struct stat st {};
  unsigned modus = ::stat(original.c_str(), &st) == 0 ? (st.st_mode & 0666) : brukermodus();
  auto navn = [&](int n) {
    return mappe / (stem + " (" + merke + (n == 1 ? "" : " " + std::to_string(n)) + ")" + ext);
  };
  auto tmp = skriv_midlertidig(mappe, innhold, modus);
  if (tmp.feil)
    return feil(tekst::fyll(tekst::kunne_ikke_skrive, utf8_erstatt(navn(1).string()), os_feiltekst(tmp.feil)));
  for (int n = 1; n <= 999; ++n) {
    bool brukt = false;
    int e = flytt_inn_ny(tmp.sti, navn(n), brukt);
    if (e == EEXIST) continue;
    if (!brukt) ::unlink(tmp.sti.c_str());
    if (e != 0) return feil(tekst::fyll(tekst::kunne_ikke_legge, os_feiltekst(e)));
    ::unlink(kopi.c_str());
    return navn(n);
  }
  ::unlink(tmp.sti.c_str());
  return feil(std::string(tekst::ikke_ledig_ved_siden));
}

Result<fs::path> lag_arbeidsmappe() {
  std::lock_guard l(ARBEID_LAAS);
  // Reversal writes restored personal data here: always a new folder only this user
  // can open, under a name nobody can guess beforehand.
  auto m = lag_midlertidig_mappe(kjoremappe(), "nivra-arbeid-");
  if (!m.ok()) return feil(tekst::fyll(tekst::ingen_arbeidsmappe, m.feiltekst()));
  fs::path mappe = normal(*m);
  registrer(mappe);
  ARBEID.push_back(mappe);
  return mappe;
}

Status slipp_arbeidsmappe(const std::string& sti) {
  fs::path mappe = normal(sti);
  std::lock_guard l(ARBEID_LAAS);
  auto it = std::find(ARBEID.begin(), ARBEID.end(), mappe);
  if (it == ARBEID.end()) return feil(std::string(tekst::ikke_arbeidsmappe));
  ARBEID.erase(it);
  {
    // Unlisted too: a late write would otherwise make the folder again, under a name
    // that is known by now and with ordinary permissions.
    std::lock_guard s(SKRIVBARE_LAAS);
    std::erase(SKRIVBARE, mappe);
  }
  std::error_code ec;
  fs::remove_all(mappe, ec);
  return ok();
}

}  // namespace nivra::copies::vern
