#include "imaging/rutefelt.h"

#include <algorithm>
#include <cmath>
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

// Level lines: rows of long ink runs (short gaps allowed), neighbouring rows joined.
std::vector<Strek> finn_streker(const std::vector<unsigned char>& m, int W, int H) {
  const int gap = std::max(2, static_cast<int>(std::lround(0.006 * W)));
  const int lang = std::max(60, static_cast<int>(0.12 * W));
  const int tykk_maks = std::max(4, static_cast<int>(0.006 * H));
  struct Løp {
    int x0, x1, y;
  };
  std::vector<Løp> løp;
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
      if (lengde >= lang && blekk >= 0.6 * lengde) løp.push_back({start, siste, y});
      x = siste + 1;
    }
  }
  // Runs in neighbouring rows that overlap belong to one line.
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
  std::sort(ut.begin(), ut.end(), [](const Strek& a, const Strek& b) { return a.y < b.y; });
  return ut;
}

// The longest chain of evenly spaced dividers, or nothing.
std::vector<int> jevn_kjede(const std::vector<int>& d, int h) {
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
  if (best.size() < 5) return {};
  std::vector<double> mellom;
  for (size_t i = 1; i < best.size(); i++) mellom.push_back(best[i] - best[i - 1]);
  const double snitt = std::accumulate(mellom.begin(), mellom.end(), 0.0) / mellom.size();
  double var = 0;
  for (double v : mellom) var += (v - snitt) * (v - snitt);
  if (std::sqrt(var / mellom.size()) > 0.2 * snitt || snitt < 0.5 * h || snitt > 2.5 * h) return {};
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
  const auto streker = finn_streker(m, W, H);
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
      const int topp = static_cast<int>(std::ceil(a.y + a.tykk / 2.0)) + 1;
      const int bunn = static_cast<int>(std::floor(b.y - b.tykk / 2.0)) - 1;
      const int h = bunn - topp + 1;
      if (h < 12) break;
      const int x0 = std::max(0, std::min(a.x0, b.x0) - 2), x1 = std::min(W - 1, std::max(a.x1, b.x1) + 2);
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
      if (sum > 0.35 * h * (x1 - x0 + 1)) break;  // text, not boxes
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
      const auto kjede = jevn_kjede(delere, h);
      if (kjede.empty()) break;
      auto kant = [&](int midt) {
        return kanter[std::lower_bound(delere.begin(), delere.end(), midt) - delere.begin()];
      };
      Rutefelt f{kjede.front(), kjede.back(), static_cast<int>(a.y), static_cast<int>(b.y), {}, h};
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
      ut.push_back(std::move(f));
      break;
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
