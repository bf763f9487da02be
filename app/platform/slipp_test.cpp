/*
 * Checks which entries of a URI list lokale_stier turns into paths, feeding it literal lists
 * directly so that no window or drag is needed.
 */
#include "platform/slipp.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using nivra::plattform::lokale_stier;
using V = std::vector<std::string>;

TEST(Slipp, BareLokaleFilerBlirStierIRekkefolge) {
  std::string vert = g_get_host_name();
  std::string liste =
      "# en kommentar\r\n"
      "file:///home/ola/Saker/Brev%20til%20NAV.docx\r\n"
      "https://eksempel.no/fil.pdf\r\n"
      "file://localhost/home/ola/Saker\r\n"
      "file://filtjener/del/hemmelig.pdf\r\n"
      "file://" + vert + "/tmp/%C3%A6%C3%B8%C3%A5.txt\r\n"
      "mailto:ola@eksempel.no\r\n"
      "file:relativ.txt\r\n"
      "\r\n"
      "file:///tmp/ende";  // the last line without its line break
  // Escapes must come back decoded, %20 as a space and %C3%A6 as the two UTF-8 bytes of one
  // letter.
  EXPECT_EQ(lokale_stier(liste),
            (V{"/home/ola/Saker/Brev til NAV.docx", "/home/ola/Saker", "/tmp/\xc3\xa6\xc3\xb8\xc3\xa5.txt", "/tmp/ende"}));
}

// An escaped slash (%2F) would decode into a separator, so that URI must give nothing rather than
// /a/b.
TEST(Slipp, LenkerTekstOgTomListeGirIngenStier) {
  for (const char* s : {"", "\r\n", "https://eksempel.no/\r\n", "Bare litt tekst", "file://", "file:///a%2Fb"})
    EXPECT_EQ(lokale_stier(s), V{}) << s;
}
