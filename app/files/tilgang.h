// The small commands through which the page reaches files: reading a file's bytes,
// saving a text file the user chose, showing a file or an export folder, the pickers,
// and the paths opened from the file manager before the page was ready for them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"

namespace nivra::files {

// A file read for the page travels as Base64 inside one message; beyond this the web
// view would run out of memory long before the reader could use it.
inline constexpr std::uintmax_t LESEGRENSE = std::uintmax_t(512) << 20;

// The desktop services the commands use; tests put fakes in their place.
struct Skrivebord {
  std::function<bool()> pa_hovedtraden;
  std::function<std::optional<std::string>(const std::string& tittel)> velg_mappe;
  std::function<std::vector<std::string>(const std::string& tittel, const std::string& knapp)> velg_mappe_eller_dokumenter;
  std::function<Status(const std::string& sti)> vis_i_filbehandler;
  std::function<Status(const std::string& sti)> apne_mappe;
};
Skrivebord systemets_skrivebord();

Result<std::string> read_file_b64(const std::string& path, std::uintmax_t grense = LESEGRENSE);
Status lagre_tekstfil(const std::string& sti, const std::string& b64);
Status vis_i_finder(const Skrivebord& s, const std::string& sti);
Status open_export_dir(const Skrivebord& s, const std::string& path);
Result<std::vector<std::string>> velg_mappe_eller_dokumenter(const Skrivebord& s, const std::string& tittel,
                                                             const std::optional<std::string>& knapp);

// Paths opened from the file manager or the dock, kept until the page asks for them.
// The shell adds them when they arrive and then tells the page ("apne-stier", "egne-fil").
void legg_til_apne_ventende(const std::vector<std::string>& stier);
void sett_egne_ventende(const std::string& sti);
std::vector<std::string> apne_ventende();
std::optional<std::string> egne_ventende();

}  // namespace nivra::files
