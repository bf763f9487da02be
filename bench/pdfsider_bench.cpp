// The PDF page service's speed: pages drawn per second by `pdf_side` (the picture and the
// characters with their boxes, as the desk receives them) at two scales, over the PDFs given
// or the shared corpus. `node bench/kjor.mjs pdftekst` reads the text of the same files with
// pdf.js, for the comparison the README prints.
// Usage: pdfsider_bench [PDF files or folders …] (default: ../shared/corpus/pdf)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "files/pdfvisning.h"

namespace fs = std::filesystem;
namespace pv = nivra::files::pdfvisning;

int main(int argc, char** argv) {
  std::vector<fs::path> filer;
  std::vector<std::string> kilder(argv + 1, argv + argc);
  if (kilder.empty()) kilder.push_back(NIVRA_KILDE "/../shared/corpus/pdf");
  for (const auto& k : kilder) {
    std::error_code f;
    if (fs::is_directory(k, f)) {
      for (const auto& e : fs::directory_iterator(k, f))
        if (e.path().extension() == ".pdf") filer.push_back(e.path());
    } else
      filer.emplace_back(k);
  }
  std::sort(filer.begin(), filer.end());
  if (filer.empty()) {
    std::fprintf(stderr, "ingen PDF-filer å måle\n");
    return 64;
  }
  for (double skala : {1.0, 2.0}) {
    int sider = 0, feil = 0;
    double piksler = 0;
    const auto t = std::chrono::steady_clock::now();
    for (const auto& fil : filer) {
      auto info = pv::info(fil.string());
      if (!info.ok() || !(*info)["sider"].is_array()) {
        feil++;
        continue;
      }
      // The first three pages of each file, as the desk draws them when a document opens.
      const int64_t n = std::min<int64_t>(3, static_cast<int64_t>((*info)["sider"].size()));
      for (int64_t s = 0; s < n; s++) {
        auto side = pv::side(fil.string(), s, skala, true);
        if (!side.ok()) {
          feil++;
          continue;
        }
        sider++;
        piksler += (*side).value("px_bredde", 0.0) * (*side).value("px_hoyde", 0.0);
      }
    }
    const double sek = std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    std::printf("pdf_side skala %.0f: %d sider i %.2f s, %.1f sider/s, %.1f megapiksler/s (%d filer, %d feil)\n", skala,
                sider, sek, sider / sek, piksler / 1e6 / sek, static_cast<int>(filer.size()), feil);
  }
  return 0;
}
