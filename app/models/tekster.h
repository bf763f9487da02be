// The texts the model services show or answer.
#pragma once

#include <cstdint>
#include <string>

namespace nivra::models::tekst {

// Language-model server states.
inline constexpr const char* APNER = "Åpner den lokale modellen…";
inline constexpr const char* KLAR = "Modellen er klar.";
inline constexpr const char* OPPE = "Lokal modell er oppe.";
inline constexpr const char* I_RO = "I ro. Ingenting kjører.";
inline constexpr const char* STANDARDMODELL = "llama3.2:1b";

// Failed starts.
inline constexpr const char* MOTOR_MANGLER = "Motoren mangler i installasjonen. Bygg på nytt med vendoret motor.";
inline constexpr const char* MOTOR_IKKE_I_PAKKEN = "Fant ikke motoren i pakken. Ingenting lastes ned.";
inline constexpr const char* MODELL_MANGLER = "Fant ikke motoren eller modellfilen i pakken. Ingenting lastes ned.";
inline constexpr const char* SVARTE_IKKE = "Motoren startet, men svarte ikke.";
inline constexpr const char* INGEN_NOKKEL = "Fant ingen tilfeldige tall til motorens nøkkel; motoren startes ikke.";
// The error text follows the colon unchanged, with no full stop added.
inline std::string klarte_ikke_starte(const std::string& e) { return "Klarte ikke å starte motoren: " + e; }
inline std::string stoppet_under_oppstart(const std::string& s) { return "Motoren stoppet under oppstart (" + s + ")."; }
inline std::string utrygg_mappe(const std::string& m) {
  return "Mappen til motorens kobling er ikke privat for denne brukeren: " + m;
}

// Chat requests.
inline constexpr const char* UTEN_HODE = "Motoren svarte uten hode.";
inline constexpr const char* UTEN_STATUSLINJE = "Motoren svarte uten statuslinje.";
inline constexpr const char* UKJENT_FORMAT = "Motoren svarte i et format vi ikke kjente igjen.";
// A fragment, not a sentence: put into vorle_svarte_ikke() it gives "VORLE svarte ikke:
// tidsgrensen gikk ut".
inline constexpr const char* TIDSGRENSE = "tidsgrensen gikk ut";
inline std::string svarer_ikke(const std::string& e) { return "Motoren svarer ikke: " + e; }
inline std::string ikke_sendt(const std::string& e) { return "Fikk ikke sendt til motoren: " + e; }
inline std::string svarte_ikke_ferdig(const std::string& e) { return "Motoren svarte ikke ferdig: " + e; }
// motorfeil(503, "Loading model") gives "Motor-feil (503): Loading model".
inline std::string motorfeil(std::uint16_t status, const std::string& m) {
  return "Motor-feil (" + std::to_string(status) + "): " + m;
}

// The larger-model finder.
inline std::string for_stor(std::uint64_t gb, std::uint64_t minne) {
  return std::to_string(gb) + " GB-modellen er for stor for " + std::to_string(minne) +
         " GB minne. Rent bruker den pakkede.";
}

// The entity-recognition child.
inline constexpr const char* VORLE_ETIKETT = "vorle-pii-ner-no-v1.0.0";
// Chosen when either the weights file or the tokenizer file is absent.
inline constexpr const char* VEKTER_MANGLER = "VORLE-vektene ligger ikke på den eksterne disken.";
inline constexpr const char* LOPER_MANGLER = "Vektene er på plass, men løperen (vorle-kjor) mangler.";
// status() appends the publisher and the licence to this.
inline constexpr const char* VORLE_KLAR = "VORLE norsk PII-NER er klar.";
// start() looks for the interpreter and script again after status() has found them, so this text
// and the next appear if a file goes away in between.
inline constexpr const char* FANT_IKKE_PYTHON = "Fant ikke vorle-kjor-python.";
inline constexpr const char* FANT_IKKE_SKRIPT = "Fant ikke vorle-kjor.py.";
// For a failed socketpair(); the next text is for a failed pipe2(). Both come before there is a
// child.
inline constexpr const char* VORLE_STDIN = "VORLE stdin mangler.";
inline constexpr const char* VORLE_STDOUT = "VORLE stdout mangler.";
// The answer from finn() when no child is stored. Texts too short to be examined return an empty
// list before this check.
inline constexpr const char* VORLE_KJORER_IKKE = "VORLE kjører ikke.";
// Also a fragment for vorle_svarte_ikke(), used when the buffer passes its limit without a line
// feed.
inline constexpr const char* SVARET_FOR_LANGT = "svaret er for langt";
inline std::string vorle_klarte_ikke(const std::string& e) { return "Klarte ikke å starte VORLE: " + e; }
inline std::string vorle_svarte_ikke(const std::string& e) { return "VORLE svarte ikke: " + e; }
// Ends in the child's first line, trimmed; nothing follows the colon if the child closed its
// output without writing.
inline std::string vorle_ikke_pent(const std::string& l) { return "VORLE startet ikke pent: " + l; }
// Covers both a text that cannot be written as JSON and a failed write to the child.
inline std::string vorle_tok_ikke_imot(const std::string& e) { return "VORLE tok ikke imot: " + e; }
inline std::string vorle_svar(const std::string& e) { return "VORLE-svar: " + e; }

}  // namespace nivra::models::tekst
