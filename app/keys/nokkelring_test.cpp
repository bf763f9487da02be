// Against the desktop's real keyring: run inside a private D-Bus session with an
// unlocked gnome-keyring (scripts/test.sh does this). Each run uses a service name of
// its own, so it never touches another run's items.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "core/filer.h"
#include "keys/innpakning.h"
#include "keys/kilder.h"
#include "keys/lager.h"
#include "keys/testhjelp.h"
#include "platform/nokkelring.h"
#include "platform/plattformtekster.h"

extern char** environ;

namespace nivra::keys {
namespace {

namespace fs = std::filesystem;

bool har_okt() { return std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr; }

std::string app_id() {
  if (const char* a = std::getenv("NIVRA_TEST_APP_ID")) return a;
  static std::string id = "no.nivra.test" + std::to_string(::getpid()) + "x" + std::to_string(::time(nullptr));
  return id;
}

class EkteNokkelring : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!har_okt()) GTEST_SKIP() << "ingen D-Bus-økt";
    sett_app_id(app_id());
    bruk_nokkelring(nullptr);
    tom_minne();
    if (std::getenv("NIVRA_BARN_UT")) return;  // a child works in its parent's data folder
    char mal[] = "/tmp/nivra-nokkelring-test.XXXXXX";
    rot = ::mkdtemp(mal);
    ::setenv("XDG_DATA_HOME", rot.c_str(), 1);
    tom_minne();
  }
  void TearDown() override {
    std::error_code ec;
    if (!rot.empty()) fs::remove_all(rot, ec);
  }
  fs::path rot;
};

// Starts this test program again running one test, with the given data folder.
pid_t start_barn(const fs::path& data, const fs::path& ut) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    if (s.rfind("XDG_DATA_HOME=", 0) && s.rfind("NIVRA_", 0)) env.push_back(s);
  }
  env.push_back("XDG_DATA_HOME=" + data.string());
  env.push_back("NIVRA_TEST_APP_ID=" + app_id());
  env.push_back("NIVRA_BARN_UT=" + ut.string());
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string prog = fs::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=EkteNokkelring.Barn";
  char* argv[] = {prog.data(), filter.data(), nullptr};
  pid_t pid = -1;
  EXPECT_EQ(posix_spawn(&pid, prog.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  return pid;
}

std::string vent_og_les(pid_t pid, const fs::path& ut) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  auto t = les_fil(ut);
  return t.ok() ? *t : "";
}

// Run by the tests below in a second process: loads the key in use and writes its id.
TEST_F(EkteNokkelring, Barn) {
  const char* ut = std::getenv("NIVRA_BARN_UT");
  if (!ut) GTEST_SKIP() << "bare som barneprosess";
  auto n = i_bruk(*lager::mappe());
  ASSERT_TRUE(n.ok()) << n.feiltekst();
  ASSERT_TRUE(skriv_atomisk(ut, (*n)->id()).ok());
}

TEST_F(EkteNokkelring, FirstUseStoresTheKeyWrappedAndASecondProcessReadsIt) {
  auto m = *lager::mappe();
  auto n = i_bruk(m);
  ASSERT_TRUE(n.ok()) << n.feiltekst();
  const std::string fil = *les_fil(m / lager::FILNAVN);
  EXPECT_EQ(fil.size(), 79u);
  EXPECT_EQ(fil.substr(0, 19), lager::MAGI);

  std::string innpakning;
  auto funnet = plattform::nokkelring::hent(tjeneste(), KONTO, innpakning);
  ASSERT_TRUE(funnet.ok() && *funnet);
  EXPECT_EQ(innpakning.size(), 32u);
  // Neither the wrapping key nor the root key is anywhere in the data folder.
  auto rotnokkel = lager::avdekk(fil);
  ASSERT_TRUE(rotnokkel.ok());
  for (auto& e : fs::recursive_directory_iterator(rot)) {
    if (!e.is_regular_file()) continue;
    std::string b = *les_fil(e.path());
    EXPECT_EQ(b.find(innpakning), std::string::npos) << e.path();
    EXPECT_EQ(b.find(rotnokkel->view()), std::string::npos) << e.path();
  }
  visk(innpakning);

  pid_t p = start_barn(rot, rot / "barn.txt");
  EXPECT_EQ(vent_og_les(p, rot / "barn.txt"), (*n)->id());
}

