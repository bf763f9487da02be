/*
 * Checks the audit trail from the command down to the lines on disk, with the clock, the user, the
 * machine and the policy all fixed so that whole lines can be compared. SetUp() points the trail
 * at the test's own data folder and turns auditing on without a shared folder; a test that needs
 * another policy calls sett_valg() before it writes. These settings are process-wide, which is why
 * TearDown() puts the real sources back. The tests cover which keys get through, where the lines
 * go, how months are chosen and pruned, and which failures reach the caller.
 */
#include <fstream>
#include <set>

#include "projects/revisjon.h"
#include "projects/testhjelp.h"

using namespace nivra;
using namespace nivra::projects;
using namespace nivra::projects::test;

namespace {

// 2025-02-14T09:08:07.006Z
constexpr std::uint64_t FEBRUAR = 1739524087006;

class Revisjon : public Prosjektmappe {
 protected:
  void SetUp() override {
    Prosjektmappe::SetUp();
    // The folder from an earlier setup is forgotten first, and the next call names this test's
    // own.
    revisjon::nullstill_datamappe();
    revisjon::sett_datamappe(data_);
    revisjon::sett_klokke_for_test(FEBRUAR);
    revisjon::sett_navn_for_test("kari", "arbeidsmaskin");
    sett_valg(revisjon::Revisjonsvalg{true, std::nullopt});
  }
  void TearDown() override {
    // An empty source brings back reading of the policy file, and nullopt below brings back the
    // real clock and names.
    revisjon::sett_retningslinjekilde(nullptr);
    revisjon::sett_klokke_for_test(std::nullopt);
    revisjon::sett_navn_for_test(std::nullopt, std::nullopt);
    Prosjektmappe::TearDown();
  }
  void sett_valg(std::optional<revisjon::Revisjonsvalg> v) {
    // The policy is captured by value, since the source is called long after this function has
    // returned.
    revisjon::sett_retningslinjekilde([v]() -> Result<std::optional<revisjon::Revisjonsvalg>> { return v; });
  }
  fs::path lokal() { return data_ / "revisjon"; }
  // A file that cannot be opened gives an empty list, so a missing file shows up as a wrong line
  // count.
  std::vector<std::string> linjer(const fs::path& fil) {
    std::ifstream inn(fil);
    std::vector<std::string> ut;
    for (std::string l; std::getline(inn, l);) ut.push_back(l);
    return ut;
  }
  static json glem() { return {{"hendelse", "glem"}, {"via", "appen"}, {"kilde", "ukjent"}, {"grunn", "bruker"}}; }
};

TEST_F(Revisjon, WithoutAnAuditPolicyNothingIsWritten) {
  // Two ways to have no audit trail: no policy at all, and a policy that names a shared folder but
  // leaves the trail off. Both answer false, not an error.
  for (auto v : {std::optional<revisjon::Revisjonsvalg>(), std::optional(revisjon::Revisjonsvalg{false, "/tmp"})}) {
    sett_valg(v);
    EXPECT_EQ(verdi("revisjon_skriv", {{"hendelse", glem()}}), json(false));
  }
  EXPECT_FALSE(fs::exists(lokal()));
}

TEST_F(Revisjon, ALineIsCompactSortedAndCarriesTheWritersOwnIdentity) {
  json h = glem();
  // The event tries to pose as another user, machine and program version; the expected line shows
  // the writer's own values instead.
  h["bruker"] = "noen andre";
  h["maskin"] = "en annen maskin";
  h["nivra"] = "9.9";
  EXPECT_EQ(verdi("revisjon_skriv", {{"hendelse", h}}), json(true));
  auto l = linjer(lokal() / "2025-02.jsonl");
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0],
            "{\"bruker\":\"kari\",\"format\":1,\"grunn\":\"bruker\",\"hendelse\":\"glem\",\"kilde\":\"ukjent\","
            "\"maskin\":\"arbeidsmaskin\",\"nivra\":\"0.1.0\",\"tid\":\"2025-02-14T09:08:07.006Z\",\"via\":\"appen\"}");
  EXPECT_EQ(verdi("revisjon_skriv", {{"hendelse", glem()}}), json(true));
  EXPECT_EQ(linjer(lokal() / "2025-02.jsonl").size(), 2u) << "lines are appended";
}

