/*
 * Tests the machine-bound layer with small shell scripts in place of the vault program, both
 * directly and through the key store. Each script receives the verb as $1 and the key file as $2,
 * and its exit status and output decide what the client concludes. Switching scripts also clears
 * the kept availability answer, so one test can go through several states of the machine.
 */
#include "keys/maskinbinding.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "core/filer.h"
#include "keys/lager.h"
#include "keys/testhjelp.h"
#include "platform/plattformtekster.h"

namespace nivra::keys {
namespace {

namespace se = lager::se;

// A stand-in vault program: "wraps" by putting a W in front, so the layers can be seen.
class Maskinbinding : public ::testing::Test, public test::MedDatamappe {
 protected:
  // Sets the path through glem because sett_nokkelfil ignores a second setting, and the process is
  // shared by all the tests.
  void SetUp() override { se::test::glem(rot / "tpm.nokkel"); }
  void TearDown() override { se::test::glem(std::nullopt); }
  fs::path program(const std::string& navn, const std::string& kropp) {
    fs::path p = rot / navn;
    // The temporary stream closes at the end of the statement, so the script is complete before
    // anything runs it.
    std::ofstream(p) << "#!/bin/sh\n" << kropp << "\n";
    ::chmod(p.c_str(), 0755);
    return p;
  }
  fs::path vanlig() {
    // `tail -c +2` starts at the second byte and so removes exactly the W that `pakk` put in
    // front.
    return program("raviz", R"(case "$1" in status) echo ja;; pakk) printf W; cat;; pakk-opp) tail -c +2;; esac)");
  }
};

TEST_F(Maskinbinding, TheLayerIsInForceOnlyForAJaThatExitsZero) {
  struct Tilfelle {
    const char* kropp;
    // The third case shows that the right word is not enough with a failing exit, the fourth that
    // a clean exit is not enough without the word.
    bool ventet;
  } tilfeller[] = {{"echo ja", true}, {"echo nei", false}, {"echo ja; exit 1", false}, {"printf j", false}};
  for (const auto& t : tilfeller) {
    se::test::bruk_hjelper(program("status", t.kropp));
    EXPECT_EQ(se::finnes(), t.ventet) << t.kropp;
  }
  se::test::bruk_hjelper(std::nullopt);
  EXPECT_FALSE(se::finnes());
}

TEST_F(Maskinbinding, ProtectWrapsTheKeyringLayerAndUnprotectOpensIt) {
  se::test::bruk_hjelper(vanlig());
  auto b = lager::beskytt("hemmelig");
  ASSERT_TRUE(b.ok()) << b.feiltekst();
  auto t = som_tekst(*b);
  EXPECT_EQ(t.substr(0, 11), lager::SE_MAGI);
  // The outer first line takes bytes 0 to 10, the W is byte 11, and the keyring layer starts at
  // 12.
  EXPECT_EQ(t.substr(11, 1), "W");
  EXPECT_EQ(t.substr(12, 19), lager::MAGI);
  auto a = lager::avdekk(t);
  ASSERT_TRUE(a.ok()) << a.feiltekst();
  EXPECT_EQ(a->view(), "hemmelig");

  se::test::bruk_hjelper(std::nullopt);
  EXPECT_EQ(lager::avdekk(t).feiltekst(), plattform::tekst::MASKINBINDING_HJELPER_MANGLER);
  // glem also forgets the chosen program, so bruk_hjelper has to come after it.
  se::test::glem(std::nullopt);
  se::test::bruk_hjelper(vanlig());
  EXPECT_EQ(lager::avdekk(t).feiltekst(), plattform::tekst::MASKINBINDING_IKKE_SATT_OPP);
}

TEST_F(Maskinbinding, AFailingProgramIsReportedWithItsTrimmedErrorLine) {
  // `status` succeeds, so the layer is in force and protecting must fail instead of returning a
  // blob without it.
  se::test::bruk_hjelper(program("feiler", R"(case "$1" in status) echo ja;; *) printf '  TPM: borte \n' >&2; exit 1;; esac)"));
  EXPECT_EQ(lager::beskytt("x").feiltekst(), plattform::tekst::maskinbinding_feilet("TPM: borte"));
  EXPECT_EQ(lager::avdekk(std::string(lager::SE_MAGI) + "abc").feiltekst(), plattform::tekst::maskinbinding_feilet("TPM: borte"));
}

TEST_F(Maskinbinding, InputLargerThanAPipeBufferIsWrittenWhileTheOutputIsRead) {
  std::string stor(1 << 20, '\0');
  // i * 31 alone repeats every 256 bytes; adding i >> 9 shifts the pattern every 512, so blocks in
  // the wrong order show up.
  for (std::size_t i = 0; i < stor.size(); ++i) stor[i] = char(i * 31 + (i >> 9));
  auto u = se::kjor_program("/bin/cat", {}, stor);
  ASSERT_TRUE(u.ok()) << u.feiltekst();
  EXPECT_EQ(u->status, 0);
  EXPECT_TRUE(u->ut.view() == stor);
  // A program that never reads its input is not a hang either.
  auto v = se::kjor_program("/bin/sh", {"-c", "exit 3"}, stor);
  // Sending fails once the shell is gone, but a nonzero status takes precedence over the write
  // error.
  ASSERT_TRUE(v.ok());
  EXPECT_EQ(v->status, 3);
}

TEST_F(Maskinbinding, AKeyringLayerFileIsUpgradedWhenTheLayerBecomesPossible) {
  se::test::bruk_hjelper(program("nei", "echo nei"));
  auto hoved = lager::mappe();
  ASSERT_TRUE(hoved.ok());
  auto rot1 = lager::nokkel_eller_ny(*hoved);
  ASSERT_TRUE(rot1.ok());
  // 79 bytes is the keyring layer alone, the starting point for the upgrade.
  EXPECT_EQ(fs::file_size(*hoved / lager::FILNAVN), 79u);
  se::test::bruk_hjelper(vanlig());
  // Loading is what rewrites the file; no separate upgrade call is made.
  auto n = lager::les_nokkel_med_meta(*hoved);
  ASSERT_TRUE(n.ok() && *n);
  auto fil = les_fil(*hoved / lager::FILNAVN);
  EXPECT_EQ(fil->substr(0, 12), std::string(lager::SE_MAGI) + "W");
  EXPECT_EQ(fs::status(*hoved / lager::FILNAVN).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  auto igjen = lager::les_nokkel_med_meta(*hoved);
  ASSERT_TRUE(igjen.ok() && *igjen);
  // This read passes through the new outer layer and must still give the first root key.
  EXPECT_TRUE((*igjen)->rot == *rot1);
}

TEST_F(Maskinbinding, AKeyFileTheTpmCallsForeignIsMovedAsideAndANewKeyMade) {
  // Fails while its key file exists, as a cleared TPM does; makes the file when wrapping.
  se::test::bruk_hjelper(program("fremmed", R"(case "$1" in
    status) echo ja;;
    pakk) if [ -e "$2" ]; then echo "TPM: Nøkkelfilen hører ikke til denne TPM-en." >&2; exit 1; fi; : > "$2"; printf W; cat;;
  esac)"));
  // With the file present the first `pakk` is refused; after the rename the second finds none,
  // creates it and succeeds.
  std::ofstream(rot / "tpm.nokkel") << "gammel";
  auto b = lager::beskytt("x");
  ASSERT_TRUE(b.ok()) << b.feiltekst();
  int gamle = 0;
  for (auto& e : fs::directory_iterator(rot))
    if (e.path().filename().string().rfind("tpm.nokkel.fremmed-", 0) == 0) ++gamle;
  EXPECT_EQ(gamle, 1);
  // Any other failure leaves the key file where it is.
  se::test::bruk_hjelper(program("annen", R"(case "$1" in status) echo ja;; *) echo "TPM: opptatt" >&2; exit 1;; esac)"));
  EXPECT_FALSE(lager::beskytt("x").ok());
  // This is the file the successful retry made. "TPM: opptatt" lacks the text pakk looks for, so
  // it is not moved.
  EXPECT_TRUE(fs::exists(rot / "tpm.nokkel"));
}

}  // namespace
}  // namespace nivra::keys
