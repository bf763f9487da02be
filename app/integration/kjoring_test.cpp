/*
 * Checks the run's native side from two angles: helpers that return a value are called directly,
 * and paths that end the process run in gtest death tests. The job can be set just once and then
 * lives as long as the process, so the death tests set theirs in the child process and the parent
 * stays without one, which the desktop test depends on. Commands go through a real command table,
 * so argument reading and registration are exercised too. What a child leaves behind is judged by
 * its exit code, its standard error and the files it wrote or removed.
 */
#include "integration/kjoring.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/kommando.h"
#include "integration/kommandoer.h"
#include "integration/kommandolinje.h"

namespace nivra::integration {
namespace {

// Both limits are passed only when exceeded: 120 seconds without a fetch goes on and 121 ends the
// run, and a limit of 5 lets second 5 pass and ends at 6. In the last row the job is not fetched
// either, yet the time limit's text is the one given.
TEST(Vakthund, DomEtterSekunder) {
  struct {
    std::uint64_t sek;
    bool hentet;
    std::uint64_t frist;
    int kode;  // -1: go on
    const char* melding;
  } tilfeller[] = {
      {120, false, 0, -1, ""},
      {121, false, 0, 1, "Motoren i vinduet startet ikke."},
      {5000, true, 0, -1, ""},  // frist 0 never ends a run
      {5, true, 5, -1, ""},
      {6, true, 5, 1, "Fristen på 5 sekunder gikk ut."},
      {6, false, 5, 1, "Fristen på 5 sekunder gikk ut."},
  };
  for (const auto& t : tilfeller) {
    auto d = vaktdom(t.sek, t.hentet, t.frist);
    if (t.kode < 0) {
      EXPECT_FALSE(d) << t.sek;
      continue;
    }
    // ASSERT and not EXPECT, since the lines below read through `d`.
    ASSERT_TRUE(d) << t.sek;
    EXPECT_EQ(d->kode, t.kode);
    EXPECT_EQ(d->melding, t.melding);
    EXPECT_EQ(d->slipp_laaser, t.frist != 0) << "the time limit releases the locks first";
  }
}

// The texts JSON.stringify gives for the same strings (taken from Node), byte for byte.
TEST(Svartekst, JsonStrengSomJsonStringify) {
  // Built byte by byte because a plain literal would end at its first NUL. DEL is added last to
  // show that escaping stops at 0x1f: it comes out as the raw byte.
  std::string kontroll;
  for (int i = 0; i < 32; i++) kontroll += static_cast<char>(i);
  kontroll += '\x7f';
  struct {
    std::string inn;
    std::string ut;
  } tilfeller[] = {
      {"Kari Nordmann", R"("Kari Nordmann")"},
      {R"(si "hei" \ tilbake/fram)", R"("si \"hei\" \\ tilbake/fram")"},
      {kontroll,
       R"("\u0000\u0001\u0002\u0003\u0004\u0005\u0006\u0007\b\t\n\u000b\f\r\u000e\u000f\u0010\u0011\u0012\u0013\u0014\u0015\u0016\u0017\u0018\u0019\u001a\u001b\u001c\u001d\u001e\u001f)" "\x7f\""},
      {"blåbær – «sitat» \u2028\u2029 😀", "\"blåbær – «sitat» \u2028\u2029 😀\""},
      {"", R"("")"},
  };
  for (const auto& t : tilfeller) EXPECT_EQ(json_streng(t.inn), t.ut) << t.inn;
}

// The posted text goes in at the mark, once; without a text the answer stays as it came.
TEST(Svartekst, TekstenSettesInnVedMerket) {
  const std::string merke = json_streng(SVARMERKE);
  EXPECT_EQ(merke, R"("\u0000nivra-svartekst\u0000")");
  const std::string svar = R"({"format":1,"ok":true,"tekst":)" + merke + R"(,"byttet":2})";
  EXPECT_EQ(med_svartekst(svar), svar);
  sett_svartekst("[Person 1] bor i \"[By 1]\"\n");
  EXPECT_EQ(med_svartekst(svar), R"({"format":1,"ok":true,"tekst":"[Person 1] bor i \"[By 1]\"\n","byttet":2})");
  // Taken once: the next answer is left as it is.
  EXPECT_EQ(med_svartekst(svar), svar);
  // A posted text must not alter an answer that has no mark to put it at.
  sett_svartekst("x");
  EXPECT_EQ(med_svartekst(R"({"ok":true})"), R"({"ok":true})");
}