TEST_F(Revisjon, NoPathFileNameOrValueReachesTheTrail) {
  // "rens" permits "kilde", so that key stays but its path is replaced, while "sti", "verdi" and
  // "fellesFeil" are not on the list and vanish.
  json h = {{"hendelse", "rens"}, {"via", "appen"}, {"kilde", "/home/kari/Pasienter"}, {"filer", 3},
            {"skjult", {{"person", 2}, {"fnr", 1}}}, {"sti", "/home/kari/Pasienter/Ola Nordmann.docx"},
            {"verdi", "12345678901"}, {"fellesFeil", "sendt av siden"}};
  EXPECT_EQ(verdi("revisjon_skriv", {{"hendelse", h}}), json(true));
  auto l = json::parse(linjer(lokal() / "2025-02.jsonl").at(0));
  EXPECT_EQ(l["kilde"], "ukjent") << "only a project id or \"ukjent\" names the source";
  EXPECT_FALSE(l.contains("sti"));
  EXPECT_FALSE(l.contains("verdi"));
  EXPECT_FALSE(l.contains("fellesFeil"));
  EXPECT_EQ(l["skjult"], json({{"fnr", 1}, {"person", 2}}));
  // Searching the whole line catches the path in whichever field it might have slipped into.
  EXPECT_EQ(l.dump().find("Pasienter"), std::string::npos);

  json n = {{"hendelse", "nøkkel"}, {"handling", "innmelding godkjent"}, {"virksomhet", "Øst kommune"},
            {"til", "Per"}, {"maskin", "pers-maskin"}};
  ASSERT_TRUE(kall("revisjon_skriv", {{"hendelse", n}}).ok());
  auto m = json::parse(linjer(lokal() / "2025-02.jsonl").at(1));
  // "maskin" is a permitted key for this kind, so it gets past the filter; only the later
  // overwrite gives the right value.
  EXPECT_EQ(m["maskin"], "arbeidsmaskin");
  EXPECT_EQ(m["virksomhet"], "Øst kommune");
  // The raw line is searched because parsing would hide the difference between "Ø" and an escaped
  // form of it.
  EXPECT_NE(linjer(lokal() / "2025-02.jsonl").at(1).find("Øst"), std::string::npos) << "UTF-8 unescaped";
}

TEST_F(Revisjon, SharedFileNamesAreSafeParts) {
  EXPECT_EQ(revisjon::filnavn("Mac Mini 2") + "-" + revisjon::filnavn("bruker 7"), "Mac_Mini_2-bruker_7");
  // 80 characters are cut to 60, the longest part allowed. The two calls below cover outer dots
  // and a name of nothing but dots.
  EXPECT_EQ(revisjon::filnavn(std::string(80, 'a')), std::string(60, 'a'));
  EXPECT_EQ(revisjon::filnavn(".skjult."), "skjult");
  EXPECT_EQ(revisjon::filnavn("..."), "");
  EXPECT_EQ(revisjon::filnavn("Bjørn/../x"), "Bj_rn_.._x");
}

TEST_F(Revisjon, ASharedFolderGetsTheLineAndAMissingOneIsNotedLocally) {
  fs::path felles = data_ / "felles";
  fs::create_directories(felles);
  revisjon::sett_navn_for_test("bruker 7", "Mac Mini 2");
  sett_valg(revisjon::Revisjonsvalg{true, felles.string()});
  EXPECT_EQ(verdi("revisjon_skriv", {{"hendelse", glem()}}), json(true));
  auto delt = linjer(felles / "Mac_Mini_2-bruker_7.jsonl");
  ASSERT_EQ(delt.size(), 1u);
  // With no shared failure to report, both copies are byte for byte the same.
  EXPECT_EQ(delt[0], linjer(lokal() / "2025-02.jsonl").at(0));

  fs::path borte = data_ / "finnes-ikke";
  sett_valg(revisjon::Revisjonsvalg{true, borte.string()});
  EXPECT_EQ(verdi("revisjon_skriv", {{"hendelse", glem()}}), json(true)) << "the run still succeeds";
  auto l = json::parse(linjer(lokal() / "2025-02.jsonl").at(1));
  // The local line is the only place where the missing folder is noted, since the command itself
  // answers true.
  EXPECT_EQ(l["fellesFeil"], borte.string() + " finnes ikke");
  EXPECT_FALSE(fs::exists(borte));
}

