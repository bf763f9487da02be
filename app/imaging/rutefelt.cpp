#include "imaging/rutefelt.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>
#include <utility>

namespace nivra::imaging {

namespace {

// A pixel is ink when its luminance is below this.
constexpr int BLEKK = 140;

// Sums over a stroke's ink pixels, for its least-squares line.
struct Summer {
  double n = 0, x = 0, y = 0, xx = 0, xy = 0;
  void legg_til(const Summer& o) { n += o.n, x += o.x, y += o.y, xx += o.xx, xy += o.xy; }
  // y = c + b·x through the ink; level when the ink has no width to tilt over.
  std::pair<double, double> linje() const {
    const double nevner = n * xx - x * x;
    const double b = nevner > 1e-9 ? (n * xy - x * y) / nevner : 0;
    return {n > 0 ? (y - b * x) / n : 0, b};
  }
};

struct Strek {
  int x0, x1;
  double c, b;  // y = c + b·x: a scan fed in slightly askew tilts its lines
  double tykk;  // ink per column
  Summer sum;
  double ved(double x) const { return c + b * x; }
  double y() const { return ved((x0 + x1) / 2.0); }  // height at the middle
};

struct Løp {
  int x0, x1, y;
  Summer sum;
};

// Runs in neighbouring rows that overlap belong to one stroke (union-find: a tilted line
// climbs from row to row in steps). Each stroke gets its least-squares line; one steeper
// than a tilted scan gives or thicker than a printed line is dropped. `løp` is by row, then x.
std::vector<Strek> samle(const std::vector<Løp>& løp, double helling_maks, double tykk_maks) {
  std::vector<size_t> forelder(løp.size());
  std::iota(forelder.begin(), forelder.end(), 0);
  auto rot = [&](size_t i) {
    while (forelder[i] != i) i = forelder[i] = forelder[forelder[i]];
    return i;
  };
  // The previous row's runs, [fra, til), walked alongside this row's: both are in order of x.
  size_t fra = 0, til = 0, rad_start = 0;
  for (size_t i = 0; i < løp.size(); i++) {
    if (i > 0 && løp[i].y != løp[i - 1].y) {
      if (løp[i].y == løp[i - 1].y + 1) fra = rad_start, til = i;
      else fra = til = i;
      rad_start = i;
    }
    for (size_t k = fra; k < til; k++) {
      if (løp[k].x1 < løp[i].x0) {
        if (k == fra) fra++;  // left of every later run in this row too
        continue;
      }
      if (løp[k].x0 > løp[i].x1) break;
      forelder[rot(k)] = rot(i);
    }
  }
  std::map<size_t, Strek> deler;
  for (size_t i = 0; i < løp.size(); i++) {
    auto [it, ny] = deler.try_emplace(rot(i), Strek{løp[i].x0, løp[i].x1, 0, 0, 0, {}});
    Strek& s = it->second;
    s.x0 = std::min(s.x0, løp[i].x0), s.x1 = std::max(s.x1, løp[i].x1);
    s.sum.legg_til(løp[i].sum);
  }
  std::vector<Strek> ut;
  for (auto& [_, s] : deler) {
    std::tie(s.c, s.b) = s.sum.linje();
    s.tykk = s.sum.n / (s.x1 - s.x0 + 1);
    if (std::abs(s.b) > helling_maks || s.tykk > tykk_maks) continue;
    ut.push_back(s);
  }
  return ut;
}

// Dashed lines: short strokes of even length, spacing and thickness, one after the other
// at one height, four or more of them spanning at least 60 pixels.
std::vector<Strek> stiplede(std::vector<Strek> biter, double helling_maks, double tykk_maks) {
  std::sort(biter.begin(), biter.end(), [](const Strek& a, const Strek& b) { return a.x0 < b.x0; });
  // The strokes by row, each row in order of left end: the next dash is looked for only
  // near the last one's height, so a photo full of short strokes takes no quadratic time.
  std::map<long, std::vector<size_t>> rader;
  for (size_t i = 0; i < biter.size(); i++) rader[std::lround(biter[i].ved(biter[i].x0))].push_back(i);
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
      const double slutt = f.ved(f.x1);
      for (long r = std::lround(slutt) - 3; r <= std::lround(slutt) + 3; r++) {
        auto rad = rader.find(r);
        if (rad == rader.end()) continue;
        const auto& v = rad->second;
        auto it = std::lower_bound(v.begin(), v.end(), f.x1 + 2, [&](size_t k, int x) { return biter[k].x0 < x; });
        for (; it != v.end() && biter[*it].x0 - f.x1 - 1 <= lengde; ++it) {
          const Strek& n = biter[*it];
          const int gap = n.x0 - f.x1 - 1;
          if (brukt[*it] || (neste < biter.size() && biter[neste].x0 <= n.x0)) continue;
          if (std::abs((n.x1 - n.x0 + 1) - l0) > 0.2 * l0) continue;
          if (std::abs(n.ved(n.x0) - slutt) > 2) continue;  // offset at the junction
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
    // The dashes together must fit one line like a solid one.
    Strek linje{a.x0, b.x1, 0, 0, 0, {}};
    double bredder = 0;
    for (size_t k : kjede) linje.sum.legg_til(biter[k].sum), bredder += biter[k].x1 - biter[k].x0 + 1;
    std::tie(linje.c, linje.b) = linje.sum.linje();
    linje.tykk = linje.sum.n / bredder;
    if (std::abs(linje.b) > helling_maks || linje.tykk > tykk_maks) continue;
    for (size_t k : kjede) brukt[k] = true;
    ut.push_back(linje);
  }
  return ut;
}

// The steepest line taken: a scan fed in slightly askew, not a stroke of writing.
constexpr double HELLING_MAKS = 0.07;

// Lines: rows of ink runs (short gaps allowed), runs of neighbouring rows joined into
// strokes, the long strokes lines and the short ones joined into dashed lines.
std::vector<Strek> finn_streker(const std::vector<unsigned char>& m, int W, int H) {
  const int gap = std::max(2, static_cast<int>(std::lround(0.006 * W)));
  const int kort = std::max(8, static_cast<int>(std::lround(0.008 * W)));
  const double lang = std::max(60.0, 0.12 * W);
  const double tykk_maks = std::max(4.0, 0.006 * H);
  std::vector<Løp> løp;
  for (int y = 0; y < H; y++) {
    const unsigned char* r = &m[static_cast<size_t>(y) * W];
    int x = 0;
    while (x < W) {
      if (!r[x]) {
        x++;
        continue;
      }
      int start = x, siste = x;
      Summer sum;
      for (; x < W && x - siste - 1 <= gap; x++)  // gaps of up to `gap` empty pixels
        if (r[x]) siste = x, sum.legg_til({1, double(x), double(y), double(x) * x, double(x) * y});
      const int lengde = siste - start + 1;
      // A long run is a line even when a worn print leaves much of it out.
      if (lengde >= kort && (sum.n >= 0.6 * lengde || lengde > gap + 2 * kort)) løp.push_back({start, siste, y, sum});
      x = siste + 1;
    }
  }
  std::vector<Strek> ut, korte;
  for (auto& s : samle(løp, HELLING_MAKS, tykk_maks)) (s.x1 - s.x0 + 1 >= lang ? ut : korte).push_back(s);
  for (const auto& s : stiplede(std::move(korte), HELLING_MAKS, tykk_maks)) ut.push_back(s);
  std::sort(ut.begin(), ut.end(), [](const Strek& a, const Strek& b) { return a.y() < b.y(); });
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
    const int y0 = static_cast<int>(std::floor(s.ved(x) - s.tykk / 2.0)) - 1, y1 = static_cast<int>(std::ceil(s.ved(x) + s.tykk / 2.0)) + 1;
    for (int y = y0; y <= y1; y++)
      if (blekk(x, y)) return true;
    return false;
  };
  enum class Utfall { felt, mørkt, ingen };
  // The boxes between two lines from x0 to x1: dividers, the even chain of them, and each
  // box's inside and ink.
  auto les_mellom = [&](const Strek& a, const Strek& b, int x0, int x1, size_t minst, double bredde,
                        Rutefelt& f) {
    // The inside runs between the lines column by column: a tilted field's rows climb.
    auto topp = [&](int x) { return static_cast<int>(std::ceil(a.ved(x) + a.tykk / 2.0)) + 1; };
    auto bunn = [&](int x) { return static_cast<int>(std::floor(b.ved(x) - b.tykk / 2.0)) - 1; };
    x0 = std::max(0, x0), x1 = std::min(W - 1, x1);
    const int midt = (x0 + x1) / 2;
    const int h = bunn(midt) - topp(midt) + 1;
    const double helling = (a.b + b.b) / 2;
    long flate = 0;
    // Dividers: columns whose ink covers nearly the whole inner height.
    long sum = 0;
    std::vector<int> søyler;
    for (int x = x0; x <= x1; x++) {
      int n = 0;
      const int t = topp(x), u = bunn(x);
      for (int y = t; y <= u; y++) {
        if (blekk(x, y)) sum++;
        if (blekk(x, y) || blekk(x - 1, y) || blekk(x + 1, y)) n++;
      }
      flate += std::max(0, u - t + 1);
      if (u >= t && n >= 0.85 * (u - t + 1)) søyler.push_back(x);
    }
    if (sum > 0.35 * flate) return Utfall::mørkt;  // text, not boxes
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
    // From the higher end of the top line to the lower end of the bottom line over [p, q].
    auto høyde = [&](int p, int q) {
      return std::pair{static_cast<int>(std::floor(std::min(a.ved(p), a.ved(q)))),
                       static_cast<int>(std::ceil(std::max(b.ved(p), b.ved(q))))};
    };
    const auto [fy0, fy1] = høyde(kjede.front(), kjede.back());
    f = Rutefelt{kjede.front(), kjede.back(), fy0, fy1, {}, h};
    // A tilted divider leans across the box's edge by the slope over the height.
    const int skrått = static_cast<int>(std::ceil(std::abs(helling) * h - 1e-9));
    for (size_t k = 1; k < kjede.size(); k++) {
      const auto [ry0, ry1] = høyde(kjede[k - 1], kjede[k]);
      Rute r{kjede[k - 1], kjede[k], ry0, ry1};
      r.ix0 = kant(kjede[k - 1]).second + 3 + skrått, r.ix1 = kant(kjede[k]).first - 3 - skrått;
      r.iy0 = std::max(topp(r.ix0), topp(r.ix1)) + 2, r.iy1 = std::min(bunn(r.ix0), bunn(r.ix1)) - 2;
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
      if (std::abs(a.b - b.b) > 0.02) continue;
      const double midt = (a.x0 + a.x1) / 2.0;
      const double avstand = b.ved(midt) - a.ved(midt) - (a.tykk + b.tykk) / 2.0;
      if (avstand < 12) continue;
      if (avstand > 0.5 * H) break;
      if (std::floor(b.ved(midt) - b.tykk / 2.0) - std::ceil(a.ved(midt) + a.tykk / 2.0) - 1 < 12) break;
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
      Strek a2 = a, b2 = b;
      a2.x0 = b2.x0 = s0, a2.x1 = b2.x1 = s1;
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
