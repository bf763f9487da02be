/*
 * Tests the key store through its public functions, using a data folder and a replaceable keyring,
 * `ring`, from the fixture. The tests change the keyring's entries or make it refuse, then check
 * error texts, file contents and which wrapping keys exist. Expected sizes count the keyring layer
 * alone, so they hold only while the machine-bound layer is not in force. Two tests at the end of
 * their groups need no store: one for the membership JSON and one for the service name.
 */
#include "keys/lager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "core/filer.h"
#include "keys/innpakning.h"
#include "keys/tekster.h"
#include "keys/testhjelp.h"
#include "platform/plattformtekster.h"

namespace nivra::keys {
namespace {

namespace fs = std::filesystem;
using test::MedDatamappe;

Hemmelig rot_av(char c) { return Hemmelig::fra(std::string(32, c)); }

// Dereferences the result unchecked, so the file must exist and be readable.
std::string les(const fs::path& p) { return *les_fil(p); }

class Lager : public ::testing::Test, public MedDatamappe {
 protected:
  // Goes through lager::mappe(), so calling it also creates the folder.
  fs::path mappe() { return *lager::mappe(); }
};

TEST_F(Lager, DefaultMembershipGivesKeyringLayerOf79BytesWithFreshNonce) {
  auto a = lager::beskyttet_innhold(rot_av('r'), Meta{});
  auto b = lager::beskyttet_innhold(rot_av('r'), Meta{});
  ASSERT_TRUE(a.ok() && b.ok());
  // The sum is 79: the default membership adds nothing to the 32-byte root key, and the last 16
  // bytes are the GCM tag.
  EXPECT_EQ(a->size(), 19u + 12 + 32 + 16);
  EXPECT_EQ(som_tekst(*a).substr(0, 19), lager::MAGI);
  // The content and wrapping key are the same both times, so the difference comes from the random
  // nonce.
  EXPECT_NE(*a, *b);
  for (const auto* blob : {&*a, &*b}) {
    auto n = lager::fra_beskyttet(som_tekst(*blob));
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(n->rot, rot_av('r'));
    EXPECT_TRUE(n->meta.er_standard());
  }
  // Protecting made exactly one wrapping key.
  EXPECT_EQ(ring.poster.size(), 1u);
  EXPECT_EQ(ring.poster.begin()->first, "no.nivra.pseudonym");
  EXPECT_EQ(ring.poster.begin()->second.size(), 32u);
}

TEST_F(Lager, DamagedOrForeignBlobsFailWithTheirTexts) {
  auto blob = lager::beskytt("innhold som er minst trettito byte langt");
  ASSERT_TRUE(blob.ok());
  const std::string b(som_tekst(*blob));
  const std::string laser_ikke = plattform::tekst::NOKKELRING_LASER_IKKE_OPP;
  // The content is 40 bytes, so the blob is 19 + 12 + 40 + 16 = 87. Index 20 falls in the nonce
  // (19 to 30), 35 in the ciphertext (31 to 70) and the last byte in the tag (71 to 86).
  struct Sak {
    std::string blob;
    std::string tekst;
  } saker[] = {
      {std::string(lager::MAGI) + std::string(27, 'x'), tekst::SKADET},   // 46 bytes
      {"NIVRA-NOKKELRINH-1\n" + b.substr(19), tekst::SKADET},             // first line
      {std::string(lager::MAGI) + std::string(28, 'x'), laser_ikke},      // 47 bytes go on to decryption
      {b.substr(0, 20) + char(b[20] ^ 1) + b.substr(21), laser_ikke},     // nonce
      {b.substr(0, 35) + char(b[35] ^ 1) + b.substr(36), laser_ikke},     // ciphertext
      {b.substr(0, b.size() - 1) + char(b.back() ^ 1), laser_ikke},       // tag
      {"", tekst::SKADET},
  };
  for (const auto& s : saker) {
    auto r = lager::avdekk(s.blob);
    ASSERT_FALSE(r.ok()) << s.blob.size();
    EXPECT_EQ(r.feiltekst(), s.tekst);
  }
  // Content shorter than a root key, and a membership that is not JSON.
  auto kort = lager::beskytt(std::string(31, 'k'));
  // This blob decrypts without error; the length check on the opened content is what refuses it.
  EXPECT_EQ(lager::fra_beskyttet(som_tekst(*kort)).feiltekst(), tekst::SKADET);
  // The first 32 bytes pass as a root key, so the error must come from parsing the rest.
  auto rart = lager::beskytt(std::string(32, 'k') + "{ikke json");
  EXPECT_EQ(lager::fra_beskyttet(som_tekst(*rart)).feiltekst(), tekst::SKADET_META);
}

TEST_F(Lager, AnotherWrappingKeyCannotOpenTheStore) {
  auto blob = lager::beskytt(std::string(32, 'k'));
  ASSERT_TRUE(blob.ok());
  // The replacement has the right length, so the failure comes from the tag check and not from a
  // size check.
  ring.poster.begin()->second = std::string(32, 'z');
  EXPECT_EQ(lager::avdekk(som_tekst(*blob)).feiltekst(), plattform::tekst::NOKKELRING_LASER_IKKE_OPP);
  // A wrapping key of the wrong size is refused and left as it is.
  ring.poster.begin()->second = std::string(16, 'z');
  EXPECT_EQ(lager::avdekk(som_tekst(*blob)).feiltekst(), plattform::tekst::NOKKELRING_LASER_IKKE_OPP);
  // Protecting must refuse as well: replacing the odd entry would lose whatever it could still
  // open.
  EXPECT_EQ(lager::beskytt("x").feiltekst(), plattform::tekst::NOKKELRING_LASER_IKKE_OPP);
  EXPECT_EQ(ring.poster.begin()->second, std::string(16, 'z'));
}

TEST_F(Lager, OpeningNeverCreatesAWrappingKey) {
  auto blob = lager::beskytt(std::string(32, 'k'));
  ring.poster.clear();
  // A new key could not open the old blob, and creating one would hide that the right one is gone.
  EXPECT_EQ(lager::avdekk(som_tekst(*blob)).feiltekst(), plattform::tekst::NOKKELRING_LASER_IKKE_OPP);
  EXPECT_TRUE(ring.poster.empty());
}

TEST_F(Lager, RefusedKeyringNeverLeadsToANewWrappingKey) {
  ring.nekt = true;
  auto r = lager::nokkel_eller_ny(mappe());
  ASSERT_FALSE(r.ok());
  // The keyring's own text comes through unchanged, which shows that a refusal is kept apart from
  // a missing entry.
  EXPECT_EQ(r.feiltekst(), "nektet");
  // No attempt to add an entry was made, not even a failed one.
  EXPECT_EQ(ring.tillegg, 0);
  EXPECT_FALSE(fs::exists(mappe() / lager::FILNAVN));
}

TEST_F(Lager, FirstUseCreatesAPrivateStoreOfTheRootKeyOnly) {
  const fs::path m = mappe();
  auto ingen = lager::les_nokkel_med_meta(m);
  ASSERT_TRUE(ingen.ok());
  EXPECT_FALSE(*ingen);
  EXPECT_FALSE(fs::exists(m / lager::FILNAVN));

  auto rot = lager::nokkel_eller_ny(m);
  ASSERT_TRUE(rot.ok());
  struct stat st {};
  ASSERT_EQ(::stat((m / lager::FILNAVN).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 79);
  // avdekk returns the raw content, so equality with the root key shows that no membership was
  // written after it.
  auto innhold = lager::avdekk(les(m / lager::FILNAVN));
  ASSERT_TRUE(innhold.ok());
  EXPECT_EQ(innhold->view(), rot->view());
  // The second call must read the stored key instead of drawing a new one.
  auto igjen = lager::nokkel_eller_ny(m);
  EXPECT_EQ(igjen->view(), rot->view());
}

TEST_F(Lager, CreatingOverAnExistingStoreFailsAndKeepsIt) {
  const fs::path m = mappe();
  ASSERT_TRUE(lager::skriv_ny_nokkel_med(m, rot_av('a'), Meta{}).ok());
  const std::string for_ = les(m / lager::FILNAVN);
  EXPECT_FALSE(lager::skriv_ny_nokkel_med(m, rot_av('b'), Meta{}).ok());
  // Comparing whole files also catches a rewrite with the same key, because a new nonce would
  // change the bytes.
  EXPECT_EQ(les(m / lager::FILNAVN), for_);
}

TEST_F(Lager, MembershipSurvivesRewriteAndOnlyTheMembershipChanges) {
  const fs::path m = mappe();
  EXPECT_EQ(lager::skriv_meta(m, Meta{}).feiltekst(), tekst::INGEN_NOKKEL_HER);
  // The name holds letters and quotation marks outside ASCII, so the JSON round trip is tested on
  // multi-byte text.
  Meta ansvarlig{"ansvarlig", "Etaten «Øst»", "c2FsdA==", "YXZ0cnlraw=="};
  ASSERT_TRUE(lager::skriv_ny_nokkel_med(m, rot_av('a'), Meta{}).ok());
  ASSERT_TRUE(lager::skriv_meta(m, ansvarlig).ok());
  auto n = lager::les_nokkel_med_meta(m);
  ASSERT_TRUE(n.ok() && *n);
  EXPECT_EQ((*n)->rot, rot_av('a'));
  EXPECT_EQ((*n)->meta, ansvarlig);
  // The sibling was renamed over the store, so nothing is left under its own name.
  EXPECT_FALSE(fs::exists(m / lager::NY_FILNAVN));
  struct stat st {};
  ::stat((m / lager::FILNAVN).c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Meta, CompactJsonInFieldOrderWithAbsentFieldsLeftOut) {
  EXPECT_EQ(Meta{}.json(), R"({"rolle":"eier"})");
  Meta m{"medlem", "Kommunen", std::nullopt, "a"};
  EXPECT_EQ(m.json(), R"({"rolle":"medlem","virksomhet":"Kommunen","avtrykk":"a"})");
  EXPECT_EQ(Meta::fra_json(m.json()), m);
  // In order: not an object, no role, an unknown role, a number where text is expected, and not
  // JSON.
  for (const char* feil : {"[]", "{}", R"({"rolle":"sjef"})", R"({"rolle":"eier","salt":3})", "x"})
    EXPECT_FALSE(Meta::fra_json(feil)) << feil;
}

TEST_F(Lager, TwoThreadsStartingAtOnceEndWithOneKey) {
  const fs::path m = mappe();
  // Sized before the threads start, so each one writes its own element and the vector never
  // reallocates.
  std::vector<std::string> rotter(8);
  std::vector<std::thread> tr;
  for (int i = 0; i < 8; ++i)
    tr.emplace_back([&, i] {
      auto r = lager::nokkel_eller_ny(m);
      if (r.ok()) rotter[i] = std::string(r->view());
    });
  for (auto& t : tr) t.join();
  // A thread that failed leaves an empty string, which differs from the others; the size check
  // below covers the case where all of them failed.
  for (const auto& r : rotter) EXPECT_EQ(r, rotter[0]);
  EXPECT_EQ(rotter[0].size(), 32u);
  EXPECT_EQ(ring.poster.size(), 1u);
}

TEST(Tjeneste, NameFollowsTheApplicationIdentifier) {
  // Unset in this test program: the shipped name.
  EXPECT_EQ(tjeneste(), "no.nivra.pseudonym");
}

}  // namespace
}  // namespace nivra::keys
