#include "integration/kjoring.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/filer.h"
#include "core/stegtid.h"
#include "core/tilfeldig.h"
#include "integration/finder.h"
#include "integration/kommandolinje.h"
#include "integration/tekster.h"
#include "integration/utf8.h"
#include "organisation/retningslinjer.h"
#include "platform/vaken.h"
#include "platform/varsling.h"
#include "projects/prosjekt.h"

namespace nivra::integration {

namespace fs = std::filesystem;
using ojson = nlohmann::ordered_json;

namespace {

std::atomic<bool> HENTET{false};
std::atomic<void (*)()> RYDDING{nullptr};
// Answer lines never interleave: a watch line and the watchdog's answer take turns.
std::mutex UT;

std::atomic<unsigned> LESINGER{0};
std::mutex AKTIV_LAAS;
std::unique_ptr<plattform::Vakenhold> AKTIV;

// Where the answer lines go: standard output, or the copy of it a run keeps to itself
// (`egen_svarkanal`).
std::atomic<FILE*> SVARUT{nullptr};
FILE* svarut() {
  FILE* f = SVARUT.load();
  return f ? f : stdout;
}

std::string json_tekst(const ojson& j) { return j.dump(-1, ' ', false, ojson::error_handler_t::replace); }

void til_stderr(std::string_view s) {
  std::fwrite(s.data(), 1, s.size(), stderr);
  std::fflush(stderr);
}

// Nothing may run after the answer: no static destructors while engine threads still work.
[[noreturn]] void slutt(int kode) {
  std::fflush(svarut());
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(kode);
}

void vakthund(std::uint64_t frist) {
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    auto e = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    auto dom = vaktdom(static_cast<std::uint64_t>(e), HENTET.load(), frist);
    if (!dom) continue;
    if (dom->slipp_laaser) projects::prosjekt::slipp_alle();
    avslutt(dom->kode, dom->melding);
  }
}

// A run ended by a signal (Ctrl-C, a kill, its terminal closed) releases its project locks
// first: the handler only tells the pipe, a thread of its own does the releasing, then the
// signal ends the process as it would have.
int AVBRUDD[2] = {-1, -1};
pid_t AVBRUDD_EIER = 0;

void ved_avbrudd(int sig) {
  // A child forked without a new program would share the pipe: it ends alone.
  if (::getpid() != AVBRUDD_EIER) ::_exit(128 + sig);
  unsigned char c = static_cast<unsigned char>(sig);
  [[maybe_unused]] ssize_t n = ::write(AVBRUDD[1], &c, 1);
}

void avbruddsvakt() {
  unsigned char c = 0;
  ssize_t n;
  do {
    n = ::read(AVBRUDD[0], &c, 1);
  } while (n < 0 && errno == EINTR);
  if (n == 1) {
    projects::prosjekt::slipp_alle();
    ::signal(c, SIG_DFL);
    ::raise(c);
  }
  slutt(kode::feil);
}

void fang_avbrudd() {
  if (::pipe2(AVBRUDD, O_CLOEXEC) != 0) return;
  AVBRUDD_EIER = ::getpid();
  std::thread(avbruddsvakt).detach();
  struct sigaction sa {};
  sa.sa_handler = ved_avbrudd;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

}  // namespace

std::optional<Vaktdom> vaktdom(std::uint64_t sekunder, bool hentet, std::uint64_t frist) {
  if (!hentet && sekunder >= 121) return Vaktdom{kode::feil, std::string(tekster::motoren_startet_ikke), false};
  if (frist != 0 && sekunder > frist) return Vaktdom{kode::feil, tekster::fristen_gikk_ut(frist), true};
  return std::nullopt;
}

namespace {
std::mutex SVAR_LAAS;
std::optional<std::pair<std::string, std::uint64_t>> SVARLENKE;
std::optional<std::string> SVARTEKST;
}  // namespace

std::string lag_svarlenke(std::uint64_t lengde) {
  auto token = tilfeldig_hex(16);
  if (!token) return {};
  std::lock_guard l(SVAR_LAAS);
  SVARLENKE = {std::string(SVARROT) + *token, lengde};
  return SVARLENKE->first;
}

std::optional<std::uint64_t> ta_svarlenke(const std::string& sidesti) {
  std::lock_guard l(SVAR_LAAS);
  if (!SVARLENKE || SVARLENKE->first != sidesti) return std::nullopt;
  auto lengde = SVARLENKE->second;
  SVARLENKE.reset();
  return lengde;
}

void sett_svartekst(std::string tekst) {
  std::lock_guard l(SVAR_LAAS);
  SVARTEKST = std::move(tekst);
}

std::string json_streng(std::string_view utf8) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string ut;
  ut.reserve(utf8.size() + utf8.size() / 16 + 2);
  ut += '"';
  for (char c : utf8) {
    auto b = static_cast<unsigned char>(c);
    switch (c) {
      case '"': ut += "\\\""; break;
      case '\\': ut += "\\\\"; break;
      case '\b': ut += "\\b"; break;
      case '\f': ut += "\\f"; break;
      case '\n': ut += "\\n"; break;
      case '\r': ut += "\\r"; break;
      case '\t': ut += "\\t"; break;
      default:
        if (b < 0x20) {
          ut += "\\u00";
          ut += hex[b >> 4];
          ut += hex[b & 15];
        } else {
          ut += c;
        }
    }
  }
  ut += '"';
  return ut;
}

