/*
 * Chooses one model file directly inside a folder. Files above 2000000000 bytes are candidates,
 * those whose size in whole GiB is within the memory budget are ranked by modellscore(), and the
 * winner gives path and label. If candidates exist but none fits, grunn alone is set; with no
 * candidates or an unreadable folder all three fields stay empty.
 */
#include "models/rentmodell.h"

#include <algorithm>
#include <vector>

#include "models/motor.h"
#include "models/ressurser.h"
#include "models/tekster.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace nivra::models {

namespace {

std::optional<std::uintmax_t> lengde(const fs::path& p) {
  std::error_code ec;
  auto n = fs::file_size(p, ec);
  if (ec) return std::nullopt;
  return n;
}

// Valid UTF-8 as it is; otherwise none.
std::optional<std::string> gyldig(const std::string& s) {
  // dump() throws on invalid UTF-8 by default, which makes it the validity check.
  try {
    (void)json(s).dump();
    return s;
  } catch (...) {
    return std::nullopt;
  }
}

std::string erstattet(const std::string& s) {
  return json::parse(json(s).dump(-1, ' ', false, json::error_handler_t::replace)).get<std::string>();
}

}  // namespace

json RentModell::til_json() const {
  auto v = [](const std::optional<std::string>& s) { return s ? json(*s) : json(nullptr); };
  return json{{"path", v(path)}, {"label", v(label)}, {"grunn", v(grunn)}};
}

std::pair<int, std::uintmax_t> modellscore(const fs::path& sti) {
  auto navn = gyldig(sti.filename().string()).value_or("");
  for (auto& c : navn)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  auto har = [&](const char* b) { return navn.find(b) != std::string::npos; };
  // Substring matches, highest class first: a name holding both "27b" and "32b" gets 3.
  int klasse = har("32b") || har("32-b") ? 3 : har("24b") || har("27b") || har("30b") ? 2 : 1;
  return {klasse, lengde(sti).value_or(0)};
}

RentModell finn_rent_modell(const fs::path& mappe, std::uint64_t minne) {
  // Clamped at 0, as the unsigned subtraction would wrap below 5; 32 gives 27.
  std::uint64_t budsjett = minne < 5 ? 0 : minne - 5;
  std::error_code ec;
  fs::directory_iterator it(mappe, ec), slutt;
  if (ec) return {};
  std::vector<fs::path> kandidater;
  for (; it != slutt; it.increment(ec)) {
    if (ec) break;
    const auto& p = it->path();
    if (!motor::er_gguf(p)) continue;
    auto n = lengde(p);
    if (n && *n > 2000000000ull) kandidater.push_back(p);
  }
  if (kandidater.empty()) return {};
  std::vector<fs::path> passer;
  // The shift drops the fraction: 27.9 GiB counts as 27 and fits a budget of 27.
  for (const auto& p : kandidater)
    if ((lengde(p).value_or(0) >> 30) <= budsjett) passer.push_back(p);
  if (!passer.empty()) {
    std::stable_sort(passer.begin(), passer.end(), [](const fs::path& a, const fs::path& b) {
      // Pairs compare class before size, so a 10 GiB "32b" beats a 25 GiB "7b".
      return modellscore(a) > modellscore(b);
    });
    RentModell r;
    r.path = erstattet(passer.front().string());
    r.label = gyldig(passer.front().stem().string());
    return r;
  }
  const fs::path* storst = nullptr;
  std::uintmax_t storst_gb = 0;
  for (const auto& p : kandidater) {
    auto gb = lengde(p).value_or(0) >> 30;
    if (!storst || gb >= storst_gb) storst = &p, storst_gb = gb;
  }
  RentModell r;
  r.grunn = tekst::for_stor(lengde(*storst).value_or(0) >> 30, minne);
  return r;
}

RentModell finn_rent_modell() { return finn_rent_modell(ekstern_modellmappe(), motor::fysisk_minne_gb()); }

}  // namespace nivra::models
