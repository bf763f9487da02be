// The settings file innstillinger.json in the data folder: one JSON object of at most
// 64 KiB, stored and returned exactly as the page sent it.
#pragma once

#include <filesystem>
#include <string>

#include "core/kommando.h"
#include "core/result.h"

namespace nivra::shell::innstillinger {

inline constexpr std::size_t GRENSE = 65536;

// The settings file's path; creates the data folder (private) when it is missing.
Result<std::filesystem::path> sti();

// The stored object's text, or "{}" when there is none that can be used.
Result<std::string> les();

// Replaces the stored settings with `tekst` (checked first, then written atomically).
Status skriv(const std::string& tekst);

// The folder the file dialogs last used is kept in the settings under this key, so the next
// run opens its dialogs there too (a path in the user's own settings, never a document's text).
inline constexpr const char* SIST_MAPPE = "sist-mappe";

// Seeds the dialogs with the stored folder and writes every new one back. A folder chosen in
// this run also survives the page's next write of its own (older) map.
void koble_mappeminne();

void registrer_kommandoer(Kommandotabell& t);

}  // namespace nivra::shell::innstillinger