std::string med_svartekst(std::string svar) {
  std::optional<std::string> tekst;
  {
    std::lock_guard l(SVAR_LAAS);
    tekst.swap(SVARTEKST);
  }
  if (!tekst) return svar;
  const std::string merke = json_streng(SVARMERKE);
  auto i = svar.find(merke);
  if (i == std::string::npos) return svar;
  return svar.replace(i, merke.size(), json_streng(*tekst));
}

void merk_hentet() { HENTET.store(true); }
bool er_hentet() { return HENTET.load(); }

std::string feilsvar(int k, std::string_view melding) {
  const Jobb* j = gjeldende_jobb();
  ojson svar = ojson::object();
  svar["feil"] = std::string(melding);
  svar["format"] = 1;
  svar["nivra"] = "0.1.0";
  svar["kode"] = k;
  svar["kommando"] = j ? j->kommando : std::string();
  svar["ok"] = false;
  return json_tekst(svar);
}

bool skriv_svar(std::string_view svar) {
  const Jobb* j = gjeldende_jobb();
  std::lock_guard<std::mutex> l(UT);
  FILE* ut = svarut();
  if (!j || !j->ren) {
    bool levert = true;
    if (j && j->resultat) {
      // Checked again here: the run has made its copy folder since the job was read.
      auto nei = resultat_nektes(*j);
      Status s = nei ? Status(feil(*nei)) : skriv_atomisk(*j->resultat, std::string(svar) + "\n");
      if (!s.ok()) {
        til_stderr("Nivra: " + tekster::kunne_ikke_skrive(*j->resultat, s.feiltekst()) + "\n");
        levert = false;
      }
    }
    std::fwrite(svar.data(), 1, svar.size(), ut);
    std::fputc('\n', ut);
    if (std::fflush(ut) != 0 || std::ferror(ut)) levert = false;
    return levert;
  }
  // Plain text: only the text on success; a failure is one line on standard error.
  ojson a = ojson::parse(svar, nullptr, false);
  if (a.is_object() && a.contains("kode") && a["kode"].is_number() && a["kode"] == 0 && a.contains("tekst") &&
      a["tekst"].is_string()) {
    const auto& t = a["tekst"].get_ref<const std::string&>();
    std::fwrite(t.data(), 1, t.size(), ut);
    return std::fflush(ut) == 0 && !std::ferror(ut);
  }
  std::string feil = a.is_object() && a.contains("feil") && a["feil"].is_string() ? a["feil"].get<std::string>()
                                                                                  : std::string(tekster::noe_gikk_galt);
  til_stderr("Nivra: " + feil + "\n");
  // A text service run from the desktop has no terminal to read the line in.
  if (j->tjeneste) {
    bool vilkar = a.is_object() && a.contains("kode") && a["kode"] == kode::vilkar;
    plattform::varsle(std::string(j->retning == "tilbake" ? tekster::varsel_tilbake : tekster::varsel_rens),
                      vilkar ? std::string(tekster::varsel_vilkar) : feil);
  }
  return true;
}

void skriv_linje(std::string_view svar) {
  const Jobb* j = gjeldende_jobb();
  if (!j) return;
  std::lock_guard<std::mutex> l(UT);
  if (j->resultat) {
    auto nei = resultat_nektes(*j);
    FILE* f = nei ? nullptr : std::fopen(j->resultat->c_str(), "a");
    bool ok = f && std::fwrite(svar.data(), 1, svar.size(), f) == svar.size() && std::fputc('\n', f) != EOF;
    int e = errno;
    if (f && std::fclose(f) != 0) ok = false;
    // Said once: the final answer tells the rest, and its exit code counts it.
    static std::atomic<bool> sagt{false};
    if (!ok && !sagt.exchange(true))
      til_stderr("Nivra: " + tekster::kunne_ikke_skrive(*j->resultat, nei ? *nei : os_feiltekst(e)) + "\n");
  }
  FILE* ut = svarut();
  std::fwrite(svar.data(), 1, svar.size(), ut);
  std::fputc('\n', ut);
  std::fflush(ut);
}

