/*
 * Checks the model choice against a temporary folder made anew for each test. fil() gives a file
 * its length without real model content, since the choice looks at name and size. The cases cover
 * the memory budget, which files count as candidates, the ranking, and the reason given when
 * nothing fits.
 */
#include "models/rentmodell.h"

#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace nivra::models;

namespace {

constexpr std::uintmax_t GiB = 1ull << 30;

// Model files as sparse files of the given sizes.
class Rent : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the finished name into this array, so it must be writable.
    char mal[] = "/tmp/nivra-rent.XXXXXX";
    m = ::mkdtemp(mal);
  }
  void TearDown() override { fs::remove_all(m); }
  void fil(const std::string& navn, std::uintmax_t str) {
    std::ofstream(m / navn).close();
    fs::resize_file(m / navn, str);
  }
  fs::path m;
};

}  // namespace

TEST_F(Rent, BudsjettetErMinnetMinusFem) {
  // 27.9 GiB counts as 27, exactly the budget of 32 - 5.
  fil("a.gguf", 27 * GiB + 9 * GiB / 10);
  auto r = finn_rent_modell(m, 32);
  ASSERT_TRUE(r.path);
  EXPECT_EQ(*r.path, (m / "a.gguf").string());
  EXPECT_EQ(r.label, "a");
  EXPECT_FALSE(r.grunn);
  fs::remove(m / "a.gguf");
  // One whole GiB above the budget of 27, so the reason replaces the path.
  fil("b.gguf", 28 * GiB);
  r = finn_rent_modell(m, 32);
  EXPECT_FALSE(r.path);
  EXPECT_EQ(r.grunn, "28 GB-modellen er for stor for 32 GB minne. Rent bruker den pakkede.");
  // On 4 GiB nothing of size fits.
  EXPECT_TRUE(finn_rent_modell(m, 4).grunn);
}

TEST_F(Rent, KandidaterErStoreGguffilerPaToppnivaet) {
  // Exactly on the limit, which the strict comparison leaves out; one byte more is accepted
  // further down.
  fil("akkurat.gguf", 2000000000ull);
  fil("inne.GGUF.del", 3 * GiB);
  fs::create_directories(m / "under");
  std::ofstream(m / "under" / "x.gguf").close();
  fs::resize_file(m / "under" / "x.gguf", 3 * GiB);
  EXPECT_EQ(finn_rent_modell(m, 64).til_json(), (nlohmann::json{{"path", nullptr}, {"label", nullptr}, {"grunn", nullptr}}));
  fil("en-til.GGUF", 2000000001ull);
  EXPECT_EQ(finn_rent_modell(m, 64).label, "en-til");
  EXPECT_EQ(finn_rent_modell(m / "borte", 64).til_json(),
            (nlohmann::json{{"path", nullptr}, {"label", nullptr}, {"grunn", nullptr}}));
}

TEST_F(Rent, StorrelsesklasseForStorrelse) {
  fil("modell-27b.gguf", 20 * GiB);
  // The capital B also tests that names are lower-cased before matching.
  fil("Modell-32B.gguf", 10 * GiB);
  fil("stor-7b.gguf", 25 * GiB);
  EXPECT_EQ(finn_rent_modell(m, 64).label, "Modell-32B");
  // Same class as the 10 GiB file, so here the size decides.
  fil("annen-32-b.gguf", 11 * GiB);
  EXPECT_EQ(finn_rent_modell(m, 64).label, "annen-32-b");
  EXPECT_EQ(modellscore(m / "modell-27b.gguf"), std::make_pair(2, 20 * GiB));
  // A missing file still gets its class from the name, with size 0.
  EXPECT_EQ(modellscore(m / "borte.gguf"), std::make_pair(1, std::uintmax_t{0}));
}

TEST_F(Rent, ForStorModellGirGrunnMedStorrelseOgMinne) {
  fil("qwen-32b.gguf", 40 * GiB);
  auto r = finn_rent_modell(m, 32);
  EXPECT_EQ(r.til_json(),
            (nlohmann::json{{"path", nullptr},
                            {"label", nullptr},
                            {"grunn", "40 GB-modellen er for stor for 32 GB minne. Rent bruker den pakkede."}}));
}
