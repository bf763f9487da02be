#include "imaging/syn.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <optional>
#include <semaphore>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include <openssl/sha.h>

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

// One sequence of boxes to read: a group of fields in a row, or a run of its fields.
struct Lesefelt {
  std::vector<Rute> ruter;
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0, rutehoyde = 0;
  size_t fylte() const {
    return static_cast<size_t>(std::count_if(ruter.begin(), ruter.end(), [](const Rute& r) { return r.fylt; }));
  }
};

Lesefelt lesefelt(std::vector<Rutefelt>::const_iterator fra, std::vector<Rutefelt>::const_iterator til) {
  Lesefelt l;
  l.x0 = fra->x0, l.x1 = (til - 1)->x1, l.y0 = fra->y0, l.y1 = fra->y1;
  for (auto f = fra; f != til; ++f) {
    l.ruter.insert(l.ruter.end(), f->ruter.begin(), f->ruter.end());
    l.y0 = std::min(l.y0, f->y0), l.y1 = std::max(l.y1, f->y1), l.rutehoyde = std::max(l.rutehoyde, f->rutehoyde);
  }
  return l;
}

// Eleven boxes with anything in them, ten nearly full, or twelve or thirteen with eleven
// filled: the shapes an identity number's field takes on forms.
bool ser_ut_som_fodselsnummer(const Lesefelt& f) {
  const size_t n = f.ruter.size(), fylte = f.fylte();
  return (n == 11 && fylte >= 1) || (n == 10 && fylte >= 8) || ((n == 12 || n == 13) && fylte == 11);
}

// What is read: every group, and in a longer row that is no identity number's field as a
// whole, every run of its fields that makes eleven boxes.
std::vector<Lesefelt> felt_a_lese(const std::vector<std::vector<Rutefelt>>& grupper) {
  std::vector<Lesefelt> ut;
  for (const auto& g : grupper) {
    auto hel = lesefelt(g.begin(), g.end());
    const bool lang = hel.ruter.size() > 11 && !ser_ut_som_fodselsnummer(hel);
    if (hel.fylte() >= 1) ut.push_back(std::move(hel));
    if (!lang) continue;
    for (auto a = g.begin(); a != g.end(); ++a) {
      size_t n = 0;
      for (auto b = a; b != g.end(); ++b) {
        n += b->ruter.size();
        if (n > 11) break;
        if (n < 11 || (a == g.begin() && b + 1 == g.end())) continue;
        auto del = lesefelt(a, b + 1);
        if (del.fylte() >= 1) ut.push_back(std::move(del));
      }
    }
  }
  return ut;
}

// A field with another of the same size right above or below it is one row of a grid.
bool stablet(const Lesefelt& f, const std::vector<Lesefelt>& alle) {
  for (const auto& a : alle) {
    if (&a == &f || a.ruter.size() != f.ruter.size()) continue;
    const double slakk = std::max(2.0, 0.01 * (f.x1 - f.x0));
    if (std::abs(a.x0 - f.x0) > slakk || std::abs(a.x1 - f.x1) > slakk) continue;
    const int avstand = std::min(std::abs(a.y0 - f.y1), std::abs(f.y0 - a.y1));
    if (avstand <= std::max(4.0, 0.25 * f.rutehoyde)) return true;
  }
  return false;
}

struct Stripe {
  int bredde = 0, hoyde = 0;
  std::vector<unsigned char> px;  // grey, already enlarged
};

// The ink of each filled box side by side on white, enlarged twice, so recognition sees
// the characters without the box lines between them.
Stripe lag_stripe(const std::vector<unsigned char>& gra, int W, const Lesefelt& f) {
  std::vector<const Rute*> fylte;
  for (const auto& r : f.ruter)
    if (r.fylt) fylte.push_back(&r);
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
  Stripe s{2 * bredde, 2 * hoyde, std::vector<unsigned char>(static_cast<size_t>(bredde) * 2 * hoyde * 2)};
  for (int yy = 0; yy < 2 * hoyde; yy++)
    for (int xx = 0; xx < 2 * bredde; xx++) {
      const double sx = std::max(0.0, (xx + 0.5) / 2 - 0.5), sy = std::max(0.0, (yy + 0.5) / 2 - 0.5);
      const int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
      const int x1 = std::min(bredde - 1, x0 + 1), y1 = std::min(hoyde - 1, y0 + 1);
      const double fx = sx - x0, fy = sy - y0;
      auto p = [&](int a, int b) { return stripe[static_cast<size_t>(b) * bredde + a]; };
      s.px[static_cast<size_t>(yy) * s.bredde + xx] = static_cast<unsigned char>(std::lround(
          (p(x0, y0) * (1 - fx) + p(x1, y0) * fx) * (1 - fy) + (p(x0, y1) * (1 - fx) + p(x1, y1) * fx) * fy));
    }
  return s;
}