TEST_F(Revisjon, TheMonthIsTakenFromUtc) {
  revisjon::sett_klokke_for_test(1738362600000);  // 2025-01-31T22:30Z, 23:30 in Oslo
  ASSERT_TRUE(kall("revisjon_skriv", {{"hendelse", glem()}}).ok());
  revisjon::sett_klokke_for_test(1740785400000);  // 2025-02-28T23:30Z, 00:30 on 1 March in Oslo
  ASSERT_TRUE(kall("revisjon_skriv", {{"hendelse", glem()}}).ok());
  // Local time in Oslo would have put the second event in "2025-03.jsonl"; one line in each of
  // these two files shows that UTC decided.
  EXPECT_EQ(linjer(lokal() / "2025-01.jsonl").size(), 1u);
  EXPECT_EQ(linjer(lokal() / "2025-02.jsonl").size(), 1u);
  EXPECT_EQ(revisjon::tidstekst(0), "1970-01-01T00:00:00.000Z");
}

TEST_F(Revisjon, PruningKeepsThirteenMonthsBackAndTouchesNoOtherName) {
  fs::create_directories(lokal());
  // Seen from February 2025, "2024-01" is exactly 13 months back and stays, while "2023-12" is 14
  // back and goes. The other two names are not month files, although one of them begins like one.
  for (const char* navn : {"2023-12.jsonl", "2024-01.jsonl", "notater.jsonl", "2023-12.jsonl.bak"})
    std::ofstream(lokal() / navn) << "x\n";
  ASSERT_TRUE(kall("revisjon_skriv", {{"hendelse", glem()}}).ok());
  std::set<std::string> igjen;
  for (const auto& e : fs::directory_iterator(lokal())) igjen.insert(e.path().filename().string());
  EXPECT_EQ(igjen, (std::set<std::string>{"2024-01.jsonl", "notater.jsonl", "2023-12.jsonl.bak", "2025-02.jsonl",
                                          ".trackerignore"}));
}

TEST_F(Revisjon, ALocalFileThatCannotBeAppendedFailsTheCommand) {
  // A folder with the month file's name makes opening it for writing fail.
  fs::create_directories(lokal() / "2025-02.jsonl");
  auto f = feiltekst("revisjon_skriv", {{"hendelse", glem()}});
  EXPECT_TRUE(f.starts_with((lokal() / "2025-02.jsonl").string() + ": ")) << f;
}

TEST_F(Revisjon, ThePolicyFileDecidesAndABrokenOneIsAnError) {
  fs::path fil = data_ / "retningslinjer.json";
  // A missing file gives a successful result with no policy inside, which differs from the error
  // expected further down.
  EXPECT_FALSE(revisjon::les_retningslinjefil(fil)->has_value()) << "no file, no policy";
  std::ofstream(fil) << R"({"versjon":1,"revisjonslogg":true,"revisjonsmappe":"/srv/revisjon"})";
  auto v = revisjon::les_retningslinjefil(fil);
  ASSERT_TRUE(v.ok() && v->has_value());
  EXPECT_TRUE((*v)->revisjonslogg);
  EXPECT_EQ((*v)->revisjonsmappe, "/srv/revisjon");
  // Opening the stream again empties the file first, so the broken text replaces the valid policy.
  std::ofstream(fil) << "{ikke json";
  auto f = revisjon::les_retningslinjefil(fil);
  ASSERT_FALSE(f.ok());
  EXPECT_TRUE(f.feiltekst().starts_with("Virksomhetens retningslinjer for Nivra (" + fil.string() + ") kan ikke brukes: "));
  // The same error is handed on by a source, and the command must return its text unchanged and
  // write nothing.
  revisjon::sett_retningslinjekilde([f]() -> Result<std::optional<revisjon::Revisjonsvalg>> { return f.feil(); });
  EXPECT_EQ(feiltekst("revisjon_skriv", {{"hendelse", glem()}}), f.feiltekst());
  EXPECT_FALSE(fs::exists(lokal()));
}

TEST_F(Revisjon, UserInfoFallsBackToTheAccountName) {
  EXPECT_EQ(revisjon::bruker_info(std::nullopt), json({{"navn", "kari"}, {"bruker", "kari"}, {"maskin", "arbeidsmaskin"}}));
  EXPECT_EQ(revisjon::bruker_info("Kari Nordmann")["navn"], "Kari Nordmann");
  auto svar = verdi("bruker_info");
  EXPECT_EQ(svar["bruker"], "kari");
  // The command may find a real account name on the machine running the test, so only a non-empty
  // text is required.
  EXPECT_TRUE(svar["navn"].is_string() && !svar["navn"].get<std::string>().empty());
}

}  // namespace
