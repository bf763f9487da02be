#include "platform/indeksskjerm.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/filer.h"

namespace nivra::plattform {
namespace {

TEST(Indeksskjerm, MerkerMappenEnGangOgRorIkkeEtEksisterendeMerke) {
  auto m = lag_midlertidig_mappe(fs::temp_directory_path(), "nivra-skjerm-test-");
  ASSERT_TRUE(m.ok());
  skjerm_mot_indeksering(*m);
  ASSERT_TRUE(fs::is_regular_file(*m / ".trackerignore"));
  EXPECT_EQ(fs::file_size(*m / ".trackerignore"), 0u);
  std::ofstream(*m / ".trackerignore") << "brukerens";
  skjerm_mot_indeksering(*m);
  EXPECT_EQ(*les_fil(*m / ".trackerignore"), "brukerens");
  skjerm_mot_indeksering(*m / "finnes-ikke");  // never fails its caller
  fs::remove_all(*m);
}

}  // namespace
}  // namespace nivra::plattform
