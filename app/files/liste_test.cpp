/*
 * Checks the folder listing against real files. Most tests build a small tree in a temporary
 * folder of their own, run the two listings over it and compare whole results, so an entry too
 * many fails as surely as one missing. The listings complement each other: what one leaves out the
 * other names with a reason, except for clutter, which neither mentions. The last two tests need
 * no files and put bare names through the classifiers.
 */
#include "files/liste.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "core/filer.h"

using namespace nivra;
using namespace nivra::files;

namespace {

class Mappe : public ::testing::Test {
 protected:
  void SetUp() override {
    rot_ = *lag_midlertidig_mappe(fs::temp_directory_path(), "nivra-liste-");
  }
  void TearDown() override { fs::remove_all(rot_); }

  // Parent folders are made on demand, so one call can set up a whole branch. The stream is a
  // temporary that closes at the end of its statement, which puts the bytes on disk before a
  // listing reads the size.
  fs::path fil(const std::string& rel, const std::string& innhold = "x") {
    fs::path p = rot_ / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << innhold;
    return p;
  }

  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
  // function that returns one. A failed listing is reported and gives an empty vector.
  std::vector<std::string> relative(const fs::path& root) {
    auto r = list_documents(root);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.feiltekst());
    std::vector<std::string> ut;
    if (r.ok())
      for (auto& f : *r) ut.push_back(f.relative);
    return ut;
  }

  fs::path rot_;
};

TEST_F(Mappe, ListsOnlyReadableDocumentsAndNamesTheRestWithReasons) {
  fil("valgt/Rapport.DOCX", "12345");
  fil("valgt/~$Rapport.docx");
  fil("valgt/.DS_Store");
  fil("valgt/Thumbs.db");
  fil("valgt/notes.bin");
  fil("valgt/noext");
  fil("valgt/.hidden.txt");
  fil("valgt/sub/a.txt");
  fil("valgt/Bsub/b.pdf");
  fil("valgt/.git/readme.md");
  fil("valgt/Bilder.photoslibrary/x.jpg");
  // Pakke has no extension to give it away; Contents/Info.plist inside makes it a package, so
  // inni.txt beside it must not be listed.
  fil("valgt/Pakke/Contents/Info.plist");
  fil("valgt/Pakke/inni.txt");
  fil("valgt/a/b/.Rapport.pdf.icloud");
  fil("utenfor/hemmelig.txt");
  // The link's target is a readable document inside the root, yet the link is still only named and
  // b.pdf is listed once.
  fs::create_symlink(rot_ / "valgt/Bsub/b.pdf", rot_ / "valgt/lenke.pdf");
  fs::create_directory_symlink(rot_ / "utenfor", rot_ / "valgt/ute");

  const fs::path root = rot_ / "valgt";
  // Byte order puts "." (0x2E) before capitals and capitals before small letters, so Rapport.DOCX
  // lands at index 3, which the checks below rely on.
  EXPECT_EQ(relative(root),
            (std::vector<std::string>{".git/readme.md", ".hidden.txt", "Bsub/b.pdf", "Rapport.DOCX", "sub/a.txt"}));

  auto filer = *list_documents(root);
  const auto& rapport = filer[3];
  EXPECT_EQ(rapport.name, "Rapport.DOCX");
  EXPECT_EQ(rapport.ext, "docx");
  EXPECT_EQ(rapport.size, 5u);
  EXPECT_EQ(rapport.path, (root / "Rapport.DOCX").string());
  EXPECT_EQ(til_json(rapport),
            (nlohmann::json{{"path", rapport.path}, {"name", "Rapport.DOCX"}, {"ext", "docx"}, {"size", 5},
                            {"relative", "Rapport.DOCX"}}));

  EXPECT_EQ(*list_ukjente(root), (std::vector<std::string>{
                                     "Bilder.photoslibrary (pakke, kan ikke leses)",
                                     "Pakke (pakke, kan ikke leses)",
                                     "a/b/Rapport.pdf (ligger bare i iCloud, ikke lastet ned)",
                                     "lenke.pdf (lenke, ikke fulgt)",
                                     "noext (filtypen leses ikke)",
                                     "notes.bin (filtypen leses ikke)",
                                     "ute (lenke, ikke fulgt)",
                                 }));
  // A trailing slash names the same folder.
  EXPECT_EQ(relative(root.string() + "/"), relative(root));
}

TEST_F(Mappe, RootThatIsNoFolderAnswersTheFolderText) {
  fil("fil.txt");
  for (const fs::path& p : {rot_ / "mangler", rot_ / "fil.txt"}) {
    EXPECT_EQ(list_documents(p).feiltekst(), "Mappen finnes ikke.");
    EXPECT_EQ(list_ukjente(p).feiltekst(), "Mappen finnes ikke.");
  }
}

