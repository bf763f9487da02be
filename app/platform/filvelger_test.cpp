// The open dialog and the question box answered as a user would.
#include "platform/filvelger.h"

#include <unistd.h>

#include <fstream>

#include "platform/dialogprove.h"

namespace nivra::plattform {
namespace {

using prove::Bruker;
using prove::med_bruker;
using Dialoger = prove::Dialogprove;

TEST_F(Dialoger, SporsmalsboksenSvarerJaBareForForsteKnapp) {
  Sporsmalsboks boks{"Nivra", "Vil du gå ut?", "Gå ut likevel", "Bli", true};
  Bruker ja{GTK_RESPONSE_ACCEPT};
  EXPECT_TRUE(med_bruker(ja, [&] { return spor_i_boks(boks); }));
  EXPECT_EQ(ja.tittel, "Nivra");
  EXPECT_EQ(ja.tekst, "Vil du gå ut?");
  for (gint lukket : {GTK_RESPONSE_CANCEL, GTK_RESPONSE_DELETE_EVENT}) {
    Bruker nei{lukket};
    EXPECT_FALSE(med_bruker(nei, [&] { return spor_i_boks(boks); }));
  }
}

TEST_F(Dialoger, ApningsdialogenGirValgtFilEllerIngenting) {
  auto mappe = std::filesystem::temp_directory_path() / ("nivra-apne-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(mappe);
  auto fil = mappe / "brev.txt";
  std::ofstream(fil) << "hei";
  Apningsdialog d{"Velg dokumenter", false, true, {{"Dokumenter", {"txt"}}}};
  Bruker velg{GTK_RESPONSE_ACCEPT, fil.string()};
  auto stier = med_bruker(velg, [&] { return velg_for_apning(d); });
  EXPECT_EQ(velg.tittel, "Velg dokumenter");
  ASSERT_EQ(stier.size(), 1u);
  EXPECT_EQ(stier[0], fil.string());
  Bruker avbryt{GTK_RESPONSE_CANCEL};
  EXPECT_TRUE(med_bruker(avbryt, [&] { return velg_for_apning(d); }).empty());
  std::filesystem::remove_all(mappe);
}

TEST_F(Dialoger, DialogeneApnerDerBrukerenVarSist) {
  auto rot = std::filesystem::temp_directory_path() / ("nivra-sist-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(rot / "Saker");
  auto fil = rot / "Saker" / "brev.txt";
  std::ofstream(fil) << "hei";
  Apningsdialog d{"Velg dokumenter", false, true, {{"Dokumenter", {"txt"}}}};
  Bruker velg{GTK_RESPONSE_ACCEPT, fil.string()};
  ASSERT_EQ(med_bruker(velg, [&] { return velg_for_apning(d); }).size(), 1u);
  EXPECT_EQ(sist_brukte_mappe(), (rot / "Saker").string());
  // The next dialog, of another kind, opens in that folder; a cancel changes nothing.
  Apningsdialog mappe{"Velg mappe", true, false, {}};
  Bruker avbryt{GTK_RESPONSE_CANCEL};
  EXPECT_TRUE(med_bruker(avbryt, [&] { return velg_for_apning(mappe); }).empty());
  EXPECT_EQ(avbryt.mappe, (rot / "Saker").string());
  EXPECT_EQ(sist_brukte_mappe(), (rot / "Saker").string());
  // A folder that has gone since is not forced on the dialog.
  std::filesystem::remove_all(rot);
  Bruker igjen{GTK_RESPONSE_CANCEL};
  EXPECT_TRUE(med_bruker(igjen, [&] { return velg_for_apning(mappe); }).empty());
  EXPECT_NE(igjen.mappe, (rot / "Saker").string());
}

}  // namespace
}  // namespace nivra::plattform
