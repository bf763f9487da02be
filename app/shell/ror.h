// The folder of the interface's sealed stores and the local key they are sealed with.
// The key is made once per user and data folder, kept wrapped by the key store's
// protection, and handed to the page as Base64; the back end keeps no copy of it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/kommando.h"
#include "core/result.h"

namespace nivra::shell::ror {

namespace fs = std::filesystem;

inline constexpr const char* MAPPE = "ror";
inline constexpr const char* NOKKELFIL = ".nokkel.beskyttet";
inline constexpr const char* GAMMEL_NOKKELFIL = ".nokkel";
inline constexpr const char* SKADET = "Hvelvnøkkelen er skadet.";

// "ror" in the data folder, created private when missing.
Result<fs::path> mappe();
// The names of the folder's ".json" files without the ending, in byte order.
Result<std::vector<std::string>> liste();
// The local key as standard Base64 (44 characters).
Result<std::string> nokkel();

// ror_mappe, list_ror and ror_nokkel.
void registrer_kommandoer(Kommandotabell& t);

}  // namespace nivra::shell::ror
