/*
 * Answers the page's requests for files and keeps paths that arrive before it asks for them.
 * Reading and saving work on the disk directly, with contents carried as Base64, while whatever
 * needs the desktop goes through the Skrivebord the caller passes in. Expected failures come back
 * as a Result or Status with a text for the user. The two waiting slots are process-wide, share
 * one mutex, and are emptied by the call that reads them.
 */
#include "files/tilgang.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <mutex>

#include "core/base64.h"
#include "core/filer.h"
#include "files/liste.h"
#include "platform/apning.h"
#include "platform/filvelger.h"

namespace nivra::files {

namespace fs = std::filesystem;

namespace {

// Lowers ASCII letters only, so the result does not depend on the locale and UTF-8 bytes pass
// unchanged.
std::string sma(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::mutex VENTENDE_LAS;
std::optional<std::vector<std::string>> APNE_VENTENDE;
std::optional<std::string> EGNE_VENTENDE;

}  // namespace

Skrivebord systemets_skrivebord() {
  return Skrivebord{plattform::pa_hovedtraden, plattform::velg_mappe, plattform::velg_mappe_eller_dokumenter,
                    plattform::vis_i_filbehandler, plattform::apne_mappe};
}

Result<std::string> read_file_b64(const std::string& path, std::uintmax_t grense) {
  // Only regular files, opened without waiting: a FIFO or a device given as a path must
  // not hold the back end.
  auto innhold = les_fil(path, grense);
  if (!innhold) return feil("Kunne ikke lese " + path + ": " + innhold.feiltekst());
  return base64_kod(*innhold);
}

Status lagre_tekstfil(const std::string& sti, const std::string& b64) {
  static constexpr std::array<std::string_view, 7> TILLATT = {"md", "txt", "doc", "rtf", "csv", "docx", "nivraord"};
  fs::path p(sti);
  std::string navn = p.filename().string();
  auto punkt = navn.rfind('.');
  // The text after the last dot decides: "brev.v2.TXT" gives "txt", while ".txt" and "brev" give
  // an empty string, which TILLATT does not hold.
  std::string ext = punkt == std::string::npos || punkt == 0 ? "" : sma(navn.substr(punkt + 1));
  if (!p.is_absolute() || std::find(TILLATT.begin(), TILLATT.end(), ext) == TILLATT.end())
    return feil("Nivra lagrer bare .txt, .docx, .doc, .nivraord og .csv her.");
  auto bytes = base64_dekod(b64);
  if (!bytes) return feil("Innholdet som skulle lagres, er ikke gyldig Base64.");
  // A file the user replaces keeps its permissions; a new one is the user's alone.
  unsigned modus = 0600;
  struct stat st {};
  // stat follows a link, so the mode is that of the file it points to; the mask drops the type
  // bits, turning 0100644 into 0644.
  if (::stat(sti.c_str(), &st) == 0 && S_ISREG(st.st_mode)) modus = st.st_mode & 07777;
  auto s = skriv_atomisk(p, *bytes, modus);
  if (!s) return feil("Kunne ikke lagre " + sti + ": " + s.feiltekst());
  return ok();
}

Status vis_i_finder(const Skrivebord& s, const std::string& sti) {
  std::error_code ec;
  (void)fs::status(sti, ec);
  if (ec) return feil("Finner ikke " + sti);
  return s.vis_i_filbehandler(sti);
}

Status open_export_dir(const Skrivebord& s, const std::string& path) {
  std::error_code ec;
  if (!fs::is_directory(path, ec)) return feil("Ikke en mappe: " + path);
  // Links are resolved first, so is_package judges the folder a link leads to and not the link's
  // own name.
  fs::path kanonisk = fs::canonical(path, ec);
  if (ec) return feil(os_feiltekst(ec));
  if (is_package(kanonisk)) return feil("Pakker åpnes ikke: " + path);
  return s.apne_mappe(utf8_lossy(kanonisk.string()));
}

Result<std::vector<std::string>> velg_mappe_eller_dokumenter(const Skrivebord& s, const std::string& tittel,
                                                             const std::optional<std::string>& knapp) {
  if (!s.pa_hovedtraden()) return feil("Valget må vises på hovedtråden.");
  std::vector<std::string> ut;
  for (auto& p : s.velg_mappe_eller_dokumenter(tittel, knapp.value_or("Velg"))) ut.push_back(utf8_lossy(p));
  return ut;
}

void legg_til_apne_ventende(const std::vector<std::string>& stier) {
  std::lock_guard las(VENTENDE_LAS);
  // Two opens before the page is ready must both reach it, so the list grows.
  if (!APNE_VENTENDE) APNE_VENTENDE.emplace();
  APNE_VENTENDE->insert(APNE_VENTENDE->end(), stier.begin(), stier.end());
}

void sett_egne_ventende(const std::string& sti) {
  std::lock_guard las(VENTENDE_LAS);
  // A newer path replaces one not yet fetched; only the latest is kept.
  EGNE_VENTENDE = sti;
}

std::vector<std::string> apne_ventende() {
  std::lock_guard las(VENTENDE_LAS);
  auto ut = std::move(APNE_VENTENDE).value_or(std::vector<std::string>{});
  APNE_VENTENDE.reset();
  return ut;
}

std::optional<std::string> egne_ventende() {
  std::lock_guard las(VENTENDE_LAS);
  auto ut = std::move(EGNE_VENTENDE);
  // Moving out of an optional leaves it engaged, so without the reset the next call would report a
  // path again.
  EGNE_VENTENDE.reset();
  return ut;
}

}  // namespace nivra::files
