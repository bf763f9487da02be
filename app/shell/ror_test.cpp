/*
 * Runs the commands for the sealed-store folder through a command table and checks both their
 * answers and what they leave on disk. A test plants files in the data folder, calls a command by
 * name, then compares the answer with the key file's bytes, its mode or the folder's contents.
 * Each call builds a new table, so a second call for the key has to find it through the stored
 * file. Wrapping depends on the fixture's keyring and on process-wide settings for the
 * machine-bound layer, which the test that changes them puts back.
 */
#include "shell/ror.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "core/base64.h"
#include "core/filer.h"
#include "keys/lager.h"
#include "keys/maskinbinding.h"
#include "keys/testhjelp.h"

namespace fs = std::filesystem;
namespace ror = nivra::shell::ror;
using nivra::Kall;
using nivra::Kommandotabell;

namespace {

class Ror : public ::testing::Test, public nivra::keys::test::MedDatamappe {
 protected:
  // Spelled out instead of asking ror::mappe(), which would create the folder and would follow a
  // changed name without a test noticing.
  fs::path mappe() const { return rot / "no.nivra.app" / "ror"; }
  fs::path nokkelfil() const { return mappe() / ".nokkel.beskyttet"; }
  // Replaces an existing file. The temporary stream closes at the end of the statement, so the
  // bytes are in place before the next command runs.
  void legg(const fs::path& p, const std::string& innhold) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << innhold;
  }
  static unsigned modus(const fs::path& p) {
    // Zeroed first, so a missing file gives mode 0 and fails the comparison.
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
  }
  // The name must be a registered one, as the lookup is dereferenced directly.
  nivra::Svar kjor(const std::string& navn) {
    Kommandotabell t;
    ror::registrer_kommandoer(t);
    Kall k;
    k.navn = navn;
    return nivra::kjor_trygt(*t.finn(navn), k);
  }
};

TEST_F(Ror, FirstKeyIsMadeOnceWrappedPrivateAndReadBackTheSame) {
  auto a = kjor("ror_nokkel");
  ASSERT_TRUE(a.ok()) << a.feiltekst();
  const std::string b64 = *a;
  // 32 bytes are ten groups of three and two left over: 11 groups of four characters, 44 with the
  // padding.
  EXPECT_EQ(b64.size(), 44u);
  EXPECT_EQ(nivra::base64_dekod(b64)->size(), 32u);
  EXPECT_EQ(modus(nokkelfil()), 0600u);
  EXPECT_EQ(modus(mappe()), 0700u);
  // Wrapped by the key store, never the key in the clear.
  auto blob = *nivra::les_fil(nokkelfil());
  EXPECT_EQ(blob.substr(0, 19), nivra::keys::lager::MAGI);
  EXPECT_EQ(blob.find(*nivra::base64_dekod(b64)), std::string::npos);
  auto b = kjor("ror_nokkel");
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(*b, b64);
  // Nothing but the key file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(mappe()), fs::directory_iterator()), 1);
}

TEST_F(Ror, LegacyKeyInTheClearIsTakenOverOnlyWhenWholeAndAlwaysRemoved) {
  const std::string gammel(32, '\x5a');
  legg(mappe() / ".nokkel", gammel);
  auto a = kjor("ror_nokkel");
  ASSERT_TRUE(a.ok()) << a.feiltekst();
  EXPECT_EQ(*nivra::base64_dekod(a->get<std::string>()), gammel);
  EXPECT_FALSE(fs::exists(mappe() / ".nokkel"));
  EXPECT_TRUE(fs::exists(nokkelfil()));

  // The legacy file is looked at only when the wrapped one is missing, so that has to go first.
  fs::remove(nokkelfil());
  // One byte short of a key: it is passed over for a random key, yet still removed.
  legg(mappe() / ".nokkel", std::string(31, '\x5a'));
  auto b = kjor("ror_nokkel");
  ASSERT_TRUE(b.ok()) << b.feiltekst();
  EXPECT_NE(*nivra::base64_dekod(b->get<std::string>()), gammel);
  EXPECT_EQ(nivra::base64_dekod(b->get<std::string>())->size(), 32u);
  EXPECT_FALSE(fs::exists(mappe() / ".nokkel"));
}

TEST_F(Ror, DamagedOrUnopenableKeyFailsAndIsNeverReplaced) {
  fs::create_directories(mappe());
  // Wrapped properly but 16 bytes long, so unwrapping succeeds and the length check is what
  // reports the damage.
  auto kort = nivra::keys::lager::beskytt(std::string(16, 'k'));
  ASSERT_TRUE(kort.ok());
  const std::string blob(nivra::keys::som_tekst(*kort));
  legg(nokkelfil(), blob);
  auto a = kjor("ror_nokkel");
  ASSERT_FALSE(a.ok());
  EXPECT_EQ(a.feiltekst(), "Hvelvnøkkelen er skadet.");
  EXPECT_EQ(*nivra::les_fil(nokkelfil()), blob);

  // A keyring that refuses: the call fails with its text, the stored key stays.
  auto hel = nivra::keys::lager::beskytt(std::string(32, 'k'));
  const std::string helblob(nivra::keys::som_tekst(*hel));
  legg(nokkelfil(), helblob);
  // Set after the wrapping above, so the refusal meets the command's unwrapping.
  ring.nekt = true;
  auto b = kjor("ror_nokkel");
  ASSERT_FALSE(b.ok());
  EXPECT_EQ(b.feiltekst(), "nektet");
  EXPECT_EQ(*nivra::les_fil(nokkelfil()), helblob);
}

