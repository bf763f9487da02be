// The texts of the PDF page service and the print window, as the page shows them.
#pragma once

#include <string_view>

namespace nivra::files::visningstekst {

inline constexpr std::string_view passord = "PDF-en er passordbeskyttet.";
// The drawing library's own description follows.
inline constexpr std::string_view bibliotek = "Poppler: ";
inline constexpr std::string_view ugyldig_skala = "Ugyldig skala ";
inline constexpr std::string_view ingen_side = "PDF-en har ingen side ";
inline constexpr std::string_view bare_utskriftsvinduet = "Bare utskriftsvinduet lager PDF.";
inline constexpr std::string_view ett_minutt = "WebKit laget ikke PDF-en på et minutt.";
inline constexpr std::string_view ingen_pdf = "WebKit ga ingen PDF.";
inline constexpr std::string_view ukjent_hendelse = "Ukjent hendelse for utskriftsvinduet: ";
inline constexpr std::string_view ingen_arbeidsmappe = "Kunne ikke lage utskriftsvinduets arbeidsmappe: ";

}  // namespace nivra::files::visningstekst
