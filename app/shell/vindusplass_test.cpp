/*
 * Checks the saved window place in three steps: the text form by itself, the fit against monitors
 * by itself, and then restoring, tracking and saving together with a fake window and a real file.
 * Lagring points XDG_DATA_HOME at a temporary folder, so the file under test lies there and not
 * among the user's own data. It also clears the module's global state around each case, which
 * leaves tracking off until gjenopprett is called.
 */
#include "shell/vindusplass.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "core/filer.h"

using namespace nivra;
namespace vp = nivra::shell::vindusplass;
using plattform::Skjermramme;
using plattform::Vindusramme;

namespace {

TEST(Vindusplass, FilenSkrivesKompaktIFastRekkefolge) {
  EXPECT_EQ(vp::kod({-10, 20, 1300, 800, true}), "{\"x\":-10,\"y\":20,\"b\":1300,\"h\":800,\"maks\":true}");
}

TEST(Vindusplass, TolkingAvFilen) {
  struct {
    const char* tekst;
    std::optional<vp::Plass> svar;
  } tilfeller[] = {
      {R"({"h":800,"b":1300,"y":20,"x":-10})", vp::Plass{-10, 20, 1300, 800, false}},
      {R"({"x":1,"y":2,"b":3,"h":4,"maks":true,"annet":"x"})", vp::Plass{1, 2, 3, 4, true}},
      {R"({"x":1,"y":2,"b":3})", std::nullopt},                        // h missing
      {R"({"x":1,"x":1,"y":2,"b":3,"h":4})", std::nullopt},            // a key twice
      {R"({"x":1,"y":2,"b":-3,"h":4})", std::nullopt},                 // b unsigned
      {R"({"x":2147483648,"y":2,"b":3,"h":4})", std::nullopt},         // beyond i32
      {R"({"x":1,"y":2,"b":4294967296,"h":4})", std::nullopt},         // beyond u32
      {R"({"x":1.5,"y":2,"b":3,"h":4})", std::nullopt},
      {R"({"x":1,"y":2,"b":3,"h":4,"maks":1})", std::nullopt},
      {R"([1,2,3,4])", std::nullopt},
      {"", std::nullopt},
  };
  for (auto& c : tilfeller) EXPECT_EQ(vp::tolk(c.tekst), c.svar) << c.tekst;
}

TEST(Vindusplass, PlassenMaLiggeFornuftigPaEnSkjerm) {
  std::vector<Skjermramme> en{{0, 0, 1920, 1080}};
  // The rows mostly come in pairs on either side of a limit: heights 79 and 80, overlaps of 120
  // and 119 pixels, and top edges at 1040 and 1039, where 1080 - 40 = 1040 is the first one
  // refused.
  struct {
    vp::Plass p;
    bool svar;
  } tilfeller[] = {
      {{100, 100, 1200, 79}, false},   // too low
      {{100, 100, 1200, 80}, true},
      {{1800, 100, 1200, 800}, true},  // exactly 120 pixels over the monitor
      {{1801, 100, 1200, 800}, false},
      {{100, 1040, 1200, 800}, false}, // top edge at the bottom minus 40
      {{100, 1039, 1200, 800}, true},
      {{100, -1, 1200, 800}, false},   // above the monitor's top
  };
  for (auto& c : tilfeller) EXPECT_EQ(vp::passer(c.p, en), c.svar) << vp::kod(c.p);
  // A place on a second monitor that is gone fits nowhere; the next one still counts.
  EXPECT_FALSE(vp::passer({2500, 100, 1200, 800}, en));
  // On the first monitor the overlap is 1920 - 2500, below zero; on the second it is 3700 - 2500 =
  // 1200.
  EXPECT_TRUE(vp::passer({2500, 100, 1200, 800}, {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}}));
  EXPECT_FALSE(vp::passer({100, 100, 1200, 800}, {}));
}

// Answers from plain fields that a test can change between calls. satt stays empty until sett is
// called, which shows whether a restore touched the window.
struct Falskt : vp::Vindusflate {
  std::optional<Vindusramme> r{Vindusramme{10, 20, 1200, 800}};
  bool maks = false, mini = false;
  std::vector<Skjermramme> sk{{0, 0, 1920, 1080}};
  std::optional<std::pair<Vindusramme, bool>> satt;
  std::optional<Vindusramme> ramme() override { return r; }
  bool maksimert() override { return maks; }
  bool minimert() override { return mini; }
  std::vector<Skjermramme> skjermer() override { return sk; }
  void sett(const Vindusramme& v, bool m) override { satt = {v, m}; }
};

