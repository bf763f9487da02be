// Prints the name of every command the program registers, one a line, sorted: the web
// side's command-name test holds the page's typed command map against this list, so the
// list comes from the real table and not from reading the sources.
#include <fstream>
#include <iostream>

#include "shell/kommandoliste.h"

// With a path, the list is written there; else to standard output.
int main(int argc, char** argv) {
  nivra::Kommandotabell t;
  nivra::shell::registrer_alle(t);
  std::ofstream fil;
  if (argc > 1) fil.open(argv[1], std::ios::trunc);
  std::ostream& ut = argc > 1 ? fil : std::cout;
  for (const auto& navn : t.navn()) ut << navn << '\n';
  ut.flush();
  return ut ? 0 : 1;
}
