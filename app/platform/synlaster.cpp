// The program's side of the picture and PDF services: each call goes to the module, which is
// loaded on the first one (see synmodul.h). A module that is missing or from another build
// makes every such call fail with a Norwegian reason instead of the program failing to start.
#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "platform/synmodul.h"

namespace nivra::plattform {

namespace {

struct Lastet {
  const synmodul::Tabell* tabell = nullptr;
  std::string feil;
};

Lastet last_modulen() {
  std::error_code fe;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", fe);
  if (fe) return {nullptr, "fant ikke programmets egen mappe"};
  std::string grunn = "fant ikke " + std::string(synmodul::FILNAVN);
  for (const char* mappe : synmodul::MAPPER) {
    const auto sti = (program.parent_path() / mappe / synmodul::FILNAVN).lexically_normal();
    if (!std::filesystem::exists(sti, fe)) continue;
    // Local binding: OpenCV's, Tesseract's and poppler's symbols stay the module's own.
    void* h = ::dlopen(sti.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
      const char* d = ::dlerror();
      grunn = d ? d : "ukjent feil";
      continue;
    }
    auto* inngang = reinterpret_cast<const synmodul::Tabell* (*)()>(::dlsym(h, synmodul::INNGANG));
    const synmodul::Tabell* t = inngang ? inngang() : nullptr;
    synmodul::Tabell egen{};
    synmodul::sett_merke(egen.merke);
    if (!t || std::memcmp(t->merke, egen.merke, sizeof egen.merke) != 0) {
      grunn = sti.string() + " er fra en annen versjon av Nivra";
      continue;
    }
    return {t, {}};
  }
  return {nullptr, grunn};
}

const Lastet& modulen() {
  static std::once_flag en;
  static Lastet l;
  std::call_once(en, [] { l = last_modulen(); });
  return l;
}

std::string feiltekst() { return "Bilde- og PDF-behandlingen kunne ikke lastes: " + modulen().feil + "."; }

// The module's function `felt` called with the arguments, or for a module that did not load
// the reason as the call's failure.
template <auto felt, class... A>
auto videre(A&&... a) {
  const auto* t = modulen().tabell;
  using Svar = decltype((t->*felt)(std::forward<A>(a)...));
  if (!t) return Svar(feil(feiltekst()));
  return (t->*felt)(std::forward<A>(a)...);
}

// For the calls that have no way to fail: they come after a picture was decoded, which only
// the loaded module does.
const synmodul::Tabell& tabellen() {
  if (!modulen().tabell) throw std::runtime_error(feiltekst());
  return *modulen().tabell;
}

}  // namespace

namespace syn {

std::optional<std::pair<long long, long long>> mal_fra_hode(std::string_view bytes) {
  const auto* t = modulen().tabell;
  return t ? t->mal_fra_hode(bytes) : std::nullopt;
}

Result<std::unique_ptr<Bilde>> dekod(std::string_view bytes, const Grenser& g) {
  return videre<&synmodul::Tabell::dekod>(bytes, g);
}

std::vector<unsigned char> grapiksler(const Bilde& b) { return tabellen().grapiksler(b); }

std::unique_ptr<Bilde> fra_grapiksler(int bredde, int hoyde, std::vector<unsigned char> data) {
  return tabellen().fra_grapiksler(bredde, hoyde, std::move(data));
}

std::unique_ptr<Bilde> forstorr(const Bilde& b) { return tabellen().forstorr(b); }

Result<std::vector<Linje>> les_tekst(const Bilde& b, const Grenser& g, std::optional<Flate> omrade, double min_hoyde,
                                     bool en_linje) {
  return tabellen().les_tekst(b, g, omrade, min_hoyde, en_linje);
}

Result<std::vector<Funnet>> finn_ansikter(const Bilde& b) { return tabellen().finn_ansikter(b); }

Status kan_finne_ansikter() { return videre<&synmodul::Tabell::kan_finne_ansikter>(); }

std::vector<Funnet> finn_rektangler(const Bilde& b, const Rektangelvalg& v) { return tabellen().finn_rektangler(b, v); }

Result<Sladdet> sladd(std::string_view bytes, const Grenser& g, const Sladdeordre& o) {
  return videre<&synmodul::Tabell::sladd>(bytes, g, o);
}

Result<Sladdet> lim_inn(std::string_view bytes, const Grenser& g, const std::vector<Utsnitt>& biter, bool jpeg,
                        int kvalitet) {
  return videre<&synmodul::Tabell::lim_inn>(bytes, g, biter, jpeg, kvalitet);
}

}  // namespace syn

Result<std::vector<Sidemaal>> pdf_sidemaal(const std::filesystem::path& fil, std::chrono::milliseconds frist) {
  return videre<&synmodul::Tabell::pdf_sidemaal>(fil, frist);
}

Result<Pdfbilde> pdf_tegn_side(const std::filesystem::path& fil, int side, float skala, bool merknader,
                               std::chrono::milliseconds frist, Pngform form, bool med_tegn) {
  return videre<&synmodul::Tabell::pdf_tegn_side>(fil, side, skala, merknader, frist, form, med_tegn);
}

}  // namespace nivra::plattform
