// The texts the key subsystem shows the user. Texts that name the desktop's keyring
// live with the platform (platform/plattformtekster.h).
#pragma once

namespace nivra::keys::tekst {

inline constexpr const char* FEIL_LENGDE = "Pseudonymnøkkelen har feil lengde.";
inline constexpr const char* KRYPTERING_FEILET = "Krypteringen feilet.";
inline constexpr const char* UTSNITT_FEILET = "Krypteringen av utsnittene feilet.";
inline constexpr const char* FANT_IKKE_NOKKEL = "Fant ikke pseudonymnøkkelen.";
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
inline constexpr const char* IKKE_UTF8 = "Filen er ikke gyldig UTF-8.";

}  // namespace nivra::keys::tekst
