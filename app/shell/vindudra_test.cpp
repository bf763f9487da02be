/*
 * Checks whether a press in the window's top band drags the window, zooms it or is let through to
 * the page. The cases first set what the page has reported, the over flag for a window with the
 * focus or the rectangles for one without, and then ask avgjor through the helper utfall. That
 * state is global to the process, so the fixture clears it before and after each case.
 */
#include "shell/vindudra.h"

#include <gtest/gtest.h>

using namespace nivra;
namespace dra = nivra::shell::vindudra;
using plattform::Trykk;
using plattform::Trykkutfall;

namespace {

// aktiv decides whether the flag or the rectangles are asked, and bredde sets the right limit of
// the band, 1000 - 8 = 992 by default.
std::string utfall(double px, double py, int klikk, bool aktiv, double bredde = 1000) {
  Trykk t{px, py, bredde, klikk, aktiv};
  auto u = dra::avgjor(t);
  return u == Trykkutfall::Dra ? "dra" : u == Trykkutfall::Zoom ? "zoom" : "slipp";
}

class Vindudra : public ::testing::Test {
 protected:
  void SetUp() override { dra::nullstill_for_test(); }
  void TearDown() override { dra::nullstill_for_test(); }
};

TEST_F(Vindudra, FoerSidenHarMeldtNoeDrasIngenting) {
  EXPECT_EQ(utfall(200, 20, 1, true), "slipp");
  EXPECT_EQ(utfall(200, 20, 1, false), "slipp");
}

// At a width of 1000 the band reaches from 84 to 992 across and from 8 to 58 down, with both ends
// inside.
TEST_F(Vindudra, BandetsGrenserErMedregnet) {
  dra::sett_over_dra(true);
  struct {
    double px, py;
    const char* svar;
  } tilfeller[] = {{84, 8, "dra"},   {992, 58, "dra"},    {83.9, 20, "slipp"}, {992.1, 20, "slipp"},
                   {200, 7.9, "slipp"}, {200, 58.1, "slipp"}};
  for (auto& c : tilfeller) EXPECT_EQ(utfall(c.px, c.py, 1, true), c.svar) << c.px << "," << c.py;
}

TEST_F(Vindudra, DobbeltklikkZoomerTrippelklikkDrar) {
  dra::sett_over_dra(true);
  EXPECT_EQ(utfall(200, 20, 2, true), "zoom");
  // A click count of exactly 2 zooms, so a third click counts as an ordinary press again.
  EXPECT_EQ(utfall(200, 20, 3, true), "dra");
}

TEST_F(Vindudra, UtenFokusGjelderRutene) {
  dra::dra_flater({{0, 0, 1000, 60}}, {{300, 10, 40, 30}});
  EXPECT_EQ(utfall(200, 20, 1, false), "dra");
  EXPECT_EQ(utfall(310, 20, 1, false), "slipp");  // a button in the strip
  EXPECT_FALSE(dra::i_dra_flate(1000, 20));       // right edge lies outside
  EXPECT_FALSE(dra::i_dra_flate(200, 60));        // bottom edge lies outside
  EXPECT_TRUE(dra::i_dra_flate(999.9, 59.9));
}

TEST_F(Vindudra, MedFokusTellerBareSidensOrd) {
  dra::dra_flater({{0, 0, 1000, 60}}, {{300, 10, 40, 30}});
  EXPECT_EQ(utfall(200, 20, 1, true), "slipp");  // the page says the pointer is elsewhere
  dra::sett_over_dra(true);
  EXPECT_EQ(utfall(200, 20, 1, true), "dra");
}

TEST_F(Vindudra, EnKontrollSidenMeldteErAldriDraflate) {
  // The pointer rested on the whole-window intro ("over"), the intro went, and the page's new
  // rectangles carve out the link now under the pointer: the first click is the link's.
  dra::sett_over_dra(true);
  dra::dra_flater({{0, 0, 1000, 60}}, {{300, 10, 40, 30}});
  // The control covers 300 to 340 across and 10 to 40 down. It is tested before the click count,
  // so a double click on it does not zoom either.
  EXPECT_EQ(utfall(310, 20, 1, true), "slipp");
  EXPECT_EQ(utfall(310, 20, 2, true), "slipp");
  EXPECT_EQ(utfall(310, 20, 1, false), "slipp");
}

TEST_F(Vindudra, KommandoeneAvviserFeilFormOgBeholderDetGamle) {
  Kommandotabell t;
  dra::registrer_kommandoer(t);
  // Gives the answer as JSON text, or the error text on a refusal, so "null" means the command
  // succeeded. The answer is returned right after utfor, which requires that the command has
  // replied by then.
  auto kall = [&](const char* navn, json a) {
    std::string ut;
    utfor(t, Kall{navn, std::move(a)}, [&](Svar s) { ut = s.ok() ? s->dump() : s.feiltekst(); }, nullptr);
    return ut;
  };
  EXPECT_EQ(kall("dra_flater", {{"dra", json::array({json::array({0, 0, 500, 60})})}, {"ikke", json::array()}}), "null");
  EXPECT_TRUE(dra::i_dra_flate(100, 10));
  // A rectangle needs four numbers; with three the call is refused and the rectangle set before
  // still applies.
  EXPECT_NE(kall("dra_flater", {{"dra", json::array({json::array({0, 0, 60})})}, {"ikke", json::array()}}), "null");
  EXPECT_TRUE(dra::i_dra_flate(100, 10));
  EXPECT_EQ(kall("dra_omraade", {{"paa", true}}), "null");
  EXPECT_EQ(utfall(100, 10, 1, true), "dra");
  EXPECT_NE(kall("dra_omraade", {{"paa", 1}}), "null");
}

}  // namespace
