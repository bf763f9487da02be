#include "imaging/syn.h"

#include <algorithm>
#include <cmath>
#include <semaphore>
#include <stdexcept>
#include <thread>

#include "core/base64.h"
#include "imaging/rutefelt.h"

namespace nivra::imaging {

namespace syn = plattform::syn;

namespace {

json boks_json(const syn::Flate& f) { return {{"x", f.x}, {"y", f.y}, {"bredde", f.bredde}, {"hoyde", f.hoyde}}; }

bool ascii_bokstav(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool ascii_siffer(char32_t c) { return c >= '0' && c <= '9'; }

std::u32string kodepunkter(std::string_view s) {
  std::u32string ut;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t l = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + l > s.size()) l = 1;
    char32_t k = l == 1 ? c : c & (0xFF >> (l + 1));
    for (size_t j = 1; j < l; j++) k = (k << 6) | (static_cast<unsigned char>(s[i + j]) & 0x3F);
    ut.push_back(k);
    i += l;
  }
  return ut;
}

// Upper case as far as it can turn a character into an ASCII letter; other characters never
// take part in a plate number, so their own upper case does not matter here.
std::u32string store_bokstaver(const std::u32string& s) {
  std::u32string ut;
  for (char32_t c : s) {
    if (c >= 'a' && c <= 'z') ut.push_back(c - 32);
    else if (c == U'ß') ut += U"SS";
    else if (c == U'ſ') ut.push_back('S');
    else if (c == U'ı') ut.push_back('I');
    else ut.push_back(c);
  }
  return ut;
}

// Analyses at once: each holds a decoded picture and a recognition engine, so a folder of
// photos must not start one per worker thread.
std::counting_semaphore<64>& plasser() {
  static std::counting_semaphore<64> s(
      static_cast<std::ptrdiff_t>(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u)));
  return s;
}

struct Plass {
  Plass() { plasser().acquire(); }
  ~Plass() { plasser().release(); }
  Plass(const Plass&) = delete;
  Plass& operator=(const Plass&) = delete;
};

// Plates: a rectangle of a plate's shape whose text reads as a plate number.
std::vector<syn::Linje> skilt(const syn::Bilde& b, const syn::Grenser& g) {
  std::vector<syn::Linje> ut;
  for (const auto& r : syn::finn_rektangler(b, {})) {
    const auto& [x, y, w, h] = r.boks;
    syn::Flate les;
    les.x = std::max(x - 0.08 * w, 0.0);
    les.y = std::max(y - 0.25 * h, 0.0);
    les.bredde = std::min(1.16 * w, 1 - les.x);
    les.hoyde = std::min(1.5 * h, 1 - les.y);
    auto linjer = syn::les_tekst(b, g, les, 0.2);
    if (!linjer || linjer->empty()) continue;
    std::string samlet;
    for (const auto& l : *linjer) samlet += (samlet.empty() ? "" : " ") + l.tekst;
    auto nr = finn_skilt(samlet);
    if (!nr) continue;
    const double n = static_cast<double>(nr->size());
    syn::Linje p;
    p.tekst = *nr;
    p.boks = r.boks;
    p.tillit = r.tillit;
    p.ord.push_back({0, 2, {x, y, w * 2 / n, h}});
    p.ord.push_back({3, nr->size(), {x + w * 2 / n, y, w * (1 - 2 / n), h}});
    ut.push_back(std::move(p));
  }
  return ut;
}

}  // namespace

Result<std::string> dekod_base64(std::string_view t) {
  // The shared decoder also takes the URL alphabet and missing padding; this door does not.
  bool gyldig = t.size() % 4 == 0;
  size_t fyll = 0;
  for (size_t i = 0; gyldig && i < t.size(); i++) {
    char c = t[i];
    if (c == '=') {
      fyll++;
      continue;
    }
    bool tegn = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
    if (!tegn || fyll > 0) gyldig = false;
  }
  if (!gyldig || fyll > 2) return feil("Bildedataene er ikke gyldig Base64.");
  auto b = base64_dekod(t);
  if (!b) return feil("Bildedataene er ikke gyldig Base64.");
  return std::move(*b);
}

