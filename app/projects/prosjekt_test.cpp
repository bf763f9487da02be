/*
 * Drives the project store through its named commands with JSON arguments, then looks at the
 * folder on disk to confirm what the call left there. A test reads back either the value or the
 * error text, and compares it with the files below prosjekter(), the root inside the fixture's
 * data_ folder. Some files are planted straight on disk to give states that ordinary writes would
 * not produce, such as half-written leftovers or broken text. The roots and the held locks belong
 * to the whole process, so the test that moves the root to a job folder releases its lock and
 * clears that root again.
 */
#include <sys/stat.h>

#include <fstream>

#include "projects/testhjelp.h"

using namespace nivra;
using namespace nivra::projects;
using namespace nivra::projects::test;

namespace {

const std::string ID = "Abcdefgh_ijklmnop-1234";  // 22 characters, as the web side makes them

class Lager : public Prosjektmappe {};

TEST_F(Lager, IdsAndNamesOutsideTheRulesAreRefusedBeforeTheDiskIsTouched) {
  // The two flags say which half of the pair should pass, so a row can fail on the id, on the name
  // or on both.
  struct Tilfelle {
    std::string id, navn;
    bool id_ok, navn_ok;
  };
  const std::vector<Tilfelle> tilfeller = {
      {"abcdefg", "meta.bok", false, true},            // 7 characters
      {std::string(65, 'a'), "meta.bok", false, true},  // 65
      {"abcd/efgh", "meta.bok", false, true},
      {"abcd.efgh", "meta.bok", false, true},
      {"abcdæfghi", "meta.bok", false, true},
      {"abcd efgh", "meta.bok", false, true},
      {"..", "meta.bok", false, true},
      {"abcdefgh", "meta.bok", true, true},            // exactly 8
      {std::string(64, 'Z'), "s-abc_DEF-1.bok", true, true},  // exactly 64
      {ID, "", true, false},
      {ID, std::string(101, 'a'), true, false},
      {ID, ".skjult", true, false},
      {ID, "a/b", true, false},
      {ID, "../meta.bok", true, false},
      {ID, "møte.bok", true, false},
      {"ikke/gyldig", "ikke/gyldig", false, false},  // the name's message wins
  };
  for (const auto& t : tilfeller) {
    auto s = kall("prosjekt_skriv", {{"id", t.id}, {"navn", t.navn}, {"tekst", "x"}});
    // The name is tested before the id because the store reports the name first when both are bad,
    // as the last row expects.
    if (!t.navn_ok) {
      ASSERT_FALSE(s.ok());
      EXPECT_EQ(s.feiltekst(), "Ugyldig navn i prosjektet: " + t.navn) << t.id << " " << t.navn;
    } else if (!t.id_ok) {
      ASSERT_FALSE(s.ok());
      EXPECT_EQ(s.feiltekst(), "Ugyldig prosjekt: " + t.id);
    } else {
      EXPECT_TRUE(s.ok()) << t.id << " " << t.navn << ": " << (s.ok() ? "" : s.feiltekst());
    }
  }
  // Nothing was made outside the root, and only valid projects inside it.
  EXPECT_FALSE(fs::exists(data_ / "ikke"));
  // Rows using ID all carry a bad name, so no folder for ID may appear. The two accepted ids come
  // back in byte order, "Z" (0x5A) before "a" (0x61).
  EXPECT_EQ(verdi("prosjekt_liste"), json::array({std::string(64, 'Z'), "abcdefgh"}));
}

TEST_F(Lager, MissingThingsReadAsNothingAndDeleteWithoutError) {
  EXPECT_EQ(verdi("prosjekt_les", {{"id", ID}, {"navn", "meta.bok"}}), json(nullptr));
  EXPECT_EQ(verdi("prosjekt_liste"), json::array());
  EXPECT_EQ(verdi("prosjekt_filer", {{"id", ID}}), json::array());
  EXPECT_EQ(verdi("prosjekt_sist_skrevet", {{"id", ID}}), json(nullptr));
  EXPECT_EQ(verdi("prosjekt_slett", {{"id", ID}}), json(nullptr));
  EXPECT_EQ(verdi("prosjekt_slett_fil", {{"id", ID}, {"navn", "meta.bok"}}), json(nullptr));
  EXPECT_EQ(verdi("prosjekt_rydd", {{"id", ID}, {"behold", json::array()}}), json(0));
  // The root must still be absent after seven calls, so a lookup or a delete cannot leave an empty
  // project tree behind.
  EXPECT_FALSE(fs::exists(prosjekter())) << "reads and deletes never create the root";
}

TEST_F(Lager, AWriteLandsWholeInAPrivateFolderAndLeavesNoTemporaryFile) {
  // The line breaks, including the one at the end, must survive the round trip. The text is
  // compared both through the read command and straight from disk.
  const std::string tekst = "NIVRA-RAVIZ-1\nAAAAAAAAAAAAAAAA\nxyz=\n";
  EXPECT_EQ(verdi("prosjekt_skriv", {{"id", ID}, {"navn", "meta.bok"}, {"tekst", tekst}}), json(nullptr));
  EXPECT_EQ(verdi("prosjekt_les", {{"id", ID}, {"navn", "meta.bok"}}), json(tekst));
  EXPECT_EQ(les(prosjekter() / ID / "meta.bok"), tekst) << "the store adds nothing";

  // The folder is walked directly because prosjekt_filer hides names starting with a dot, which is
  // how a leftover temporary file would look.
  std::vector<std::string> alle;
  for (const auto& e : fs::directory_iterator(prosjekter() / ID)) alle.push_back(e.path().filename().string());
  EXPECT_EQ(alle, std::vector<std::string>{"meta.bok"});

  struct stat st {};
  ASSERT_EQ(::stat((prosjekter() / ID).c_str(), &st), 0);
  // The mask 0777 removes the file-type bits from st_mode, leaving only the permissions: the
  // folder and the file are open to their owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((prosjekter() / ID / "meta.bok").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(fs::exists(prosjekter() / ".trackerignore")) << "the root is kept out of desktop search";

  // A second write replaces the whole text.
  EXPECT_TRUE(kall("prosjekt_skriv", {{"id", ID}, {"navn", "meta.bok"}, {"tekst", "kort"}}).ok());
  EXPECT_EQ(verdi("prosjekt_les", {{"id", ID}, {"navn", "meta.bok"}}), json("kort"));
}

TEST_F(Lager, AWriteThatCannotLandLeavesTheOldStateAndNoTemporaryFile) {
  ASSERT_TRUE(kall("prosjekt_skriv", {{"id", ID}, {"navn", "meta.bok"}, {"tekst", "gammel"}}).ok());
  // A folder in the target's place makes the final rename fail.
  fs::create_directories(prosjekter() / ID / "tilstand.bok" / "innhold");
  auto feil = feiltekst("prosjekt_skriv", {{"id", ID}, {"navn", "tilstand.bok"}, {"tekst", "ny"}});
  EXPECT_TRUE(feil.starts_with("Kunne ikke skrive tilstand.bok: ")) << feil;
  // The folder named tilstand.bok is not a file, so the listing shows just the text written before
  // the failure.
  EXPECT_EQ(verdi("prosjekt_filer", {{"id", ID}}), json::array({"meta.bok"}));
  for (const auto& e : fs::directory_iterator(prosjekter() / ID))
    EXPECT_FALSE(e.path().filename().string().starts_with(".")) << e.path();
}

TEST_F(Lager, ListingsShowOnlyValidProjectsAndFilesInByteOrder) {
  for (const char* navn : {"tilstand.bok", "meta.bok", "Z.bok", "s-a.bok"})
    ASSERT_TRUE(kall("prosjekt_skriv", {{"id", ID}, {"navn", navn}, {"tekst", "x"}}).ok());
  // Each planted entry breaks one rule: "abc" is shorter than 8 characters, "undermappe" is a
  // folder where files are expected, "enfil12345" has a valid id's form but is a file, and the
  // last two start with a dot.
  fs::create_directories(prosjekter() / "abc");
  fs::create_directories(prosjekter() / ID / "undermappe");
  std::ofstream(prosjekter() / "enfil12345") << "x";
  std::ofstream(prosjekter() / ID / ".laas") << "{}";
  std::ofstream(prosjekter() / ID / ".meta.bok.ny") << "halv";
  EXPECT_EQ(verdi("prosjekt_liste"), json::array({ID}));
  // Byte order puts "Z.bok" first, since capital letters sort before small ones.
  EXPECT_EQ(verdi("prosjekt_filer", {{"id", ID}}), json::array({"Z.bok", "meta.bok", "s-a.bok", "tilstand.bok"}));
}

TEST_F(Lager, NonUtf8TextIsAReadErrorNotAnAnswer) {
  ASSERT_TRUE(kall("prosjekt_skriv", {{"id", ID}, {"navn", "meta.bok"}, {"tekst", "x"}}).ok());
  // 0xC3 opens a two-byte character, but 0x28 is a plain "(" and cannot continue it, so the text
  // is invalid from its fourth byte on.
  std::ofstream(prosjekter() / ID / "meta.bok", std::ios::binary) << "ok \xC3\x28";
  EXPECT_EQ(feiltekst("prosjekt_les", {{"id", ID}, {"navn", "meta.bok"}}),
            "Kunne ikke lese meta.bok: teksten er ikke gyldig UTF-8");
}

TEST_F(Lager, LastWrittenIsTheNewestEntryAndTheLockFileCounts) {
  fs::create_directories(prosjekter() / ID);
  EXPECT_EQ(verdi("prosjekt_sist_skrevet", {{"id", ID}}), json(nullptr)) << "empty folder";
  ASSERT_TRUE(kall("prosjekt_skriv", {{"id", ID}, {"navn", "meta.bok"}, {"tekst", "x"}}).ok());
  // Moving the text file two hours back makes the lock file, created now, the newest entry by a
  // wide margin.
  auto gammel = fs::file_time_type::clock::now() - std::chrono::hours(2);
  fs::last_write_time(prosjekter() / ID / "meta.bok", gammel);
  auto foer = verdi("prosjekt_sist_skrevet", {{"id", ID}}).get<std::int64_t>();
  ASSERT_TRUE(verdi("prosjekt_laas", {{"id", ID}, {"hvem", "appen"}}).is_null());
  auto etter = verdi("prosjekt_sist_skrevet", {{"id", ID}}).get<std::int64_t>();
  // The values are milliseconds, so the step must exceed one hour (3,600,000). The real step is
  // about two hours, which leaves room for coarse file times.
  EXPECT_GT(etter, foer + 3'600'000);
  auto naa = std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::system_clock::now().time_since_epoch()).count();
  // Five seconds of slack allows for a slow run, while a wrong epoch or unit would miss by far
  // more.
  EXPECT_LE(std::llabs(naa - etter), 5000);
}

