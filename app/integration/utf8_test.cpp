#include "integration/utf8.h"

#include <gtest/gtest.h>

namespace nivra::integration {
namespace {

const std::string R = "\xEF\xBF\xBD";  // U+FFFD

TEST(Utf8, InvalidSequencesBecomeOneReplacementPerMaximalPiece) {
  struct Tilfelle {
    std::string inn, ut;
  };
  const Tilfelle tilfeller[] = {
      {"", ""},
      {"rapport.pdf", "rapport.pdf"},
      {"bl\xC3\xA5" "b\xC3\xA6r", "bl\xC3\xA5" "b\xC3\xA6r"},       // valid Norwegian letters stay
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},               // four-byte character stays
      {"bl\xE5" "r", "bl" + R + "r"},                                   // Latin-1 å
      {"a\xE2\x82z", "a" + R + "z"},                          // truncated three-byte sequence
      {"\xC0\xAF", R + R},                                    // overlong form
      {"\xED\xA0\x80", R + R + R},                            // surrogate
      {"\xF4\x90\x80\x80", R + R + R + R},                    // above U+10FFFF
      {"\xE2\x82", R},                                        // cut off at the end
  };
  for (const auto& t : tilfeller) {
    EXPECT_EQ(utf8_eller_erstatning(t.inn), t.ut) << t.inn;
    EXPECT_EQ(er_utf8(t.inn), t.inn == t.ut) << t.inn;
    EXPECT_TRUE(er_utf8(utf8_eller_erstatning(t.inn))) << t.inn;
  }
}

TEST(Utf8, TrimRemovesUnicodeWhiteSpaceOnlyAtTheEnds) {
  EXPECT_EQ(trim("  navn\t"), "navn");
  EXPECT_EQ(trim("\xC2\xA0" "helse" "\xE3\x80\x80"), "helse");  // no-break and ideographic space
  EXPECT_EQ(trim("Innsyn\xC2\xA0parten"), "Innsyn\xC2\xA0parten");
  EXPECT_EQ(trim(" \xE2\x80\x83 "), "");                        // em space alone
  EXPECT_EQ(trim("bl\xC3\xA5"), "bl\xC3\xA5");                   // a letter ending in a multi-byte char
  EXPECT_EQ(trim("x\xFF "), "x\xFF");                            // invalid bytes are not white space
}

}  // namespace
}  // namespace nivra::integration
