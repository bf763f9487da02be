/*
 * Drives the menu commands and valgt without a real menu. Falsk takes the place of the platform's
 * menu through sett_flate_for_test and records what the commands change, while Opptak records the
 * events sent to the page. Each test gets its own table and fake, but the pointer to the fake is
 * global to the program, so the fixture sets and clears it around every test.
 */
#include "shell/meny.h"

#include <gtest/gtest.h>

#include <map>

using namespace nivra;
namespace meny = nivra::shell::meny;

namespace {

struct Falsk : meny::Menyflate {
  // Starts with the entries disabled, as bygg does for these ids, so a true value later must come
  // from a command.
  std::map<std::string, bool> pa{{"lagre", false},     {"lukk-mappe", false}, {"eksporter", false},
                                 {"eksporter-fil", false}, {"nytt-prosjekt", false}, {"lagre-som", false},
                                 {"nylige", false}};
  std::map<std::string, std::string> etikett;
  std::vector<std::pair<std::string, std::string>> nylige;
  bool feil_nylige = false;
  void sett_pa(const std::string& id, bool p) override { pa[id] = p; }
  Status sett_etikett(const std::string& id, const std::string& e) override {
    etikett[id] = e;
    return ok();
  }
  Status sett_nylige(const std::vector<std::pair<std::string, std::string>>& p) override {
    // Fails before storing, so the previous list is kept.
    if (feil_nylige) return feil("kunne ikke");
    nylige = p;
    return ok();
  }
};

// Keeps event name and data but drops the window label, so these tests do not check which window
// was addressed.
struct Opptak : Skall {
  std::vector<std::pair<std::string, json>> sendt;
  void send_hendelse(const std::string& navn, const json& data, const std::string&) override {
    sendt.emplace_back(navn, data);
  }
};

class Meny : public ::testing::Test {
 protected:
  void SetUp() override {
    meny::registrer_kommandoer(t_);
    meny::sett_flate_for_test(&f_);
  }
  // The fake dies with the fixture; without this the global pointer would dangle into the next
  // test.
  void TearDown() override { meny::sett_flate_for_test(nullptr); }
  // Runs a command through utfor as a real call would and returns the JSON dump or the error text.
  // A command that answers null therefore gives the string "null".
  std::string kall(const char* navn, json a) {
    std::string ut;
    utfor(t_, Kall{navn, std::move(a)}, [&](Svar s) { ut = s.ok() ? s->dump() : s.feiltekst(); }, nullptr);
    return ut;
  }
  Kommandotabell t_;
  Falsk f_;
};

TEST_F(Meny, EksportetikettenFolgerAntallet) {
  EXPECT_EQ(meny::eksportetikett(0), "Eksporter denne filen …");
  EXPECT_EQ(meny::eksportetikett(1), "Eksporter den valgte filen …");
  EXPECT_EQ(meny::eksportetikett(25), "Eksporter de 25 valgte filene …");
  EXPECT_EQ(meny::eksportetikett(12345), "Eksporter de 12345 valgte filene …");
}

TEST_F(Meny, ApenMappeSlarPaLagringMenIkkeProsjektpunktene) {
  EXPECT_EQ(kall("meny_tilstand", {{"mappeApen", true}}), "null");
  for (auto id : {"lagre", "lukk-mappe", "eksporter", "eksporter-fil"}) EXPECT_TRUE(f_.pa[id]) << id;
  // Still off, since an open folder alone does not make the project entries usable.
  EXPECT_FALSE(f_.pa["nytt-prosjekt"]);
  EXPECT_FALSE(f_.pa["lagre-som"]);
  kall("meny_prosjekt", {{"aktiv", true}});
  EXPECT_TRUE(f_.pa["nytt-prosjekt"]);
  EXPECT_TRUE(f_.pa["lagre-som"]);
  kall("meny_utvalg", {{"antall", 3}});
  EXPECT_EQ(f_.etikett["eksporter-fil"], "Eksporter de 3 valgte filene …");
  // Closing the folder turns all six off and the label back.
  kall("meny_tilstand", {{"mappeApen", false}});
  for (auto id : {"lagre", "lukk-mappe", "eksporter", "eksporter-fil", "nytt-prosjekt", "lagre-som"})
    EXPECT_FALSE(f_.pa[id]) << id;
  EXPECT_EQ(f_.etikett["eksporter-fil"], "Eksporter denne filen …");
}

TEST_F(Meny, NyligeViserDeTiForsteOgTomListeSlarAv) {
  json rader = json::array();
  // Twelve rows, p0 to p11, are two more than the limit; the first ten are kept in order, so the
  // last one shown is p9.
  for (int i = 0; i < 12; ++i) rader.push_back(json::array({"p" + std::to_string(i), "Prosjekt " + std::to_string(i)}));
  EXPECT_EQ(kall("meny_nylige", {{"rader", rader}}), "null");
  ASSERT_EQ(f_.nylige.size(), 10u);
  EXPECT_EQ(f_.nylige.front().first, "p0");
  EXPECT_EQ(f_.nylige.back().first, "p9");
  EXPECT_TRUE(f_.pa["nylige"]);
  // An empty list must reach the menu too, or the old ten would stay visible.
  kall("meny_nylige", {{"rader", json::array()}});
  EXPECT_TRUE(f_.nylige.empty());
  EXPECT_FALSE(f_.pa["nylige"]);
  f_.feil_nylige = true;
  EXPECT_EQ(kall("meny_nylige", {{"rader", rader}}), "kunne ikke");
}

TEST_F(Meny, FeilArgumentAvvisesOgUtenMenyGjorKommandoeneIngenting) {
  // Three kinds of bad argument: a key in the wrong case, a negative number for an unsigned count,
  // and a row with one element where a pair is needed.
  EXPECT_NE(kall("meny_tilstand", {{"mappeapen", true}}), "null");
  EXPECT_NE(kall("meny_utvalg", {{"antall", -1}}), "null");
  EXPECT_NE(kall("meny_nylige", {{"rader", json::array({json::array({"bare-id"})})}}), "null");
  // From here the commands have no menu, while f_ still exists and can show that nothing reached
  // it.
  meny::sett_flate_for_test(nullptr);
  for (auto [navn, a] : std::vector<std::pair<const char*, json>>{{"meny_tilstand", {{"mappeApen", true}}},
                                                                    {"meny_prosjekt", {{"aktiv", true}}},
                                                                    {"meny_utvalg", {{"antall", 2}}},
                                                                    {"meny_nylige", {{"rader", json::array()}}}})
    EXPECT_EQ(kall(navn, a), "null") << navn;
  EXPECT_FALSE(f_.pa["lagre"]);
}

TEST_F(Meny, ValgGarTilSidenOgUkjenteIgnoreres) {
  Opptak s;
  meny::valgt("lagre", &s);
  meny::valgt("nylig:aldri-listet", &s);
  meny::valgt("nylige", &s);  // the submenu itself never speaks
  meny::valgt("noe-annet", &s);
  // Two of the four calls arrive: a listed id and one with the recent prefix. "nylige" lacks the
  // colon, so it does not count as a recent id.
  ASSERT_EQ(s.sendt.size(), 2u);
  EXPECT_EQ(s.sendt[0], (std::pair<std::string, json>{"meny", "lagre"}));
  EXPECT_EQ(s.sendt[1], (std::pair<std::string, json>{"meny", "nylig:aldri-listet"}));
}

}  // namespace
