// The system's save dialog, for files the user places where they like.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/result.h"

namespace nivra::plattform {

struct Lagrevalg {
  std::string tittel;
  std::string forslag;     // suggested file name
  std::string filternavn;  // the one filter, e.g. "CSV (regneark)"
  std::string endelse;     // its extension without the dot, e.g. "csv"
};

// Blocks until the user has chosen. nullopt when they cancelled; a failure is a text.
// May be called from any thread: the dialog itself runs on the main loop.
Result<std::optional<std::filesystem::path>> velg_lagringssted(const Lagrevalg& valg);

}  // namespace nivra::plattform