struct Lest {
  std::string tekst;  // the lines left to right, joined with spaces
  float tillit = 1;
};

// Stacked strips no higher than this together go to recognition in one request.
constexpr double STRIPEBUNKE = 4000;

// The strips stacked one above the other with a quarter of each one's height between them,
// recognised as one picture, and each recognised line given back to the strip whose band
// holds its middle. A single strip is read as one raw line. A failed reading leaves the
// texts empty.
std::optional<std::vector<Lest>> gjenkjenn(const std::vector<const Stripe*>& striper, const syn::Grenser& g) {
  std::vector<Lest> ut(striper.size());
  if (striper.empty()) return ut;
  int bredde = 0, hoyde = 0;
  std::vector<int> topp;
  for (size_t i = 0; i < striper.size(); i++) {
    if (i) hoyde += striper[i - 1]->hoyde / 4;
    topp.push_back(hoyde);
    hoyde += striper[i]->hoyde;
    bredde = std::max(bredde, striper[i]->bredde);
  }
  std::vector<unsigned char> px(static_cast<size_t>(bredde) * hoyde, 255);
  for (size_t i = 0; i < striper.size(); i++)
    for (int y = 0; y < striper[i]->hoyde; y++)
      std::copy_n(&striper[i]->px[static_cast<size_t>(y) * striper[i]->bredde], striper[i]->bredde,
                  &px[static_cast<size_t>(topp[i] + y) * bredde]);
  auto bilde = syn::fra_grapiksler(bredde, hoyde, std::move(px));
  auto lest = syn::les_tekst(*bilde, g, std::nullopt, 0, striper.size() == 1);
  if (!lest) return std::nullopt;
  std::vector<std::vector<std::pair<double, const syn::Linje*>>> per(striper.size());
  for (const auto& l : *lest) {
    const double midt = (1 - l.boks.y - l.boks.hoyde / 2) * hoyde;
    for (size_t i = 0; i < striper.size(); i++) {
      const double over = i ? striper[i - 1]->hoyde / 8.0 : 0, under = striper[i]->hoyde / 8.0;
      if (midt >= topp[i] - over && midt <= topp[i] + striper[i]->hoyde + under) {
        per[i].push_back({l.boks.x, &l});
        break;
      }
    }
  }
  for (size_t i = 0; i < striper.size(); i++) {
    std::sort(per[i].begin(), per[i].end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [x, l] : per[i]) {
      ut[i].tekst += (ut[i].tekst.empty() ? "" : " ") + l->tekst;
      ut[i].tillit = std::min(ut[i].tillit, l->tillit);
    }
  }
  return ut;
}

// Strips read before, by their size and the SHA-256 of their pixels: a picture analysed
// again (in the review, or once more for the copy) sends no strip to recognition twice. Only
// readings that succeeded are kept, so a reading stopped by the time limit is tried anew.
class Stripebuffer {
 public:
  static std::string nokkel(const Stripe& s) {
    unsigned char d[SHA256_DIGEST_LENGTH];
    SHA256(s.px.data(), s.px.size(), d);
    return std::to_string(s.bredde) + "x" + std::to_string(s.hoyde) + ":" +
           std::string(reinterpret_cast<const char*>(d), sizeof d);
  }
  std::optional<Lest> finn(const std::string& n) {
    std::lock_guard l(laas_);
    auto it = lest_.find(n);
    if (it == lest_.end()) return std::nullopt;
    return it->second;
  }
  void legg(std::string n, Lest v) {
    std::lock_guard l(laas_);
    if (lest_.size() >= 5000) lest_.clear();
    lest_.insert_or_assign(std::move(n), std::move(v));
  }

