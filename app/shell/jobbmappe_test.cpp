// The export folder of a command-line run goes into the folder its job names: the setup
// step joins the copies to the command line. Kept in a program of its own: a stored job
// lasts for the process.
#include "copies/testhjelp.h"
#include "integration/kommandolinje.h"
#include "shell/oppsett.h"

namespace nivra::copies::test {
namespace {

using Kommandolinjejobb = Kopimappe;

TEST_F(Kommandolinjejobb, EksportmappenLagesIJobbensUtmappe) {
  fs::path ut = rot_ / "utboks";
  fs::create_directory(ut);
  fs::path saker = kilde();
  shell::koble_jobbens_utmappe();
  ASSERT_TRUE(integration::sett_jobb(integration::Jobb{.kommando = "rens", .kilde = saker.string(), .ut = ut.string()}));
  EXPECT_EQ(fs::path(verdi("lag_eksportmappe", {{"root", saker.string()}, {"suffix", "klar"}}).get<std::string>()),
            ut / "Saker-klar");
  EXPECT_FALSE(fs::exists(rot_ / "Saker-klar"));
}

}  // namespace
}  // namespace nivra::copies::test
