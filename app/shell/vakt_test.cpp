/*
 * Runs a table of addresses through tillat_navigasjon and compares each answer with the expected
 * one.
 */
#include "shell/vakt.h"

#include <gtest/gtest.h>

TEST(Navigasjonsvakt, SlipperBareProgrammetsEgneSider) {
  struct {
    const char* url;
    bool lov;
  } tilfeller[] = {
      {"app://main/index.html", true},
      {"app://main/index.html?x=1#y", true},
      {"APP://main/", true},
      {"https://example.com/", false},
      {"http://localhost/", false},
      {"http://ipc.localhost/", false},
      {"file:///etc/passwd", false},
      {"asset://localhost/%2Fetc%2Fpasswd", false},
      {"ipc://localhost/", false},
      {"javascript:alert(1)", false},
      {"data:text/html,<p>", false},
      {"blob:app://main/123", false},
      {"about:blank", false},
      {"apps://main/", false},
      {"ap p://main/", false},
      {"://main/", false},
      {"", false},
  };
  for (auto& t : tilfeller) EXPECT_EQ(nivra::shell::tillat_navigasjon(t.url), t.lov) << t.url;
}
