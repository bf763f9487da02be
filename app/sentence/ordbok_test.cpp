#include <gtest/gtest.h>

#include "sentence/setningsmodell.h"

namespace nivra::sentence {
namespace {

// Vocabulary keys are byte-mapped: the space is "Ġ" (U+0120), "ø" is "Ã¸".
Ordbok ordbok(const std::string& ekstra = "") {
  std::string j = R"({"model":{"vocab":{"[UNK]":0,"[CLS]":1,"[SEP]":2,"Ġ":3,"Ġit":4,"'s":5,"Ġhan":6,"Ġh":7,"a":8,"n":9,
    "Ġs":10,"Ã¸":11,"k":12,"'":13,"ĠI":14,"M":15,"Ġword":16,"Ġa":17,"ĠÃ¸":18)" + ekstra + "}}}";
  auto o = Ordbok::fra_json(j);
  EXPECT_TRUE(o.ok()) << o.feiltekst();
  return *o;
}

TEST(Ordbok, ForhandsdelingFolgerMonsteret) {
  struct Tilfelle {
    std::string inn;
    std::vector<std::string> ut;
  };
  for (const auto& t : std::vector<Tilfelle>{
           {" it's", {" it", "'s"}},
           {" I'M", {" I", "'", "M"}},
           {"  word", {" ", " word"}},
           {" a  \tb", {" a", "  ", "\t", "b"}},
           {" hei   ", {" hei", "   "}},
           {" 12ab!!", {" 12", "ab", "!!"}},
           {" you'll we're", {" you", "'ll", " we", "'re"}},
           {" Ⅻ", {" Ⅻ"}},
       })
    EXPECT_EQ(forhandsdel(t.inn), t.ut) << t.inn;
}

TEST(Ordbok, Biter) {
  auto o = ordbok();
  using V = std::vector<int64_t>;
  // An empty sentence is one space.
  EXPECT_EQ(o.biter(""), (V{1, 3, 2}));
  EXPECT_EQ(o.biter("it's"), (V{1, 4, 5, 2}));
  // Greedy longest match, no continuation marker: " han" whole, " hanna" as " han" + "n" + "a".
  EXPECT_EQ(o.biter("han hanna"), (V{1, 6, 6, 9, 8, 2}));
  // Multi-byte letters go through the byte map.
  EXPECT_EQ(o.biter("ø"), (V{1, 18, 2}));
  EXPECT_EQ(o.biter("søk"), (V{1, 10, 11, 12, 2}));
  // A tail that cannot be matched: one [UNK] and none of the piece's partial ids.
  EXPECT_EQ(o.biter("hax a"), (V{1, 0, 17, 2}));
  // A piece of more than 100 bytes is one [UNK].
  // (The piece carries the leading space: 100 letters make 101 bytes.)
  EXPECT_EQ(o.biter(std::string(100, 'a')), (V{1, 0, 2}));
  EXPECT_EQ(o.biter(std::string(99, 'a')).size(), 101u);
  // At most 256 ids: 255 and then [SEP].
  std::string lang;
  for (int k = 0; k < 300; ++k) lang += " a";
  auto b = o.biter(lang);
  ASSERT_EQ(b.size(), 256u);
  EXPECT_EQ(b.front(), 1);
  EXPECT_EQ(b.back(), 2);
  EXPECT_EQ(b[254], 17);
}

TEST(Ordbok, Bytekart) {
  auto o = ordbok();
  EXPECT_EQ(o.bytekart[0], "\u0100");
  EXPECT_EQ(o.bytekart[32], "\u0120");
  EXPECT_EQ(o.bytekart[33], "!");
  EXPECT_EQ(o.bytekart[173], "\u0143");
  EXPECT_EQ(o.bytekart[255], "\u00ff");
}

TEST(Ordbok, FeilIOrdboken) {
  struct Tilfelle {
    std::string json, feil;
  };
  for (const auto& t : std::vector<Tilfelle>{
           {R"({"model":{"vocab":{"[UNK]":0,"[CLS]":1}}})", "ordboken mangler [SEP]"},
           {R"({"model":{"vocab":{"[CLS]":1}}})", "ordboken mangler [UNK]"},
           {R"({"model":{"vocab":[1,2]}})", "ordboken har ingen ordliste"},
           {R"({"model":{}})", "ordboken har ingen ordliste"},
           {R"([1])", "ordboken har ingen ordliste"},
           // Members of other kinds are skipped, so a special token given as text is missing.
           {R"({"model":{"vocab":{"[UNK]":0,"[CLS]":"1","[SEP]":2}}})", "ordboken mangler [CLS]"},
           {R"({"model":{"vocab":{"[UNK]":0,"[CLS]":1.0,"[SEP]":2}}})", "ordboken mangler [CLS]"},
           {R"({"model":{"vocab":{"[UNK]":0,"[CLS]":18446744073709551615,"[SEP]":2}}})", "ordboken mangler [CLS]"},
       }) {
    auto o = Ordbok::fra_json(t.json);
    ASSERT_FALSE(o.ok()) << t.json;
    EXPECT_EQ(o.feiltekst(), t.feil);
  }
  auto ikke_json = Ordbok::fra_json("{ikke json");
  ASSERT_FALSE(ikke_json.ok());
  EXPECT_EQ(ikke_json.feiltekst().rfind("ordboken: ", 0), 0u) << ikke_json.feiltekst();
}

}  // namespace
}  // namespace nivra::sentence
