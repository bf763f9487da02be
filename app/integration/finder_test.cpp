/*
 * Runs the file-manager services against a throwaway folder and checks the text rules they rest
 * on. The fixture supplies stand-alone places for scripts, launchers and helpers, so the user's
 * own desktop folders are not the ones passed in. The remaining tests need no fixture: a quoted
 * word goes through a real /bin/sh, a launcher is read as text, and JSON answers are turned into
 * notices that are compared as values, not sent.
 */
#include "integration/finder.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

#include "core/filer.h"

namespace nivra::integration::finder {
namespace {

namespace fs = std::filesystem;

class Tjenester : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fresh folder for each test, so files left by one cannot change the counts another expects.
    // The places under it are only named here, not created.
    rot_ = *lag_midlertidig_mappe(fs::temp_directory_path(), "nivra-finder-test-");
    st_ = {rot_ / "nautilus" / "scripts", rot_ / "applications", rot_ / "data" / "tjenester"};
  }
  void TearDown() override { fs::remove_all(rot_); }
  std::string les(const fs::path& p) {
    // An unreadable file gives a text that none of the searches match, so a missing file fails its
    // expectation instead of dereferencing an empty result.
    auto l = les_fil(p);
    return l ? *l : std::string("<borte>");
  }
  fs::path rot_;
  Steder st_;
};

