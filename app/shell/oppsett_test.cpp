#include "shell/oppsett.h"

#include <gtest/gtest.h>

using nivra::plattform::Arbeidsflate;
using nivra::shell::standardplass;

TEST(Standardplass, StorrelseOgPlassPaArbeidsflaten) {
  struct {
    Arbeidsflate flate;  // physical
    double tillegg;
    int b, h, x, y;
  } tilfeller[] = {
      // 1440 × 875 points at scale 2: 0.9 of the area, centred.
      {{2, 0, 50, 2880, 1750}, 0, 1296, 787, 144, 50 + 88},
      // 2560 × 1415 points: capped at 1600 × 1040; 187.5 rounds away from zero.
      {{1, 0, 25, 2560, 1415}, 0, 1600, 1040, 480, 25 + 188},
      // 1280 × 775 points at scale 1: 1152 wide, height raised to 720.
      {{1, 0, 0, 1280, 775}, 0, 1152, 720, 64, 28},
      // A work area narrower than 1100 points: the whole width, at the left edge.
      {{1, 70, 0, 1000, 800}, 0, 1000, 720, 70, 40},
      {{1, 70, 0, 1000, 800}, 30, 970, 720, 70, 25},
      // A second monitor to the right of the first.
      {{1, 1920, 0, 1920, 1080}, 0, 1600, 972, 1920 + 160, 54},
  };
  for (auto& t : tilfeller) {
    auto m = standardplass(t.flate, t.tillegg, t.tillegg);
    EXPECT_EQ(m.bredde, t.b) << t.flate.bredde;
    EXPECT_EQ(m.hoyde, t.h) << t.flate.bredde;
    EXPECT_EQ(m.x, t.x) << t.flate.bredde;
    EXPECT_EQ(m.y, t.y) << t.flate.bredde;
  }
}
