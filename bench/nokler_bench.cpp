// Codes and reversible values per second for 100,000 distinct values, with one key set,
// as a run over a large folder asks for them. Not a test: run build/app/keys/nokler_bench.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "keys/nokler.h"

using namespace nivra::keys;

int main(int argc, char** argv) {
  const size_t n = argc > 1 ? std::stoul(argv[1]) : 100000;
  auto sett = *Nokler::fra_rot(std::string(32, '\x5a'));
  std::vector<std::string> verdier;
  verdier.reserve(n);
  for (size_t i = 0; i < n; ++i) verdier.push_back("Person nummer " + std::to_string(i) + " Nordmann");

  using klokke = std::chrono::steady_clock;
  auto maal = [&](const char* hva, auto&& f) {
    auto t0 = klokke::now();
    size_t sjekk = 0;
    for (size_t i = 0; i < n; ++i) sjekk += f(i);
    double s = std::chrono::duration<double>(klokke::now() - t0).count();
    std::printf("%-22s %8zu i %.3f s = %10.0f per sekund (%zu)\n", hva, n, s, double(n) / s, sjekk % 7);
  };
  std::vector<std::string> koder(n), chiffer(n);
  maal("koder (lengde 10)", [&](size_t i) {
    koder[i] = sett->personkode("person", "person:" + verdier[i], 10);
    return koder[i].size();
  });
  maal("reversible verdier", [&](size_t i) {
    chiffer[i] = *sett->krypter("PERSON", koder[i], verdier[i]);
    return chiffer[i].size();
  });
  maal("åpning av verdier", [&](size_t i) {
    auto c = *fra_base32(chiffer[i]);
    auto d = sett->dekrypter("PERSON", koder[i], som_tekst(c));
    return std::get<std::string>(d).size();
  });
  return 0;
}