TEST_F(Lager, TidyingDeletesOnlyUnusedScanBufferEntries) {
  for (const char* navn : {"s-a.bok", "s-b.bok", "meta.bok", "S-c.bok"})
    ASSERT_TRUE(kall("prosjekt_skriv", {{"id", ID}, {"navn", navn}, {"tekst", "x"}}).ok());
  // Of four files only "s-b.bok" goes: "s-a.bok" is on the keep list, "meta.bok" lacks the "s-"
  // prefix, and "S-c.bok" shows that the prefix is case-sensitive.
  EXPECT_EQ(verdi("prosjekt_rydd", {{"id", ID}, {"behold", {"s-a.bok"}}}), json(1));
  EXPECT_EQ(verdi("prosjekt_filer", {{"id", ID}}), json::array({"S-c.bok", "meta.bok", "s-a.bok"}));
}

TEST_F(Lager, ForgettingRemovesTheFolderOrTheOneFile) {
  for (const char* navn : {"meta.bok", "tilstand.bok"})
    ASSERT_TRUE(kall("prosjekt_skriv", {{"id", ID}, {"navn", navn}, {"tekst", "x"}}).ok());
  // Deleting one file must leave its neighbour and the folder in place; deleting the project then
  // takes the folder with whatever remains in it.
  EXPECT_TRUE(kall("prosjekt_slett_fil", {{"id", ID}, {"navn", "tilstand.bok"}}).ok());
  EXPECT_EQ(verdi("prosjekt_filer", {{"id", ID}}), json::array({"meta.bok"}));
  EXPECT_TRUE(kall("prosjekt_slett", {{"id", ID}}).ok());
  EXPECT_FALSE(fs::exists(prosjekter() / ID));
}

