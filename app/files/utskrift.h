// The print window: one more window, labelled "utskrift", that is never shown and never takes
// input. Its page (the print page) lays a document out and asks `utskrift_pdf` for one PDF per
// page rectangle; the print client in the main window talks to it through three events.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/kommando.h"

namespace nivra::files::utskrift {

inline constexpr const char* VINDU = "utskrift";
inline constexpr const char* FORSKRIPT = "window.__NIVRA_UTSKRIFT__ = true;";

// The events the print window and its client exchange; no other name may be sent.
bool tillatt_hendelse(const std::string& navn);

// The script that leaves only the rectangle [x, y, width, height] (CSS pixels, document
// coordinates) on the printed sheet.
std::string utklipp(const std::array<double, 4>& r);

void registrer_kommandoer(Kommandotabell& t);

}  // namespace nivra::files::utskrift
