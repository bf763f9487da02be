#include "imaging/rutefelt.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace nivra::imaging {

namespace {

// A pixel is ink when its luminance is below this.
constexpr int BLEKK = 140;

struct Strek {
  int x0, x1;
  double y;  // middle row
  int tykk;
};

struct Løp {
  int x0, x1, y;
};

// Runs in neighbouring rows that overlap belong to one stroke; strokes thicker than a printed
// line are dropped.
std::vector<Strek> samle(const std::vector<Løp>& løp, int tykk_maks) {
  std::vector<Strek> ut;
  // Only the groups the row above reached can take a run: a dark photo has a run in every
  // row, and looking through every group for each would take quadratic time.
  std::vector<std::vector<Løp>> grupper;
  std::vector<size_t> forrige, denne;
  int rad = -2;
  for (const auto& l : løp) {
    if (l.y != rad) {
      forrige = l.y == rad + 1 ? std::move(denne) : std::vector<size_t>{};
      denne.clear();
      rad = l.y;
    }
    bool lagt = false;
    for (size_t g : forrige) {
      const auto& f = grupper[g].back();
      if (f.y != l.y - 1) continue;
      if (std::min(f.x1, l.x1) - std::max(f.x0, l.x0) > 0.5 * std::min(f.x1 - f.x0, l.x1 - l.x0)) {
        grupper[g].push_back(l);
        denne.push_back(g);
        lagt = true;
        break;
      }
    }
    if (!lagt) {
      grupper.push_back({l});
      denne.push_back(grupper.size() - 1);
    }
  }
  for (const auto& g : grupper) {
    const int tykk = static_cast<int>(g.size());
    if (tykk > tykk_maks) continue;
    int x0 = g[0].x0, x1 = g[0].x1;
    for (const auto& l : g) x0 = std::min(x0, l.x0), x1 = std::max(x1, l.x1);
    ut.push_back({x0, x1, (g.front().y + g.back().y) / 2.0, tykk});
  }
  return ut;
}

// Dashed lines: short strokes of even length, spacing and thickness, one after the other
// at one height, four or more of them spanning at least 60 pixels.
std::vector<Strek> stiplede(std::vector<Strek> biter) {
  std::sort(biter.begin(), biter.end(), [](const Strek& a, const Strek& b) { return a.x0 < b.x0; });
  // The strokes by row, each row in order of left end: the next dash is looked for only
  // near the last one's height, so a photo full of short strokes takes no quadratic time.
  std::map<long, std::vector<size_t>> rader;
  for (size_t i = 0; i < biter.size(); i++) rader[std::lround(biter[i].y)].push_back(i);
  std::vector<Strek> ut;
  std::vector<bool> brukt(biter.size());
  for (size_t i = 0; i < biter.size(); i++) {
    if (brukt[i]) continue;
    std::vector<size_t> kjede{i};
    int første_gap = -1;
    for (;;) {
      const Strek& f = biter[kjede.back()];
      const int lengde = f.x1 - f.x0 + 1;
      const int l0 = biter[kjede.front()].x1 - biter[kjede.front()].x0 + 1;
      size_t neste = biter.size();
      for (long r = std::lround(f.y) - 3; r <= std::lround(f.y) + 3; r++) {
        auto rad = rader.find(r);
        if (rad == rader.end()) continue;
        const auto& v = rad->second;
        auto it = std::lower_bound(v.begin(), v.end(), f.x1 + 2, [&](size_t k, int x) { return biter[k].x0 < x; });
        for (; it != v.end() && biter[*it].x0 - f.x1 - 1 <= lengde; ++it) {
          const Strek& n = biter[*it];
          const int gap = n.x0 - f.x1 - 1;
          if (brukt[*it] || (neste < biter.size() && biter[neste].x0 <= n.x0)) continue;
          if (std::abs((n.x1 - n.x0 + 1) - l0) > 0.2 * l0) continue;
          if (std::abs(n.y - f.y) > 2) continue;
          if (std::abs(n.tykk - f.tykk) > std::max(1.0, 0.35 * f.tykk)) continue;
          if (første_gap >= 0 && std::abs(gap - første_gap) > 2 + 0.25 * første_gap) continue;
          neste = *it;
        }
      }
      if (neste == biter.size()) break;
      if (første_gap < 0) første_gap = biter[neste].x0 - f.x1 - 1;
      kjede.push_back(neste);
    }
    const Strek& a = biter[kjede.front()];
    const Strek& b = biter[kjede.back()];
    if (kjede.size() < 4 || b.x1 - a.x0 + 1 < 60) continue;
    double y = 0;
    int tykk = 0;
    for (size_t k : kjede) y += biter[k].y, tykk = std::max(tykk, biter[k].tykk), brukt[k] = true;
    ut.push_back({a.x0, b.x1, y / static_cast<double>(kjede.size()), tykk});
  }
  return ut;
}

// Level lines: rows of long ink runs (short gaps allowed), neighbouring rows joined, and
// dashed lines made of short strokes in a row.
std::vector<Strek> finn_streker(const std::vector<unsigned char>& m, int W, int H) {
  const int gap = std::max(2, static_cast<int>(std::lround(0.006 * W)));
  const int kort = std::max(8, static_cast<int>(std::lround(0.008 * W)));
  const int lang = std::max(60, static_cast<int>(0.12 * W));
  const int tykk_maks = std::max(4, static_cast<int>(0.006 * H));
  std::vector<Løp> lange, korte;
  for (int y = 0; y < H; y++) {
    const unsigned char* r = &m[static_cast<size_t>(y) * W];
    int x = 0;
    while (x < W) {
      if (!r[x]) {
        x++;
        continue;
      }
      int start = x, siste = x, blekk = 0;
      for (; x < W && x - siste <= gap; x++)
        if (r[x]) siste = x, blekk++;
      const int lengde = siste - start + 1;
      if (lengde >= lang && blekk >= 0.6 * lengde) lange.push_back({start, siste, y});
      // A dash is short and solid: the gaps between dashes already end the run.
      else if (lengde >= kort && lengde < lang && blekk >= 0.6 * lengde) korte.push_back({start, siste, y});
      x = siste + 1;
    }
  }
  auto ut = samle(lange, tykk_maks);
  for (const auto& s : stiplede(samle(korte, tykk_maks))) ut.push_back(s);
  std::sort(ut.begin(), ut.end(), [](const Strek& a, const Strek& b) { return a.y < b.y; });
  return ut;
}

// The longest chain of evenly spaced dividers, at least `minst` boxes long, or nothing. With
// a given box width (when a field is widened) the spacing must match it.
std::vector<int> jevn_kjede(const std::vector<int>& d, int h, size_t minst, double bredde) {
  std::vector<int> best;
  for (size_t a = 0; a < d.size(); a++) {
    for (size_t b = a + 1; b < d.size(); b++) {
      const double s = d[b] - d[a];
      if (s < 0.5 * h || s > 2.5 * h) continue;
      std::vector<int> kjede{d[a], d[b]};
      for (;;) {
        const double mål = kjede.back() + s;
        int neste = -1;
        double avvik = 0.2 * s;
        for (int x : d)
          if (std::abs(x - mål) <= avvik) neste = x, avvik = std::abs(x - mål);
        if (neste < 0) break;
        kjede.push_back(neste);
      }
      if (kjede.size() > best.size()) best = kjede;
    }
  }
  if (best.size() < minst + 1) return {};
  std::vector<double> mellom;
  for (size_t i = 1; i < best.size(); i++) mellom.push_back(best[i] - best[i - 1]);
  const double snitt = std::accumulate(mellom.begin(), mellom.end(), 0.0) / mellom.size();
  double var = 0;
  for (double v : mellom) var += (v - snitt) * (v - snitt);
  if (std::sqrt(var / mellom.size()) > 0.2 * snitt || snitt < 0.5 * h || snitt > 2.5 * h) return {};
  if (bredde > 0 && std::abs(snitt - bredde) > 0.2 * bredde) return {};
  return best;
}

}  // namespace

