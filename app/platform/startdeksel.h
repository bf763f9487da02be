// The cover a shown window wears from its first frame until its page has loaded: the
// page's own dark blue with the brand and a quiet progress sign, so the start never shows
// an empty grey window while the web engine comes up.
#pragma once

#include <string>

namespace nivra::plattform {

// Puts the cover over the window's page; it goes by itself when the page has loaded
// (or failed to). Nothing happens for a window that does not exist.
void vis_startdeksel(const std::string& vindu);

// Whether the window's cover is still up (for the test program).
bool har_startdeksel(const std::string& vindu);

}  // namespace nivra::plattform
