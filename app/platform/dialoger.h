// The save dialog pages may ask for, and the paths it returned. A command that writes to a
// path the page hands it accepts only a path the user chose in a save dialog of this
// process, so a page can never make Nivra write anywhere else.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/result.h"

namespace nivra::plattform {

struct Filfilter {
  std::string navn;
  std::vector<std::string> endelser;  // without the dot: "txt", "docx"
};

struct Lagringsdialog {
  std::string tittel;
  std::string forslag;  // a file name, or a whole path whose folder the dialog opens in
  std::vector<Filfilter> filtre;
  std::string vindu = "main";
};

// Shows the save dialog (main thread; it waits for the user). The chosen path is
// remembered for this process; none when the user cancels.
std::optional<std::string> velg_lagringssted(const Lagringsdialog& d);

// Remembers a path as chosen by the user (the dialog calls this).
void husk_lagringssted(const std::string& sti);

// Accepts a path a save dialog of this process returned; refuses every other with a text.
Status sjekk_lagringssted(const std::string& sti);

}  // namespace nivra::plattform