std::vector<Rutefelt> finn_rutefelt(const unsigned char* gra, int W, int H) {
  std::vector<Rutefelt> ut;
  if (W < 20 || H < 20) return ut;
  std::vector<unsigned char> m(static_cast<size_t>(W) * H);
  for (size_t i = 0; i < m.size(); i++) m[i] = gra[i] < BLEKK;
  auto blekk = [&](int x, int y) { return x >= 0 && x < W && y >= 0 && y < H && m[static_cast<size_t>(y) * W + x]; };
  const int gap = std::max(2, static_cast<int>(std::lround(0.006 * W)));
  auto på_linje = [&](const Strek& s, int x) {
    const int y0 = static_cast<int>(std::floor(s.y - s.tykk / 2.0)) - 1, y1 = static_cast<int>(std::ceil(s.y + s.tykk / 2.0)) + 1;
    for (int y = y0; y <= y1; y++)
      if (blekk(x, y)) return true;
    return false;
  };
  enum class Utfall { felt, mørkt, ingen };
  // The boxes between two lines from x0 to x1: dividers, the even chain of them, and each
  // box's inside and ink.
  auto les_mellom = [&](const Strek& a, const Strek& b, int x0, int x1, size_t minst, double bredde,
                        Rutefelt& f) {
    const int topp = static_cast<int>(std::ceil(a.y + a.tykk / 2.0)) + 1;
    const int bunn = static_cast<int>(std::floor(b.y - b.tykk / 2.0)) - 1;
    const int h = bunn - topp + 1;
    x0 = std::max(0, x0), x1 = std::min(W - 1, x1);
    // Dividers: columns whose ink covers nearly the whole inner height.
    long sum = 0;
    std::vector<int> søyler;
    for (int x = x0; x <= x1; x++) {
      int n = 0;
      for (int y = topp; y <= bunn; y++) {
        if (blekk(x, y)) sum++;
        if (blekk(x, y) || blekk(x - 1, y) || blekk(x + 1, y)) n++;
      }
      if (n >= 0.85 * h) søyler.push_back(x);
    }
    if (sum > 0.35 * h * (x1 - x0 + 1)) return Utfall::mørkt;  // text, not boxes
    // Columns close together are one divider (two boxes drawn side by side share one), kept
    // with its extent so that the inside of a box starts past all of its ink.
    std::vector<int> delere;
    std::vector<std::pair<int, int>> kanter;
    for (size_t k = 0; k < søyler.size();) {
      size_t l = k;
      while (l + 1 < søyler.size() && søyler[l + 1] - søyler[l] <= gap) l++;
      delere.push_back((søyler[k] + søyler[l]) / 2);
      kanter.push_back({søyler[k], søyler[l]});
      k = l + 1;
    }
    // Boxes printed apart: two dividers with a stretch between them where both lines are
    // missing for half of it or more are one divider in the middle of that hole, its extent
    // both boxes' edges, so neither edge is taken for ink inside a box.
    {
      std::vector<int> d;
      std::vector<std::pair<int, int>> k;
      std::vector<bool> fra_hull;
      std::vector<int> hull;
      for (size_t i = 0; i < delere.size(); i++) {
        if (!k.empty()) {
          const int fra = k.back().second + 1, til = kanter[i].first - 1;
          int mangler = 0;
          for (int x = fra; x <= til; x++) mangler += !på_linje(a, x) && !på_linje(b, x);
          // A stretch as wide as a box is a box, however much of its lines a dashed print leaves out.
          if (til >= fra && til - fra + 1 < 0.5 * h && 2 * mangler >= til - fra + 1) {
            hull.push_back(til - fra + 1);
            k.back().second = kanter[i].second;
            d.back() = (k.back().first + k.back().second) / 2;
            fra_hull.back() = true;
            continue;
          }
        }
        d.push_back(delere[i]);
        k.push_back(kanter[i]);
        fra_hull.push_back(false);
      }
      // The outer edges of such a row have no hole beside them: moved out by half a hole,
      // they keep the spacing of the dividers in the holes.
      if (hull.size() >= 2) {
        std::nth_element(hull.begin(), hull.begin() + static_cast<long>(hull.size() / 2), hull.end());
        const int halv = hull[hull.size() / 2] / 2;
        for (size_t i = 0; i < d.size(); i++) {
          if (fra_hull[i]) continue;
          if (i + 1 < d.size() && fra_hull[i + 1] && (i == 0 || !fra_hull[i - 1])) d[i] = std::max(0, d[i] - halv);
          else if (i > 0 && fra_hull[i - 1] && (i + 1 == d.size() || !fra_hull[i + 1])) d[i] = std::min(W - 1, d[i] + halv);
        }
      }
      delere = std::move(d);
      kanter = std::move(k);
    }
    const auto kjede = jevn_kjede(delere, h, minst, bredde);
    if (kjede.empty()) return Utfall::ingen;
    auto kant = [&](int midt) {
      return kanter[std::lower_bound(delere.begin(), delere.end(), midt) - delere.begin()];
    };
    f = Rutefelt{kjede.front(), kjede.back(), static_cast<int>(a.y), static_cast<int>(b.y), {}, h};
    for (size_t k = 1; k < kjede.size(); k++) {
      Rute r{kjede[k - 1], kjede[k], f.y0, f.y1};
      r.ix0 = kant(kjede[k - 1]).second + 3, r.ix1 = kant(kjede[k]).first - 3, r.iy0 = topp + 2, r.iy1 = bunn - 2;
      if (r.ix1 - r.ix0 >= 2 && r.iy1 - r.iy0 >= 2) {
        const int dx = (r.ix1 - r.ix0) / 5, dy = (r.iy1 - r.iy0) / 5;
        int inne = 0, alle = 0;
        r.bx0 = W, r.by0 = H, r.bx1 = -1, r.by1 = -1;
        for (int y = r.iy0; y <= r.iy1; y++)
          for (int x = r.ix0; x <= r.ix1; x++) {
            const bool s = blekk(x, y);
            if (s) r.bx0 = std::min(r.bx0, x), r.bx1 = std::max(r.bx1, x), r.by0 = std::min(r.by0, y), r.by1 = std::max(r.by1, y);
            if (x >= r.ix0 + dx && x <= r.ix1 - dx && y >= r.iy0 + dy && y <= r.iy1 - dy) alle++, inne += s;
          }
        r.har_blekk = r.bx1 >= 0;
        const double andel = alle ? static_cast<double>(inne) / alle : 0;
        r.fylt = r.har_blekk && andel > 0.02 && andel < 0.85;
      }
      f.ruter.push_back(r);
    }
    return Utfall::felt;
  };
  const auto streker = finn_streker(m, W, H);
  std::vector<std::pair<Strek, Strek>> linjer;  // each field's two lines
  for (size_t i = 0; i < streker.size(); i++) {
    const auto& a = streker[i];
    for (size_t j = i + 1; j < streker.size(); j++) {
      const auto& b = streker[j];
      const int kortest = std::min(a.x1 - a.x0, b.x1 - b.x0);
      const double slakk = std::max(6.0, 0.02 * kortest);
      if (std::abs(a.x0 - b.x0) > slakk || std::abs(a.x1 - b.x1) > slakk) continue;
      const double avstand = b.y - a.y - (a.tykk + b.tykk) / 2.0;
      if (avstand < 12) continue;
      if (avstand > 0.5 * H) break;
      if (std::floor(b.y - b.tykk / 2.0) - std::ceil(a.y + a.tykk / 2.0) - 1 < 12) break;
      Rutefelt f;
      if (les_mellom(a, b, std::min(a.x0, b.x0) - 2, std::max(a.x1, b.x1) + 2, 4, 0, f) == Utfall::felt) {
        ut.push_back(std::move(f));
        linjer.push_back({a, b});
      }
      break;
    }
  }
  // A field printed in parts (a gap after the birth date, say) leaves parts too short to be
  // taken for lines on their own: a short field is followed along its two lines, over a
  // gap, to the next stretch where both lines run, and that stretch is read with the same box
  // width and as few as two boxes.
  const size_t funnet = ut.size();
  for (size_t i = 0, forsøkt = 0; i < funnet && forsøkt < 200; i++) {
    if (ut[i].ruter.size() >= 10) continue;
    forsøkt++;
    const auto [a, b] = linjer[i];
    const double bredde = static_cast<double>(ut[i].x1 - ut[i].x0) / static_cast<double>(ut[i].ruter.size());
    const int rutehoyde = ut[i].rutehoyde;
    for (int retning : {-1, 1}) {
      auto begge = [&](int x) { return på_linje(a, x) && på_linje(b, x); };
      int x = (retning > 0 ? ut[i].x1 : ut[i].x0) + retning;
      int forbi = 0;
      while (x >= 0 && x < W && begge(x) && forbi < 4) x += retning, forbi++;
      if (forbi > 3) continue;  // the lines run on: no gap here
      int hull = 0;
      while (x >= 0 && x < W && !på_linje(a, x) && !på_linje(b, x)) x += retning, hull++;
      if (hull < 2 || hull > 2 * bredde + 2 || x < 0 || x >= W || !begge(x)) continue;
      const int start = x;
      while (x >= 0 && x < W && begge(x)) x += retning;
      const int s0 = std::min(start, x - retning), s1 = std::max(start, x - retning);
      if (s1 - s0 + 1 < 0.8 * bredde) continue;
      const bool opptatt = std::any_of(ut.begin(), ut.end(), [&](const Rutefelt& g) {
        return std::abs(g.y0 - ut[i].y0) <= 0.35 * rutehoyde && g.x0 <= s1 && s0 <= g.x1;
      });
      if (opptatt) continue;
      const Strek a2{s0, s1, a.y, a.tykk}, b2{s0, s1, b.y, b.tykk};
      Rutefelt f;
      if (les_mellom(a2, b2, s0 - 2, s1 + 2, 2, bredde, f) == Utfall::felt) {
        ut.push_back(std::move(f));
        linjer.push_back({a2, b2});
      }
    }
  }
  return ut;
}

