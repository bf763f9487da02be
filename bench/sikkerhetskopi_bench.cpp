// Megabytes backed up (read, sealed and written, each file synced) per second, beside
// `cp -r` of the same generated folder, and the restore of that backup. Not a test:
//   cmake --build build --target sikkerhetskopi_bench && build/app/projects/sikkerhetskopi_bench [MB] [runs]
// The keyring is an in-memory stand-in, so the figure is the store's own cost.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/filer.h"
#include "keys/innpakning.h"
#include "projects/sikkerhetskopi.h"

namespace fs = std::filesystem;
using namespace nivra;
using namespace nivra::projects;

namespace {

class Minnering : public keys::Nokkelring {
 public:
  Result<std::optional<keys::Hemmelig>> hent(const std::string& t) override {
    auto it = poster_.find(t);
    if (it == poster_.end()) return std::optional<keys::Hemmelig>{};
    return std::optional<keys::Hemmelig>(keys::Hemmelig::fra(it->second));
  }
  Result<bool> legg_til(const std::string& t, const keys::Hemmelig& d) override {
    return poster_.emplace(t, std::string(d.view())).second;
  }
  bool ma_sporre(const std::string&) override { return false; }

 private:
  std::map<std::string, std::string> poster_;
};

double sekunder_siden(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  const double mb = argc > 1 ? std::stod(argv[1]) : 200;
  const int runder = argc > 2 ? std::stoi(argv[2]) : 3;
  const char* tmp = std::getenv("TMPDIR");
  auto rot_r = lag_midlertidig_mappe(tmp && *tmp ? tmp : "/var/tmp", "nivra-kopibench-");
  if (!rot_r.ok()) return 1;
  const fs::path rot = *rot_r;
  ::setenv("XDG_DATA_HOME", (rot / "data").c_str(), 1);
  Minnering ring;
  keys::bruk_nokkelring(&ring);

  // A folder like a case folder: a few large documents and many small ones, in sub-folders.
  const fs::path kilde = rot / "Saker";
  std::mt19937_64 tilf(7);
  std::vector<std::string> filer;
  std::uint64_t total = 0;
  for (int i = 0; total < mb * 1e6; ++i) {
    std::size_t str = i % 10 == 0 ? (8u << 20) : (i % 3 == 0 ? (512u << 10) : (24u << 10));
    std::string innhold(str, '\0');
    for (auto& c : innhold) c = static_cast<char>(tilf());
    std::string rel = "mappe" + std::to_string(i % 7) + "/dokument " + std::to_string(i) + ".docx";
    fs::create_directories((kilde / rel).parent_path());
    std::ofstream(kilde / rel, std::ios::binary) << innhold;
    filer.push_back(rel);
    total += str;
  }
  std::printf("%zu filer, %.1f MB\n", filer.size(), total / 1e6);

  auto kopimappe = sikkerhetskopi::kopimappe(rot / "data");
  auto nokkel = sikkerhetskopi::kopinokkel(*kopimappe);
  if (!kopimappe.ok() || !nokkel.ok()) return 1;
  std::system(("sync; cp -r '" + kilde.string() + "' '" + (rot / "oppvarming").string() + "'").c_str());

  double best_kopi = 1e9, best_cp = 1e9, best_ut = 1e9;
  for (int r = 0; r < runder; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    auto post = sikkerhetskopi::kopier_inn(*kopimappe, kilde.string(), filer, *nokkel);
    best_kopi = std::min(best_kopi, sekunder_siden(t0));
    if (!post.ok()) {
      std::fprintf(stderr, "%s\n", post.feiltekst().c_str());
      return 1;
    }
    t0 = std::chrono::steady_clock::now();
    auto ut = sikkerhetskopi::kopier_ut(*kopimappe, post->id, rot);
    best_ut = std::min(best_ut, sekunder_siden(t0));
    if (!ut.ok()) {
      std::fprintf(stderr, "%s\n", ut.feiltekst().c_str());
      return 1;
    }
    fs::remove_all(*ut);
    (void)sikkerhetskopi::slett(*kopimappe, post->id);

    // cp -r syncs nothing by itself; the sync after it makes the two comparable.
    const fs::path maal = rot / ("cp-" + std::to_string(r));
    t0 = std::chrono::steady_clock::now();
    std::system(("cp -r '" + kilde.string() + "' '" + maal.string() + "' && sync").c_str());
    best_cp = std::min(best_cp, sekunder_siden(t0));
    fs::remove_all(maal);
  }
  const double m = total / 1e6;
  std::printf("sikkerhetskopi   %7.1f MB/s (%.2f s)\n", m / best_kopi, best_kopi);
  std::printf("gjenoppretting   %7.1f MB/s (%.2f s)\n", m / best_ut, best_ut);
  std::printf("cp -r + sync     %7.1f MB/s (%.2f s)\n", m / best_cp, best_cp);
  std::printf("forhold          %7.2f × tiden til cp -r\n", best_kopi / best_cp);
  keys::bruk_nokkelring(nullptr);
  std::error_code ec;
  fs::remove_all(rot, ec);
  return 0;
}
