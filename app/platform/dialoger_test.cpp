/*
 * Checks that only a remembered path is accepted, whatever its spelling.
 */
#include "platform/dialoger.h"

#include <gtest/gtest.h>

using namespace nivra::plattform;

TEST(Lagringssteder, BareStierEnLagringsdialogGaGodtas) {
  husk_lagringssted("/home/ola/Dokumenter/notat.txt");
  EXPECT_TRUE(sjekk_lagringssted("/home/ola/Dokumenter/notat.txt").ok());
  EXPECT_TRUE(sjekk_lagringssted("/home/ola/./Dokumenter//notat.txt").ok()) << "samme sti i annen skrivemåte";
  // The path with ".." begins with the chosen file but normalises to
  // "/home/ola/.ssh/authorized_keys", which was never chosen. The rest are neighbours, the folder
  // itself, relative paths and an empty one.
  for (const char* sti : {"/home/ola/Dokumenter/annet.txt", "/home/ola/Dokumenter", "/home/ola/.bashrc",
                          "/home/ola/Dokumenter/notat.txt/../../.ssh/authorized_keys", "notat.txt",
                          "Dokumenter/notat.txt", ""}) {
    auto s = sjekk_lagringssted(sti);
    ASSERT_FALSE(s.ok()) << sti;
    EXPECT_EQ(s.feiltekst(), "Nivra lagrer bare der du selv har valgt i lagringsvinduet. Velg stedet på nytt.");
  }
  husk_lagringssted("relativ.txt");  // never remembered
  EXPECT_FALSE(sjekk_lagringssted("relativ.txt").ok());
}
