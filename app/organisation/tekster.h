// What the policy reader and the key-package code say to the user, in one place.
#pragma once

#include <string>
#include <string_view>

namespace nivra::organisation::tekster {

using std::string;
using std::string_view;

inline constexpr string_view kode_stemmer_ikke = "Koden stemmer ikke.";
inline constexpr string_view kode_lengde = "Nøkkelkoden har 12 tegn: XXXX-XXXX-XXXX.";

inline string kan_ikke_leses(string_view sti, string_view feil) {
  return "Virksomhetens retningslinjer for Nivra (" + string(sti) + ") kan ikke leses: " + string(feil);
}
inline string kan_ikke_brukes(string_view sti, string_view feil) {
  return "Virksomhetens retningslinjer for Nivra (" + string(sti) + ") kan ikke brukes: " + string(feil);
}
inline string feil_versjon(unsigned long long v) {
  return "«versjon» er " + std::to_string(v) + ", men denne Nivra kjenner bare versjon 1.";
}
inline string feil_kodeform(string_view v) {
  return "«kodeform» er lapp, kort, full eller svart, ikke «" + string(v) + "».";
}
inline string feil_glem_etter(unsigned long long v) {
  return "«glemEtterDager» må være mellom 1 og 365, ikke " + std::to_string(v) + ".";
}
inline string feil_revisjonsmappe(string_view v) {
  return "«revisjonsmappe» må være en hel sti, ikke «" + string(v) + "».";
}
inline constexpr string_view revisjonsmappe_uten_logg = "«revisjonsmappe» er satt, men «revisjonslogg» er ikke på.";
inline constexpr string_view feil_nokkelkode = "«nokkelkode» er ikke en nøkkelkode fra Nivra (12 tegn, XXXX-XXXX-XXXX).";

}  // namespace nivra::organisation::tekster