std::vector<std::vector<Rutefelt>> grupper_rutefelt(std::vector<Rutefelt> felt) {
  std::sort(felt.begin(), felt.end(), [](const Rutefelt& a, const Rutefelt& b) { return a.x0 < b.x0; });
  std::vector<std::vector<Rutefelt>> ut;
  std::vector<bool> brukt(felt.size());
  for (size_t i = 0; i < felt.size(); i++) {
    if (brukt[i]) continue;
    std::vector<Rutefelt> g{felt[i]};
    brukt[i] = true;
    for (size_t j = i + 1; j < felt.size(); j++) {
      if (brukt[j]) continue;
      const auto& s = g.back();
      const double bredde = static_cast<double>(s.x1 - s.x0) / std::max<size_t>(1, s.ruter.size());
      const double forhold = static_cast<double>(felt[j].rutehoyde) / std::max(1, s.rutehoyde);
      if (std::abs(felt[j].y0 - s.y0) <= 0.35 * s.rutehoyde && forhold >= 0.8 && forhold <= 1.25 &&
          felt[j].x0 >= s.x1 - 2 && felt[j].x0 <= s.x1 + 2 * bredde) {
        g.push_back(felt[j]);
        brukt[j] = true;
      }
    }
    ut.push_back(std::move(g));
  }
  return ut;
}

bool gyldig_fodselsnummer(const std::string& s) {
  if (s.size() != 11 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  auto d = [&](int i) { return s[i] - '0'; };
  int dag = d(0) * 10 + d(1), mnd = d(2) * 10 + d(3);
  if (dag > 40) dag -= 40;  // a D-number
  if (dag < 1 || dag > 31 || mnd < 1 || mnd > 12) return false;
  const int v1[] = {3, 7, 6, 1, 8, 9, 4, 5, 2}, v2[] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
  int k1 = 0, k2 = 0;
  for (int i = 0; i < 9; i++) k1 += v1[i] * d(i);
  k1 = 11 - k1 % 11;
  if (k1 == 11) k1 = 0;
  if (k1 == 10 || k1 != d(9)) return false;
  for (int i = 0; i < 10; i++) k2 += v2[i] * d(i);
  k2 = 11 - k2 % 11;
  if (k2 == 11) k2 = 0;
  return k2 != 10 && k2 == d(10);
}

}  // namespace nivra::imaging
