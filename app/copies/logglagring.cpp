/*
 * Checks the file type and decodes the data before asking the user for a place, then writes the
 * bytes there under the extension the type calls for. The dialog is a replaceable function shared
 * under a lock; when none is set, the platform's own is used.
 */
#include "copies/logglagring.h"

#include <sys/stat.h>

#include <fstream>
#include <mutex>

#include "copies/data.h"
#include "copies/modus.h"
#include "copies/tekster.h"
#include "copies/utf8.h"
#include "core/filer.h"

namespace nivra::copies::logg {

namespace {

std::mutex LAAS;
Dialog DIALOG;

std::string sma(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

void sett_dialog(Dialog d) {
  std::lock_guard l(LAAS);
  DIALOG = std::move(d);
}

Result<std::optional<std::filesystem::path>> lagre(const std::string& forslag, const std::string& filtype,
                                                   const std::string& data_b64) {
  if (filtype != "csv" && filtype != "pdf") return feil(std::string(tekst::logg_filtype));
  NIVRA_PROV(data, dekod_data(data_b64));
  std::string navn;
  for (char c : forslag)
    if (c != '/' && c != ':' && c != '\\') navn += c;

  plattform::Lagrevalg valg{std::string(tekst::logg_tittel), navn, filtype == "csv" ? "CSV (regneark)" : "PDF",
                            filtype};
  Dialog d;
  {
    // Copied out so the lock is not held while the dialog is open; sett_dialog would otherwise
    // wait for the user's answer.
    std::lock_guard l(LAAS);
    d = DIALOG;
  }
  NIVRA_PROV(valgt, d ? d(valg) : plattform::velg_lagringssted(valg));
  if (!valgt) return std::optional<std::filesystem::path>{};

  std::filesystem::path sti = *valgt;
  bool byttet = false;
  // Case is ignored, so "b.CSV" stays as picked, while "e.tar.gz" saved as csv becomes
  // "e.tar.csv".
  if (sma(sti.extension().string()) != "." + filtype) {
    sti.replace_extension(filtype);
    byttet = true;
  }
  std::string vist = utf8_erstatt(sti.string());
  // The dialog asked before replacing the file the user picked; a name the file type
  // changed was never shown, so whatever already lies there is kept.
  struct stat st {};
  // lstat does not follow links, so a symbolic link whose target is gone also counts as something
  // already there.
  if (byttet && ::lstat(sti.c_str(), &st) == 0)
    return feil(tekst::fyll(tekst::kunne_ikke_lagre, vist, tekst::lagre_finnes));
  auto s = byttet ? skriv_ny(sti, data, brukermodus()) : skriv_atomisk(sti, data, brukermodus());
  if (!s.ok()) return feil(tekst::fyll(tekst::kunne_ikke_lagre, vist, s.feiltekst()));
  return std::optional<std::filesystem::path>(sti);
}

}  // namespace nivra::copies::logg
