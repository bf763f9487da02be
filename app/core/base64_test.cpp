/*
 * Checks the encoders and the decoder against known pairs, and that the decoder refuses bad text.
 */
#include "core/base64.h"

#include <gtest/gtest.h>

using namespace nivra;

TEST(Base64, Rfc4648Vektorer) {
  const std::pair<const char*, const char*> v[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                                                   {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                                                   {"foobar", "Zm9vYmFy"}};
  for (auto [rå, kodet] : v) {
    EXPECT_EQ(base64_kod(rå), kodet);
    EXPECT_EQ(base64_dekod(kodet), std::string(rå));
  }
}

TEST(Base64, UrlFormOgUgyldigTekst) {
  // The bits split into 62, 63, 63, 62, exactly the two values where the alphabets differ.
  std::string data("\xfb\xff\xfe", 3);
  EXPECT_EQ(base64url_kod(data), "-__-");
  EXPECT_EQ(base64_dekod("-__-"), data);
  EXPECT_EQ(base64_dekod("+//+"), data);
  EXPECT_FALSE(base64_dekod("ab$d").has_value());
  // Five characters leave one over, which can't make a byte.
  EXPECT_FALSE(base64_dekod("abcde").has_value());
}