// Making the second link kills the first. Asking with the old link or a wrong token gives nothing
// and leaves the live link usable, so the right path still answers 7 afterwards, and then only
// once.
TEST(Svartekst, LenkenGjelderEnGangOgBareDenSisteLaget) {
  auto gammel = lag_svarlenke(5);
  auto ny = lag_svarlenke(7);
  ASSERT_EQ(ny.rfind(SVARROT, 0), 0u);
  EXPECT_EQ(ny.size(), std::string(SVARROT).size() + 32);
  EXPECT_NE(gammel, ny);
  EXPECT_EQ(ta_svarlenke(gammel), std::nullopt);
  EXPECT_EQ(ta_svarlenke(std::string(SVARROT) + "0"), std::nullopt);
  EXPECT_EQ(ta_svarlenke(ny), std::optional<std::uint64_t>(7));
  EXPECT_EQ(ta_svarlenke(ny), std::nullopt);
}

// The whole string is compared, so a changed key order fails as surely as a changed value.
TEST(Kjoring, FeilsvaretsNoklerIRekkefolge) {
  EXPECT_EQ(feilsvar(5, "Nei «nå»."), R"({"feil":"Nei «nå».","format":1,"nivra":"0.1.0","kode":5,"kommando":"","ok":false})");
}

// The reads under way go 0, 1, 2, 1, 0, and only the steps from 0 to 1 and from 1 to 0 answer
// true. The test ends with none under way, so the shared count is left as it was found.
TEST(Kjoring, OverlappendeLesingerHolderEnGang) {
  EXPECT_FALSE(lesing(false)) << "an end with no read under way changes nothing";
  EXPECT_TRUE(lesing(true));
  EXPECT_FALSE(lesing(true));
  EXPECT_FALSE(lesing(false));
  EXPECT_TRUE(lesing(false));
  EXPECT_FALSE(lesing(false));
}

struct Fakeskall : Skall {
  void send_hendelse(const std::string&, const json&, const std::string&) override {}
};

// Runs a command by name, as the page would. The lookup is dereferenced unchecked, so `navn` must
// be registered in `t`.
Svar kall(const Kommandotabell& t, const std::string& navn, json args) {
  Kall k{navn, std::move(args), "main", nullptr};
  return kjor_trygt(*t.finn(navn), k);
}

TEST(Kjoring, KommandoeneIDesktopprogrammetGjorIngenting) {
  Kommandotabell t;
  registrer_kommandoer(t);
  // The rest holds only without a job: with one, `integrasjon_ferdig` would end the test program
  // itself.
  ASSERT_FALSE(gjeldende_jobb());
  auto j = kall(t, "integrasjon_jobb", json::object());
  ASSERT_TRUE(j.ok());
  EXPECT_TRUE(j->is_null());
  // The command returns null before it marks the job as fetched.
  EXPECT_FALSE(er_hentet());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(kall(t, "integrasjon_logg", {{"linje", "Nivra: lest 1 av 1"}}).ok());
  EXPECT_TRUE(kall(t, "integrasjon_linje", {{"svar", "{}"}}).ok());
  EXPECT_TRUE(kall(t, "integrasjon_ferdig", {{"kode", 0}, {"svar", "{}"}}).ok());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  auto v = kall(t, "integrasjon_vent", {{"ms", 1}});
  EXPECT_TRUE(v.ok());
  // The code is read before the job is looked for, so a code given as text is refused even here.
  EXPECT_FALSE(kall(t, "integrasjon_ferdig", {{"kode", "0"}, {"svar", "{}"}}).ok());
}

