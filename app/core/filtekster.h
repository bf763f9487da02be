// The file-error texts every subsystem that reads and writes files answers with; "{}" is the
// path, then the system's reason. The page shows them unchanged.
#pragma once

#include <string_view>

namespace nivra::filtekst {

inline constexpr std::string_view kunne_ikke_lese = "Kunne ikke lese {}: {}";
inline constexpr std::string_view kunne_ikke_skrive = "Kunne ikke skrive {}: {}";
inline constexpr std::string_view kunne_ikke_lage = "Kunne ikke lage {}: {}";
inline constexpr std::string_view ikke_ledig_navn = "Fant ikke et ledig navn for {}.";

}  // namespace nivra::filtekst
