// Files the back end writes: always to a temporary name unique to this process,
// synced, and moved over the target in one step, so a crash or a second writer leaves
// the old file or the new one, never half of one.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/result.h"

namespace nivra {

namespace fs = std::filesystem;

// The operating system's error in the form the web side sorts on: "{reason} (os error {n})".
std::string os_feiltekst(int errnum);
std::string os_feiltekst(const std::error_code& ec);

// Writes `innhold` to `mal` through a temporary file in the same folder.
// `modus` is the file's permission (0600 for Nivra's own files, whatever the umask).
Status skriv_atomisk(const fs::path& mal, std::string_view innhold, unsigned modus = 0600);

// Creates `mal` only if nothing is there; never replaces a file (key files, marks).
Status skriv_ny(const fs::path& mal, std::string_view innhold, unsigned modus = 0600);

// Writes all of `innhold` to an open file, going on after interrupted writes.
Status skriv_alt(int fd, std::string_view innhold);

// Syncs a folder, so a rename or a new name in it survives a crash.
void synk_mappe(const fs::path& mappe);

// Reads a whole regular file of at most `grense` bytes.
Result<std::string> les_fil(const fs::path& sti, std::uintmax_t grense = std::uintmax_t(1) << 31);
// The same into `ut`, whose memory is reused: a loop over many large files then touches
// fresh pages once, not once per file.
Status les_fil_inn(const fs::path& sti, std::string& ut, std::uintmax_t grense = std::uintmax_t(1) << 31);

// Creates a folder and its missing parents private to the user (0700), and sets 0700
// on the last one even when it already existed.
Status lag_privat_mappe(const fs::path& mappe);

// A new private folder with an unpredictable name under `forelder` (mkdtemp).
Result<fs::path> lag_midlertidig_mappe(const fs::path& forelder, std::string_view prefiks);

// Where Nivra keeps its private data: $XDG_DATA_HOME/no.nivra.app (created on demand, 0700).
fs::path datamappe();
// Where short-lived private folders go: $XDG_RUNTIME_DIR, or the system temporary folder.
fs::path kjoremappe();

}  // namespace nivra