TEST(KjoringDeathTest, FerdigSkriverSvaretOgEnderMedKoden) {
  // This style starts the test program anew for the child, which therefore begins with no job set.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Codes 90 and 91 tell a failed fetch and a `integrasjon_ferdig` that returned from the expected
  // 2. The pattern is matched against standard error, where the progress line goes.
  EXPECT_EXIT(
      {
        sett_jobb(Jobb{.kommando = "grupper"});
        Kommandotabell t;
        registrer_kommandoer(t);
        auto j = kall(t, "integrasjon_jobb", json::object());
        if (!j.ok() || (*j)["kommando"] != "grupper" || !er_hentet()) std::_Exit(90);
        (void)kall(t, "integrasjon_logg", {{"linje", "Nivra: fremdrift"}});
        (void)kall(t, "integrasjon_ferdig", {{"kode", 2}, {"svar", "{\"ok\":true}"}});
        std::_Exit(91);
      },
      testing::ExitedWithCode(2), "Nivra: fremdrift");
}

// `skriv_svar` and `avslutt` each write the failure line, hence two in the pattern. The anchors
// rule out any other output on standard error, such as the JSON itself.
TEST(KjoringDeathTest, RenTekstSierFeilenPaaEnLinje) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        sett_jobb(Jobb{.kommando = "tekst", .retning = "rens", .ren = true});
        skriv_svar(R"({"format":1,"ok":false,"kode":3,"feil":"Vilkårene er ikke godtatt."})");
        avslutt(3, "Vilkårene er ikke godtatt.");
      },
      testing::ExitedWithCode(3), "^Nivra: Vilkårene er ikke godtatt.\nNivra: Vilkårene er ikke godtatt.\n$");
}

TEST(KjoringDeathTest, FinderMappenErBorteOgsaaNaarKjoringenFeiler) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  namespace fs = std::filesystem;
  // Fixed names: the death test runs this body again in a new process.
  auto mappe = fs::temp_directory_path() / "nivra-finder-kjoringprove";
  auto annen = fs::temp_directory_path() / "nivra-annet-kjoringprove";
  // The inner folder makes the removal prove itself on a folder that is not empty. Folders that
  // already exist are accepted, which the child's second pass over these lines needs.
  fs::create_directories(mappe / "kopi");
  fs::create_directories(annen);
  EXPECT_EXIT(
      {
        sett_jobb(Jobb{.kommando = "rens", .kilde = "/x/brev.txt", .ut = mappe.string(), .finder = true, .vedSiden = true});
        avslutt(1, "Motoren i vinduet startet ikke.");
      },
      testing::ExitedWithCode(1), "Nivra: Motoren i vinduet startet ikke.");
  EXPECT_FALSE(fs::exists(mappe));
  // Only a folder with the temporary name is ever removed.
  EXPECT_EXIT(
      {
        sett_jobb(Jobb{.kommando = "rens", .kilde = "/x/brev.txt", .ut = annen.string(), .finder = true, .vedSiden = true});
        avslutt(1, "nei");
      },
      testing::ExitedWithCode(1), "");
  EXPECT_TRUE(fs::exists(annen));
  fs::remove_all(annen);
}

// What a run starts prints where it would have printed: on the descriptor the run points at
// standard error. Standard output carries the answer alone.
TEST(KjoringDeathTest, SvaretHarStandardUtForSeg) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  namespace fs = std::filesystem;
  // A fixed name: the death test runs this body again in a new process.
  auto fil = fs::temp_directory_path() / "nivra-svarkanal-kjoringprove";
  // Standard output is turned into a file before `egen_svarkanal` takes its copy, so the answer
  // lands in the file while the shell's echo and the printf follow descriptor 1 to standard error.
  EXPECT_EXIT(
      {
        if (!std::freopen(fil.c_str(), "w", stdout)) std::_Exit(90);
        sett_jobb(Jobb{.kommando = "grupper"});
        egen_svarkanal();
        if (std::system("echo 'SpiRegistry daemon is running'") != 0) std::_Exit(91);
        std::printf("noe programmet selv skrev\n");
        ferdig(0, R"({"format":1,"ok":true,"kode":0})");
      },
      testing::ExitedWithCode(0), "SpiRegistry daemon is running");
  std::ifstream inn(fil);
  // The extra parentheses keep this from being parsed as a function declaration.
  std::string ut((std::istreambuf_iterator<char>(inn)), std::istreambuf_iterator<char>());
  EXPECT_EQ(ut, "{\"format\":1,\"ok\":true,\"kode\":0}\n");
  fs::remove(fil);
}

}  // namespace
}  // namespace nivra::integration