void rydd_ved_siden() {
  const Jobb* j = gjeldende_jobb();
  if (!j || !j->vedSiden || !j->ut) return;
  fs::path ut(*j->ut);
  auto navn = ut.filename().string();
  if (navn.empty()) navn = ut.parent_path().filename().string();
  if (!er_utf8(navn) || navn.size() <= 12 || navn.rfind("nivra-finder-", 0) != 0) return;
  std::error_code ec;
  fs::remove_all(ut, ec);
}

namespace {

// A run from the file manager has no terminal: its end is told as a notice.
void varsle_svar(std::string_view svar) {
  const Jobb* j = gjeldende_jobb();
  if (j && j->finder && j->kilde && !j->ren) finder::varsle_svar(*j->kilde, svar);
}

}  // namespace

void avslutt(int k, std::string_view melding) {
  auto svar = feilsvar(k, melding);
  skriv_svar(svar);
  varsle_svar(svar);
  rydd_ved_siden();
  // A plain-text job has told the failure in its answer line already.
  const Jobb* j = gjeldende_jobb();
  if (!j || !j->ren) til_stderr("Nivra: " + std::string(melding) + "\n");
  slutt(k);
}

void sett_rydding(void (*rydd)()) { RYDDING.store(rydd); }

void egen_svarkanal() {
  if (SVARUT.load()) return;
  // A descriptor of its own, closed in every child: the answer's channel is ours alone.
  int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) return;
  FILE* f = ::fdopen(fd, "w");
  if (!f) {
    ::close(fd);
    return;
  }
  std::fflush(stdout);
  if (::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    std::fclose(f);
    return;
  }
  SVARUT.store(f);
}

int levert_kode(int kode, bool levert) {
  // An answer that did not reach its file or standard output was not delivered, whatever
  // the run did: the caller must not take it for done.
  if (!levert && (kode == kode::ok || kode == kode::holdtTilbake)) return kode::feil;
  return kode;
}

void ferdig(int k, std::string_view svar) {
  merk_tid("prosessen: svaret kom fra siden");
  k = levert_kode(k, skriv_svar(svar));
  varsle_svar(svar);
  rydd_ved_siden();
  if (auto* rydd = RYDDING.load())
    rydd();
  else
    projects::prosjekt::slipp_alle();
  merk_tid("prosessen: ryddet, avslutter");
  if (stegtid_paa()) Kommandoklokke::den().skriv();
  slutt(k);
}

void start_kjoring() {
  const Jobb* j = gjeldende_jobb();
  if (!j) return;
  auto regler = organisation::retningslinjer::gjeldende();
  if (auto* f = std::get_if<organisation::retningslinjer::Feiltekst>(&regler)) avslutt(kode::retningslinjer, f->tekst);
  if (auto* r = std::get_if<organisation::retningslinjer::Retningslinjer>(&regler); r && !r->kommandolinje)
    avslutt(kode::retningslinjer, tekster::kommandolinje_forbudt(organisation::retningslinjer::navn_eller_standard(*r)));
  if (j->prosjekt) projects::prosjekt::sett_jobbmappe(fs::path(*j->prosjekt));
  if (j->finder && j->kilde && !j->ren) finder::varsle_start(*j->kilde, j->kommando);
  // Held until the process ends.
  static std::unique_ptr<plattform::Vakenhold> vaken = plattform::hold_vaken(std::string(tekster::grunn_kjoring));
  std::thread(vakthund, j->frist).detach();
  fang_avbrudd();
}

bool lesing(bool paa) {
  if (paa) {
    if (LESINGER.fetch_add(1) != 0) return false;
    std::lock_guard<std::mutex> l(AKTIV_LAAS);
    if (!AKTIV) AKTIV = plattform::hold_vaken(std::string(tekster::grunn_lesing));
    return true;
  }
  unsigned v = LESINGER.load();
  do {
    if (v == 0) return false;
  } while (!LESINGER.compare_exchange_weak(v, v - 1));
  if (v != 1) return false;
  std::lock_guard<std::mutex> l(AKTIV_LAAS);
  AKTIV.reset();
  return true;
}

}  // namespace nivra::integration
