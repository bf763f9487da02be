/*
 * Pins the mark's exact text, what the reader accepts and refuses, and the form of the digest.
 * Marks are compared both as text and after a round trip through writer and reader, so a change to
 * one side alone shows up. The reader's cases run from a table, and a failing row prints its
 * input.
 */
#include "copies/kopimerke.h"

#include <gtest/gtest.h>

namespace nivra::copies {
namespace {

TEST(Kopimerke, SkrivesByteForByteMedNoklerIFastRekkefolge) {
  Kopimerke m;
  EXPECT_EQ(skriv_kopimerke(m), "{\n  \"versjon\": 1,\n  \"filer\": {}\n}");
  m.prosjekt = "p-1";
  // Added out of order to show the sort by bytes: "B" (0x42) comes before "a" (0x61), and
  // "b/ø.txt" is last, with ø written as it is and not as an escape.
  m.filer["b/ø.txt"] = std::string(64, 'a');
  m.filer["B.txt"] = std::string(64, 'b');
  m.filer["a.txt"] = std::string(64, 'c');
  EXPECT_EQ(skriv_kopimerke(m),
            "{\n  \"versjon\": 1,\n  \"prosjekt\": \"p-1\",\n  \"filer\": {\n"
            "    \"B.txt\": \"" +
                std::string(64, 'b') +
                "\",\n"
                "    \"a.txt\": \"" +
                std::string(64, 'c') +
                "\",\n"
                "    \"b/ø.txt\": \"" +
                std::string(64, 'a') + "\"\n  }\n}");
  EXPECT_EQ(les_kopimerke(skriv_kopimerke(m)), m);
  // A folder still being written says so last; a finished one does not mention it.
  Kopimerke u;
  u.uferdig = true;
  EXPECT_EQ(skriv_kopimerke(u), "{\n  \"versjon\": 1,\n  \"filer\": {},\n  \"uferdig\": true\n}");
  EXPECT_EQ(les_kopimerke(skriv_kopimerke(u)), u);
  // A string where a boolean belongs voids the whole mark.
  EXPECT_FALSE(les_kopimerke(R"({"versjon":1,"uferdig":"ja"})"));
}

TEST(Kopimerke, LesingKreverVersjonOgAvviserDobleNokler) {
  struct Tilfelle {
    const char* tekst;
    bool gyldig;
    size_t filer;
    bool prosjekt;
  };
  // Null fields and unknown keys such as annet are accepted; 4294967296 is refused as one more
  // than a 32-bit version can hold.
  const Tilfelle tilfeller[] = {
      {R"({"versjon":1})", true, 0, false},
      {R"({"versjon":1,"prosjekt":null,"filer":null,"annet":[1]})", true, 0, false},
      {R"({"versjon":2,"prosjekt":"x","filer":{"a":"h"}})", true, 1, true},
      {R"({"prosjekt":"x","filer":{}})", false, 0, false},
      {R"({"versjon":-1})", false, 0, false},
      {R"({"versjon":1.5})", false, 0, false},
      {R"({"versjon":4294967296})", false, 0, false},
      {R"({"versjon":"1"})", false, 0, false},
      {R"({"versjon":1,"versjon":1})", false, 0, false},
      {R"({"versjon":1,"filer":{"a":"h","a":"i"}})", false, 0, false},
      {R"({"versjon":1,"filer":{"a":1}})", false, 0, false},
      {R"({"versjon":1,"prosjekt":7})", false, 0, false},
      {R"([1])", false, 0, false},
      {R"({"versjon":1)", false, 0, false},
      {"", false, 0, false},
  };
  for (const auto& t : tilfeller) {
    auto m = les_kopimerke(t.tekst);
    EXPECT_EQ(m.has_value(), t.gyldig) << t.tekst;
    // EXPECT_EQ does not stop the loop, so m is tested too: a row wrongly refused must not lead to
    // reading an empty optional.
    if (m && t.gyldig) {
      EXPECT_EQ(m->filer.size(), t.filer) << t.tekst;
      EXPECT_EQ(m->prosjekt.has_value(), t.prosjekt) << t.tekst;
    }
  }
}

TEST(Kopimerke, Sha256ErSmaHeksadesimaler) {
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // A file may be empty, so zero bytes must give a full digest as well.
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

}  // namespace
}  // namespace nivra::copies
