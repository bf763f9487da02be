/*
 * Tests the file functions against the real file system, each case in a temporary folder of its
 * own that goes away with the Mappe object. The cases check permissions, simultaneous writers,
 * refusal to replace, refusal of things that are not regular files, and the size limit.
 */
#include "core/filer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace nivra;

namespace {
struct Mappe {
  fs::path sti;
  Mappe() { sti = *lag_midlertidig_mappe(fs::temp_directory_path(), "nivra-test-"); }
  ~Mappe() { fs::remove_all(sti); }
};
unsigned modus(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 0777;
}
}  // namespace

TEST(Filer, AtomiskSkrivingErPrivatUansettUmask) {
  Mappe m;
  // With umask 0 nothing masks the mode, so 0600 must come from the code itself. The umask belongs
  // to the whole process and is put back before an assertion can leave the test.
  auto gammel = ::umask(0);
  auto s = skriv_atomisk(m.sti / "a.json", "{}");
  ::umask(gammel);
  ASSERT_TRUE(s.ok()) << s.feiltekst();
  EXPECT_EQ(modus(m.sti / "a.json"), 0600u);
  EXPECT_EQ(*les_fil(m.sti / "a.json"), "{}");
  EXPECT_EQ(std::distance(fs::directory_iterator(m.sti), fs::directory_iterator{}), 1) << "no temporary file left";
}

TEST(Filer, ToSkrivereSamtidigGirEnHelFil) {
  Mappe m;
  std::string a(200000, 'a'), b(200000, 'b');
  std::vector<std::thread> t;
  for (int i = 0; i < 8; ++i)
    t.emplace_back([&, i] { (void)skriv_atomisk(m.sti / "x", i % 2 ? a : b); });
  for (auto& x : t) x.join();
  auto innhold = *les_fil(m.sti / "x");
  EXPECT_TRUE(innhold == a || innhold == b);
}

TEST(Filer, SkrivNyErstatterAldri) {
  Mappe m;
  ASSERT_TRUE(skriv_ny(m.sti / "nokkel", "første").ok());
  auto s = skriv_ny(m.sti / "nokkel", "andre");
  EXPECT_FALSE(s.ok());
  // 17 is EEXIST on Linux, the answer of link() when the name is taken.
  EXPECT_NE(s.feiltekst().find("(os error 17)"), std::string::npos) << s.feiltekst();
  EXPECT_EQ(*les_fil(m.sti / "nokkel"), "første");
}

TEST(Filer, LesFilAvviserAltSomIkkeErVanligFil) {
  Mappe m;
  ASSERT_EQ(::mkfifo((m.sti / "fifo").c_str(), 0600), 0);
  EXPECT_FALSE(les_fil(m.sti / "fifo").ok()) << "a FIFO must not hang the reader";
  EXPECT_FALSE(les_fil(m.sti).ok());
  EXPECT_FALSE(les_fil("/dev/zero").ok());
  auto mangler = les_fil(m.sti / "finnes-ikke");
  ASSERT_FALSE(mangler.ok());
  EXPECT_EQ(mangler.feiltekst(), "No such file or directory (os error 2)");
  // 101 bytes fail a limit of 100 and pass one of 101: the limit itself is allowed.
  ASSERT_TRUE(skriv_atomisk(m.sti / "stor", std::string(101, 'x')).ok());
  EXPECT_FALSE(les_fil(m.sti / "stor", 100).ok());
  EXPECT_TRUE(les_fil(m.sti / "stor", 101).ok());
}

TEST(Filer, PrivatMappeStrammerEnEksisterendeMappe) {
  Mappe m;
  fs::create_directories(m.sti / "a");
  ::chmod((m.sti / "a").c_str(), 0755);
  ASSERT_TRUE(lag_privat_mappe(m.sti / "a" / "b" / "c").ok());
  EXPECT_EQ(modus(m.sti / "a" / "b" / "c"), 0700u);
  // The first call only passed through a; naming it as the last part is what tightens 0755 to
  // 0700.
  ASSERT_TRUE(lag_privat_mappe(m.sti / "a").ok());
  EXPECT_EQ(modus(m.sti / "a"), 0700u);
}
