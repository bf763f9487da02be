/*
 * Checks which window events reach the quit handshake, the saved window place and the project
 * locks, and how dropped files are passed on to the page. The first test runs the handlers against
 * a temporary data folder, with a fake window and a counter in place of the page's event; its
 * steps build on each other, so their order matters. The second test records what is sent to the
 * shell and compares it with the expected JSON.
 */
#include "shell/hendelser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "core/filer.h"
#include "projects/prosjekt.h"
#include "shell/avslutning.h"
#include "shell/vindusplass.h"

using namespace nivra;
namespace sh = nivra::shell;
using plattform::Vindushendelse;
namespace prosjekt = nivra::projects::prosjekt;

namespace {

// A window with a fixed frame and no screens, so there is a place to save without a real window.
struct Fast : sh::vindusplass::Vindusflate {
  std::optional<plattform::Vindusramme> ramme() override { return plattform::Vindusramme{10, 20, 1200, 800}; }
  bool maksimert() override { return false; }
  bool minimert() override { return false; }
  std::vector<plattform::Skjermramme> skjermer() override { return {}; }
  void sett(const plattform::Vindusramme&, bool) override {}
};

TEST(Hendelser, UtskriftsvinduetsSluttSlipperIkkeHovedvinduetsLaaserEllerPlass) {
  auto m = lag_midlertidig_mappe(fs::temp_directory_path(), "nivra-hendelser-test-");
  ASSERT_TRUE(m.ok());
  ::setenv("XDG_DATA_HOME", m->c_str(), 1);
  auto fil = *m / "no.nivra.app" / "vindu.json";
  prosjekt::nullstill_rot();
  prosjekt::sett_datamappe(*m / "no.nivra.app");
  sh::avslutning::nullstill_for_test();
  std::atomic<int> spurt{0};
  // Both limits are 50 ms, so the 150 ms sleeps below outlast a waiter that gets no answer. The
  // second callback does nothing, so the test lives on when the waiter ends the application.
  sh::avslutning::sett_omgivelser({[&]() { ++spurt; }, [](int) {}}, {std::chrono::milliseconds(50), std::chrono::milliseconds(50), std::chrono::milliseconds(5)});
  sh::vindusplass::nullstill_for_test();
  Fast v;
  sh::vindusplass::gjenopprett(v);
  sh::vindusplass::folg(v);
  ASSERT_TRUE(prosjekt::laas("abcdef0123456789", "test").ok());

  // The hidden print window comes and goes: no handshake, no saved place, locks kept.
  EXPECT_FALSE(sh::hendelser::vindushendelse("utskrift", Vindushendelse::Flyttet));
  EXPECT_FALSE(sh::hendelser::vindushendelse("utskrift", Vindushendelse::LukkBedt));
  EXPECT_FALSE(sh::hendelser::vindushendelse("utskrift", Vindushendelse::Odelagt));
  EXPECT_EQ(spurt.load(), 0);
  EXPECT_FALSE(fs::exists(fil));
  EXPECT_EQ(prosjekt::holdt().size(), 1u);

  // A log-out first: it holds the session and asks the page, once.
  EXPECT_TRUE(sh::hendelser::sesjon_slutter().has_value());
  EXPECT_EQ(spurt.load(), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the waiter gives up
  // The waiter that ran out of time left quitting allowed; without this reset the close below
  // would go ahead without asking. The reset also empties the callbacks, so they are put in again.
  sh::avslutning::nullstill_for_test();
  sh::avslutning::sett_omgivelser({[&]() { ++spurt; }, [](int) {}}, {std::chrono::milliseconds(50), std::chrono::milliseconds(50), std::chrono::milliseconds(5)});
  spurt = 0;

  // The main window's close asks the page first; after the page's word it goes ahead.
  EXPECT_TRUE(sh::hendelser::vindushendelse("main", Vindushendelse::LukkBedt));
  EXPECT_EQ(spurt.load(), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the waiter gives up
  // The time limit lets this close through, since it allows quitting just as a confirmation does.
  // The handler saves the window's place on the way, which is why the file now exists.
  EXPECT_FALSE(sh::hendelser::vindushendelse("main", Vindushendelse::LukkBedt));
  EXPECT_TRUE(fs::exists(fil));
  EXPECT_FALSE(sh::hendelser::vindushendelse("main", Vindushendelse::Odelagt));
  EXPECT_TRUE(prosjekt::holdt().empty());
  // Quitting is allowed by now: a log-out is not held up.
  EXPECT_EQ(sh::hendelser::sesjon_slutter(), std::nullopt);

  sh::avslutning::nullstill_for_test();
  sh::vindusplass::nullstill_for_test();
  prosjekt::nullstill_rot();
  fs::remove_all(*m);
}

}  // namespace

namespace {
struct Opptak : Skall {
  std::vector<std::tuple<std::string, json, std::string>> sendt;
  void send_hendelse(const std::string& navn, const json& data, const std::string& vindu) override {
    sendt.emplace_back(navn, data, vindu);
  }
};
}  // namespace

TEST(Hendelser, SlippGaarBareTilHovedvinduetsSideMedStieneSomTekst) {
  Opptak o;
  using plattform::Slipptype;
  // The byte FF never occurs in UTF-8, so a strict JSON dump of the second path would throw. The
  // page must get U+FFFD, the bytes EF BF BD, in its place.
  sh::hendelser::slipp("main", {Slipptype::Inn, {"/h/Sak", "/h/b\xff.pdf"}}, &o);
  sh::hendelser::slipp("utskrift", {Slipptype::Slipp, {"/h/Sak"}}, &o);
  sh::hendelser::slipp("main", {Slipptype::Ut, {}}, &o);
  sh::hendelser::slipp("main", {Slipptype::Slipp, {"/h/Sak"}}, &o);
  // Four drops give three events: the one over the print window is left out.
  ASSERT_EQ(o.sendt.size(), 3u);
  EXPECT_EQ(std::get<0>(o.sendt[0]), "slipp");
  EXPECT_EQ(std::get<2>(o.sendt[0]), "main");
  EXPECT_EQ(std::get<1>(o.sendt[0]), (json{{"type", "inn"}, {"stier", {"/h/Sak", "/h/b\xef\xbf\xbd.pdf"}}}));
  EXPECT_EQ(std::get<1>(o.sendt[1]), (json{{"type", "ut"}, {"stier", json::array()}}));
  EXPECT_EQ(std::get<1>(o.sendt[2]), (json{{"type", "slipp"}, {"stier", {"/h/Sak"}}}));
}