TEST_F(Ror, AKeyringOnlyKeyGainsTheMachineBoundLayerOnceThereIsOne) {
  namespace se = nivra::keys::lager::se;
  se::test::glem(std::nullopt);  // no machine-bound layer yet: the keyring layer alone
  auto a = kjor("ror_nokkel");
  ASSERT_TRUE(a.ok()) << a.feiltekst();
  ASSERT_EQ(nivra::les_fil(nokkelfil())->substr(0, 19), nivra::keys::lager::MAGI);
  // A stand-in vault program that "wraps" by putting a W in front.
  const fs::path raviz = rot / "raviz";
  // pakk turns "abc" into "Wabc", and pakk-opp prints from the second byte on, giving "abc" back.
  std::ofstream(raviz) << "#!/bin/sh\ncase \"$1\" in status) echo ja;; pakk) printf W; cat;; pakk-opp) tail -c +2;; esac\n";
  ::chmod(raviz.c_str(), 0755);
  se::test::glem(rot / "tpm.nokkel");
  se::test::bruk_hjelper(raviz);
  // This call unwraps the keyring-only file, then writes the same key back in the new wrapping.
  auto b = kjor("ror_nokkel");
  ASSERT_TRUE(b.ok()) << b.feiltekst();
  EXPECT_EQ(*b, *a);
  auto bundet = *nivra::les_fil(nokkelfil());
  EXPECT_EQ(bundet.substr(0, 12), std::string(nivra::keys::lager::SE_MAGI) + "W");
  EXPECT_EQ(modus(nokkelfil()), 0600u);
  EXPECT_EQ(std::distance(fs::directory_iterator(mappe()), fs::directory_iterator()), 1);
  // Once bound it stays as it is, and reads back the same key.
  auto c = kjor("ror_nokkel");
  ASSERT_TRUE(c.ok());
  EXPECT_EQ(*c, *a);
  EXPECT_EQ(*nivra::les_fil(nokkelfil()), bundet);
  se::test::glem(std::nullopt);
  se::test::bruk_hjelper(std::nullopt);
}

TEST_F(Ror, TwoProcessesMakingTheFirstKeyAtOnceEndWithOneKey) {
  // Each child makes the key from scratch against the same folder and keyring item; a
  // loser of the race must hand out the winner's key, not its own.
  ASSERT_TRUE(kjor("ror_mappe").ok());
  auto wrap = nivra::keys::lager::beskytt(std::string(32, 'x'));  // the keyring item exists
  ASSERT_TRUE(wrap.ok());
  constexpr int N = 6;
  int rør[N][2];
  pid_t barn[N];
  for (int i = 0; i < N; ++i) {
    ASSERT_EQ(::pipe(rør[i]), 0);
    barn[i] = ::fork();
    // The child inherits the fixture and leaves through _exit, so it does not carry on with the
    // parent's tests.
    if (barn[i] == 0) {
      auto r = kjor("ror_nokkel");
      std::string s = r.ok() ? r->get<std::string>() : "feil:" + r.feiltekst();
      (void)!::write(rør[i][1], s.data(), s.size());
      ::_exit(0);
    }
    ::close(rør[i][1]);
  }
  // A failed child adds its error text and a silent one an empty string, so either makes a second
  // entry beside a real key.
  std::set<std::string> svar;
  for (int i = 0; i < N; ++i) {
    char buf[256];
    ssize_t n = ::read(rør[i][0], buf, sizeof buf);
    ::close(rør[i][0]);
    int st = 0;
    ::waitpid(barn[i], &st, 0);
    svar.insert(std::string(buf, n > 0 ? size_t(n) : 0));
  }
  ASSERT_EQ(svar.size(), 1u) << *svar.begin();
  auto etter = kjor("ror_nokkel");
  ASSERT_TRUE(etter.ok());
  // Six children failing alike would also leave one entry; matching a key read afterwards rules
  // that out.
  EXPECT_EQ(etter->get<std::string>(), *svar.begin());
}

TEST_F(Ror, FolderAndListingOfStores) {
  auto m = kjor("ror_mappe");
  ASSERT_TRUE(m.ok());
  EXPECT_EQ(m->get<std::string>(), mappe().string());
  // ".json" is exactly five characters, so no name would remain and it is skipped; "d.json.ny" has
  // the wrong ending.
  for (auto n : {"c.json", ".json", "b.txt", "a.json", "d.json.ny"}) legg(mappe() / n, "{}");
  // The byte 0xFF cannot occur in UTF-8, so the page gets U+FFFD, whose first byte 0xEF sorts
  // after the letters.
  legg(mappe() / "\xff.json", "{}");
  auto l = kjor("list_ror");
  ASSERT_TRUE(l.ok()) << l.feiltekst();
  EXPECT_EQ(*l, nivra::json({"a", "c", "\xEF\xBF\xBD"}));
}

}  // namespace