 private:
  std::mutex laas_;
  std::unordered_map<std::string, Lest> lest_;
};

Stripebuffer& stripebuffer() {
  static Stripebuffer b;
  return b;
}

std::string uten_mellomrom(const std::string& t) {
  std::string ut;
  for (char c : t)
    if (c != ' ') ut += c;
  return ut;
}

// A capital letter as forms are filled in: A to Z and the Latin-1 capitals (Æ, Ø, Å and
// the rest), not the multiplication sign.
bool stor_bokstav(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7); }

std::string utf8(char32_t c) {
  std::string s;
  if (c < 0x80) s += static_cast<char>(c);
  else if (c < 0x800) s += static_cast<char>(0xC0 | (c >> 6)), s += static_cast<char>(0x80 | (c & 0x3F));
  else
    s += static_cast<char>(0xE0 | (c >> 12)), s += static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
        s += static_cast<char>(0x80 | (c & 0x3F));
  return s;
}

// Eight digits as a date, day first or year first, with the year 1900 to 2099: the
// positions of day, month and year among the eight, or nothing.
std::optional<std::array<int, 8>> dato(const std::string& d) {
  auto tall = [&](int i, int n) { return std::stoi(d.substr(static_cast<size_t>(i), static_cast<size_t>(n))); };
  auto gyldig = [](int dag, int mnd, int aar) {
    if (aar < 1900 || aar > 2099 || mnd < 1 || mnd > 12 || dag < 1) return false;
    const int dager[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool skudd = (aar % 4 == 0 && aar % 100 != 0) || aar % 400 == 0;
    return dag <= dager[mnd - 1] + (mnd == 2 && skudd ? 1 : 0);
  };
  if (gyldig(tall(0, 2), tall(2, 2), tall(4, 4))) return std::array<int, 8>{0, 1, 2, 3, 4, 5, 6, 7};
  if (gyldig(tall(6, 2), tall(4, 2), tall(0, 4))) return std::array<int, 8>{6, 7, 4, 5, 0, 1, 2, 3};
  return std::nullopt;
}

// Byte offsets in a UTF-8 text of each UTF-16 offset (and of the end), so word offsets of
// a recognised line can cut its text.
std::vector<size_t> utf16_til_byte(const std::string& s) {
  std::vector<size_t> ut;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t l = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    ut.push_back(i);
    if (l == 4) ut.push_back(i);
    i += l;
  }
  ut.push_back(s.size());
  return ut;
}

size_t utf16_lengde(const std::string& s) { return utf16_til_byte(s).size() - 1; }