TEST_F(Lager, ACommandLineProjectFolderKeepsEverythingBelowItsNivraFolder) {
  fs::path jobb = data_ / "jobbens mappe";
  prosjekt::sett_jobbmappe(jobb);
  ASSERT_TRUE(kall("prosjekt_skriv", {{"id", ID}, {"navn", "meta.bok"}, {"tekst", "x"}}).ok());
  ASSERT_TRUE(verdi("prosjekt_laas", {{"id", ID}, {"hvem", "kommandolinjen"}}).is_null());
  EXPECT_TRUE(fs::exists(jobb / "nivra" / ID / "meta.bok"));
  EXPECT_TRUE(fs::exists(jobb / "nivra" / ID / ".laas"));
  EXPECT_EQ(verdi("prosjekt_liste"), json::array({ID}));
  // The job folder replaces the ordinary root rather than adding to it, so nothing may appear in
  // the usual place.
  EXPECT_FALSE(fs::exists(prosjekter()));
  // The lock is released while the job folder is still the root, and the root is cleared
  // afterwards so later tests use their own data folder.
  prosjekt::slipp_alle();
  prosjekt::sett_jobbmappe(std::nullopt);
}

TEST_F(Lager, NoRootKnownIsSaidPlainly) {
  prosjekt::nullstill_rot();
  EXPECT_EQ(feiltekst("prosjekt_liste", json::object()), "Prosjektmappen er ikke klar.");
  EXPECT_EQ(feiltekst("prosjekt_les", {{"id", ID}, {"navn", "meta.bok"}}), "Prosjektmappen er ikke klar.");
}

TEST_F(Lager, ArgumentsOfTheWrongShapeAreRefusedAtTheDoor) {
  // A missing key is reported with its exact text. The next two calls have the key but the wrong
  // JSON type, a string where a list or an object is needed, so only the start of the message is
  // compared.
  EXPECT_EQ(feiltekst("prosjekt_les", {{"id", ID}}),
            "invalid args `navn` for command `prosjekt_les`: command prosjekt_les missing required key navn");
  EXPECT_TRUE(feiltekst("prosjekt_rydd", {{"id", ID}, {"behold", "s-a.bok"}}).starts_with("invalid args `behold`"));
  EXPECT_TRUE(feiltekst("revisjon_skriv", {{"hendelse", "glem"}}).starts_with("invalid args `hendelse`"));
}

}  // namespace
