/*
 * Holds the code format to worked values: which bits become which character, which typed spellings
 * mean the same code, and which of two failure texts a bad one gets. The texts are compared word
 * for word, so a change of wording has to be made here too.
 */
#include "organisation/nokkelkode.h"

#include <gtest/gtest.h>

#include <string>

using namespace nivra::organisation::nokkelpakke;

namespace {
std::string tekst(const nivra::keys::Hemmelig& h) { return std::string(h.view()); }
}  // namespace

TEST(Nokkelkode, NullbyterGirTolvNullerIGrupper) {
  auto kode = kode_fra_bytes({0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(tekst(kode), "000000000000");
  EXPECT_EQ(vis_kode(kode.view()), "0000-0000-0000");
}

TEST(Nokkelkode, BarePaaDeOversteSekstiBitene) {
  // 0xFF… gives 31 in every five-bit group; the lowest four bits never show.
  EXPECT_EQ(tekst(kode_fra_bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})), "ZZZZZZZZZZZZ");
  EXPECT_EQ(tekst(kode_fra_bytes({0, 0, 0, 0, 0, 0, 0, 0x0F})), "000000000000");
  // 0x08 in the first byte is the lowest bit of the first group, and 0x10 in the last byte that of
  // the last group. A shift off by one at either end shows here.
  EXPECT_EQ(tekst(kode_fra_bytes({0x08, 0, 0, 0, 0, 0, 0, 0})), "100000000000");
  EXPECT_EQ(tekst(kode_fra_bytes({0, 0, 0, 0, 0, 0, 0, 0x10})), "000000000001");
}

TEST(Nokkelkode, NyKodeHarAlfabetetsTegn) {
  auto k = ny_kode();
  ASSERT_TRUE(k.ok());
  ASSERT_EQ(k->size(), 12u);
  for (char c : k->view()) EXPECT_NE(ALFABET.find(c), std::string_view::npos);
}

TEST(Nokkelkode, SkrevetKodeBlirDenViste) {
  // Between them these cover small letters, i and L for 1, O for 0, and blanks of one, two and
  // three bytes in UTF-8.
  const char* former[] = {
      "AB1C-DE0F-GH2J",     "ab1c de0f gh2j",      "abic-de0f-gh2j",         "abLc deOf gh2j",
      "  AB1CDE0FGH2J\n",   "AB1C\u00A0DE0F\u3000GH2J", "A-B-1-C-D-E-0-F-G-H-2-J", "ab1c\tde0f\rgh2j\u2028",
  };
  for (const char* f : former) {
    auto k = normaliser_kode(f);
    ASSERT_TRUE(k.ok()) << f << ": " << k.feiltekst();
    EXPECT_EQ(tekst(*k), "AB1CDE0FGH2J") << f;
  }
}

TEST(Nokkelkode, FeilTegnFoerFeilLengde) {
  // "U" is also too short, and the last one also too long. Both must name the wrong character,
  // which shows that the length is judged last.
  const char* feil_tegn[] = {"AB1C-DE0F-GH2U", "AB1C_DE0F_GH2J", "AB1C-DE0F-GHÆJ", "U", "ABCÅ", "AB1C-DE0F-GH2J-UUU"};
  for (const char* f : feil_tegn) {
    auto k = normaliser_kode(f);
    ASSERT_FALSE(k.ok()) << f;
    EXPECT_EQ(k.feiltekst(), "Koden stemmer ikke.") << f;
  }
  // Blanks and a lone "-" are skipped, so they count as no characters at all.
  const char* feil_lengde[] = {"", "   ", "AB1C-DE0F-GH2", "AB1C-DE0F-GH2JK", "-"};
  for (const char* f : feil_lengde) {
    auto k = normaliser_kode(f);
    ASSERT_FALSE(k.ok()) << f;
    EXPECT_EQ(k.feiltekst(), "Nøkkelkoden har 12 tegn: XXXX-XXXX-XXXX.") << f;
  }
}
