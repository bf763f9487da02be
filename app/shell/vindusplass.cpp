/*
 * Keeps the window's last usable place in memory and carries it between runs as a small JSON file.
 * gjenopprett has to come first: it sets PA, without which folg and lagre return at once, and it
 * does so before looking for the file, so a run with no saved place is tracked too. folg then
 * refreshes SIST from the window, and lagre writes what SIST holds.
 */
#include "shell/vindusplass.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>
#include <set>

#include <nlohmann/json.hpp>

#include "core/filer.h"

namespace nivra::shell::vindusplass {

namespace {

std::mutex SIST_LAS;
std::optional<Plass> SIST;
std::atomic<bool> PA{false};

template <class T>
bool heltall(const nlohmann::json& v, T& ut) {
  if (!v.is_number_integer()) return false;
  // The parser stores numbers without a minus sign as unsigned and the others as signed, so each
  // is compared in its own 64-bit type. For a 32-bit unsigned field 4294967296 is above the
  // maximum, and -3 takes the signed path and is below 0.
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
    ut = static_cast<T>(u);
    return true;
  }
  auto i = v.get<std::int64_t>();
  if (i < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
      i > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
    return false;
  ut = static_cast<T>(i);
  return true;
}

class Hovedvindu : public Vindusflate {
 public:
  std::optional<plattform::Vindusramme> ramme() override { return plattform::vindusramme("main"); }
  bool maksimert() override { return plattform::maksimert("main"); }
  bool minimert() override { return plattform::minimert("main"); }
  std::vector<plattform::Skjermramme> skjermer() override { return plattform::skjermer(); }
  void sett(const plattform::Vindusramme& r, bool maks) override { plattform::sett_ramme("main", r, maks); }
};

}  // namespace

// A nlohmann::json object would sort its keys and put b first; joining the text by hand keeps the
// fixed order.
std::string kod(const Plass& p) {
  return "{\"x\":" + std::to_string(p.x) + ",\"y\":" + std::to_string(p.y) + ",\"b\":" + std::to_string(p.b) +
         ",\"h\":" + std::to_string(p.h) + ",\"maks\":" + (p.maks ? "true" : "false") + "}";
}

std::optional<Plass> tolk(std::string_view tekst) {
  // A key given twice is refused, which a parsed object can no longer tell; the parser's
  // callback sees every key as it is read.
  bool dobbel = false;
  std::set<std::string> sett;
  auto tilbake = [&](int d, nlohmann::json::parse_event_t e, nlohmann::json& v) {
    // Depth 1 is the outermost object, so keys inside nested values may repeat these names.
    if (e == nlohmann::json::parse_event_t::key && d == 1 && !sett.insert(v.get<std::string>()).second) dobbel = true;
    return true;
  };
  // The last argument turns exceptions off: malformed or empty text gives a discarded value, which
  // is refused below.
  nlohmann::json j = nlohmann::json::parse(tekst.begin(), tekst.end(), tilbake, false);
  if (dobbel || j.is_discarded() || !j.is_object()) return std::nullopt;
  Plass p;
  for (const char* k : {"x", "y", "b", "h"})
    if (!j.contains(k)) return std::nullopt;
  if (!heltall(j["x"], p.x) || !heltall(j["y"], p.y) || !heltall(j["b"], p.b) || !heltall(j["h"], p.h))
    return std::nullopt;
  if (j.contains("maks")) {
    if (!j["maks"].is_boolean()) return std::nullopt;
    p.maks = j["maks"].get<bool>();
  }
  return p;
}

bool passer(const Plass& p, const std::vector<plattform::Skjermramme>& skjermer) {
  if (p.h < 80) return false;
  for (const auto& m : skjermer) {
    // In 64 bits, so frames near the edges of the 32-bit range cannot wrap.
    std::int64_t mx = m.x, my = m.y, mw = m.bredde, mh = m.hoyde, x = p.x, y = p.y, b = p.b;
    // On a monitor from 0 to 1920, x = 1800 and b = 1200 give min(1920, 3000) - 1800 = 120, which
    // is just enough; x = 1801 gives 119. The overlap must be reached on one monitor, as shares of
    // several are not added up.
    if (my <= y && y < my + mh - 40 && std::min(mx + mw, x + b) - std::max(mx, x) >= 120) return true;
  }
  return false;
}

std::optional<std::filesystem::path> sti() {
  auto d = datamappe();
  if (d.empty()) return std::nullopt;
  return d / "vindu.json";
}

Vindusflate& hovedvinduet() {
  static Hovedvindu v;
  return v;
}

bool gjenopprett(Vindusflate& v) {
  PA.store(true);
  auto s = sti();
  if (!s) return false;
  auto tekst = les_fil(*s, 1 << 16);
  if (!tekst.ok()) return false;
  auto p = tolk(*tekst);
  if (!p || !passer(*p, v.skjermer())) return false;
  v.sett({p->x, p->y, static_cast<int>(p->b), static_cast<int>(p->h)}, p->maks);
  std::lock_guard l(SIST_LAS);
  // Kept at once, so that lagre has a place to write even if folg never runs.
  SIST = *p;
  return true;
}

void folg(Vindusflate& v) {
  if (!PA.load()) return;
  bool maks = v.maksimert();
  if (maks) {
    // The bounds before maximising are the ones worth keeping.
    std::lock_guard l(SIST_LAS);
    // With no earlier place there are no bounds to keep, so SIST stays empty and lagre writes
    // nothing.
    if (SIST) SIST->maks = true;
    return;
  }
  if (v.minimert()) return;
  auto r = v.ramme();
  // A negative size would wrap to a huge number in the unsigned fields.
  if (!r || r->bredde < 0 || r->hoyde < 0) return;
  std::lock_guard l(SIST_LAS);
  SIST = Plass{r->x, r->y, static_cast<std::uint32_t>(r->bredde), static_cast<std::uint32_t>(r->hoyde), false};
}

void lagre() {
  if (!PA.load()) return;
  std::optional<Plass> p;
  {
    std::lock_guard l(SIST_LAS);
    // The copy lets the lock go before the slower work on the disk.
    p = SIST;
  }
  if (!p) return;
  auto s = sti();
  if (!s) return;
  // Nivra's own folder and file stay private; the write replaces the file in one step, so
  // an end of the process halfway leaves the last place rather than half a file.
  (void)lag_privat_mappe(s->parent_path());
  (void)skriv_atomisk(*s, kod(*p));
}

void nullstill_for_test() {
  PA.store(false);
  std::lock_guard l(SIST_LAS);
  SIST.reset();
}

}  // namespace nivra::shell::vindusplass
