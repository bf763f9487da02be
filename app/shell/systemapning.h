// Items handed to Nivra from outside: documents and folders opened from the file manager
// or forwarded by a second start, own-markings files, and key packages in files or links.
// They wait in the shell's stores for the page, which is also told by an event.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/kommando.h"
#include "platform/nettvindu.h"

namespace nivra::shell::systemapning {

// A file of an unknown type is read for a key package only up to this size: a package is
// a short text, and an opened video must not be pulled into memory to find that out.
inline constexpr std::uintmax_t PAKKEGRENSE = 65536;

// Whether a path names one of the document types Nivra reads (by extension, ASCII case
// ignored); folders are told apart by the caller.
bool er_dokumenttype(std::string_view sti);
bool er_egne_merkinger(std::string_view sti);

struct Mottak {
  std::function<void(const std::string& navn, const json& data)> send;  // to the page
  std::function<bool(const std::string& sti)> er_mappe;
  // Finds a key package in a text and keeps it as the package waiting from a link; answers
  // the organisation's name. Absent until key packages are part of this program.
  std::function<std::optional<std::string>(std::string_view tekst)> nokkelpakke;
};
Mottak systemets_mottak(Skall* skall);

// Handles one batch in the order received.
void ta_imot(const std::vector<plattform::Apnet>& batch, const Mottak& m);

}  // namespace nivra::shell::systemapning
