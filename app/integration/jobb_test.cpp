/*
 * Holds the job record to its JSON form in both directions. A record with no field at its default
 * goes through the writer and back through the reader, as an object and as an array, and must come
 * out equal. The other tests pin the key order, what an absent or null key turns into, and the
 * exact message for refused input.
 */
#include "integration/jobb.h"

#include <gtest/gtest.h>

namespace nivra::integration {
// gtest finds this through the namespace of Jobb, so it must stay outside the unnamed namespace
// below; without it a failed comparison prints raw bytes.
inline void PrintTo(const Jobb& j, std::ostream* os) { *os << skriv_jobb(j); }

namespace {

using nlohmann::ordered_json;

// Every field differs from its default, so one that the writer or reader drops shows up as a
// difference. A new field needs a value here too.
Jobb full_jobb() {
  Jobb j;
  j.kommando = "vakt";
  j.kilde = "/inn";
  j.ut = "/ut";
  j.prosjekt = "/p";
  j.utenProsjekt = true;
  j.navn = "Presse";
  j.kodeform = "svart";
  j.hjemmel = "standard";
  j.grupper = std::vector<std::string>{"navn", "fnr"};
  j.ansikter = false;
  j.bareEndrede = true;
  j.prove = true;
  j.resultat = "/r.json";
  j.godtaVilkar = true;
  j.stille = true;
  // The largest 64-bit unsigned value, 2^64 - 1, which would not survive a detour through a signed
  // integer or a double.
  j.frist = 18446744073709551615ull;
  j.ro = 10;
  j.intervall = 5;
  j.enGang = true;
  j.finder = true;
  j.vedSiden = true;
  j.retning = "tilbake";
  j.tekst = "Hei «Kari»\n";
  j.ren = true;
  j.tjeneste = true;
  return j;
}

TEST(JobbJson, WriterGivesAll25KeysInOrderWithNullForAbsent) {
  const ordered_json ut = jobb_til_json(Jobb{.kommando = "rens"});
  std::vector<std::string> nokler;
  // ordered_json walks its keys in the order they were added; the plain json type would sort them
  // and hide a wrong order.
  for (const auto& [k, v] : ut.items()) nokler.push_back(k);
  const std::vector<std::string> rekkefolge = {
      "kommando", "kilde",   "ut",          "prosjekt", "utenProsjekt", "navn",     "kodeform",
      "hjemmel",  "grupper", "ansikter",    "bareEndrede", "prove",     "resultat", "godtaVilkar",
      "stille",   "frist",   "ro",          "intervall", "enGang",     "finder",   "vedSiden",
      "retning",  "tekst",   "ren",         "tjeneste"};
  EXPECT_EQ(nokler, rekkefolge);
  EXPECT_TRUE(ut["kilde"].is_null());
  EXPECT_TRUE(ut["grupper"].is_null());
  EXPECT_TRUE(ut["ansikter"].is_null());
  EXPECT_EQ(ut["frist"], 0);
  EXPECT_TRUE(ut["frist"].is_number_unsigned());
  EXPECT_EQ(ut["stille"], false);
}

TEST(JobbJson, EveryValueSurvivesWriterThenReaderInBothForms) {
  const Jobb j = full_jobb();
  auto tekst = skriv_jobb(j);
  EXPECT_EQ(tekst.rfind(R"({"kommando":"vakt","kilde":"/inn","ut":"/ut",)", 0), 0u) << tekst;
  auto lest = les_jobb(tekst);
  ASSERT_TRUE(lest) << lest.feiltekst();
  EXPECT_EQ(*lest, j);

  // The array form carries the same values in key order.
  const ordered_json som_objekt = jobb_til_json(j);
  ordered_json liste = ordered_json::array();
  for (const auto& [k, v] : som_objekt.items()) liste.push_back(v);
  auto fra_liste = les_jobb(liste.dump());
  ASSERT_TRUE(fra_liste) << fra_liste.feiltekst();
  EXPECT_EQ(*fra_liste, j);
}

TEST(JobbJson, AbsentUnknownAndNullKeysTakeTheDefaults) {
  // The key a stands twice inside an unknown value and still passes: duplicates are refused only
  // at the outermost level.
  auto lest = les_jobb(R"({"kommando":"rens","ukjent":{"a":1,"a":2},"kilde":null,"grupper":null,"ansikter":null})");
  ASSERT_TRUE(lest) << lest.feiltekst();
  EXPECT_EQ(*lest, Jobb{.kommando = "rens"});

  // A list may stop early: the fields past its end keep their defaults.
  auto kort_liste = les_jobb(R"(["skann","/kilde"])");
  ASSERT_TRUE(kort_liste) << kort_liste.feiltekst();
  EXPECT_EQ(*kort_liste, (Jobb{.kommando = "skann", .kilde = "/kilde"}));

  auto tom_liste = les_jobb(R"({"kommando":"rens","grupper":[]})");
  ASSERT_TRUE(tom_liste);
  // An empty list is a value of its own and must not collapse into the absent state that null
  // gives.
  EXPECT_EQ(tom_liste->grupper, std::vector<std::string>{});
}

TEST(JobbJson, ReaderRefusesWhatIsNotAJob) {
  struct Tilfelle {
    const char* json;
    const char* feil;
  };
  const Tilfelle tilfeller[] = {
      {R"({})", "mangler «kommando»"},
      {R"([])", "mangler «kommando»"},
      {R"({"kilde":"/a"})", "mangler «kommando»"},
      {R"({"kommando":null})", "«kommando» må være tekst"},
      {R"({"kommando":"rens","kilde":"/a","kilde":"/b"})", "«kilde» står to ganger"},
      {R"({"kommando":"rens","ro":null})", "«ro» må være et helt tall fra 0 og opp"},
      {R"({"kommando":"rens","frist":-1})", "«frist» må være et helt tall fra 0 og opp"},
      {R"({"kommando":"rens","frist":1.5})", "«frist» må være et helt tall fra 0 og opp"},
      {R"({"kommando":"rens","frist":1.0})", "«frist» må være et helt tall fra 0 og opp"},
      {R"({"kommando":"rens","frist":"5"})", "«frist» må være et helt tall fra 0 og opp"},
      {R"({"kommando":"rens","frist":18446744073709551616})", "«frist» må være et helt tall fra 0 og opp"},
      {R"({"kommando":"rens","stille":null})", "«stille» må være true eller false"},
      {R"({"kommando":"rens","stille":1})", "«stille» må være true eller false"},
      {R"({"kommando":"rens","ansikter":"ja"})", "«ansikter» må være true, false eller null"},
      {R"({"kommando":"rens","kilde":5})", "«kilde» må være tekst eller null"},
      {R"({"kommando":"rens","grupper":"navn"})", "«grupper» må være en liste med tekst eller null"},
      {R"({"kommando":"rens","grupper":["navn",1]})", "«grupper» må være en liste med tekst eller null"},
      {R"("rens")", "en jobb er et JSON-objekt"},
      {"{\"kommando\":\"rens\",\n  \"kilde\": /a}", "ugyldig JSON ved linje 2, kolonne 12"},
      {"", "ugyldig JSON ved linje 1, kolonne 1"},
      {R"(["rens",null,null,null,false,null,null,null,null,null,false,false,null,false,false,0,0,0,false,false,false,null,null,false,false,true])",
       "en jobb som liste har høyst 25 verdier, ikke 26"},
  };
  for (const auto& t : tilfeller) {
    auto lest = les_jobb(t.json);
    ASSERT_FALSE(lest) << t.json;
    EXPECT_EQ(lest.feiltekst(), t.feil) << t.json;
  }
}

}  // namespace
}  // namespace nivra::integration
