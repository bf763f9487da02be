#include "files/pdfvisning.h"

#include <malloc.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <optional>
#include <limits>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "core/base64.h"
#include "files/visningstekster.h"
#include "platform/pdfsider.h"

namespace nivra::files::pdfvisning {

namespace {

long long sekunder(std::chrono::milliseconds frist) { return (frist.count() + 999) / 1000; }

std::string feil_fra(const std::string& t, std::chrono::milliseconds frist, bool side) {
  if (t == plattform::PDF_PASSORD) return std::string(visningstekst::passord);
  if (t == plattform::PDF_FRIST)
    return side ? visningstekst::side_for_lenge(sekunder(frist)) : visningstekst::pdf_for_lenge(sekunder(frist));
  if (t == plattform::PDF_BORTE) return std::string(visningstekst::tegningen_stoppet);
  return std::string(visningstekst::bibliotek) + t;
}

// The pages (and documents, page -1) that overran, by the file as it was then: a changed file
// is tried again. The smallest scale that overran is kept; a smaller one may still finish.
struct Overskredet {
  std::string sti;
  uintmax_t storrelse = 0;
  long long endret = 0;
  int64_t side = 0;
  double skala = 0;
  std::string tekst;
};

struct Overskredne {
  std::mutex las;
  std::deque<Overskredet> liste;
};

Overskredne& overskredne() {
  static auto* o = new Overskredne;
  return *o;
}

Overskredet kjennetegn(const std::string& sti, int64_t side, double skala) {
  Overskredet o{sti, 0, 0, side, skala, {}};
  std::error_code fe;
  o.storrelse = std::filesystem::file_size(sti, fe);
  auto t = std::filesystem::last_write_time(sti, fe);
  if (!fe) o.endret = static_cast<long long>(t.time_since_epoch().count());
  return o;
}

std::optional<std::string> overskredet_for(const std::string& sti, int64_t side, double skala) {
  auto k = kjennetegn(sti, side, skala);
  auto& o = overskredne();
  std::lock_guard l(o.las);
  for (const auto& x : o.liste)
    if (x.sti == k.sti && x.storrelse == k.storrelse && x.endret == k.endret && x.side == side && skala >= x.skala)
      return x.tekst;
  return std::nullopt;
}

void husk_overskredet(const std::string& sti, int64_t side, double skala, const std::string& tekst) {
  auto k = kjennetegn(sti, side, skala);
  k.tekst = tekst;
  auto& o = overskredne();
  std::lock_guard l(o.las);
  std::erase_if(o.liste, [&](const Overskredet& x) { return x.sti == k.sti && x.side == side; });
  o.liste.push_back(std::move(k));
  while (o.liste.size() > 256) o.liste.pop_front();
}

// The platform's answer turned into the page's text; an overrun is remembered.
template <class T>
Feil feil_av(const Result<T>& r, const std::string& sti, int64_t side, double skala, std::chrono::milliseconds frist) {
  auto tekst = feil_fra(r.feiltekst(), frist, side >= 0);
  if (r.feiltekst() == plattform::PDF_FRIST) husk_overskredet(sti, side, skala, tekst);
  return feil(tekst);
}

// Three decimals are a thousandth of a point: far below what the eye or the text layer can
// tell apart, and the answer stays a third of the size.
double kort(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }

std::string desimal(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

}  // namespace

namespace {

constexpr std::string_view SIDEPREFIKS = "nivra-side:";

struct Beholdte {
  std::mutex las;
  uint64_t neste = 1;
  size_t byte = 0;
  // Oldest first, with the time each was kept.
  std::deque<std::pair<std::string, std::chrono::steady_clock::time_point>> rekkefolge;
  std::unordered_map<std::string, std::shared_ptr<const std::string>> bilder;