// The comb fields: each group of boxes is cropped into a clean strip of its filled boxes,
// the strips are recognised together, and what they read becomes a line of its own over
// the field, each character tied to its box. An identity number takes the place of the
// broken pieces general recognition made of it; a filled field shaped like one that cannot
// be read is covered anyway (`tvang`). Names in capitals and dates are added beside the
// general recognition's lines.
void les_rutefelt(const syn::Bilde& bilde, const syn::Grenser& g, json& svar) {
  const int W = bilde.bredde(), H = bilde.hoyde();
  const auto gra = syn::grapiksler(bilde);
  auto norm = [&](double x0, double y0, double x1, double y1) {
    return json{{"x", x0 / W}, {"y", 1 - y1 / H}, {"bredde", (x1 - x0) / W}, {"hoyde", (y1 - y0) / H}};
  };
  const auto felt = felt_a_lese(grupper_rutefelt(finn_rutefelt(gra.data(), W, H)));
  // Strips of fields with two filled boxes or more, stacked in bundles recognition takes at once.
  std::vector<Stripe> striper(felt.size());
  std::vector<Lest> lest(felt.size());
  std::vector<std::string> nokler(felt.size());
  std::vector<size_t> bunke;
  double bunkehoyde = 0;
  auto les_bunke = [&] {
    std::vector<const Stripe*> s;
    for (size_t i : bunke) s.push_back(&striper[i]);
    if (auto svar_ = gjenkjenn(s, g))
      for (size_t k = 0; k < bunke.size(); k++) {
        stripebuffer().legg(nokler[bunke[k]], (*svar_)[k]);
        lest[bunke[k]] = std::move((*svar_)[k]);
      }
    bunke.clear();
    bunkehoyde = 0;
  };
  for (size_t i = 0; i < felt.size(); i++) {
    if (felt[i].fylte() < 2) continue;
    striper[i] = lag_stripe(gra, W, felt[i]);
    nokler[i] = Stripebuffer::nokkel(striper[i]);
    if (auto kjent = stripebuffer().finn(nokler[i])) {
      lest[i] = std::move(*kjent);
      continue;
    }
    const double h = 1.25 * striper[i].hoyde;
    if (!bunke.empty() && bunkehoyde + h > STRIPEBUNKE) les_bunke();
    bunke.push_back(i);
    bunkehoyde += h;
  }
  les_bunke();

  json& linjer = svar["tekst"];
  auto inne = [&](const json& b, const Lesefelt& f) {
    const double cx = (b["x"].get<double>() + b["bredde"].get<double>() / 2) * W;
    const double cy = (1 - b["y"].get<double>() - b["hoyde"].get<double>() / 2) * H;
    return cx >= f.x0 && cx <= f.x1 && cy >= f.y0 && cy <= f.y1;
  };
  auto overlapper = [&](const json& b, const Lesefelt& f) {
    const double x0 = b["x"].get<double>() * W, x1 = x0 + b["bredde"].get<double>() * W;
    const double y0 = (1 - b["y"].get<double>() - b["hoyde"].get<double>()) * H, y1 = y0 + b["hoyde"].get<double>() * H;
    return x0 < f.x1 && f.x0 < x1 && y0 < f.y1 && f.y0 < y1;
  };
  // Top down: before the first line whose middle lies below the field's.
  auto etter_plass = [&](json& nye, json linje, const Lesefelt& f) {
    const double midt = 1 - (f.y0 + f.y1) / 2.0 / H;
    size_t i = 0;
    while (i < nye.size() && nye[i]["boks"]["y"].get<double>() + nye[i]["boks"]["hoyde"].get<double>() / 2 >= midt) i++;
    nye.insert(nye.begin() + static_cast<long>(i), std::move(linje));
  };
  // A line over the field, each character of `tegn` tied to its box (null: no box, as the
  // points of a date).
  auto lag_linje = [&](const Lesefelt& f, const std::vector<std::pair<std::string, const Rute*>>& tegn, float tillit) {
    json linje = {{"tekst", ""}, {"boks", norm(f.x0, f.y0, f.x1, f.y1)}, {"tillit", tillit}, {"ord", json::array()},
                  {"kilde", "rutefelt"}};
    std::string t;
    for (const auto& [c, r] : tegn) {
      const size_t start = utf16_lengde(t);
      t += c;
      // Each character's box is its whole printed box, lines included, so the copy covers the comb too.
      if (r) linje["ord"].push_back({{"start", start}, {"end", start + 1}, {"boks", norm(r->x0, r->y0, r->x1, r->y1)}});
    }
    linje["tekst"] = t;
    return linje;
  };

  for (size_t i = 0; i < felt.size(); i++) {
    const Lesefelt& f = felt[i];
    const std::string tekst = uten_mellomrom(lest[i].tekst);
    std::vector<const Rute*> fylte;
    for (const auto& r : f.ruter)
      if (r.fylt) fylte.push_back(&r);
    const auto tegn = kodepunkter(tekst);

    // An identity number replaces what general recognition made of the field.
    if (fylte.size() == 11 && gyldig_fodselsnummer(tekst)) {
      std::vector<std::pair<std::string, const Rute*>> t;
      for (size_t k = 0; k < 11; k++) t.push_back({std::string(1, tekst[k]), fylte[k]});
      json linje = lag_linje(f, t, lest[i].tillit);
      json nye = json::array();
      bool satt = false;
      for (auto& l : linjer) {
        const bool fra_felt = l.value("kilde", "") == "rutefelt";
        if (fra_felt || !overlapper(l["boks"], f)) {
          nye.push_back(l);
          continue;
        }
        // The words inside the field go (a word with digits as soon as it touches it);
        // the rest of the line stays, as the label before the boxes.
        bool berørt = false;
        json rest = l;
        if (l.contains("ord") && !l["ord"].empty()) {
          const std::string lt = l["tekst"].get<std::string>();
          const auto byte = utf16_til_byte(lt);
          auto del = [&](size_t a, size_t b) {
            a = std::min(a, byte.size() - 1), b = std::min(std::max(a, b), byte.size() - 1);
            return lt.substr(byte[a], byte[b] - byte[a]);
          };
          std::string ny;
          json ord = json::array();
          for (const auto& o : l["ord"]) {
            const std::string ordtekst = del(o["start"].get<size_t>(), o["end"].get<size_t>());
            const bool sifre = std::any_of(ordtekst.begin(), ordtekst.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (inne(o["boks"], f) || (sifre && overlapper(o["boks"], f))) {
              berørt = true;
              continue;
            }
            if (!ny.empty()) ny += ' ';
            const size_t start = utf16_lengde(ny);
            ny += ordtekst;
            ord.push_back({{"start", start}, {"end", utf16_lengde(ny)}, {"boks", o["boks"]}});
          }
          if (berørt) {
            rest["tekst"] = ny;
            rest["ord"] = ord;
            if (ord.empty()) rest = nullptr;
          }
        } else if (inne(l["boks"], f)) {
          berørt = true;
          rest = nullptr;
        }
        if (berørt && !satt) nye.push_back(linje), satt = true;
        if (!rest.is_null()) nye.push_back(rest);
      }
      if (!satt) etter_plass(nye, linje, f);
      linjer = std::move(nye);
      continue;
    }

    // A name in capitals, one letter a box, a space wherever empty boxes lie between.
    const bool bokstaver =
        !fylte.empty() && tegn.size() == fylte.size() &&
        std::all_of(tegn.begin(), tegn.end(), [](char32_t c) { return stor_bokstav(c) || c == '\'' || c == U'’' || c == '-'; }) &&
        std::count_if(tegn.begin(), tegn.end(), stor_bokstav) >= 2;
    if (bokstaver) {
      std::vector<std::pair<std::string, const Rute*>> t;
      size_t k = 0;
      bool hull = false;
      for (const auto& r : f.ruter) {
        if (!r.fylt) {
          hull = k > 0;
          continue;
        }
        if (hull) t.push_back({" ", nullptr}), hull = false;
        t.push_back({utf8(tegn[k++]), &r});
      }
      etter_plass(linjer, lag_linje(f, t, lest[i].tillit), f);
      continue;
    }

    // Eight boxes of digits: a date when they read as one, written day first; otherwise the digits.
    if (f.ruter.size() == 8 && fylte.size() == 8 && tekst.size() == 8 &&
        std::all_of(tekst.begin(), tekst.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      if (stablet(f, felt)) continue;
      std::vector<std::pair<std::string, const Rute*>> t;
      if (auto d = dato(tekst)) {
        for (size_t k = 0; k < 8; k++) {
          if (k == 2 || k == 4) t.push_back({".", nullptr});
          const int p = (*d)[k];
          t.push_back({std::string(1, tekst[static_cast<size_t>(p)]), fylte[static_cast<size_t>(p)]});
        }
      } else {
        for (size_t k = 0; k < 8; k++) t.push_back({std::string(1, tekst[k]), fylte[k]});
      }
      etter_plass(linjer, lag_linje(f, t, lest[i].tillit), f);
      continue;
    }

    // A filled field shaped like an identity number that nothing reads is covered whole.
    if (!ser_ut_som_fodselsnummer(f) || fylte.size() <= 2) continue;
    // Printed box numbering (1 2 3 … under a field) is no data.
    const bool nummerering = tekst.size() >= 8 && (std::string("012345678910").rfind(tekst.substr(0, 8), 0) == 0 ||
                                                   std::string("1234567891011").rfind(tekst.substr(0, 8), 0) == 0);
    if (nummerering) continue;
    if (stablet(f, felt)) {
      // In a grid of boxes only a row nearly full of what reads as digits is taken for a number.
      const size_t sifferlike = static_cast<size_t>(std::count_if(tegn.begin(), tegn.end(), [](char32_t c) {
        return (c >= '0' && c <= '9') || c == 'O' || c == 'o' || c == 'I' || c == 'l' || c == 'S' || c == 'B' || c == '|';
      }));
      const bool som_sifre = !tegn.empty() && tekst.find_first_of(",:") == std::string::npos && sifferlike >= 0.8 * tegn.size();
      if (fylte.size() < 8 || fylte.size() + 2 < f.ruter.size() || !som_sifre) continue;
    }
    if (!svar.contains("tvang")) svar["tvang"] = json::array();
    svar["tvang"].push_back(norm(f.x0, f.y0, f.x1, f.y1));
    if (fylte.size() >= 6) {
      if (!svar.contains("ulesteFelt")) svar["ulesteFelt"] = json::array();
      svar["ulesteFelt"].push_back({{"ramme", norm(f.x0, f.y0, f.x1, f.y1)}, {"lest", tekst}});
    }
  }
}

// Recognition doubts a line below this confidence; a line it reads at or above it is text.
constexpr float UKLAR = 0.5f, SIKKER = 0.6f;

bool overlapper(const syn::Flate& a, const syn::Flate& b) {
  const double x = std::min(a.x + a.bredde, b.x + b.bredde) - std::max(a.x, b.x);
  const double y = std::min(a.y + a.hoyde, b.y + b.hoyde) - std::max(a.y, b.y);
  if (x <= 0 || y <= 0) return false;
  const double minst = std::min(a.bredde * a.hoyde, b.bredde * b.hoyde);
  return minst > 0 && x * y / minst > 0.3;
}

// The picture smoothed by a Gaussian of `sigma` pixels (rows, then columns, edges repeated):
// grain and sensor noise that recognition reads as letters are evened out, while strokes of
// text of ordinary size stay.
std::unique_ptr<syn::Bilde> utjevnet(const syn::Bilde& b, double sigma) {
  const int W = b.bredde(), H = b.hoyde();
  const int r = std::max(1, static_cast<int>(std::ceil(3 * sigma)));
  std::vector<float> kjerne(2 * r + 1);
  float sum = 0;
  for (int i = -r; i <= r; i++) sum += kjerne[i + r] = std::exp(-0.5f * static_cast<float>(i * i) / static_cast<float>(sigma * sigma));
  for (auto& k : kjerne) k /= sum;
  const auto inn = syn::grapiksler(b);
  std::vector<float> mellom(inn.size());
  for (int y = 0; y < H; y++) {
    const unsigned char* rad = inn.data() + static_cast<size_t>(y) * W;
    for (int x = 0; x < W; x++) {
      float v = 0;
      for (int i = -r; i <= r; i++) v += kjerne[i + r] * rad[std::clamp(x + i, 0, W - 1)];
      mellom[static_cast<size_t>(y) * W + x] = v;
    }
  }
  std::vector<unsigned char> ut(inn.size());
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      float v = 0;
      for (int i = -r; i <= r; i++) v += kjerne[i + r] * mellom[static_cast<size_t>(std::clamp(y + i, 0, H - 1)) * W + x];
      ut[static_cast<size_t>(y) * W + x] = static_cast<unsigned char>(std::clamp(v + 0.5f, 0.0f, 255.0f));
    }
  return syn::fra_grapiksler(W, H, std::move(ut));
}

// The rows that hold the picture. A JPEG cut off decodes with its last row of data repeated to
// the bottom edge; recognition read those columns of stripes as a page of text and lost the
// real lines above them. A run of identical rows at the bottom (a sixteenth of the height and
// at least 8 rows) is cut off before the reading: a region of the whole picture is not enough,
// the engine's threshold still looks at the stripes.
int vist_hoyde(const syn::Bilde& b) {
  const int W = b.bredde(), H = b.hoyde();
  if (H < 16 || W < 1) return H;
  const auto p = syn::grapiksler(b);
  int y = H - 1;
  while (y > 0 && std::equal(p.begin() + static_cast<long>(y) * W, p.begin() + static_cast<long>(y + 1) * W,
                             p.begin() + static_cast<long>(y - 1) * W))
    y--;
  const int gjentatt = H - 1 - y;
  return gjentatt >= std::max(8, H / 16) ? y + 1 : H;
}

// Text on grain (a noisy scan, a photo's sensor noise, a picture cut off and filled with grey)
// comes out of recognition as many doubted lines of stray letters, the real line among them
// broken. Read once more smoothed, such text reads whole. Only then: a clean page has no
// doubted lines and is read once. A smoothed line read with confidence takes the place of the
// doubted lines under it; one that overlaps a line already read with confidence is left out.
std::vector<syn::Linje> med_utjevnet_lesing(const syn::Bilde& bilde, const syn::Grenser& g, std::vector<syn::Linje> linjer) {
  const auto uklare = std::count_if(linjer.begin(), linjer.end(), [](const syn::Linje& l) { return l.tillit < UKLAR; });
  if (uklare < 2) return linjer;
  auto jevn = utjevnet(bilde, 1.5);
  auto andre = syn::les_tekst(*jevn, g);
  if (!andre.ok()) return linjer;
  bool endret = false;
  for (auto& s : *andre) {
    if (s.tillit < SIKKER) continue;
    if (std::any_of(linjer.begin(), linjer.end(), [&](const syn::Linje& l) { return l.tillit >= s.tillit && overlapper(l.boks, s.boks); }))
      continue;
    std::erase_if(linjer, [&](const syn::Linje& l) { return l.tillit < s.tillit && overlapper(l.boks, s.boks); });
    linjer.push_back(std::move(s));
    endret = true;
  }
  if (endret) {
    // Reading order again: top down (the boxes' origin is at the bottom), then left to right.
    std::stable_sort(linjer.begin(), linjer.end(), [](const syn::Linje& a, const syn::Linje& b) {
      const double ta = a.boks.y + a.boks.hoyde, tb = b.boks.y + b.boks.hoyde;
      if (std::abs(ta - tb) > std::min(a.boks.hoyde, b.boks.hoyde) / 2) return ta > tb;
      return a.boks.x < b.boks.x;
    });
  }
  return linjer;
}

}  // namespace

