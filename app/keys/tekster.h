// The texts the key subsystem shows the user. Texts that name the desktop's keyring
// live with the platform (platform/plattformtekster.h).
#pragma once

namespace nivra::keys::tekst {

// These are C strings with static storage, so a pointer to one stays valid for the whole run, and
// `inline` lets the including source files share one object for each name. The letters æ, ø and å
// take two bytes in UTF-8, so a byte length can be larger than the number of characters shown.
inline constexpr const char* FEIL_LENGDE = "Pseudonymnøkkelen har feil lengde.";
inline constexpr const char* KRYPTERING_FEILET = "Krypteringen feilet.";
inline constexpr const char* UTSNITT_FEILET = "Krypteringen av utsnittene feilet.";
inline constexpr const char* FANT_IKKE_NOKKEL = "Fant ikke pseudonymnøkkelen.";
// Points the user to two ways back, the words or the key file. SKADET_META reports the same damage
// without that advice, so the two are not interchangeable.
inline constexpr const char* SKADET = "Pseudonymnøkkelen på disk er skadet. Gjenopprett den med ordene eller nøkkelfilen.";
inline constexpr const char* SKADET_META = "Pseudonymnøkkelen på disk er skadet.";
inline constexpr const char* NOKKEL_KRYPTERING_FEILET = "Krypteringen av pseudonymnøkkelen feilet.";
inline constexpr const char* INGEN_NOKKEL_HER = "Det finnes ingen nøkkel her.";
inline constexpr const char* FANT_IKKE_SAMARBEID = "Fant ikke den samarbeidsnøkkelen.";
inline constexpr const char* UGYLDIG_NOKKEL_ID = "Ugyldig nøkkel-ID.";
inline constexpr const char* UGYLDIG_BASE64 = "Ugyldig Base64-tekst.";
inline constexpr const char* NUMMERBOK_ULESELIG = "Nummerboken lot seg ikke lese.";
inline constexpr const char* NUMMERBOK_FOR_STOR = "Nummerboken er for stor.";
inline constexpr const char* NUMMERBOK_IKKE_OBJEKT = "Nummerboken må være et JSON-objekt.";
// Unlike the neighbouring texts it opens with a marker word and a colon; treat that prefix as part
// of the text's form when rewording the rest.
inline constexpr const char* NUMMERBOK_OPPTATT =
    "OPPTATT: Nummerboken er i bruk av en annen kjøring av Nivra. Prøv igjen om litt.";
inline constexpr const char* NUMMERBOK_UKJENT_LAAS = "Den låsen på nummerboken finnes ikke.";
inline constexpr const char* IKKE_UTF8 = "Filen er ikke gyldig UTF-8.";

// Key files.
inline constexpr const char* PASSFRASE_KORT = "Passordfrasen må være minst 12 tegn.";
inline constexpr const char* NOKKELFIL_KRYPTERING = "Krypteringen av nøkkelfilen feilet.";
inline constexpr const char* IKKE_NOKKELFIL = "Filen er ikke en nøkkelfil fra Nivra.";
inline constexpr const char* NOKKELFIL_FOR_STOR = "Filen er for stor til å være en nøkkelfil fra Nivra.";
inline constexpr const char* NOKKELFIL_SKADET = "Nøkkelfilen er skadet.";
inline constexpr const char* NOKKELFIL_METODE = "Nøkkelfilen bruker en metode denne versjonen av Nivra ikke kjenner.";
inline constexpr const char* NOKKELFIL_URIMELIG = "Nøkkelfilen ber om urimelige innstillinger og åpnes ikke.";
// A prefix, not a whole sentence: it ends in a colon and a space so that a reason can follow
// directly. As a `const char*` it must become a std::string before `+` can join it to another C
// string.
inline constexpr const char* ARGON2_FEILET = "Argon2 feilet: ";
// Leaves both causes open, so the user is not told that the file is intact.
// FEIL_ANSVARLIG_PASSFRASE names the passphrase alone.
inline constexpr const char* FEIL_PASSFRASE = "Feil passordfrase, eller nøkkelfilen er endret.";
inline constexpr const char* NOKKELFIL_NYERE = "Nøkkelfilen er fra en nyere versjon av Nivra.";
inline constexpr const char* FILEN_FINNES = "Filen finnes allerede. Velg et annet navn — Nivra skriver ikke over filer.";

// Key commands.
inline constexpr const char* INGEN_NOKKEL_ENNA = "Det finnes ingen nøkkel ennå.";
inline constexpr const char* INGEN_A_EKSPORTERE = "Det finnes ingen pseudonymnøkkel å eksportere ennå.";
inline constexpr const char* UGYLDIG_ROTNOKKEL = "Ugyldig nøkkel.";
inline constexpr const char* MEDLEM_BYTTER_IKKE =
    "Nøkkelen her hører til virksomheten, og byttes bare av den nøkkelansvarlige.";
inline constexpr const char* NOKKELFIL_FEIL_ID = "Nøkkelfilen er skadet: nøkkelen stemmer ikke med ID-en i filen.";
inline constexpr const char* NOKKELFIL_KONTROLL = "Nøkkelfilen ble ikke riktig ved kontroll. Prøv igjen.";
// Export is refused on separate grounds, each with its own text: no key exists yet
// (INGEN_A_EKSPORTERE), the organisation has turned export off (this one), or the key cannot be
// taken out by a member (MEDLEM_EKSPORTERER_IKKE).
inline constexpr const char* EKSPORT_AV = "Virksomheten har slått av eksport av nøkkelen.";
inline constexpr const char* ANSVARLIG_UTEN_PASSFRASE = "Den nøkkelansvarlige har ingen passordfrase her.";
inline constexpr const char* SKRIV_ANSVARLIG_PASSFRASE = "Skriv passordfrasen til den nøkkelansvarlige.";
inline constexpr const char* ROLLEN_SKADET = "Rollen er skadet.";
inline constexpr const char* FEIL_ANSVARLIG_PASSFRASE = "Feil passordfrase.";
inline constexpr const char* MEDLEM_EKSPORTERER_IKKE =
    "Nøkkelen hører til virksomheten og kan ikke tas ut her. Bare den nøkkelansvarlige kan det.";

}  // namespace nivra::keys::tekst
