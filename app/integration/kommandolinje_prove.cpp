// Stands in for main() in the end-to-end tests of the command line: acts on the
// parser's answer exactly as the program does, and where the program would go on to the
// window it prints what it would have gone on with.
#include <cstdio>
#include <iostream>

#include "integration/kommandolinje.h"

int main(int argc, char** argv) {
  using namespace nivra::integration;
  std::vector<std::string> args(argv + 1, argv + argc);
  auto start = tolk_kommandolinje(args);
  if (auto* a = std::get_if<Avslutt>(&start)) {
    std::fwrite(a->ut.data(), 1, a->ut.size(), stdout);
    std::fwrite(a->feil.data(), 1, a->feil.size(), stderr);
    std::fflush(stdout);
    return a->kode;
  }
  if (!std::get<Vindu>(start).skjult) {
    std::cout << "vindu\n";
    return 0;
  }
  std::cout << "skjult " << skriv_jobb(*gjeldende_jobb()) << "\n";
  return 0;
}