Result<json> analyser(std::string_view bytes, const syn::Grenser& g, bool med_ansikter) {
  if (auto s = sjekk_for_dekoding(bytes, g); !s.ok()) return s.feil();
  Plass plass;
  NIVRA_PROV(bilde, syn::dekod(bytes, g));
  json svar = {{"tekst", json::array()}, {"ansikter", json::array()}, {"stottet", true}, {"sprak", nullptr},
               {"bredde", bilde->bredde()}, {"hoyde", bilde->hoyde()}};
  // Too small to hold text or a face: an empty analysis, not a failure.
  if (bilde->bredde() < 3 || bilde->hoyde() < 3) return svar;

  // A picture cut off is read where it has pixels, and the share it shows goes with the answer.
  std::unique_ptr<syn::Bilde> kuttet;
  double del = 1;
  if (const int vist = vist_hoyde(*bilde); vist < bilde->hoyde()) {
    auto p = syn::grapiksler(*bilde);
    p.resize(static_cast<size_t>(bilde->bredde()) * vist);
    kuttet = syn::fra_grapiksler(bilde->bredde(), vist, std::move(p));
    del = static_cast<double>(vist) / bilde->hoyde();
    svar["vist"] = del;
  }
  const syn::Bilde& vises = kuttet ? *kuttet : *bilde;
  // A small scan or screenshot is read at twice its size (a JPEG photo as it is); the boxes
  // are normalised, so they fit the picture as the copy paints it.
  const bool jpeg = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xD8;
  auto stor = jpeg ? nullptr : syn::forstorr(vises);
  const syn::Bilde& lesbar = stor ? *stor : vises;
  NIVRA_PROV(lest, syn::les_tekst(lesbar, g));
  auto linjer = med_utjevnet_lesing(lesbar, g, std::move(lest));
  stor.reset();
  // Tesseract reads with its Norwegian data alone ("nor"): the report names the language.
  svar["sprak"] = "nor";
  // Boxes of the top part back in the whole picture (origin at the bottom).
  const auto i_hele = [del](syn::Flate& f) {
    f.y = 1.0 - (1.0 - f.y) * del;
    f.hoyde *= del;
  };
  if (kuttet)
    for (auto& l : linjer) {
      i_hele(l.boks);
      for (auto& o : l.ord) i_hele(o.boks);
    }
  // The face search costs about as much as the text; a reader of text alone is spared it, and
  // fails where the whole analysis would.
  std::vector<syn::Funnet> ansikter;
  if (med_ansikter) {
    NIVRA_PROV(a, syn::finn_ansikter(*bilde));
    ansikter = std::move(a);
  } else if (auto s = syn::kan_finne_ansikter(); !s.ok()) {
    return s.feil();
  }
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
