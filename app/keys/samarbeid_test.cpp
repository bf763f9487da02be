/*
 * Tests installing, archiving, listing and removing keys on real files in the folder that
 * lager::mappe() answers. The helpers turn a letter into a root key and its id; in most tests 'a'
 * is the key in use, 'b' its replacement and 's' a partner's key. Results are checked both through
 * the returned values and by looking at what lies in the folder afterwards.
 */
#include "keys/samarbeid.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/filer.h"
#include "keys/kilder.h"
#include "keys/lager.h"
#include "keys/tekster.h"
#include "keys/testhjelp.h"

namespace nivra::keys {
namespace {

using test::MedDatamappe;

// Thirty-two copies of one character are a root of valid length, and different letters give
// different keys.
Hemmelig rot_av(char c) { return Hemmelig::fra(std::string(32, c)); }
std::string id_av(char c) { return (*Nokler::fra_rot(std::string(32, c)))->id(); }

class Samarbeid : public ::testing::Test, public MedDatamappe {
 protected:
  void SetUp() override { m = *lager::mappe(); }
  std::vector<std::string> innhold() {
    std::vector<std::string> ut;
    for (auto& e : fs::directory_iterator(m)) ut.push_back(e.path().filename().string());
    // directory_iterator has no fixed order, so the names are sorted before they are compared.
    std::sort(ut.begin(), ut.end());
    return ut;
  }
  fs::path m;
};

TEST_F(Samarbeid, KeyIdFormIsCheckedBeforeItNamesAFolder) {
  const std::string id = id_av('a');
  EXPECT_TRUE(er_nokkel_id(id));
  // The cases break one rule at a time: 8 or 10 characters, no hyphen in fifth place, a digit
  // first, U outside the alphabet, path characters and lower case.
  for (const char* feil : {"", "ABCD-EFG", "ABCD-EFGHJ", "ABCDEFGHJ", "1BCD-EFGH", "ABCD-EFGU", "ABCD/EFGH",
                           "../../x", "..", "ABCD-EFG.", "abcd-efgh", "AB\0D-EFGH"})
    EXPECT_FALSE(er_nokkel_id(feil)) << feil;
  // The explicit length keeps the zero byte and gives the right size of 9. In the list above the
  // same literal ends after "AB" and fails on length alone.
  EXPECT_FALSE(er_nokkel_id(std::string("AB\0D-EFGH", 9)));
  EXPECT_EQ(samarbeid_mappe(m, id)->filename().string(), "samarbeid-" + id.substr(0, 4) + id.substr(5));
}

TEST_F(Samarbeid, InstallingTheSameKeyChangesNothingOrOnlyTheMembership) {
  ASSERT_TRUE(lager::skriv_ny_nokkel_med(m, rot_av('a'), Meta{}).ok());
  const std::string for_ = *les_fil(m / lager::FILNAVN);
  auto r = installer_med(m, rot_av('a'), Meta{});
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(*r);
  // Comparing the file's bytes shows that the key was not stored again.
  EXPECT_EQ(*les_fil(m / lager::FILNAVN), for_);

  Meta ansvarlig{"ansvarlig", "Etaten", "s", "a"};
  r = installer_med(m, rot_av('a'), ansvarlig);
  ASSERT_TRUE(r.ok());
  // Changed membership is written in place, so the answer names no archive and none is listed
  // below.
  EXPECT_FALSE(*r);
  EXPECT_EQ((*lager::les_nokkel_med_meta(m))->meta, ansvarlig);
  EXPECT_TRUE((*tidligere_mapper(m)).empty());
}

TEST_F(Samarbeid, InstallingAnotherKeyArchivesEveryFileAndKeepsCollaborationFolders) {
  ASSERT_TRUE(lager::skriv_ny_nokkel_med(m, rot_av('a'), Meta{}).ok());
  ASSERT_TRUE(skriv_atomisk(m / "nummerbok.json", "{}").ok());
  // Added before the install, to show that a subfolder is left in place while the plain files
  // beside it move.
  ASSERT_TRUE(*legg_til_samarbeid(m, rot_av('s'), "Partner"));
  auto r = installer_med(m, rot_av('b'), Meta{});
  ASSERT_TRUE(r.ok() && *r);
  fs::path arkiv = **r;
  EXPECT_EQ(arkiv.parent_path(), m);
  EXPECT_EQ(arkiv.filename().string().rfind("erstattet-", 0), 0u);
  EXPECT_TRUE(fs::exists(arkiv / lager::FILNAVN));
  EXPECT_TRUE(fs::exists(arkiv / "nummerbok.json"));
  EXPECT_FALSE(fs::exists(m / "nummerbok.json"));
  EXPECT_TRUE(fs::exists(*samarbeid_mappe(m, id_av('s')) / lager::FILNAVN));
  EXPECT_EQ((*lager::les_nokkel_med_meta(m))->rot, rot_av('b'));
  // The replaced key still opens values, after the key in use and the partner's key.
  auto alle_sett = alle(m);
  ASSERT_TRUE(alle_sett.ok());
  std::vector<std::string> ider;
  for (auto& n : *alle_sett) ider.push_back(n->id());
  // The order matters: the key in use comes first, then the partner's, then the replaced one.
  EXPECT_EQ(ider, (std::vector<std::string>{id_av('b'), id_av('s'), id_av('a')}));
}

TEST_F(Samarbeid, InstallingOverADamagedStoreArchivesIt) {
  ASSERT_TRUE(skriv_atomisk(m / lager::FILNAVN, "ødelagt").ok());
  auto r = installer_med(m, rot_av('b'), Meta{});
  ASSERT_TRUE(r.ok() && *r);
  // The unreadable contents must survive byte for byte in the archive, even though no key could be
  // read from them.
  EXPECT_EQ(*les_fil(fs::path(**r) / lager::FILNAVN), "ødelagt");
  EXPECT_EQ((*lager::les_nokkel_med_meta(m))->rot, rot_av('b'));
  // Four bytes are refused by the length check, before the folder is locked or touched.
  EXPECT_EQ(installer_med(m, Hemmelig::fra("kort"), Meta{}).feiltekst(), tekst::FEIL_LENGDE);
}

TEST_F(Samarbeid, ReplacedFoldersAreListedNewestFirst) {
  // Sorted as text, 999 would come first because '9' is above '1'; as a number it is the oldest.
  // "annet" lacks the prefix and must not be listed.
  for (const char* n : {"erstattet-999", "erstattet-1700000000000", "erstattet-1700000000001", "annet"})
    fs::create_directory(m / n);
  auto l = tidligere_mapper(m);
  ASSERT_TRUE(l.ok());
  std::vector<std::string> navn;
  for (auto& p : *l) navn.push_back(p.filename().string());
  EXPECT_EQ(navn, (std::vector<std::string>{"erstattet-1700000000001", "erstattet-1700000000000", "erstattet-999"}));
}

TEST_F(Samarbeid, AddingListingAndRemovingCollaborationKeys) {
  ASSERT_TRUE(lager::skriv_ny_nokkel_med(m, rot_av('a'), Meta{}).ok());
  EXPECT_FALSE(*legg_til_samarbeid(m, rot_av('a'), "Oss selv"));
  // The refused own key must leave no trace: just the lock file and the key file are there, and no
  // samarbeid folder.
  EXPECT_EQ(innhold(), (std::vector<std::string>{".laas", "nokkel.nokkelring"}));
  EXPECT_TRUE(*legg_til_samarbeid(m, rot_av('s'), "Partner AS"));
  // The second call finds the key file in the folder named by the same id and answers false.
  EXPECT_FALSE(*legg_til_samarbeid(m, rot_av('s'), "Partner AS"));
  // A folder whose key cannot be opened is left out without an error.
  fs::create_directory(m / "samarbeid-ZZZZZZZZ");
  ASSERT_TRUE(skriv_atomisk(m / "samarbeid-ZZZZZZZZ" / lager::FILNAVN, "skadet").ok());
  auto l = samarbeid_liste();
  ASSERT_TRUE(l.ok());
  ASSERT_EQ(l->size(), 1u);
  EXPECT_EQ((*l)[0].id, id_av('s'));
  EXPECT_EQ((*l)[0].virksomhet, "Partner AS");
  EXPECT_EQ((*lager::les_nokkel_med_meta(*samarbeid_mappe(m, id_av('s'))))->meta.rolle, "medlem");

  auto etter = samarbeid_fjern(id_av('s'));
  ASSERT_TRUE(etter.ok());
  // The list is empty although the damaged folder is still on disk, since a folder without a
  // readable key is not counted.
  EXPECT_TRUE(etter->empty());
  EXPECT_FALSE(fs::exists(*samarbeid_mappe(m, id_av('s'))));
  // Removing the same id again is an error, not a silent success.
  EXPECT_EQ(samarbeid_fjern(id_av('s')).feiltekst(), tekst::FANT_IKKE_SAMARBEID);
}

TEST_F(Samarbeid, RemovalCannotReachOutsideTheKeyFolder) {
  // Folders that a crafted id would name if it were joined unchecked.
  fs::create_directories(rot / "offer");
  ASSERT_TRUE(skriv_atomisk(rot / "offer" / "fil", "behold").ok());
  // This folder makes the path real: "/../../offer" joined unchecked would give
  // "samarbeid-/../../offer", which resolves only if "samarbeid-" exists and then climbs out of
  // the key folder.
  fs::create_directories(m / "samarbeid-");
  for (const char* id : {"../../../offer", "-../../../offer", "/../../offer", "", "ABCD-EFGH/..", "ABCD-EFGH/../.."}) {
    auto r = samarbeid_fjern(id);
    ASSERT_FALSE(r.ok()) << id;
    // A malformed id gives the same error text as an id with no folder.
    EXPECT_EQ(r.feiltekst(), tekst::FANT_IKKE_SAMARBEID);
  }
  EXPECT_TRUE(fs::exists(rot / "offer" / "fil"));
  EXPECT_TRUE(fs::exists(m / "samarbeid-"));
  EXPECT_TRUE(fs::exists(m));
  // A collaboration folder that is a link: the link goes, its target stays.
  fs::create_directory_symlink(rot / "offer", m / ("samarbeid-" + std::string("ABCDEFGH")));
  EXPECT_TRUE(samarbeid_fjern("ABCD-EFGH").ok());
  EXPECT_TRUE(fs::exists(rot / "offer" / "fil"));
}

}  // namespace
}  // namespace nivra::keys
