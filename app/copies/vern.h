// The export-folder guard: the only way the web pages can put bytes on disk.
// It makes the export folder beside a source, remembers which folders the page may
// write into during this process, and writes every file through one guard that
// creates files new and replaces only what this folder's copy mark shows Nivra wrote.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace nivra::copies::vern {

namespace fs = std::filesystem;

// True only when `sti` is absolute, has no "." or ".." part and lies strictly below
// `mappe`, part by part.
bool innenfor(const fs::path& sti, const fs::path& mappe);

Result<fs::path> lag_eksportmappe(const std::string& root, const std::optional<std::string>& suffix,
                                  const std::optional<std::string>& navn);
// An export folder written under a name that says it is not done, "{name}-{suffix}
// (ikke ferdig)", beside the first free final name; its mark says `uferdig` from the start.
// `ferdig_navn` is the name `fullfor_eksportmappe` will give it when that name is still
// free then; `uferdige` are folders of the same name that earlier runs left unfinished.
struct UferdigMappe {
  fs::path sti;
  std::string ferdig_navn;
  std::vector<std::string> uferdige;
};
Result<UferdigMappe> lag_uferdig_eksportmappe(const std::string& root, const std::optional<std::string>& suffix,
                                             const std::optional<std::string>& navn);
// Gives an unfinished folder its final name (the planned one, or the next free one) and
// writes its mark without `uferdig`; answers the final path.
Result<fs::path> fullfor_eksportmappe(const std::string& sti);
// Removes an unfinished folder of this process with everything in it.
Status forkast_eksportmappe(const std::string& sti);
// Whether the folder's mark says it was never finished (false when there is no mark).
bool er_uferdig(const fs::path& mappe);

Result<fs::path> gjenbruk_eksportmappe(const std::string& sti, const std::string& kilde, const std::string& prosjekt);
Status merk_kopimappe(const std::string& sti, const std::string& prosjekt);
// The guard every write of the page goes through.
Status skriv(const std::string& sti, std::string_view data);
// The refusal a write to `sti` would meet now, without writing anything: what a write link
// checks when it is made (its write checks again).
Status kan_skrive(const std::string& sti);

// Moves a copy Nivra wrote in one of its folders beside the document it came from,
// as "{stem} (Nivra){ext}" or "{stem} (tilbakeført){ext}".
Result<fs::path> legg_ved_siden(const std::string& kopi, const std::string& original,
                                const std::optional<std::string>& merke, const std::optional<std::string>& stamme);
// Private (0700) folders with unpredictable names for work the page does in passing.
Result<fs::path> lag_arbeidsmappe();
Status slipp_arbeidsmappe(const std::string& sti);

// The output folder of the running command-line job, when it names one: the job the
// command line stored for this process, unless a test puts its own source in.
using Utmappekilde = std::function<std::optional<fs::path>()>;
void sett_utmappekilde(Utmappekilde kilde);
std::optional<fs::path> jobbens_utmappe();

// The data folder whose "ror" store folder the guard admits (the per-user one unless set).
void sett_datamappe(std::optional<fs::path> mappe);

// Forgets every registered folder and mark; for tests only.
void glem_alt_for_test();

}  // namespace nivra::copies::vern
