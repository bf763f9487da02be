// The main window's place: kept in memory while the window lives, written to "vindu.json"
// in the data folder when the window goes or the application ends, and put back at the
// next start with a shown window when it still lies sensibly on a connected monitor.
// Tracking and saving are switched on by the restore attempt, so a run whose window stays
// hidden (a command-line run) never touches the saved place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/nettvindu.h"

namespace nivra::shell::vindusplass {

struct Plass {
  std::int32_t x = 0, y = 0;   // outer frame's corner, physical pixels
  std::uint32_t b = 0, h = 0;  // content size, physical pixels
  bool maks = false;
  bool operator==(const Plass&) const = default;
};

// Compact JSON, keys in the order x, y, b, h, maks.
std::string kod(const Plass& p);
// Keys in any order; x, y, b, h required, maks optional, others ignored; a key given
// twice, a wrong type or a number out of range makes the file unusable.
std::optional<Plass> tolk(std::string_view tekst);
// Whether a saved place may be used on these monitors (full frames).
bool passer(const Plass& p, const std::vector<plattform::Skjermramme>& skjermer);

// The data folder joined with "vindu.json".
std::optional<std::filesystem::path> sti();

// The window as the module sees it; the shell's own window unless a test puts a fake.
struct Vindusflate {
  virtual ~Vindusflate() = default;
  virtual std::optional<plattform::Vindusramme> ramme() = 0;
  virtual bool maksimert() = 0;
  virtual bool minimert() = 0;
  virtual std::vector<plattform::Skjermramme> skjermer() = 0;
  virtual void sett(const plattform::Vindusramme& r, bool maks) = 0;
};
// The main window "main" of the shell.
Vindusflate& hovedvinduet();

bool gjenopprett(Vindusflate& v = hovedvinduet());
void folg(Vindusflate& v = hovedvinduet());
void lagre();

void nullstill_for_test();

}  // namespace nivra::shell::vindusplass
