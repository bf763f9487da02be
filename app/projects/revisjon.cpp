/*
 * Writes audit events as single JSON lines, if the policy in force asks for it. skriv() fetches
 * the policy, fixes one time and one identity for the event, and lets lag_linje() filter the event
 * down to its permitted keys. The shared copy is attempted first so that its failure can be
 * recorded in the local line, which goes to the month's file; old months are pruned last. The data
 * folder, the policy source and the test overrides sit in one process-wide state behind a mutex.
 * Functions copy what they need and let go of the mutex before doing slow work or calling each
 * other, because it is not recursive.
 */
#include "projects/revisjon.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>

#include "core/filer.h"
#include "platform/indeksskjerm.h"
#include "projects/tekster.h"
#include "projects/utf8.h"

#ifndef NIVRA_RETNINGSLINJEMAPPE
// A build may define another folder; this value applies only when none is given.
#define NIVRA_RETNINGSLINJEMAPPE "/etc/nivra"
#endif

namespace nivra::projects::revisjon {

namespace t = nivra::projects::tekst;

namespace {

struct Tilstand {
  std::mutex mutex;
  // Holds the "revisjon" folder itself, not the data folder above it. Without a value, skriv()
  // makes no local copy.
  std::optional<fs::path> datamappe;
  // When empty, gjeldende() reads the policy file instead.
  Retningslinjekilde kilde;
  std::optional<std::uint64_t> klokke;
  std::optional<std::string> bruker;
  std::optional<std::string> maskin;
};
// The static is built on first use, and the language makes that initialisation safe between
// threads.
Tilstand& tilstand() {
  static Tilstand s;
  return s;
}

// A clock set by a test wins over the system clock. The inner block ends the lock before the
// system clock is read.
std::uint64_t naa_ms() {
  {
    auto& s = tilstand();
    std::lock_guard l(s.mutex);
    if (s.klokke) return *s.klokke;
  }
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch())
                .count();
  // A clock before 1970 gives a negative count, which would wrap to a huge number if cast
  // directly.
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

Result<std::optional<Revisjonsvalg>> gjeldende() {
  Retningslinjekilde k;
  {
    auto& s = tilstand();
    std::lock_guard l(s.mutex);
    // The source is copied so that it runs after the mutex is released; a source that called a
    // setter here would otherwise deadlock.
    k = s.kilde;
  }
  if (k) return k();
  return les_retningslinjefil(fs::path(NIVRA_RETNINGSLINJEMAPPE) / "retningslinjer.json");
}

// Only the keys each kind of event is known to carry reach the disk: the page decides
// what happened, but a path, a file name or a found value must never end up in a
// trail that is collected from many machines.
const std::set<std::string, std::less<>>& tillatte(std::string_view hendelse) {
  static const std::set<std::string, std::less<>> rens{"via", "kilde", "motor", "filer", "skrevet", "ikkeLevert",
                                                       "steder", "skjult", "kodeform", "grupper", "ansikter",
                                                       "bareEndrede", "gjennomgått"};
  static const std::set<std::string, std::less<>> skann{"via", "kilde", "motor", "filer", "lest", "fraBuffer", "feilet"};
  static const std::set<std::string, std::less<>> glem{"via", "kilde", "grunn"};
  static const std::set<std::string, std::less<>> tilbake{"via", "kilde", "skrevet", "steder", "områder"};
  static const std::set<std::string, std::less<>> logg{"via", "kilde", "art", "endringer", "filtype"};
  static const std::set<std::string, std::less<>> nokkel{"via", "handling", "virksomhet", "nøkkel", "rolle", "til",
                                                         "maskin"};
  static const std::set<std::string, std::less<>> annet{"via", "kilde"};
  if (hendelse == "rens" || hendelse == "prøve") return rens;
  if (hendelse == "skann") return skann;
  if (hendelse == "glem") return glem;
  if (hendelse == "tilbake") return tilbake;
  if (hendelse == "logg") return logg;
  if (hendelse == "nøkkel") return nokkel;
  // An unknown or missing kind still gets a line, but with the narrowest set of keys.
  return annet;
}

bool kildeform(const json& v) {
  if (!v.is_string()) return false;
  const auto& s = v.get_ref<const std::string&>();
  // "ukjent" has six characters and would fail the length test below, so it must be accepted
  // first.
  if (s == "ukjent") return true;
  if (s.size() < 8 || s.size() > 64) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

std::string maaned_av(std::string_view tid) { return std::string(tid.substr(0, 7)); }

// Accepts digits only, so a sign or a space gives nullopt. The callers pass at most four
// characters, which keeps the sum far inside an int.
std::optional<int> tall(std::string_view s) {
  if (s.empty()) return std::nullopt;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

std::optional<int> maanedsnummer(std::string_view tekst) {
  if (tekst.size() < 7) return std::nullopt;
  auto aar = tall(tekst.substr(0, 4));
  auto mnd = tall(tekst.substr(5, 2));
  if (!aar || !mnd) return std::nullopt;
  // Counting months from year 0 makes distances across a year's end plain subtraction: "2025-02"
  // gives 2025 * 12 + 2 = 24302, and "2024-12" gives 24300.
  return *aar * 12 + *mnd;
}

// One append-mode write per line, so lines from several processes stay whole.
Status legg_til(const fs::path& fil, std::string_view linje, unsigned modus) {
  std::string hel(linje);
  hel += '\n';
  // O_NOFOLLOW refuses a symbolic link in the file's place. The mode counts only when the file is
  // created, and the process's umask narrows it.
  int fd = ::open(fil.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, modus);
  if (fd < 0) return feil(t::fyll(t::tilfoyning_feilet, {fil.string(), os_feiltekst(errno)}));
  ssize_t n;
  // A signal that arrives before anything is written gives EINTR, and then the whole line can be
  // sent again without duplicating any part.
  do {
    n = ::write(fd, hel.data(), hel.size());
  } while (n < 0 && errno == EINTR);
  // A short write is reported as EIO. Sending the remainder in a second call could place it after
  // another process's line.
  int e = n < 0 ? errno : (static_cast<size_t>(n) != hel.size() ? EIO : 0);
  // Success is reported only once the data is flushed. The error is kept in e because close() may
  // change errno.
  if (e == 0 && ::fsync(fd) != 0) e = errno;
  ::close(fd);
  if (e != 0) return feil(t::fyll(t::tilfoyning_feilet, {fil.string(), os_feiltekst(e)}));
  return ok();
}

std::string miljo(const char* navn) {
  const char* v = std::getenv(navn);
  return v ? std::string(v) : std::string();
}

}  // namespace

void sett_retningslinjekilde(Retningslinjekilde kilde) {
  auto& s = tilstand();
  std::lock_guard l(s.mutex);
  s.kilde = std::move(kilde);
}

Result<std::optional<Revisjonsvalg>> les_retningslinjefil(const fs::path& fil) {
  struct stat st {};
  // Only a missing file means that there is no policy. Another failure, such as denied access,
  // goes on to the read below instead of passing as "no policy".
  if (::stat(fil.c_str(), &st) != 0 && errno == ENOENT) return std::optional<Revisjonsvalg>();
  auto innhold = les_fil(fil, 1 << 20);
  if (!innhold.ok()) return feil(t::fyll(t::retningslinjer_kan_ikke_leses, {fil.string(), innhold.feiltekst()}));
  if (!gyldig_utf8(*innhold))
    return feil(t::fyll(t::retningslinjer_kan_ikke_leses, {fil.string(), t::ikke_utf8}));
  // With exceptions turned off, broken JSON comes back as a discarded value, which the next test
  // turns into an error text.
  json j = json::parse(*innhold, nullptr, false);
  if (j.is_discarded() || !j.is_object())
    return feil(t::fyll(t::retningslinjer_kan_ikke_brukes, {fil.string(), "filen er ikke et JSON-objekt"}));
  Revisjonsvalg v;
  // A missing or null key keeps its default, so "{}" is a valid policy with the audit trail off. A
  // value of the wrong type is an error, not a default.
  if (auto it = j.find("revisjonslogg"); it != j.end() && !it->is_null()) {
    if (!it->is_boolean())
      return feil(t::fyll(t::retningslinjer_kan_ikke_brukes, {fil.string(), "«revisjonslogg» er ikke sann eller usann"}));
    v.revisjonslogg = it->get<bool>();
  }
  if (auto it = j.find("revisjonsmappe"); it != j.end() && !it->is_null()) {
    if (!it->is_string())
      return feil(t::fyll(t::retningslinjer_kan_ikke_brukes, {fil.string(), "«revisjonsmappe» er ikke en tekst"}));
    v.revisjonsmappe = it->get<std::string>();
  }
  return std::optional<Revisjonsvalg>(v);
}

void sett_datamappe(const fs::path& datamappe) {
  auto& s = tilstand();
  std::lock_guard l(s.mutex);
  s.datamappe = datamappe / "revisjon";
}

void sett_datamappe_om_tom(const fs::path& datamappe) {
  auto& s = tilstand();
  std::lock_guard l(s.mutex);
  // The test and the assignment share one lock, so two simultaneous callers cannot both find the
  // folder unset.
  if (!s.datamappe) s.datamappe = datamappe / "revisjon";
}

void nullstill_datamappe() {
  auto& s = tilstand();
  std::lock_guard l(s.mutex);
  s.datamappe.reset();
}

std::string filnavn(std::string_view navn) {
  std::string ut;
  for (size_t i = 0; i < navn.size();) {
    unsigned char c = static_cast<unsigned char>(navn[i]);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_') {
      ut += static_cast<char>(c);
      ++i;
      continue;
    }
    // One "_" per character, so a multi-byte letter counts once.
    size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    // "Bjørn/../x" becomes "Bj_rn_.._x": the two bytes of "ø" give one "_", each slash gives one,
    // and inner dots stay.
    ut += '_';
    i += n;
  }
  size_t a = ut.find_first_not_of('.');
  // A name of dots alone has nothing left to keep, which also rules out "." and ".." as results.
  if (a == std::string::npos) return "";
  size_t b = ut.find_last_not_of('.');
  ut = ut.substr(a, b - a + 1);
  // Everything in ut is ASCII by now, so cutting at 60 bytes cannot split a character.
  if (ut.size() > 60) ut.resize(60);
  return ut;
}

std::string brukernavn() {
  {
    auto& s = tilstand();
    std::lock_guard l(s.mutex);
    if (s.bruker) return *s.bruker;
  }
  for (const char* navn : {"USER", "USERNAME", "LOGNAME"}) {
    const char* v = std::getenv(navn);
    // A value that is not valid UTF-8 is passed over and the next variable is tried.
    if (v && gyldig_utf8(v)) return v;
  }
  return "ukjent";
}

std::string maskinnavn() {
  {
    auto& s = tilstand();
    std::lock_guard l(s.mutex);
    if (s.maskin) return *s.maskin;
  }
  // The buffer is zeroed and one byte longer than the size passed on, so the name ends in a zero
  // even if it is cut off.
  char buf[257] = {};
  if (::gethostname(buf, 256) == 0) {
    std::string navn(buf, ::strnlen(buf, 256));
    if (!navn.empty()) {
      if (gyldig_utf8(navn)) return navn;
      // Invalid bytes become U+FFFD, as the JSON writer's replacement does.
      return json::parse(json(navn).dump(-1, ' ', false, json::error_handler_t::replace)).get<std::string>();
    }
  }
  for (const char* navn : {"COMPUTERNAME", "HOSTNAME"}) {
    std::string v = miljo(navn);
    if (!v.empty()) return v;
  }
  return "ukjent";
}

json bruker_info(std::optional<std::string> fullt_navn) {
  std::string bruker = brukernavn();
  // An empty full name counts as unknown, so the account name takes its place.
  std::string navn = fullt_navn && !fullt_navn->empty() ? *fullt_navn : bruker;
  return json{{"navn", navn}, {"bruker", bruker}, {"maskin", maskinnavn()}};
}

std::string tidstekst(std::uint64_t ms) {
  // 1739524087006 splits into 1739524087 whole seconds and 6 milliseconds, which are printed as
  // ".006".
  std::time_t sek = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  ::gmtime_r(&sek, &tm);
  // Seven ints of at most 11 characters, seven separators and the final zero need 85 bytes, so
  // even extreme years fit.
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
  return buf;
}

std::string lag_linje(const json& hendelse, std::uint64_t ms, const std::string& bruker, const std::string& maskin,
                      const std::optional<std::string>& felles_feil) {
  // nlohmann's object keeps its keys in std::string order, which is byte order.
  json linje = json::object();
  linje["format"] = 1;
  linje["tid"] = tidstekst(ms);
  const json* art = hendelse.contains("hendelse") ? &hendelse["hendelse"] : nullptr;
  std::string artnavn = art && art->is_string() ? art->get<std::string>() : "";
  // The kind picks the key list. Keys outside it are dropped without an error, so a new event
  // field must be added to tillatte() before it can reach the disk.
  const auto& lov = tillatte(artnavn);
  for (const auto& [k, v] : hendelse.items()) {
    if (k == "hendelse" || lov.contains(k)) linje[k] = v;
  }
  if (linje.contains("kilde") && !kildeform(linje["kilde"])) linje["kilde"] = "ukjent";
  // The writer's own values are set after the copying, so they replace anything the event sent.
  // This matters for "nøkkel" events, whose list permits "maskin".
  linje["bruker"] = bruker;
  linje["maskin"] = maskin;
  linje["nivra"] = std::string(nivra_versjon);
  if (felles_feil) linje["fellesFeil"] = *felles_feil;
  // Line breaks inside strings are escaped, which keeps one event on one line. Non-ASCII letters
  // stay as UTF-8, and invalid bytes are replaced instead of raising an exception.
  return linje.dump(-1, ' ', false, json::error_handler_t::replace);
}

Result<bool> skriv(const json& hendelse) {
  NIVRA_PROV(valg, gjeldende());
  if (!valg || !valg->revisjonslogg) return false;
  // The time is read once, so the month's file name and the "tid" in both copies agree even when
  // the call crosses midnight at a month's end.
  std::uint64_t ms = naa_ms();
  std::string maaned = maaned_av(tidstekst(ms));
  std::string bruker = brukernavn();
  std::string maskin = maskinnavn();
  std::optional<fs::path> lokal;
  {
    auto& s = tilstand();
    std::lock_guard l(s.mutex);
    lokal = s.datamappe;
  }
  std::optional<std::string> felles_feil;
  if (valg->revisjonsmappe) {
    fs::path felles(*valg->revisjonsmappe);
    std::error_code ec;
    // The error_code form turns a failed lookup into "not a folder" instead of an exception. The
    // shared folder is not created here.
    if (!fs::is_directory(felles, ec)) {
      felles_feil = t::fyll(t::felles_finnes_ikke, {felles.string()});
    } else {
      // The organisation's folder decides who may read what lands there.
      auto s = legg_til(felles / (filnavn(maskin) + "-" + filnavn(bruker) + ".jsonl"),
                        lag_linje(hendelse, ms, bruker, maskin, std::nullopt), 0666);
      // A failed shared copy does not stop the event; its text follows along into the local line
      // as "fellesFeil".
      if (!s.ok()) felles_feil = s.feiltekst();
    }
  }
  if (!lokal) return true;
  if (auto s = lag_privat_mappe(*lokal); !s.ok()) return s.feil();
  plattform::skjerm_mot_indeksering(*lokal);
  // Unlike the shared copy, a local line that cannot be written fails the whole call.
  if (auto s = legg_til(*lokal / (maaned + ".jsonl"), lag_linje(hendelse, ms, bruker, maskin, felles_feil), 0600);
      !s.ok())
    return s.feil();
  rydd(*lokal, maaned);
  return true;
}

void rydd(const fs::path& mappe, std::string_view maaned) {
  auto naa = maanedsnummer(maaned);
  if (!naa) return;
  // For "2025-02" the limit is 24302 - 13 = 24289, which is "2024-01". That month stays, and
  // "2023-12" (24288) goes.
  int grense = *naa - 13;
  std::error_code ec;
  fs::directory_iterator it(mappe, ec);
  if (ec) return;
  for (auto slutt = fs::directory_iterator(); it != slutt; it.increment(ec)) {
    if (ec) return;
    std::string navn = it->path().filename().string();
    // "YYYY-MM.jsonl" has 13 characters. A name such as "notater.jsonl" has the same length, but
    // its first four characters are not digits, so maanedsnummer() rejects it.
    if (navn.size() != 13 || !navn.ends_with(".jsonl")) continue;
    auto m = maanedsnummer(navn);
    // The result is ignored: a file that cannot be removed stays, and the event already written
    // still counts as handled.
    if (m && *m < grense) ::unlink(it->path().c_str());
  }
}

void sett_klokke_for_test(std::optional<std::uint64_t> ms) {
  auto& s = tilstand();
  std::lock_guard l(s.mutex);
  s.klokke = ms;
}

void sett_navn_for_test(std::optional<std::string> bruker, std::optional<std::string> maskin) {
  auto& s = tilstand();
  std::lock_guard l(s.mutex);
  s.bruker = std::move(bruker);
  s.maskin = std::move(maskin);
}

}  // namespace nivra::projects::revisjon