class Lagring : public ::testing::Test {
 protected:
  void SetUp() override {
    auto m = lag_midlertidig_mappe(fs::temp_directory_path(), "nivra-vindu-test-");
    ASSERT_TRUE(m.ok());
    rot_ = *m;
    ::setenv("XDG_DATA_HOME", rot_.c_str(), 1);
    fil_ = rot_ / "no.nivra.app" / "vindu.json";
    vp::nullstill_for_test();
  }
  void TearDown() override {
    vp::nullstill_for_test();
    fs::remove_all(rot_);
  }
  // The data folder does not exist in a fresh temporary folder, so it is made before the file is
  // written.
  void legg(const std::string& s) {
    fs::create_directories(fil_.parent_path());
    std::ofstream(fil_) << s;
  }
  // A missing file gives a text of its own, so a failed comparison shows it apart from an empty
  // file.
  std::string les() {
    auto r = les_fil(fil_);
    return r.ok() ? *r : "<mangler>";
  }
  fs::path rot_, fil_;
};

// Without gjenopprett both calls do nothing, so even a file that could not be used for a restore
// keeps its exact content.
TEST_F(Lagring, SkjultKjoringRorIkkeDenLagredePlassen) {
  legg("{\"x\":5}");
  Falskt v;
  vp::folg(v);
  vp::lagre();
  EXPECT_EQ(les(), "{\"x\":5}");
}

TEST_F(Lagring, GjenopprettetOgUrortSkrivesTilbakeUendret) {
  legg(R"({"maks":false,"x":10,"y":20,"b":1200,"h":800})");
  Falskt v;
  ASSERT_TRUE(vp::gjenopprett(v));
  ASSERT_TRUE(v.satt);
  EXPECT_EQ(v.satt->first.bredde, 1200);
  // folg has not run, so the values written come from the restore itself; only the order of the
  // keys changes.
  vp::lagre();
  EXPECT_EQ(les(), R"({"x":10,"y":20,"b":1200,"h":800,"maks":false})");
  struct stat st {};
  ::stat(fil_.c_str(), &st);
  // lagre leaves the file readable and writable for its owner alone, whatever mode it had when
  // legg made it.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Lagring, MaksimertLagresMedGrenseneFraFor) {
  Falskt v;
  EXPECT_FALSE(vp::gjenopprett(v));  // no file: the default place, tracking on
  vp::folg(v);
  v.maks = true;
  v.r = Vindusramme{0, 0, 1920, 1080};
  // This call only sets the maximised flag. If it took the frame as well, the file would hold 1920
  // by 1080 and the earlier size would be lost.
  vp::folg(v);
  vp::lagre();
  EXPECT_EQ(les(), R"({"x":10,"y":20,"b":1200,"h":800,"maks":true})");
}

TEST_F(Lagring, FlyttingMensMinimertTellerIkke) {
  Falskt v;
  vp::gjenopprett(v);
  vp::folg(v);
  v.mini = true;
  // A frame unlike the first one, so it would show in the file if folg used it while the window is
  // minimised.
  v.r = Vindusramme{500, 500, 300, 300};
  vp::folg(v);
  vp::lagre();
  EXPECT_EQ(les(), R"({"x":10,"y":20,"b":1200,"h":800,"maks":false})");
}

TEST_F(Lagring, UbrukeligFilBlirLiggendeTilNesteLagring) {
  legg(R"({"x":1,"y":2,"b":3})");
  Falskt v;
  // h is missing, so the place is refused and neither window nor file is touched. Tracking is on
  // all the same, and the next save replaces the file.
  EXPECT_FALSE(vp::gjenopprett(v));
  EXPECT_FALSE(v.satt);
  EXPECT_EQ(les(), R"({"x":1,"y":2,"b":3})");
  vp::folg(v);
  vp::lagre();
  EXPECT_EQ(les(), R"({"x":10,"y":20,"b":1200,"h":800,"maks":false})");
}

}  // namespace
