// The window-event and end-of-run handlers: they keep the main window's place, turn every
// attempt to close the main window into the quit handshake unless quitting is allowed,
// and clean up when the main window or the application ends. Only the main window counts:
// the hidden print window's end must not release the main window's project locks, nor its
// moves overwrite the main window's place.
#pragma once

#include <optional>
#include <string>

#include "core/kommando.h"
#include "platform/nettvindu.h"

namespace nivra::shell::hendelser {

// Answers true when a close must be stopped.
bool vindushendelse(const std::string& vindu, plattform::Vindushendelse h);

// Files dragged from outside over a window. Only the main window's page follows them: it
// gets the event "slipp" with {"type": "inn" | "ut" | "slipp", "stier": the local paths}.
void slipp(const std::string& vindu, const plattform::Slipp& s, Skall* skall);

// The application's event loop is ending.
void slutt();

// The desktop session is ending: like a close of the main window, it waits for the page
// unless quitting is allowed; answers the reason the session is held, or nothing.
std::optional<std::string> sesjon_slutter();

}  // namespace nivra::shell::hendelser