std::optional<std::pair<long long, long long>> bildemal(std::string_view b) {
  auto u8 = [&](size_t i) { return static_cast<unsigned char>(b[i]); };
  auto be16 = [&](size_t i) { return (u8(i) << 8) | u8(i + 1); };
  auto be32 = [&](size_t i) { return (static_cast<long long>(be16(i)) << 16) | be16(i + 2); };
  if (b.size() >= 24 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) {
    long long w = be32(16), h = be32(20);
    if (w == 0 || h == 0) return std::nullopt;
    return std::pair{w, h};
  }
  if (b.size() >= 12 && u8(0) == 0xFF && u8(1) == 0xD8) {
    size_t i = 2;
    while (i + 9 < b.size()) {
      if (u8(i) != 0xFF) {
        i++;
        continue;
      }
      unsigned m = u8(i + 1);
      if (m == 0xFF) {
        i++;
      } else if (m == 0x01 || (m >= 0xD0 && m <= 0xD9)) {
        i += 2;
      } else if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
        long long h = be16(i + 5), w = be16(i + 7);
        if (w == 0 || h == 0) return std::nullopt;
        return std::pair{w, h};
      } else {
        size_t l = be16(i + 2);
        if (l < 2) return std::nullopt;
        i += l + 2;
      }
    }
  }
  return std::nullopt;
}

std::optional<std::string> finn_skilt(std::string_view tekst) {
  const std::u32string s = store_bokstaver(kodepunkter(tekst));
  auto plate_bokstav = [](char32_t c) { return c >= 'A' && c <= 'Z' && c != 'I' && c != 'O' && c != 'Q'; };
  for (size_t i = 0; i + 1 < s.size(); i++) {
    if (i > 0 && (ascii_bokstav(s[i - 1]) || ascii_siffer(s[i - 1]))) continue;
    if (!plate_bokstav(s[i]) || !plate_bokstav(s[i + 1])) continue;
    size_t j = i + 2;
    while (j < s.size() && (s[j] == U' ' || s[j] == U'\u00A0')) j++;
    size_t k = j;
    while (k < s.size() && ascii_siffer(s[k])) k++;
    if (k - j != 4 && k - j != 5) continue;
    if (k < s.size() && ascii_bokstav(s[k])) continue;
    std::string ut{static_cast<char>(s[i]), static_cast<char>(s[i + 1]), ' '};
    for (size_t d = j; d < k; d++) ut.push_back(static_cast<char>(s[d]));
    return ut;
  }
  return std::nullopt;
}

std::string skilttekst(std::string_view tekst) {
  std::string ut;
  for (char c : tekst) {
    if (c >= 'a' && c <= 'z') ut.push_back(static_cast<char>(c - 32));
    else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) ut.push_back(c);
  }
  return ut;
}

json tekstboks_json(const syn::Linje& l) {
  json j = {{"tekst", l.tekst}, {"boks", boks_json(l.boks)}, {"tillit", l.tillit}};
  if (l.vinkel != 0) j["vinkel"] = l.vinkel;
  if (!l.ord.empty()) {
    json ord = json::array();
    for (const auto& o : l.ord) ord.push_back({{"start", o.start}, {"end", o.end}, {"boks", boks_json(o.boks)}});
    j["ord"] = std::move(ord);
  }
  return j;
}

