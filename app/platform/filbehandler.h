// Where the desktop looks for the entries Nivra puts into it: the file manager's scripts
// (Nautilus: right-click › Skript) and the launchers of the application menu; the path of
// this installation's own program; and opening the application's window from a run.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace nivra::plattform {

// $XDG_DATA_HOME/nautilus/scripts (default ~/.local/share/nautilus/scripts).
std::filesystem::path filbehandlerskript();
// $XDG_DATA_HOME/applications: desktop entries of the user's own launchers.
std::filesystem::path startermappe();

// The absolute path of the running program, or none when the system does not know it
// (or the file has been removed since it started).
std::optional<std::string> eget_program();

// Starts this program's window, without waiting for it; a failure is ignored.
void apne_nivra();

}  // namespace nivra::plattform
