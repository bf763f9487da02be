// Image analysis speed: recognised pages per second and faces searched per megapixel, on
// the generated test pictures, beside Tesseract's own command line on the same pictures.
// Usage: syn_bench <folder made by tests/bilder/lag_bilder.sh> [runs]
//        syn_bench --svar PICTURE... : each analysis as JSON.
//        syn_bench --samtidig WARM-UP PICTURE... : the pictures analysed one after another on
//        one thread, then all at once on a thread each (the way the page asks for them), with
//        the wall time of both and each thread's own processor time.
//        syn_bench --uten-ansikter --svar|--samtidig ...: the same without the face search, as the
//        copy verifier asks for its pictures.
#include <barrier>
#include <semaphore>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <time.h>

#include "imaging/syn.h"

namespace {

// --uten-ansikter: every analysis leaves the face search out.
bool med_ansikter = true;

nivra::Result<nivra::json> analyser(const std::string& bilde) { return nivra::imaging::analyser(bilde, {}, med_ansikter); }

std::string les(const std::string& sti) {
  std::ifstream f(sti, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

double sekunder_siden(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

double prosesstid() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double tradtid() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A thread a picture, each with its engine started on the warm-up picture, as the program's
// pool threads have read pages before; then the same analyses once in turn (each thread waits
// for the one before it) and once all at once. Only the overlap differs between the two.
struct Runde {
  double vegg = 0, cpu = 0;
  std::vector<double> tradvegg, tradcpu;
};

Runde runde(const std::string& oppvarming, const std::vector<std::string>& bilder, bool samtidig) {
  const size_t n = bilder.size();
  Runde r;
  r.tradvegg.resize(n);
  r.tradcpu.resize(n);
  std::barrier klar(static_cast<std::ptrdiff_t>(n + 1));
  std::vector<std::unique_ptr<std::binary_semaphore>> tur;
  for (size_t i = 0; i <= n; i++) tur.push_back(std::make_unique<std::binary_semaphore>(0));
  std::vector<std::thread> tr;
  for (size_t i = 0; i < n; i++)
    tr.emplace_back([&, i] {
      (void)analyser(oppvarming);
      klar.arrive_and_wait();
      if (!samtidig && i > 0) tur[i]->acquire();
      const double c = tradtid();
      auto t = std::chrono::steady_clock::now();
      if (!analyser(bilder[i])) std::fprintf(stderr, "analysen feilet\n");
      r.tradvegg[i] = sekunder_siden(t);
      r.tradcpu[i] = tradtid() - c;
      if (!samtidig) tur[i + 1]->release();
    });
  klar.arrive_and_wait();
  const double c = prosesstid();
  auto t = std::chrono::steady_clock::now();
  for (auto& x : tr) x.join();
  r.vegg = sekunder_siden(t);
  r.cpu = prosesstid() - c;
  return r;
}

int samtidig(const std::vector<std::string>& stier) {
  const std::string oppvarming = les(stier[0]);
  std::vector<std::string> bilder;
  for (size_t i = 1; i < stier.size(); i++) bilder.push_back(les(stier[i]));
  // NIVRA_SYN_DEL=etter or =samtidig runs one half alone, for a profiler's counters.
  const char* del = std::getenv("NIVRA_SYN_DEL");
  const std::string bare = del ? del : "";
  Runde etter, samtidig;
  if (bare != "samtidig") etter = runde(oppvarming, bilder, false);
  if (bare != "etter") samtidig = runde(oppvarming, bilder, true);
  std::printf("%zu bilder etter hverandre: %.2f s; samtidig: %.2f s (%.2f × den ene etter den andre)\n",
              bilder.size(), etter.vegg, samtidig.vegg, samtidig.vegg / etter.vegg);
  std::printf("  prosessortid i hele prosessen: %.2f s etter hverandre, %.2f s samtidig\n", etter.cpu, samtidig.cpu);
  for (size_t i = 0; i < bilder.size(); i++)
    std::printf("  %s: alene %.2f s (tråden %.2f s prosessor), samtidig %.2f s (%.2f s)\n", stier[i + 1].c_str(),
                bare == "samtidig" ? 0 : etter.tradvegg[i], bare == "samtidig" ? 0 : etter.tradcpu[i],
                bare == "etter" ? 0 : samtidig.tradvegg[i], bare == "etter" ? 0 : samtidig.tradcpu[i]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--uten-ansikter") {
    med_ansikter = false;
    argv++;
    argc--;
  }
  // --svar PICTURE...: each picture's whole analysis as one JSON line, to hold two builds'
  // answers against each other.
  if (argc > 2 && std::string(argv[1]) == "--svar") {
    for (int i = 2; i < argc; i++) {
      auto a = analyser(les(argv[i]));
      std::printf("%s %s\n", argv[i], a ? a->dump().c_str() : a.feiltekst().c_str());
    }
    return 0;
  }
  if (argc > 3 && std::string(argv[1]) == "--samtidig")
    return samtidig(std::vector<std::string>(argv + 2, argv + argc));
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