namespace {

// An empty picture, or one whose header asks for more pixels than the limit, is refused
// before anything is decoded, so that a decompression bomb never reaches the decoder.
Status sjekk_for_dekoding(std::string_view bytes, const syn::Grenser& g) {
  if (bytes.empty()) return feil("Bildet lar seg ikke åpne: filen er tom.");
  auto mål = bildemal(bytes);
  if (!mål) mål = syn::mal_fra_hode(bytes);
  if (mål && mål->first * mål->second > g.storste_piksler)
    return feil("Bildet er for stort til å leses her (" + std::to_string(mål->first) + " × " +
                std::to_string(mål->second) + " piksler; grensen er " +
                std::to_string(g.storste_piksler / 1'000'000) + " megapiksler).");
  return ok();
}

// The comb fields of identity numbers: each group of eleven boxes is cropped into a clean
// strip of its filled boxes and recognised on its own. A valid number becomes a line of its
// own over the field, each digit tied to its box, in place of the broken pieces general
// recognition made of it; a filled field that cannot be read is covered anyway (`tvang`).
void les_rutefelt(const syn::Bilde& bilde, const syn::Grenser& g, json& svar) {
  const int W = bilde.bredde(), H = bilde.hoyde();
  const auto gra = syn::grapiksler(bilde);
  auto norm = [&](double x0, double y0, double x1, double y1) {
    return json{{"x", x0 / W}, {"y", 1 - y1 / H}, {"bredde", (x1 - x0) / W}, {"hoyde", (y1 - y0) / H}};
  };
  json& linjer = svar["tekst"];
  for (const auto& gruppe : grupper_rutefelt(finn_rutefelt(gra.data(), W, H))) {
    std::vector<Rute> ruter;
    for (const auto& f : gruppe) ruter.insert(ruter.end(), f.ruter.begin(), f.ruter.end());
    if (ruter.size() != 11) continue;
    std::vector<const Rute*> fylte;
    for (const auto& r : ruter)
      if (r.fylt) fylte.push_back(&r);
    if (fylte.empty()) continue;
    // The strip: the ink of each filled box side by side on white, enlarged twice.
    int maks = 0;
    for (auto* r : fylte) maks = std::max(maks, r->by1 - r->by0 + 1);
    const int mellom = std::max(2, static_cast<int>(0.18 * maks)), marg = std::max(2, static_cast<int>(0.6 * maks));
    int bredde = 2 * marg;
    for (auto* r : fylte) bredde += r->bx1 - r->bx0 + 1 + mellom;
    const int hoyde = maks + 2 * marg;
    std::vector<unsigned char> stripe(static_cast<size_t>(bredde) * hoyde, 255);
    int x = marg;
    for (auto* r : fylte) {
      for (int yy = r->by0; yy <= r->by1; yy++)
        for (int xx = r->bx0; xx <= r->bx1; xx++)
          stripe[static_cast<size_t>(marg + yy - r->by0) * bredde + x + xx - r->bx0] = gra[static_cast<size_t>(yy) * W + xx];
      x += r->bx1 - r->bx0 + 1 + mellom;
    }
    std::vector<unsigned char> stor(static_cast<size_t>(bredde) * 2 * hoyde * 2);
    for (int yy = 0; yy < 2 * hoyde; yy++)
      for (int xx = 0; xx < 2 * bredde; xx++) {
        const double sx = std::max(0.0, (xx + 0.5) / 2 - 0.5), sy = std::max(0.0, (yy + 0.5) / 2 - 0.5);
        const int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
        const int x1 = std::min(bredde - 1, x0 + 1), y1 = std::min(hoyde - 1, y0 + 1);
        const double fx = sx - x0, fy = sy - y0;
        auto p = [&](int a, int b) { return stripe[static_cast<size_t>(b) * bredde + a]; };
        stor[static_cast<size_t>(yy) * 2 * bredde + xx] = static_cast<unsigned char>(std::lround(
            (p(x0, y0) * (1 - fx) + p(x1, y0) * fx) * (1 - fy) + (p(x0, y1) * (1 - fx) + p(x1, y1) * fx) * fy));
      }
    auto bilde_av = syn::fra_grapiksler(2 * bredde, 2 * hoyde, std::move(stor));
    std::string tekst;
    float tillit = 1;
    if (auto lest = syn::les_tekst(*bilde_av, g, std::nullopt, 0, true); lest)
      for (const auto& l : *lest) {
        for (char c : l.tekst)
          if (c != ' ') tekst += c;
        tillit = std::min(tillit, l.tillit);
      }
    const auto& f0 = gruppe.front();
    const auto& f1 = gruppe.back();
    const int fx0 = f0.x0, fx1 = f1.x1, fy0 = std::min(f0.y0, f1.y0), fy1 = std::max(f0.y1, f1.y1);
    auto inne = [&](const json& b) {
      const double cx = (b["x"].get<double>() + b["bredde"].get<double>() / 2) * W;
      const double cy = (1 - b["y"].get<double>() - b["hoyde"].get<double>() / 2) * H;
      return cx >= fx0 && cx <= fx1 && cy >= fy0 && cy <= fy1;
    };
    if (fylte.size() == 11 && gyldig_fodselsnummer(tekst)) {
      json linje = {{"tekst", tekst}, {"boks", norm(fx0, fy0, fx1, fy1)}, {"tillit", tillit}, {"ord", json::array()},
                    {"kilde", "rutefelt"}};
      for (size_t i = 0; i < 11; i++)
        // Each digit's box is its whole printed box, lines included, so the copy covers the comb too.
        linje["ord"].push_back({{"start", i}, {"end", i + 1}, {"boks", norm(ruter[i].x0, ruter[i].y0, ruter[i].x1, ruter[i].y1)}});
      // General recognition's pieces of the field go; the line goes where the first stood.
      json nye = json::array();
      bool satt = false;
      for (auto& l : linjer) {
        if (!inne(l["boks"]) && !(l.contains("ord") && std::any_of(l["ord"].begin(), l["ord"].end(), [&](const json& o) { return inne(o["boks"]); }))) {
          nye.push_back(l);
          continue;
        }
        if (!satt) nye.push_back(linje), satt = true;
      }
      if (!satt) {
        // Top down: before the first line whose centre lies below the field's.
        const double midt = 1 - (fy0 + fy1) / 2.0 / H;
        size_t i = 0;
        while (i < nye.size() && nye[i]["boks"]["y"].get<double>() + nye[i]["boks"]["hoyde"].get<double>() / 2 >= midt) i++;
        nye.insert(nye.begin() + static_cast<long>(i), linje);
      }
      linjer = std::move(nye);
      continue;
    }
    // Printed box numbering (1 2 3 … under a field) is no data.
    const bool nummerering = tekst.size() >= 8 && (std::string("012345678910").rfind(tekst.substr(0, 8), 0) == 0 ||
                                                   std::string("1234567891011").rfind(tekst.substr(0, 8), 0) == 0);
    if (fylte.size() <= 2 || nummerering) continue;
    if (!svar.contains("tvang")) svar["tvang"] = json::array();
    svar["tvang"].push_back(norm(fx0, fy0, fx1, fy1));
    if (fylte.size() >= 6) {
      if (!svar.contains("ulesteFelt")) svar["ulesteFelt"] = json::array();
      svar["ulesteFelt"].push_back({{"ramme", norm(fx0, fy0, fx1, fy1)}, {"lest", tekst}});
    }
  }
}

}  // namespace

