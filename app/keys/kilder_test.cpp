/*
 * Checks how keys are fetched from folders on disk: repeated loads share one object through a
 * cache, a replaced key file is noticed, and the first loaded entry makes way when the cache is
 * full. The tests write real key files through lager, load them with fra_fil, i_bruk or alle, and
 * read the counter antall_avdekket to tell a cache hit from a fresh load. Only differences in that
 * counter are compared, so loads made by earlier tests do not matter.
 */
#include "keys/kilder.h"

#include <gtest/gtest.h>

#include "core/filer.h"
#include "keys/lager.h"
#include "keys/samarbeid.h"
#include "keys/testhjelp.h"

namespace nivra::keys {
namespace {

using test::MedDatamappe;

class Kilder : public ::testing::Test, public MedDatamappe {
 protected:
  void SetUp() override { m = *lager::mappe(); }
  fs::path mappe_med(int i) {
    fs::path p = rot / ("k" + std::to_string(i));
    fs::create_directories(p);
    // Every byte of the root is i, so each folder gets a different key.
    std::string r(32, char(i));
    EXPECT_TRUE(lager::skriv_ny_nokkel_med(p, Hemmelig::fra(r), Meta{}).ok());
    return p;
  }
  fs::path m;
};

TEST_F(Kilder, SecondLoadComesFromTheCacheAndAReplacedFileMisses) {
  fs::path a = mappe_med(1);
  const size_t start = antall_avdekket();
  auto x = fra_fil(a), y = fra_fil(a);
  ASSERT_TRUE(x.ok() && y.ok() && *x && *y);
  EXPECT_EQ(x->value().get(), y->value().get());
  EXPECT_EQ(antall_avdekket() - start, 1u);
  fs::remove(a / lager::FILNAVN);
  ASSERT_TRUE(lager::skriv_ny_nokkel_med(a, Hemmelig::fra(std::string(32, 'n')), Meta{}).ok());
  auto z = fra_fil(a);
  EXPECT_NE((**z)->id(), (**x)->id());
  EXPECT_EQ(antall_avdekket() - start, 2u);
}

TEST_F(Kilder, SeventeenthKeyEvictsTheFirstLoadedAndItIsWipedWhenLetGo) {
  std::vector<fs::path> mapper;
  for (int i = 1; i <= 17; ++i) mapper.push_back(mappe_med(i));
  std::weak_ptr<const Nokler> forste;
  {
    auto f = fra_fil(mapper[0]);
    forste = **f;
  }
  // With mapper[0] already loaded, indexes 1 to 15 bring the cache to 16 entries; mapper[16] below
  // is the seventeenth.
  for (int i = 1; i < 16; ++i) (void)fra_fil(mapper[i]);
  EXPECT_FALSE(forste.expired());  // held by the cache
  (void)fra_fil(mapper[0]);        // a hit does not move the entry
  const size_t start = antall_avdekket();
  (void)fra_fil(mapper[16]);
  EXPECT_TRUE(forste.expired());   // evicted and released by everyone: gone
  (void)fra_fil(mapper[1]);
  // The one fresh load was mapper[16]; mapper[1] was still a hit, so the eviction took mapper[0]
  // before it.
  EXPECT_EQ(antall_avdekket() - start, 1u);
  (void)fra_fil(mapper[0]);
  EXPECT_EQ(antall_avdekket() - start, 2u);
}

TEST_F(Kilder, KeyInUseIsCreatedOnceAndListingNeverCreatesOne) {
  auto tom = alle(m);
  ASSERT_TRUE(tom.ok());
  EXPECT_TRUE(tom->empty());
  EXPECT_FALSE(fs::exists(m / lager::FILNAVN));
  auto a = i_bruk(m), b = i_bruk(m);
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ((*a)->id(), (*b)->id());
  EXPECT_EQ(alle(m)->size(), 1u);
}

TEST_F(Kilder, DamagedKeyInUseStillLeavesCollaborationKeysToOpenValues) {
  ASSERT_TRUE(*legg_til_samarbeid(m, Hemmelig::fra(std::string(32, 's')), "Partner"));
  fs::create_directory(m / "samarbeid-00000000");  // no key: skipped
  ASSERT_TRUE(skriv_atomisk(m / lager::FILNAVN, "skadet").ok());
  // alle reports the damaged key on stderr and goes on with the others, while i_bruk below returns
  // the failure.
  testing::internal::CaptureStderr();
  auto l = alle(m);
  std::string feil = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(l.ok());
  ASSERT_EQ(l->size(), 1u);
  EXPECT_EQ((*l)[0]->id(), (*Nokler::fra_rot(std::string(32, 's')))->id());
  EXPECT_EQ(feil, "pseudonymnøkkelen: Pseudonymnøkkelen på disk er skadet. Gjenopprett den med ordene eller "
                  "nøkkelfilen.\n");
  EXPECT_FALSE(i_bruk(m).ok());
}

}  // namespace
}  // namespace nivra::keys
