// Image analysis speed: recognised pages per second and faces searched per megapixel, on
// the generated test pictures, beside Tesseract's own command line on the same pictures.
// Usage: syn_bench <folder made by tests/bilder/lag_bilder.sh> [runs]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "imaging/syn.h"

namespace {

std::string les(const std::string& sti) {
  std::ifstream f(sti, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

double sekunder_siden(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "bruk: syn_bench MAPPE [runder]\n");
    return 64;
  }
  const std::string mappe = argv[1];
  const int runder = argc > 2 ? std::atoi(argv[2]) : 5;
  const std::string brev = les(mappe + "/brev.png"), foto = les(mappe + "/ansikt.jpg");
  (void)nivra::imaging::analyser(brev);  // the engine starts once per thread
  auto t = std::chrono::steady_clock::now();
  for (int i = 0; i < runder; i++)
    if (!nivra::imaging::analyser(brev)) return 1;
  const double nivra_s = sekunder_siden(t);
  std::printf("Nivra:     %.2f sider/s (brev.png, hele analysen med ansikter og skilt)\n", runder / nivra_s);
  t = std::chrono::steady_clock::now();
  for (int i = 0; i < runder; i++) {
    std::string kmd = "OMP_THREAD_LIMIT=1 tesseract '" + mappe + "/brev.png' - -l nor >/dev/null 2>&1";
    if (std::system(kmd.c_str()) != 0) {
      std::printf("Tesseract: kommandolinjen mangler (apt-get install tesseract-ocr)\n");
      break;
    }
    if (i == runder - 1) std::printf("Tesseract: %.2f sider/s (kommandolinjen, bare tekst)\n", runder / sekunder_siden(t));
  }
  if (!foto.empty()) {
    t = std::chrono::steady_clock::now();
    double mp = 0;
    for (int i = 0; i < runder; i++) {
      auto a = nivra::imaging::analyser(foto);
      if (!a) return 1;
      auto m = nivra::imaging::bildemal(foto);
      if (m) mp += static_cast<double>(m->first) * m->second / 1e6;
    }
    std::printf("Ansikter:  %.2f megapiksler/s (ansikt.jpg, hele analysen)\n", mp / sekunder_siden(t));
  }
  return 0;
}
