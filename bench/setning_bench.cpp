// Sentences per second through the native sentence model's path (tokenizer, graph, mean
// pooling, scorer, worker threads), on the generated test model: the real model is larger,
// so this measures the path and the interpreter's overhead, not the shipped model. Not a
// test: run build/app/sentence/setning_bench [sentences] [model folder].
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sentence/setningsmodell.h"

using namespace nivra::sentence;

int main(int argc, char** argv) {
  size_t n = argc > 1 ? std::stoul(argv[1]) : 2000;
  std::string mappe = argc > 2 ? argv[2] : "";
  if (mappe.empty()) {
    char mal[] = "/tmp/nivra-setningbench-XXXXXX";
    mappe = ::mkdtemp(mal);
    std::string k = std::string("'") + NIVRA_NODE + "' '" + NIVRA_LAG_MODELL + "' '" + mappe + "'";
    if (std::system(k.c_str()) != 0) return 1;
  }
  auto m = Setningsmodell::last(mappe);
  if (!m) {
    std::fprintf(stderr, "%s\n", m.feiltekst().c_str());
    return 1;
  }
  std::vector<std::string> setninger;
  const char* maler[] = {"han har slitt med alkohol siden skilsmissen nummer ", "møtet i styret starter klokken ni, sak ",
                         "hun fortalte at hun hadde vært sykmeldt i lang tid etter ulykken, for ", "kort setning "};
  for (size_t i = 0; i < n; ++i) setninger.push_back(maler[i % 4] + std::to_string(i));
  using klokke = std::chrono::steady_clock;
  for (int runde = 0; runde < 2; ++runde) {
    auto t0 = klokke::now();
    auto p = (*m)->poeng_for(setninger);
    double s = std::chrono::duration<double>(klokke::now() - t0).count();
    if (!p) return 1;
    std::printf("modellveien: %zu setninger på %.3f s = %.0f per sekund (%u arbeidere)\n", n, s, double(n) / s,
                antall_arbeidere(tilgjengelige_prosessorer(), n));
  }
  return 0;
}
