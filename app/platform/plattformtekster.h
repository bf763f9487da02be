// Texts that name a service of the desktop. The product was first written for another
// desktop; where its words name a thing that is false here, this module holds the words
// that are true on this one, so they are changed in one place.
#pragma once

#include <string>
#include <string_view>

namespace nivra::plattform::tekst {

// The stored key cannot be opened with the keyring of the logged-in user.
inline constexpr const char* NOKKELRING_LASER_IKKE_OPP =
    "Pseudonymnøkkelen kan ikke låses opp av nøkkelringen til denne brukeren. Gjenopprett den med ordene eller "
    "nøkkelfilen.";
// The user refused, or dismissed, the keyring's question.
inline constexpr const char* NOKKELRING_NEKTET =
    "Nivra fikk ikke lov til å bruke nøkkelringen. Pseudonymnøkkelen er ikke tilgjengelig.";
// No Secret Service answers in this session (no keyring daemon, no session bus).
inline constexpr const char* NOKKELRING_MANGLER =
    "Fant ingen nøkkelring (Secret Service) i denne økten. Pseudonymnøkkelen er ikke tilgjengelig.";
// A key-store file bound to the machine, opened by a build without the helper for that.
inline constexpr const char* MASKINBINDING_HJELPER_MANGLER = "TPM-hjelperen mangler i appen.";
// The path of the machine-bound key was never set (no data folder at start-up).
inline constexpr const char* MASKINBINDING_IKKE_SATT_OPP = "TPM-en er ikke satt opp.";
// The vault program failed; its own error line goes inside the parentheses.
std::string maskinbinding_feilet(std::string_view grunn);

// Second line of «--finder» in the usage text: where the copies are shown.
inline constexpr std::string_view HJELP_FINDER_VIS =
    "                        i filbehandleren (det «Rens med Nivra» i filbehandleren bruker).\n";

// "Nøkkelringen klarte ikke å {lese|lagre} pseudonymnøkkelen (feil {kode})."
std::string nokkelring_feilet(std::string_view verb, long kode);

}  // namespace nivra::plattform::tekst