Result<json> analyser(std::string_view bytes, const syn::Grenser& g) {
  if (auto s = sjekk_for_dekoding(bytes, g); !s.ok()) return s.feil();
  Plass plass;
  NIVRA_PROV(bilde, syn::dekod(bytes, g));
  json svar = {{"tekst", json::array()}, {"ansikter", json::array()}, {"stottet", true}, {"sprak", nullptr},
               {"bredde", bilde->bredde()}, {"hoyde", bilde->hoyde()}};
  // Too small to hold text or a face: an empty analysis, not a failure.
  if (bilde->bredde() < 3 || bilde->hoyde() < 3) return svar;

  NIVRA_PROV(linjer, syn::les_tekst(*bilde, g));
  NIVRA_PROV(ansikter, syn::finn_ansikter(*bilde));
  std::vector<std::string> kjent;
  for (const auto& l : linjer) {
    svar["tekst"].push_back(tekstboks_json(l));
    kjent.push_back(skilttekst(l.tekst));
  }
  // A plate the text lines already read is not added a second time.
  for (const auto& p : skilt(*bilde, g)) {
    const std::string nr = skilttekst(p.tekst);
    if (std::any_of(kjent.begin(), kjent.end(), [&](const std::string& k) { return k.find(nr) != std::string::npos; }))
      continue;
    svar["tekst"].push_back(tekstboks_json(p));
    kjent.push_back(nr);
  }
  for (const auto& a : ansikter) svar["ansikter"].push_back(boks_json(a.boks));
  les_rutefelt(*bilde, g, svar);
  return svar;
}

namespace {

syn::Flate boks_fra(const json& j) {
  if (!j.is_object()) throw std::runtime_error("en boks må være et objekt");
  syn::Flate f;
  auto tall = [&](const char* n) {
    auto it = j.find(n);
    if (it == j.end() || !it->is_number()) throw std::runtime_error(std::string("boksen mangler ") + n);
    double v = it->get<double>();
    if (!std::isfinite(v)) throw std::runtime_error(std::string("boksens ") + n + " er ikke et tall");
    return v;
  };
  f.x = tall("x");
  f.y = tall("y");
  f.bredde = tall("bredde");
  f.hoyde = tall("hoyde");
  return f;
}

// More boxes than this in one picture is no order a copy writer gives.
constexpr size_t STORSTE_ANTALL_BOKSER = 20'000;

// A pixel rectangle from the page: whole numbers, none negative, none beyond a picture's size.
syn::Piksel rute_fra(const json& r) {
  auto tall = [&](const char* n) {
    auto v = r.find(n);
    if (v == r.end() || !v->is_number_integer()) throw std::runtime_error(std::string("rute mangler ") + n);
    auto t = v->get<long long>();
    if (t < 0 || t > 1'000'000) throw std::runtime_error(std::string("rute har ugyldig ") + n);
    return static_cast<int>(t);
  };
  if (!r.is_object()) throw std::runtime_error("en rute må være et objekt");
  return {tall("x"), tall("y"), tall("bredde"), tall("hoyde")};
}

}  // namespace