TEST_F(EkteNokkelring, DamagedTagAndAnotherWrappingKeyFailWithTheKeyringText) {
  auto m = *lager::mappe();
  ASSERT_TRUE(i_bruk(m).ok());
  std::string fil = *les_fil(m / lager::FILNAVN);
  fil.back() ^= 1;
  ASSERT_TRUE(skriv_atomisk(m / lager::FILNAVN, fil).ok());
  tom_minne();
  EXPECT_EQ(i_bruk(m).feiltekst(), plattform::tekst::NOKKELRING_LASER_IKKE_OPP);

  // A store made with some other wrapping key.
  test::FalskNokkelring annen;
  bruk_nokkelring(&annen);
  auto blob = lager::beskyttet_innhold(Hemmelig::fra(std::string(32, 'r')), Meta{});
  bruk_nokkelring(nullptr);
  ASSERT_TRUE(skriv_atomisk(m / lager::FILNAVN, som_tekst(*blob)).ok());
  EXPECT_EQ(i_bruk(m).feiltekst(), plattform::tekst::NOKKELRING_LASER_IKKE_OPP);
}

TEST_F(EkteNokkelring, AddingNeverReplacesAnExistingItem) {
  const std::string t = tjeneste() + ".kort";
  auto a = plattform::nokkelring::legg_til(t, KONTO, ETIKETT, std::string(16, 'a'));
  ASSERT_TRUE(a.ok()) << a.feiltekst();
  EXPECT_TRUE(*a);
  auto b = plattform::nokkelring::legg_til(t, KONTO, ETIKETT, std::string(32, 'b'));
  ASSERT_TRUE(b.ok());
  EXPECT_FALSE(*b);
  std::string ut;
  ASSERT_TRUE(*plattform::nokkelring::hent(t, KONTO, ut));
  EXPECT_EQ(ut, std::string(16, 'a'));
  EXPECT_FALSE(plattform::nokkelring::ma_sporre(t, KONTO));
  EXPECT_FALSE(plattform::nokkelring::ma_sporre(t + ".ingen", KONTO));
  std::string ingen;
  EXPECT_FALSE(*plattform::nokkelring::hent(t + ".ingen", KONTO, ingen));
}

TEST_F(EkteNokkelring, ProcessesStartingAtOnceShareOneWrappingKeyAndOneRootKey) {
  // A service name no earlier test used, so the wrapping key is created here.
  if (std::getenv("NIVRA_TEST_APP_ID")) GTEST_SKIP();
  std::vector<pid_t> barn;
  for (int i = 0; i < 4; ++i) barn.push_back(start_barn(rot, rot / ("barn" + std::to_string(i))));
  std::vector<std::string> ider;
  for (int i = 0; i < 4; ++i) ider.push_back(vent_og_les(barn[i], rot / ("barn" + std::to_string(i))));
  for (const auto& id : ider) EXPECT_EQ(id, ider[0]);
  EXPECT_EQ(ider[0].size(), 9u);
  // Exactly one item under our service name.
  FILE* p = ::popen(("secret-tool search --all service '" + tjeneste() + "' account " + KONTO + " 2>&1").c_str(), "r");
  ASSERT_TRUE(p);
  int treff = 0;
  char linje[512];
  while (std::fgets(linje, sizeof linje, p))
    if (linje[0] == '[') ++treff;
  ::pclose(p);
  EXPECT_EQ(treff, 1);
}

}  // namespace
}  // namespace nivra::keys
