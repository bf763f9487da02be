/*
 * Drives the quit handshake with short limits and fake callbacks, and plays the page's part by
 * calling the page's commands through a command table. The handshake's flags are global to the
 * process and its waiter is a detached thread that calls back into the fixture, so a waiter must
 * have ended before the fixture goes away. The tests look at how often the page was told, which
 * status the application was ended with and how long that took.
 */
#include "shell/avslutning.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace nivra;
using namespace std::chrono_literals;
namespace av = nivra::shell::avslutning;

namespace {

class Avslutning : public ::testing::Test {
 protected:
  void SetUp() override {
    av::nullstill_for_test();
    av::registrer_kommandoer(t_);
    // 150 ms is the limit with nothing unsaved, 600 ms the one with unsaved work, and 5 ms the
    // polling step.
    av::sett_omgivelser({[this]() { ++sendt_; }, [this](int kode) { kode_ = kode; }}, {150ms, 600ms, 5ms});
  }
  void TearDown() override {
    // Let a waiter that is still polling finish before the next test resets the flags.
    kall("klar_til_avslutning");
    // Room for several 5 ms polling steps, so the waiter makes its last call while the fixture
    // still exists.
    std::this_thread::sleep_for(40ms);
    av::nullstill_for_test();
  }
  // Gives the answer as JSON text, so a command that answers null gives "null"; a failure gives
  // its error text.
  std::string kall(const std::string& navn, json args = json::object()) {
    std::string ut;
    utfor(t_, Kall{navn, std::move(args)}, [&](Svar s) { ut = s.ok() ? s->dump() : s.feiltekst(); }, nullptr);
    return ut;
  }
  bool vent_pa_slutt(std::chrono::milliseconds grense) {
    auto slutt = std::chrono::steady_clock::now() + grense;
    while (kode_.load() < 0 && std::chrono::steady_clock::now() < slutt) std::this_thread::sleep_for(2ms);
    return kode_.load() >= 0;
  }
  Kommandotabell t_;
  std::atomic<int> sendt_{0};
  // -1 means the application has not been ended; vent_pa_slutt waits for 0 or more.
  std::atomic<int> kode_{-1};
};

TEST_F(Avslutning, SidenSomSvarerAvslutterStraksMedStatusNull) {
  av::be_om_lagring();
  EXPECT_EQ(sendt_.load(), 1);
  EXPECT_FALSE(av::lagret());
  EXPECT_EQ(kall("klar_til_avslutning"), "null");
  ASSERT_TRUE(vent_pa_slutt(100ms));
  EXPECT_EQ(kode_.load(), 0);
}

TEST_F(Avslutning, ToForsokSamtidigGirEnHendelseOgEnVenter) {
  av::be_om_lagring();
  av::be_om_lagring();
  EXPECT_EQ(sendt_.load(), 1);
}

TEST_F(Avslutning, SidenSomTierAvsluttesEtterKortGrense) {
  auto start = std::chrono::steady_clock::now();
  av::be_om_lagring();
  ASSERT_TRUE(vent_pa_slutt(1s));
  auto gikk = std::chrono::steady_clock::now() - start;
  EXPECT_GE(gikk, 150ms);
  EXPECT_TRUE(av::lagret());  // a later close goes ahead without asking
}

TEST_F(Avslutning, UlagretArbeidGirLangGrense) {
  // Must come before the request: the waiter picks its limit once, when it starts.
  kall("avslutning_ulagret", {{"ulagret", true}});
  auto start = std::chrono::steady_clock::now();
  av::be_om_lagring();
  ASSERT_TRUE(vent_pa_slutt(2s));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 600ms);
}

TEST_F(Avslutning, EttSporsmalHolderIgjenTilSvaretOgSaKortGrense) {
  av::be_om_lagring();
  kall("avslutning_spor", {{"venter", true}});
  std::this_thread::sleep_for(400ms);  // well past the short limit
  EXPECT_EQ(kode_.load(), -1);
  // The short limit now counts from the last time the waiter saw the question open.
  kall("avslutning_spor", {{"venter", false}});
  EXPECT_TRUE(vent_pa_slutt(1s));
}

TEST_F(Avslutning, BliLarProgrammetLeveOgNesteForsokSporIgjen) {
  av::be_om_lagring();
  kall("avslutning_spor", {{"venter", true}});
  kall("avslutning_avbrutt");
  // Gives the waiter time to take the cancel and clear the running flag. Until it has, another
  // request returns early and sendt_ would stay at 1.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(kode_.load(), -1);
  EXPECT_FALSE(av::lagret());
  av::be_om_lagring();
  EXPECT_EQ(sendt_.load(), 2);
  kall("klar_til_avslutning");
  EXPECT_TRUE(vent_pa_slutt(200ms));
}

TEST_F(Avslutning, KommandolinjeOgBekreftelseSlipperGjennomUtenASporre) {
  EXPECT_FALSE(av::kan_avslutte());
  av::sett_kommandolinje(true);
  EXPECT_TRUE(av::kan_avslutte());
  av::sett_kommandolinje(false);
  kall("klar_til_avslutning");  // also without a running handshake
  EXPECT_TRUE(av::kan_avslutte());
}

TEST_F(Avslutning, ArgumentSomIkkeErSannhetsverdiEndrerIngenting) {
  EXPECT_NE(kall("avslutning_spor", {{"venter", "ja"}}), "null");
  EXPECT_NE(kall("avslutning_ulagret", json::object()), "null");
  av::be_om_lagring();
  EXPECT_TRUE(vent_pa_slutt(1s));  // SPØR was never set, so the short limit ends it
}

}  // namespace