TEST_F(Mappe, RootThatIsAPackageOrHiddenGivesEmptyLists) {
  fil("Ting.app/a.txt");
  // Below another root a.bin would be named as an unread type, like notes.bin above; here the
  // hidden root itself empties the list.
  fil(".skjult/a.bin");
  EXPECT_TRUE(list_documents(rot_ / "Ting.app")->empty());
  EXPECT_TRUE(list_ukjente(rot_ / "Ting.app")->empty());
  EXPECT_TRUE(list_ukjente(rot_ / ".skjult")->empty());
}

TEST_F(Mappe, SortsByteOrderAndKeepsUndecodableNamesLossily) {
  fil("a.txt");
  fil("B.txt");
  // The lone byte F8 is not valid UTF-8 and comes back as the three bytes EF BF BD.
  fil(std::string("bj\xF8rn.txt"));  // a Latin-1 name from an old archive
  auto filer = *list_documents(rot_);
  ASSERT_EQ(filer.size(), 3u);
  EXPECT_EQ(filer[0].relative, "B.txt");
  EXPECT_EQ(filer[1].relative, "a.txt");
  EXPECT_EQ(filer[2].name, "bj\xEF\xBF\xBDrn.txt");
  EXPECT_EQ(filer[2].ext, "txt");
}

TEST_F(Mappe, UnreadableSubfolderIsSkippedAndNamedWithItsReason) {
  fil("a.txt");
  // A folder nested deeper than a path may be long cannot be opened, not even by root.
  fs::path dyp = rot_ / "dyp";
  std::string ledd(200, 'd');
  fs::create_directory(dyp);
  int fd = ::open(dyp.c_str(), O_DIRECTORY);
  ASSERT_GE(fd, 0);
  // 24 levels of 201 bytes, slash included, make 4824, past Linux's 4096-byte path limit, while
  // each name stays under 255. Working from the parent's handle keeps every call's own path short.
  for (int i = 0; i < 24; ++i) {
    ASSERT_EQ(::mkdirat(fd, ledd.c_str(), 0700), 0);
    int ny = ::openat(fd, ledd.c_str(), O_DIRECTORY);
    ::close(fd);
    fd = ny;
  }
  ::close(fd);
  auto filer = list_documents(rot_);
  ASSERT_TRUE(filer.ok());
  ASSERT_EQ(filer->size(), 1u);
  EXPECT_EQ((*filer)[0].relative, "a.txt");
  auto ukjente = *list_ukjente(rot_);
  ASSERT_EQ(ukjente.size(), 1u);
  EXPECT_EQ(ukjente[0].rfind("dyp/" + ledd + "/", 0), 0u);
  EXPECT_TRUE(ukjente[0].ends_with("kan ikke leses: File name too long (os error 36))")) << ukjente[0];
  // Too deep for a path, so removed by a tool that walks by folder handles.
  ASSERT_EQ(std::system(("rm -rf '" + dyp.string() + "'").c_str()), 0);
}

TEST_F(Mappe, APipeIsNamedAndNeverOpened) {
  fil("a.txt");
  // The name alone would pass as a document. Opening a pipe to read waits for a writer, so a
  // listing that tried would hang here.
  ASSERT_EQ(::mkfifo((rot_ / "ror.txt").c_str(), 0600), 0);
  EXPECT_EQ(list_documents(rot_)->size(), 1u);
  EXPECT_EQ(*list_ukjente(rot_), std::vector<std::string>{"ror.txt (ikke en vanlig fil)"});
}

TEST(Systemfil, NamesOfClutterAndLocks) {
  struct Tilfelle {
    const char* navn;
    bool system;
  };
  // Case is ignored, but near misses stay ordinary files: "Icon" without the carriage return,
  // ".~lock" without its ending.
  for (auto [navn, system] : std::initializer_list<Tilfelle>{
           {"._Rapport.docx", true}, {"~$port.docx", true}, {".~lock.a.odt#", true}, {".DS_STORE", true},
           {"thumbs.DB", true}, {"Desktop.ini", true}, {"Icon\r", true}, {"_", false}, {"~", false},
           {".~lock", false}, {"Icon", false}, {"rapport.docx", false}}) {
    EXPECT_EQ(er_systemfil(navn), system) << navn;
  }
}

TEST(Filtype, ReadableExtensionsAndPackages) {
  // Only the last extension counts, so x.tar.gz is judged as gz, and a leading dot alone starts
  // none.
  for (auto [navn, doc] : std::initializer_list<std::pair<const char*, bool>>{
           {"/a/Rapport.PDF", true}, {"/a/x.potm", true}, {"/a/x.doc", false}, {"/a/txt", false},
           {"/a/.txt", false}, {"/a/x.", false}, {"/a/~$x.docx", false}, {"/a/x.tar.gz", false}}) {
    EXPECT_EQ(is_doc(navn), doc) << navn;
  }
  EXPECT_TRUE(is_package("/ingen/Mail.APP"));
  EXPECT_TRUE(is_package("/ingen/Bilder.photoslibrary"));
  EXPECT_FALSE(is_package("/ingen/mappe"));
}

}  // namespace