TEST_F(Tjenester, InstalledOnceRewrittenWhenTheProgramMovesAndRemovedByPolicy) {
  EXPECT_FALSE(lagt_inn(st_));
  // Four services make six files: two file-manager scripts, plus a desktop entry and a helper
  // script for each of the two clipboard launchers.
  EXPECT_EQ(installer(st_, "/opt/nivra/nivra", true), 6);
  EXPECT_TRUE(lagt_inn(st_));
  auto rens = st_.skript / "Rens med Nivra";
  // The file manager needs the script executable, and nobody but the owner gets access: exactly
  // 0700. The mask keeps special bits such as sticky out of the comparison.
  EXPECT_EQ(fs::status(rens).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_NE(les(rens).find("NIVRA='/opt/nivra/nivra'\n"), std::string::npos);
  // The double dash and the quotes around $f are both needed: a file name may begin with a dash or
  // hold spaces.
  EXPECT_NE(les(rens).find("\"$NIVRA\" rens --finder --stille -- \"$f\""), std::string::npos);
  EXPECT_NE(les(st_.skript / "Tilbakefør med Nivra").find("\"$NIVRA\" tilbake --finder"), std::string::npos);
  EXPECT_NE(les(st_.startere / "no.nivra.app.rens-tekst.desktop").find("Name=Rens tekst med Nivra\n"), std::string::npos);
  EXPECT_NE(les(st_.hjelpere / "tilbakefor-tekst").find("tekst tilbake --tjeneste --stille --frist 60"), std::string::npos);
  // The same program again: nothing to write.
  EXPECT_EQ(installer(st_, "/opt/nivra/nivra", true), 0);
  // Moved: every file names the new place.
  // The launchers name the helper scripts, which stay where they are.
  EXPECT_EQ(installer(st_, "/srv/ny/nivra", true), 4);
  EXPECT_NE(les(rens).find("NIVRA='/srv/ny/nivra'\n"), std::string::npos);
  // The policy forbids the command line: all of ours go.
  EXPECT_EQ(installer(st_, "", false), 6);
  EXPECT_FALSE(fs::exists(rens));
  EXPECT_FALSE(fs::exists(st_.startere / "no.nivra.app.rens-tekst.desktop"));
  EXPECT_FALSE(lagt_inn(st_));
}

TEST_F(Tjenester, AUsersOwnFileOfTheSameNameIsNeverTouched) {
  fs::create_directories(st_.skript);
  std::ofstream(st_.skript / "Rens med Nivra") << "#!/bin/sh\necho mitt eget\n";
  // Six files minus the user's own, which lacks the marker line. The other five still go in, but
  // lagt_inn wants the full set and so stays false.
  EXPECT_EQ(installer(st_, "/opt/nivra/nivra", true), 5);
  EXPECT_EQ(les(st_.skript / "Rens med Nivra"), "#!/bin/sh\necho mitt eget\n");
  EXPECT_FALSE(lagt_inn(st_));
  installer(st_, "", false);
  EXPECT_EQ(les(st_.skript / "Rens med Nivra"), "#!/bin/sh\necho mitt eget\n");
}

TEST(Sitat, ApostrophesSurviveTheShell) {
  EXPECT_EQ(sitat("/a/b"), "'/a/b'");
  // An apostrophe cannot stand inside single quotes, so the quotes are closed, an escaped
  // apostrophe is added, and they are opened again.
  EXPECT_EQ(sitat("/o'neil/nivra"), "'/o'\\''neil/nivra'");
  // The quoted word comes back whole from /bin/sh, whatever it holds.
  const std::string ord = "/x/o'neil $HOME `id` \"q\" \\ ; --ut";
  std::string kommando = "printf '%s' " + sitat(ord);
  FILE* p = ::popen(kommando.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string ut;
  char buf[256];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) ut.append(buf, n);
  // pclose answers with a wait status, so the shell's exit code has to be taken out of it.
  ASSERT_EQ(WEXITSTATUS(::pclose(p)), 0);
  EXPECT_EQ(ut, ord);
}

TEST(Starter, TheExecLineQuotesThePathAsDesktopEntriesWant) {
  auto t = starter("Rens tekst med Nivra", "/home/a b/$x/50%\"/skript");
  // Two layers of escaping meet here: a dollar sign or double quote gets a backslash for the
  // quoted argument, and that backslash is doubled for the desktop entry's own string. A percent
  // sign would start a field code, so 50% becomes 50%%.
  EXPECT_NE(t.find("Exec=\"/home/a b/\\\\$x/50%%\\\\\"/skript\"\n"), std::string::npos) << t;
  // A path with a line break cannot be named on one line: no launcher.
  EXPECT_EQ(starter("Rens tekst med Nivra", "/home/a\nb"), "");
}

TEST(Varsler, StartAndEndOfARunFromTheFileManager) {
  // The slash at the end must not leave an empty name in the notice.
  auto s = startvarsel("/hjem/saker/", "rens");
  EXPECT_EQ(s.undertittel, "Renser «saker» …");
  EXPECT_EQ(s.tekst, "Kopiene legges ved siden av. Du får beskjed når de er klare.");
  auto t = startvarsel("/hjem/saker-klar", "tilbake");
  EXPECT_EQ(t.undertittel, "Tilbakefører «saker-klar» …");
  EXPECT_EQ(t.tekst, "Det tilbakeførte legges ved siden av kopien. Du får beskjed når det er klart.");

  struct Tilfelle {
    const char* svar;
    const char* tekst;
    const char* undertittel;
    Varsel::Etter etter;
    const char* vis;
  };
  using E = Varsel::Etter;
  // Exit code, verb and counts choose the wording. Code 2 with two entries in skrevet and one in
  // ikkeLevert gives two copies made, one held back, a partly cleaned title and a folder to show;
  // code 2 with no copy shows nothing. Code -2 comes without a feil text, so the general message
  // is used.
  const Tilfelle tilfeller[] = {
      {R"J({"kode":0,"kommando":"rens","kopi":"/h/brev (renset).txt","vedSiden":true})J", "«brev (renset).txt» ligger ved siden av.",
       "«saker» er renset", E::Vis, "/h/brev (renset).txt"},
      {R"J({"kode":2,"kommando":"rens","vedSiden":true})J",
       "Nivra holdt kopien tilbake fordi noe kan stå igjen. Åpne dokumentet i Nivra for å se hva.", "«saker» ble ikke renset",
       E::Ingenting, ""},
      {R"J({"kode":0,"kommando":"rens","kopimappe":"/h/saker-klar","skrevet":[{"kopi":"a"}]})J", "1 kopi i «saker-klar».",
       "«saker» er renset", E::Vis, "/h/saker-klar"},
      {R"J({"kode":0,"kommando":"rens","skrevet":[]})J", "Ingenting å lage kopier av.", "«saker»", E::Ingenting, ""},
      {R"J({"kode":2,"kommando":"rens","kopimappe":"/h/saker-klar","skrevet":[1,2],"ikkeLevert":[1]})J",
       "2 kopier laget. 1 holdt tilbake fordi noe kan stå igjen: åpne mappen i Nivra for å se.", "«saker» er delvis renset",
       E::Vis, "/h/saker-klar"},
      {R"J({"kode":3,"kommando":"rens"})J", "Åpne Nivra og godta vilkårene først. Så virker «Rens med Nivra» i filbehandleren.",
       "«saker» ble ikke renset", E::ApneNivra, ""},
      {R"J({"kode":4,"kommando":"rens","feil":"Saker er åpen."})J",
       "Saker er åpen. Lag kopiene der, eller lukk mappen i Nivra og prøv igjen.", "«saker» er åpen i Nivra", E::Ingenting, ""},
      {R"J({"kode":-2,"kommando":"rens"})J", "Noe gikk galt.", "«saker» ble ikke renset", E::Ingenting, ""},
      {R"J({"kode":0,"kommando":"tilbake","kopimappe":"/h/saker-klar (tilbakeført)","tilbakeført":{"filer":3,"ikke":1,"ukjenteKoder":["A","B"]}})J",
       "3 filer i «saker-klar (tilbakeført)». 1 fil ble ikke tilbakeført (se rapporten i mappen). 2 koder kunne ikke gjøres om.",
       "«saker» er tilbakeført", E::Vis, "/h/saker-klar (tilbakeført)"},
      {R"J({"kode":0,"kommando":"tilbake","kopi":"/h/brev.txt","tilbakeført":{"filer":1,"ikke":0,"ukjenteKoder":[]}})J",
       "«brev.txt» ligger ved siden av.", "«saker» er tilbakeført", E::Vis, "/h/brev.txt"},
      {R"J({"kode":3,"kommando":"tilbake"})J",
       "Åpne Nivra og godta vilkårene først. Så virker «Tilbakefør med Nivra» i filbehandleren.", "«saker» ble ikke tilbakeført",
       E::ApneNivra, ""},
      {R"J({"kode":1,"kommando":"tilbake","feil":"Sladdet."})J", "Sladdet.", "«saker» ble ikke tilbakeført", E::Ingenting, ""},
  };
  for (const auto& t : tilfeller) {
    auto v = svarvarsel("/h/saker", t.svar);
    ASSERT_TRUE(v.has_value()) << t.svar;
    EXPECT_EQ(v->tekst, t.tekst) << t.svar;
    EXPECT_EQ(v->undertittel, t.undertittel) << t.svar;
    EXPECT_EQ(v->etter, t.etter) << t.svar;
    EXPECT_EQ(v->vis, t.vis) << t.svar;
  }
  EXPECT_FALSE(svarvarsel("/h/saker", "ikke json").has_value());
}

}  // namespace
}  // namespace nivra::integration::finder