  void fjern(const std::string& r) {
    auto it = bilder.find(r);
    if (it == bilder.end()) return;
    byte -= it->second->size();
    bilder.erase(it);
  }
};

// Never destroyed: a worker may still let a picture go while the process exits.
Beholdte& beholdte() {
  static auto* b = new Beholdte;
  return *b;
}

}  // namespace

std::string behold_sidebilde(std::string png) {
  auto& b = beholdte();
  std::lock_guard l(b.las);
  std::string r = std::string(SIDEPREFIKS) + std::to_string(b.neste++);
  b.byte += png.size();
  const auto na = std::chrono::steady_clock::now();
  b.bilder.emplace(r, std::make_shared<const std::string>(std::move(png)));
  b.rekkefolge.emplace_back(r, na);
  // The order holds only pictures still kept (a few dozen at most); the oldest give way, and
  // so does a picture whose command never came or failed for good (its page moved on long ago).
  std::erase_if(b.rekkefolge, [&](const auto& x) { return !b.bilder.contains(x.first); });
  while (b.rekkefolge.size() > 1 && (b.bilder.size() > BEHOLDTE_SIDER || b.byte > BEHOLDTE_BYTE ||
                                     na - b.rekkefolge.front().second > BEHOLDTE_ALDER)) {
    b.fjern(b.rekkefolge.front().first);
    b.rekkefolge.pop_front();
  }
  return r;
}

std::shared_ptr<const std::string> beholdt_sidebilde(const std::string& referanse) {
  auto& b = beholdte();
  std::lock_guard l(b.las);
  auto it = b.bilder.find(referanse);
  return it == b.bilder.end() ? nullptr : it->second;
}

void slipp_sidebilde(const std::string& referanse) {
  auto& b = beholdte();
  std::lock_guard l(b.las);
  b.fjern(referanse);
}

bool er_sidereferanse(const std::string& tekst) { return tekst.starts_with(SIDEPREFIKS); }

bool gyldig_skala(double skala) { return std::isfinite(skala) && skala > 0 && skala <= STORSTE_SKALA; }

float virkelig_skala(float skala, float bredde, float hoyde) {
  float flate = std::max(bredde * hoyde, 1.0f);
  float tak = std::sqrt(static_cast<float>(PIKSELTAK) / flate);
  if (std::isnan(tak)) return skala;
  return std::min(skala, tak);
}

Result<std::vector<plattform::Sidemaal>> sidemaal(const std::string& sti, std::chrono::milliseconds frist) {
  if (auto f = overskredet_for(sti, -1, 0)) return feil(*f);
  auto m = plattform::pdf_sidemaal(sti, frist);
  if (!m) return feil_av(m, sti, -1, 0, frist);
  return m;
}

Svar info(const std::string& sti, std::chrono::milliseconds frist) {
  NIVRA_PROV(m, sidemaal(sti, frist));
  json sider = json::array();
  for (const auto& s : m) sider.push_back({{"bredde", kort(s.bredde)}, {"hoyde", kort(s.hoyde)}});
  return json{{"sider", std::move(sider)}};
}

Svar side(const std::string& sti, int64_t side, double skala, bool merknader, bool behold, bool med_tegn,
          std::chrono::milliseconds frist) {
  // The scale is checked before the file is touched, so a bad scale is named even for a
  // file that cannot be read.
  if (!gyldig_skala(skala)) return feil(std::string(visningstekst::ugyldig_skala) + desimal(skala));
  if (side < 0 || side > std::numeric_limits<int32_t>::max())
    return feil("Sidetallet " + std::to_string(side) + " er for stort.");
  NIVRA_PROV(m, sidemaal(sti, frist));
  if (static_cast<size_t>(side) >= m.size()) return feil(std::string(visningstekst::ingen_side) + std::to_string(side + 1));
  const auto& maal = m[static_cast<size_t>(side)];
  float s = virkelig_skala(static_cast<float>(skala), maal.bredde, maal.hoyde);
  if (auto f = overskredet_for(sti, side, s)) return feil(*f);
  auto b = plattform::pdf_tegn_side(sti, static_cast<int>(side), s, merknader, frist,
                                    behold ? plattform::Pngform::ukomprimert : plattform::Pngform::komprimert, med_tegn);
  if (!b) {
    if (b.feiltekst().empty()) return feil(std::string(visningstekst::ingen_side) + std::to_string(side + 1));
    return feil_av(b, sti, side, s, frist);
  }
  json tegn = json::array();
  for (const auto& t : b->tegn)
    tegn.push_back({{"t", t.t},
                    {"x0", kort(t.x0)},
                    {"y0", kort(t.y0)},
                    {"x1", kort(t.x1)},
                    {"y1", kort(t.y1)},
                    {"gx", kort(t.gx)},
                    {"gy", kort(t.gy)},
                    {"str", kort(t.str)},
                    {"vinkel", kort(t.vinkel)},
                    {"laget", t.laget}});
  return json{{"bredde", kort(b->maal.bredde)},
              {"hoyde", kort(b->maal.hoyde)},
              {"px_bredde", b->px_bredde},
              {"px_hoyde", b->px_hoyde},
              {"bilde", behold ? behold_sidebilde(std::move(b->png)) : "data:image/png;base64," + base64_kod(b->png)},
              {"tegn", std::move(tegn)}};
}

void registrer_kommandoer(Kommandotabell& t) {
  t.legg_til("pdf_info", Modus::AB, [](const Kall& k) -> Svar {
    Argumenter a(k);
    return info(a.tekst("path"));
  });
  t.legg_til("pdf_side", Modus::AB, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto sti = a.tekst("path");
    auto nr = a.hent<int64_t>("side");
    auto skala = a.hent<double>("skala");
    auto merknader = a.valgfri<bool>("merknader").value_or(true);
    auto behold = a.valgfri<bool>("behold").value_or(false);
    auto tegn = a.valgfri<bool>("tegn").value_or(true);
    auto svar = side(sti, nr, skala, merknader, behold, tegn);
    // The page's picture passed through this worker's arena; its free pages go back now.
    ::malloc_trim(0);
    return svar;
  });
}

}  // namespace nivra::files::pdfvisning
