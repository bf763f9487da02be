// What the policy reader and the key-package code say to the user, in one place.
#pragma once

#include <string>
#include <string_view>

namespace nivra::organisation::tekster {

using std::string;
using std::string_view;

// Fixed texts are views of literals and live as long as the program, so they can be passed on
// freely. Texts with a value in them are built by functions that return a string of their own.
inline constexpr string_view kode_stemmer_ikke = "Koden stemmer ikke.";
inline constexpr string_view kode_lengde = "Nøkkelkoden har 12 tegn: XXXX-XXXX-XXXX.";

// For a file whose content could not be taken in, such as a folder in its place or broken UTF-8;
// kan_ikke_brukes is for content that was read and then refused.
inline string kan_ikke_leses(string_view sti, string_view feil) {
  return "Virksomhetens retningslinjer for Nivra (" + string(sti) + ") kan ikke leses: " + string(feil);
}
inline string kan_ikke_brukes(string_view sti, string_view feil) {
  return "Virksomhetens retningslinjer for Nivra (" + string(sti) + ") kan ikke brukes: " + string(feil);
}
inline string feil_versjon(unsigned long long v) {
  return "«versjon» er " + std::to_string(v) + ", men denne Nivra kjenner bare versjon 1.";
}
// The four words are spelled out by hand and must follow what the policy check accepts. The
// refused value is quoted unchanged, so «Kort» shows that the capital letter is the trouble.
inline string feil_kodeform(string_view v) {
  return "«kodeform» er lapp, kort, full eller svart, ikke «" + string(v) + "».";
}
// The limits are part of the text, so a new range has to be changed here as well as in the check.
inline string feil_glem_etter(unsigned long long v) {
  return "«glemEtterDager» må være mellom 1 og 365, ikke " + std::to_string(v) + ".";
}
inline string feil_revisjonsmappe(string_view v) {
  return "«revisjonsmappe» må være en hel sti, ikke «" + string(v) + "».";
}
// Given even when the path itself is valid: a folder without the log switched on is a
// contradiction.
inline constexpr string_view revisjonsmappe_uten_logg = "«revisjonsmappe» er satt, men «revisjonslogg» er ikke på.";
// Does not repeat the refused value, as the kodeform and revisjonsmappe messages do, so a mistyped
// code stays out of the message.
inline constexpr string_view feil_nokkelkode = "«nokkelkode» er ikke en nøkkelkode fra Nivra (12 tegn, XXXX-XXXX-XXXX).";

// Key packages.
inline constexpr string_view ingen_pakke = "Teksten har ingen nøkkelpakke fra Nivra.";
inline constexpr string_view pakke_odelagt = "Nøkkelpakken er ødelagt. Be den nøkkelansvarlige om en ny lenke eller fil.";
inline constexpr string_view pakke_nyere = "Nøkkelpakken er fra en nyere versjon av Nivra.";
inline constexpr string_view ingen_nokkel_her = "Det finnes ingen nøkkel her.";
inline constexpr string_view bare_ansvarlig_deler = "Bare den nøkkelansvarlige kan dele nøkkelen.";
inline constexpr string_view eksport_av = "Virksomheten har slått av eksport av nøkkelen.";
inline constexpr string_view mangler_navn = "Virksomheten mangler navn.";
inline constexpr string_view feil_lengde = "Pseudonymnøkkelen har feil lengde.";
inline constexpr string_view pakke_kryptering = "Krypteringen av nøkkelpakken feilet.";
inline constexpr string_view pakke_kontroll = "Nøkkelpakken ble ikke riktig ved kontroll. Prøv igjen.";
inline constexpr string_view ikke_nivrapakke = "Fila må slutte på .nivrapakke.";
inline constexpr string_view ingen_venter = "Ingen nøkkelpakke venter. Lim inn lenken eller pakken først.";
inline constexpr string_view egen_nokkel = "Det er nøkkelen denne maskinen bruker selv.";
inline string alt_lagt_til(string_view v) { return "Nøkkelen til " + string(v) + " er alt lagt til her."; }
inline string ansvarlig_byttes_ikke(string_view v) {
  return "Denne maskinen er nøkkelansvarlig for " + string(v) + ". Nøkkelen her byttes ikke.";
}
inline string har_alt_nokkelen(string_view v) { return "Denne maskinen har alt nøkkelen til " + string(v) + "."; }
// This and the next text start in lower case and have no full stop, unlike the sentences around
// them.
inline constexpr string_view it_tatt_i_bruk = "nøkkelpakken fra IT er tatt i bruk";
inline string it_ikke_tatt_i_bruk(string_view f) { return "nøkkelpakken fra IT ble ikke tatt i bruk: " + string(f); }

// Organisations and enrolment.
inline constexpr string_view skriv_navn = "Skriv navnet på virksomheten.";
// The limit counts characters, not bytes; opprett measures with antall_tegn.
inline string passfrase_kort(std::size_t n) { return "Passordfrasen må være minst " + std::to_string(n) + " tegn."; }
inline constexpr string_view ingen_nokkel_enna = "Det finnes ingen nøkkel her ennå. Åpne Nivra én gang først.";
// Covers both roles other than "eier": a custodian and a member get the same answer from opprett
// and foresporsel.
inline constexpr string_view alt_virksomhet = "Denne maskinen hører alt til en virksomhet.";
inline constexpr string_view bare_ansvarlig_melder_inn = "Bare den nøkkelansvarlige kan melde inn nye maskiner.";
// The expected prefix was not found at all; ikke_hel means that it was found but what follows is
// cut off, altered or lacks a field.
inline constexpr string_view ikke_fra_nivra = "Teksten er ikke fra Nivra.";
inline constexpr string_view ikke_hel = "Teksten er ikke hel. Sjekk at alt er med.";
inline constexpr string_view foresporsel_skadet = "Forespørselen er skadet.";
inline constexpr string_view kunne_ikke_kryptere = "Kunne ikke kryptere innmeldingen.";
// Given whenever the stored request cannot be read, also after ta_i_bruk has removed it.
inline constexpr string_view ingen_foresporsel = "Det er ingen forespørsel fra denne maskinen som venter. Lag en ny.";
// About the secret stored on this machine, while foresporsel_skadet is about the public key in a
// text from another one.
inline constexpr string_view foresporsel_her_skadet = "Forespørselen her er skadet.";
inline constexpr string_view annen_maskin = "Innmeldingen er til en annen maskin.";
inline constexpr string_view innmelding_skadet = "Innmeldingen er skadet.";
inline constexpr string_view kan_ikke_apnes = "Innmeldingen kan ikke åpnes her.";
// Shows the id found in the answer, so the user can read it out to the custodian. Nothing has been
// installed when this is given.
inline string feil_nokkel_id(string_view id) {
  return "Innmeldingen har nøkkel " + string(id) +
         ", ikke den du bekreftet. Den er ikke tatt i bruk: spør den nøkkelansvarlige hvilken nøkkel-ID de ser.";
}

}  // namespace nivra::organisation::tekster
