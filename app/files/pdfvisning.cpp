#include "files/pdfvisning.h"

#include <cmath>
#include <deque>
#include <limits>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "core/base64.h"
#include "files/visningstekster.h"
#include "platform/pdfsider.h"

namespace nivra::files::pdfvisning {

namespace {

std::string feil_fra(const std::string& t) {
  if (t == plattform::PDF_PASSORD) return std::string(visningstekst::passord);
  return std::string(visningstekst::bibliotek) + t;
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
  std::deque<std::string> rekkefolge;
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
  b.bilder.emplace(r, std::make_shared<const std::string>(std::move(png)));
  b.rekkefolge.push_back(r);
  // The order holds only pictures still kept (a few dozen at most); the oldest give way.
  std::erase_if(b.rekkefolge, [&](const std::string& x) { return !b.bilder.contains(x); });
  while (b.rekkefolge.size() > 1 && (b.bilder.size() > BEHOLDTE_SIDER || b.byte > BEHOLDTE_BYTE)) {
    b.fjern(b.rekkefolge.front());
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

Svar info(const std::string& sti) {
  auto m = plattform::pdf_sidemaal(sti);
  if (!m) return feil(feil_fra(m.feiltekst()));
  json sider = json::array();
  for (const auto& s : *m) sider.push_back({{"bredde", kort(s.bredde)}, {"hoyde", kort(s.hoyde)}});
  return json{{"sider", std::move(sider)}};
}

Svar side(const std::string& sti, int64_t side, double skala, bool merknader, bool behold, bool med_tegn) {
  // The scale is checked before the file is touched, so a bad scale is named even for a
  // file that cannot be read.
  if (!gyldig_skala(skala)) return feil(std::string(visningstekst::ugyldig_skala) + desimal(skala));
  if (side < 0 || side > std::numeric_limits<int32_t>::max())
    return feil("Sidetallet " + std::to_string(side) + " er for stort.");
  auto m = plattform::pdf_sidemaal(sti);
  if (!m) return feil(feil_fra(m.feiltekst()));
  if (static_cast<size_t>(side) >= m->size()) return feil(std::string(visningstekst::ingen_side) + std::to_string(side + 1));
  const auto& maal = (*m)[static_cast<size_t>(side)];
  float s = virkelig_skala(static_cast<float>(skala), maal.bredde, maal.hoyde);
  auto b = plattform::pdf_tegn_side(sti, static_cast<int>(side), s, merknader,
                                    behold ? plattform::Pngform::ukomprimert : plattform::Pngform::komprimert, med_tegn);
  if (!b) {
    if (b.feiltekst().empty()) return feil(std::string(visningstekst::ingen_side) + std::to_string(side + 1));
    return feil(feil_fra(b.feiltekst()));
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
    return side(sti, nr, skala, merknader, behold, tegn);
  });
}

}  // namespace nivra::files::pdfvisning