Result<json> sladd(std::string_view bytes, const json& ordre, const syn::Grenser& g) {
  if (auto s = sjekk_for_dekoding(bytes, g); !s.ok()) return s.feil();
  syn::Sladdeordre o;
  try {
    if (!ordre.is_object()) throw std::runtime_error("ordren må være et objekt");
    if (auto it = ordre.find("fyll"); it != ordre.end() && !it->is_null()) {
      if (!it->is_array() || it->size() > STORSTE_ANTALL_BOKSER) throw std::runtime_error("fyll må være en liste");
      for (const auto& b : *it) {
        syn::Fyll f{boks_fra(b), {}, b.value("svart", false) == true, std::nullopt};
        if (auto k = b.find("skraa"); k != b.end() && !k->is_null()) {
          if (!k->is_object()) throw std::runtime_error("skraa må være et objekt");
          auto tall = [&](const char* n) {
            auto v = k->find(n);
            if (v == k->end() || !v->is_number() || !std::isfinite(v->get<double>()))
              throw std::runtime_error(std::string("skraa mangler ") + n);
            return v->get<double>();
          };
          f.skraa = syn::Skraa{tall("vinkel"), tall("cx"), tall("cy"), tall("bredde"), tall("hoyde")};
        }
        if (auto m = b.find("merke"); m != b.end() && m->is_string()) f.merke = m->get<std::string>().substr(0, 200);
        o.fyll.push_back(std::move(f));
      }
    }
    if (auto it = ordre.find("pikseler"); it != ordre.end() && !it->is_null()) {
      if (!it->is_array() || it->size() > STORSTE_ANTALL_BOKSER) throw std::runtime_error("pikseler må være en liste");
      for (const auto& p : *it) {
        syn::Pikselering r;
        r.boks = boks_fra(p.at("boks"));
        if (auto n = p.find("ruter"); n != p.end() && n->is_number_integer()) r.ruter = std::clamp(n->get<int>(), 1, 512);
        o.pikseler.push_back(r);
      }
    }
    auto format = ordre.value("format", std::string("png"));
    if (format != "png" && format != "jpeg") throw std::runtime_error("formatet må være png eller jpeg");
    o.jpeg = format == "jpeg";
    if (auto k = ordre.find("kvalitet"); k != ordre.end() && k->is_number()) o.kvalitet = std::clamp(k->get<int>(), 1, 100);
    if (auto it = ordre.find("utsnitt"); it != ordre.end() && !it->is_null()) {
      if (!it->is_array() || it->size() > STORSTE_ANTALL_BOKSER) throw std::runtime_error("utsnitt må være en liste");
      for (const auto& r : *it) o.utsnitt.push_back(rute_fra(r));
      auto f = ordre.value("utsnittformat", std::string("png"));
      if (f != "png" && f != "jpeg") throw std::runtime_error("utsnittformatet må være png eller jpeg");
      o.utsnitt_jpeg = f == "jpeg";
    }
  } catch (const std::exception& e) {
    return feil(std::string("Sladdeordren er ugyldig: ") + e.what());
  }
  Plass plass;
  NIVRA_PROV(ut, syn::sladd(bytes, g, o));
  json svar{{"data", base64_kod(ut.bytes)}, {"bredde", ut.bredde}, {"hoyde", ut.hoyde}};
  if (!o.utsnitt.empty()) {
    svar["utsnitt"] = json::array();
    for (const auto& u : ut.utsnitt)
      svar["utsnitt"].push_back({{"x", u.rute.x}, {"y", u.rute.y}, {"bredde", u.rute.bredde},
                                 {"hoyde", u.rute.hoyde}, {"data", base64_kod(u.bytes)}});
  }
  return svar;
}

Result<json> lim_inn(std::string_view bytes, const json& biter, const std::string& format, int kvalitet,
                     const syn::Grenser& g) {
  if (auto s = sjekk_for_dekoding(bytes, g); !s.ok()) return s.feil();
  if (format != "png" && format != "jpeg") return feil("Formatet må være png eller jpeg.");
  std::vector<syn::Utsnitt> liste;
  try {
    if (!biter.is_array() || biter.size() > STORSTE_ANTALL_BOKSER) throw std::runtime_error("biter må være en liste");
    for (const auto& b : biter) {
      auto data = b.at("data");
      if (!data.is_string()) throw std::runtime_error("et utsnitt mangler data");
      auto rå = dekod_base64(data.get<std::string>());
      if (!rå) throw std::runtime_error("et utsnitt har ugyldig Base64");
      liste.push_back({rute_fra(b), std::move(*rå)});
    }
  } catch (const std::exception& e) {
    return feil(std::string("Utsnittene er ugyldige: ") + e.what());
  }
  Plass plass;
  NIVRA_PROV(ut, syn::lim_inn(bytes, g, liste, format == "jpeg", std::clamp(kvalitet, 1, 100)));
  return json{{"data", base64_kod(ut.bytes)}, {"bredde", ut.bredde}, {"hoyde", ut.hoyde}};
}

}  // namespace nivra::imaging
