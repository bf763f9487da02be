// The few texts the user sees that name a desktop thing, in the words of this platform.
// Everything else Nivra says is the same everywhere and lives with its subsystem.
#pragma once

#include <string_view>

namespace nivra::platform::tekster {

// Second line of «--finder» in the usage text: where the copies are shown.
inline constexpr std::string_view hjelp_finder_vis =
    "                        i filbehandleren (det «Rens med Nivra» i filbehandleren bruker).\n";

}  // namespace nivra::platform::tekster
