/*
 * Checks the seal format against fixed data from a JSON file, then checks that new seals open
 * again and that altered, cut or wrongly keyed text is refused. webdata loads the fixed data and
 * nokler turns its local key into the BokNokler that the tests pass on.
 */
#include "projects/segl.h"

#include <gtest/gtest.h>

#include "core/base64.h"
#include "core/filer.h"

using namespace nivra;
using namespace nivra::projects;
using ojson = nlohmann::ordered_json;

namespace {

// Made by the web side (web/projects/lag-segldata.mjs): both sides must agree on keys,
// seal and fingerprint, or a store written by one is lost to the other.
ojson webdata() {
  auto tekst = les_fil(NIVRA_PROJECTS_TESTDATA "/segl.json");
  EXPECT_TRUE(tekst.ok());
  return ojson::parse(*tekst);
}

segl::BokNokler nokler(const ojson& d) {
  auto lokal = base64_dekod(d["lokalNokkel"].get<std::string>());
  auto n = segl::bok_nokler(*lokal);
  EXPECT_TRUE(n.ok());
  return std::move(*n);
}

TEST(Segl, OpensWhatTheWebSideSealedAndMakesTheSameFingerprint) {
  auto d = webdata();
  auto n = nokler(d);
  auto verdi = segl::apne(n, d["tekst"].get<std::string>());
  ASSERT_TRUE(verdi.has_value());
  EXPECT_EQ(verdi->dump(), d["verdi"].dump()) << "values and key order survive";
  EXPECT_EQ(segl::bok_avtrykk(n, d["avtrykkAv"].get<std::string>()), d["avtrykk"].get<std::string>());
}

TEST(Segl, ASealIsThreeFreshLinesThatOpenAgain) {
  auto n = nokler(webdata());
  ojson v = {{"versjon", 1}, {"mottaker", "Åse"}};
  auto a = segl::forsegl(n, v);
  auto b = segl::forsegl(n, v);
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_NE(*a, *b);
  EXPECT_TRUE(a->starts_with("NIVRA-RAVIZ-1\n"));
  EXPECT_EQ(std::count(a->begin(), a->end(), '\n'), 3);
  // The marker and its newline fill positions 0 to 13; 12 bytes encode to 16 characters, so the
  // 17th one taken from 14 is the newline.
  EXPECT_EQ(a->substr(14, 17).back(), '\n') << "the vector line is 16 characters";
  EXPECT_EQ(segl::apne(n, *a)->dump(), v.dump());
}

TEST(Segl, AnythingButAWholeSealOfThisKeyIsNothing) {
  auto d = webdata();
  auto n = nokler(d);
  std::string t = d["tekst"].get<std::string>();
  std::string endret = t;
  // With a 16-character vector line the sealed data starts at 31, so index 40 changes the data and
  // leaves the form intact. Choosing between two letters guarantees a real change.
  endret[40] = endret[40] == 'A' ? 'B' : 'A';
  auto annen = segl::bok_nokler(std::string(32, '\x2b'));
  ASSERT_TRUE(annen.ok());
  for (const std::string& s : {endret, t.substr(0, 31), "NIVRA-RAVIZ-2" + t.substr(13), std::string(), std::string("tekst")})
    EXPECT_FALSE(segl::apne(n, s).has_value()) << s;
  EXPECT_FALSE(segl::apne(*annen, t).has_value());
  EXPECT_FALSE(segl::bok_nokler(std::string(16, 'x')).ok());
}

}  // namespace
