/*
 * Checks the inbox listing against real files in a temporary folder that is made for each test and
 * removed afterwards. The fixture writes files and then sets their modification times explicitly,
 * so fingerprints and ages can be compared with exact numbers instead of depending on the clock.
 * The name rules are tested on their own, without touching the disk.
 */
#include "integration/vaktliste.h"

#include <sys/stat.h>
#include <sys/time.h>

#include <fstream>

#include <gtest/gtest.h>

#include "core/filer.h"

namespace nivra::integration {
namespace {

namespace fs = std::filesystem;

class Vaktliste : public ::testing::Test {
 protected:
  void SetUp() override { rot_ = *lag_midlertidig_mappe(fs::temp_directory_path(), "nivra-vakt-test-"); }
  void TearDown() override { fs::remove_all(rot_); }
  void fil(const fs::path& sti, const std::string& innhold, std::int64_t ms) {
    fs::create_directories((rot_ / sti).parent_path());
    // The temporary stream is closed at the end of this statement; data flushed after the time was
    // set would overwrite it.
    std::ofstream(rot_ / sti, std::ios::binary) << innhold;
    tid(sti, ms);
  }
  // Sets access and modification time alike, on a link itself rather than its target. Milliseconds
  // are split into seconds and microseconds: 1500 becomes 1 s and 500000 µs.
  void tid(const fs::path& sti, std::int64_t ms) {
    timeval t[2] = {{ms / 1000, (ms % 1000) * 1000}, {ms / 1000, (ms % 1000) * 1000}};
    ASSERT_EQ(::lutimes((rot_ / sti).c_str(), t), 0);
  }
  fs::path rot_;
};

TEST(Halvferdig, NamesOfFilesStillArrivingOrOfTheSystem) {
  for (const char* navn : {".skjult", "~$rapport.docx", "a.TMP", "b.temp", "c.Part", "d.partial", "e.crdownload",
                           "f.download", "g.icloud", "Desktop.ini", "THUMBS.DB"})
    EXPECT_TRUE(halvferdig(navn)) << navn;
  for (const char* navn : {"rapport.docx", "part", "tmp.txt", "a~$b", "desktop.ini.txt", "x.parts"})
    EXPECT_FALSE(halvferdig(navn)) << navn;
}

TEST_F(Vaktliste, FilesAndFoldersWithTheirFingerprintsAndAges) {
  const std::int64_t naa = 1'700'000'100'000;
  fil("b.txt", "12345", naa - 20'000);
  fil("a/en.txt", "ab", naa - 50'000);
  fil("a/under/to.txt", "abc", naa - 30'000);
  fil("a/.DS_Store", "x", naa - 60'000);  // hidden: counted, never holds the folder back
  // Folder times are set after the files are in place, because creating an entry updates the time
  // of its folder.
  tid("a/under", naa - 40'000);
  tid("a", naa - 45'000);
  fil("kommer.part", "halv", naa);          // still arriving: not listed
  fs::create_symlink("b.txt", rot_ / "lenke");  // links are not followed or listed
  auto l = vakt_liste(rot_, naa);
  ASSERT_TRUE(l.ok()) << l.feiltekst();
  // Five entries lie in the inbox folder, counting the link; "kommer.part" and "lenke" fall away,
  // leaving "a" and "b.txt" if nothing else is there.
  ASSERT_EQ(l->size(), 2u);
  const auto& a = (*l)[0];
  EXPECT_EQ(a.navn, "a");
  EXPECT_TRUE(a.mappe);
  EXPECT_EQ(a.sti, (rot_ / "a").string());
  // Three regular files, 6 bytes, the newest time anywhere in the tree.
  EXPECT_EQ(a.avtrykk, "3:6:" + std::to_string(naa - 30'000));
  // The newest time is that of "a/under/to.txt", 30 seconds before the listing, though the folder
  // "a" itself is older.
  EXPECT_EQ(a.alderMs, 30'000u);
  const auto& b = (*l)[1];
  EXPECT_EQ(b.navn, "b.txt");
  EXPECT_FALSE(b.mappe);
  EXPECT_EQ(b.avtrykk, "1:5:" + std::to_string(naa - 20'000));
  EXPECT_EQ(b.alderMs, 20'000u);
}

TEST_F(Vaktliste, AnOfficeLockInAFolderHoldsItBackAndAFutureTimeIsNoAge) {
  const std::int64_t naa = 1'700'000'100'000;
  fil("mappe/rapport.docx", "x", naa - 90'000);
  fil("mappe/~$rapport.docx", "l", naa - 90'000);
  tid("mappe", naa - 90'000);
  fil("fremtid.txt", "x", naa + 5'000);
  auto l = vakt_liste(rot_, naa);
  ASSERT_TRUE(l.ok());
  ASSERT_EQ(l->size(), 2u);
  EXPECT_EQ((*l)[0].navn, "fremtid.txt");
  EXPECT_EQ((*l)[0].alderMs, 0u);
  EXPECT_EQ((*l)[1].navn, "mappe");
  EXPECT_EQ((*l)[1].alderMs, 0u);
  // The lock file still counts in the fingerprint, so its removal changes the text from two files
  // to one.
  EXPECT_EQ((*l)[1].avtrykk.substr(0, 2), "2:");
}

TEST_F(Vaktliste, AnUnreadableInboxSaysSo) {
  auto l = vakt_liste(rot_ / "borte", 0);
  ASSERT_FALSE(l.ok());
  EXPECT_EQ(l.feiltekst().rfind("Kunne ikke lese innboksen: ", 0), 0u);
}

}  // namespace
}  // namespace nivra::integration
