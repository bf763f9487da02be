// The file dialogs the user chooses documents and folders in. Each call blocks in the
// dialog's own loop until the user answers, so it must come from the main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialoger.h"

namespace nivra::plattform {

// The folder the user last chose from or in (any of the file dialogs of this run); the
// dialogs open there while it exists. Empty before the first choice.
std::string sist_brukte_mappe();
void husk_brukt_mappe(const std::string& mappe);
// Told every new folder the dialogs remember, so that it can be kept for the next run.
void ved_husket_mappe(std::function<void(const std::string&)> f);

// For the test program: the next dialog that comes up is answered with `svar` (a GTK
// response; GTK_RESPONSE_DELETE_EVENT closes it as the title bar's cross would).
void svar_neste_dialog(int svar);

// Whether the caller is the thread that runs the desktop's main loop.
bool pa_hovedtraden();

// A folder picker; nullopt when the user cancels.
std::optional<std::string> velg_mappe(const std::string& tittel);

// One dialog in which the user picks several documents, or a folder with the extra
// button; paths in the order the dialog gives them, empty when cancelled.
std::vector<std::string> velg_mappe_eller_dokumenter(const std::string& tittel, const std::string& knapp);

// The open dialog the pages ask for: one folder, or one or several files under the given
// filters; empty when the user cancels.
struct Apningsdialog {
  std::string tittel;
  bool mappe = false;
  bool flere = false;
  std::vector<Filfilter> filtre;
};
std::vector<std::string> velg_for_apning(const Apningsdialog& d);

// A two-button question box; true when the user chose the first button (`ja`).
struct Sporsmalsboks {
  std::string tittel;
  std::string melding;
  std::string ja;
  std::string nei;
  bool advarsel = false;
};
bool spor_i_boks(const Sporsmalsboks& s);

}  // namespace nivra::plattform
