// The texts of the PDF page service and the print window, as the page shows them.
#pragma once

#include <string>
#include <string_view>

namespace nivra::files::visningstekst {

inline constexpr std::string_view passord = "PDF-en er passordbeskyttet.";
// The drawing library's own description follows.
inline constexpr std::string_view bibliotek = "Poppler: ";
inline constexpr std::string_view ugyldig_skala = "Ugyldig skala ";
inline constexpr std::string_view ingen_side = "PDF-en har ingen side ";
// A page or a document that Poppler did not finish within its time limit: its drawing was
// stopped, and the same page asked for again is refused at once.
inline std::string side_for_lenge(long long sekunder) {
  return "Siden ble ikke tegnet på " + std::to_string(sekunder) + " sekunder, og tegningen er stoppet.";
}
inline std::string pdf_for_lenge(long long sekunder) {
  return "PDF-en ble ikke åpnet på " + std::to_string(sekunder) + " sekunder, og lesingen er stoppet.";
}
inline constexpr std::string_view tegningen_stoppet =
    "Tegningen av PDF-en stoppet uten svar: filen er skadet eller krever mer minne enn Nivra gir den.";
inline constexpr std::string_view bare_utskriftsvinduet = "Bare utskriftsvinduet lager PDF.";
inline constexpr std::string_view ett_minutt = "WebKit laget ikke PDF-en på et minutt.";
inline constexpr std::string_view ingen_pdf = "WebKit ga ingen PDF.";
inline constexpr std::string_view ukjent_hendelse = "Ukjent hendelse for utskriftsvinduet: ";
inline constexpr std::string_view ingen_arbeidsmappe = "Kunne ikke lage utskriftsvinduets arbeidsmappe: ";

}  // namespace nivra::files::visningstekst
