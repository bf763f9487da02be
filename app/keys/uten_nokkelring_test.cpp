// With no Secret Service in the session: every key command fails with Nivra's own text
// and no key is ever written in the clear.
#include <gtest/gtest.h>

#include "core/filer.h"
#include "keys/kommandoer.h"
#include "keys/lager.h"
#include "keys/testhjelp.h"
#include "platform/plattformtekster.h"

namespace nivra::keys {
namespace {

namespace fs = std::filesystem;

class UtenNokkelring : public ::testing::Test {
 protected:
  void SetUp() override {
    // Before the first keyring call of this program: a bus that is not there.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/nivra-ingen-buss", 1);
    char mal[] = "/tmp/nivra-uten-nokkelring.XXXXXX";
    rot = ::mkdtemp(mal);
    ::setenv("XDG_DATA_HOME", rot.c_str(), 1);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(rot, ec);
  }
  fs::path rot;
};

TEST_F(UtenNokkelring, KeyCommandsFailWithTheKeyringTextAndWriteNoKey) {
  Kommandotabell t;
  registrer_kommandoer(t);
  for (const char* navn : {"kodenokkel_id", "kodenokkel_nummerbok"}) {
    std::optional<Svar> svar;
    utfor(t, Kall{navn}, [&](Svar s) { svar = std::move(s); }, nullptr);
    ASSERT_FALSE(svar->ok()) << navn;
    EXPECT_EQ(svar->feiltekst(), plattform::tekst::NOKKELRING_MANGLER);
  }
  std::optional<Svar> svar;
  utfor(t, Kall{"nokkelring_ma_sporre"}, [&](Svar s) { svar = std::move(s); }, nullptr);
  EXPECT_EQ(**svar, false);
  auto m = *lager::mappe();
  EXPECT_FALSE(fs::exists(m / lager::FILNAVN));
  for (auto& e : fs::recursive_directory_iterator(rot))
    EXPECT_FALSE(e.is_regular_file() && e.file_size() >= 32) << e.path();
}

}  // namespace
}  // namespace nivra::keys
