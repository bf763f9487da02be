// The sentence model's texts, as the page shows them.
#pragma once

namespace nivra::sentence::tekst {

// Holds the fixed error texts of the sentence model; those ending in a space open a longer
// message, as in "setningsmodellen svarte med formen [1,4,16]", which the tests expect.
inline constexpr const char* IKKE_MED = "Setningsmodellen er ikke med i denne utgaven.";
inline constexpr const char* ORDBOKEN = "ordboken: ";
inline constexpr const char* INGEN_ORDLISTE = "ordboken har ingen ordliste";
inline constexpr const char* ORDBOKEN_MANGLER = "ordboken mangler ";
inline constexpr const char* MODELLEN = "setningsmodellen: ";
inline constexpr const char* FORMEN = "setningsmodellen svarte med formen ";
inline constexpr const char* STOPPET = "setningsmodellen stoppet";

}  // namespace nivra::sentence::tekst
