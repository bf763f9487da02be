// The texts the export-folder guard, the work folders and the change-log save answer
// with. The page shows them unchanged, so they are kept word for word in one place.
#pragma once

#include <string>
#include <string_view>

#include "core/filtekster.h"
#include "core/tekst.h"

namespace nivra::copies::tekst {

// Puts the values into the "{}" places in order; a second place without a value is
// emptied, as these texts have always read.
inline std::string fyll(std::string_view mal, std::string_view a, std::string_view b = {}) {
  return ::nivra::fyll(mal, {a, b});
}

inline constexpr std::string_view utenfor = "Nivra skriver bare i sin egen eksportmappe, ikke til {}.";
inline constexpr std::string_view eget_navn = "Det navnet er Nivras eget.";
inline constexpr std::string_view endret_etter =
    "{} ligger alt i kopimappen og er endret etter at Nivra laget den, så den er ikke byttet ut";
inline constexpr std::string_view finnes_alt =
    "{} finnes alt i kopimappen; to kopier fikk samme navn, og den første er beholdt";
using filtekst::kunne_ikke_skrive;
inline constexpr std::string_view kunne_ikke_bytte = "Kunne ikke bytte ut {}: {}";
using filtekst::ikke_ledig_navn;
using filtekst::kunne_ikke_lage;
using filtekst::kunne_ikke_lese;
inline constexpr std::string_view ikke_lov_ved_siden =
    "Nivra får ikke lage kopimappen ved siden av mappen: der er det ikke lov å skrive. Flytt dokumentet inn "
    "i en mappe (eller mappen til et sted du kan lagre filer), og prøv igjen.";
inline constexpr std::string_view ikke_kopimappe = "Ikke en kopimappe Nivra har laget nå.";
inline constexpr std::string_view mappe_borte = "Kopimappen finnes ikke lenger.";
inline constexpr std::string_view mappe_annet_sted = "Kopimappen ligger ikke ved siden av kilden.";
inline constexpr std::string_view mappe_uten_merke = "Kopimappen har ikke Nivras merke.";
inline constexpr std::string_view mappe_uferdig = "Kopimappen ble ikke ferdig da den ble laget, og Nivra bruker den ikke igjen.";
inline constexpr std::string_view annet_prosjekt = "Kopimappen hører til et annet prosjekt.";
inline constexpr std::string_view ugyldig_data = "Ugyldig data: {}";
// A copy posted through a write link that did not arrive whole: nothing is written.
inline constexpr std::string_view kropp_brutt = "Kopien {} kom ikke hel fram til Nivra ({}), og ingenting er skrevet.";
inline constexpr std::string_view kropp_lengde = "lengden stemmer ikke";
inline constexpr std::string_view for_stor = "Kopien {} er for stor til at Nivra kan skrive den.";

// Copies beside the source and work folders.
inline constexpr std::string_view ukjent_merke = "Ukjent merke «{}».";
inline constexpr std::string_view navn_er_sti = "Navnet kan ikke være en sti.";
inline constexpr std::string_view kopi_utenfor = "Kopien ligger ikke i Nivras kopimappe.";
inline constexpr std::string_view finner_ikke = "Finner ikke {}";
inline constexpr std::string_view ikke_i_mappe = "Dokumentet ligger ikke i en mappe.";
inline constexpr std::string_view ikke_ledig_ved_siden = "Fant ikke et ledig navn ved siden av dokumentet.";
inline constexpr std::string_view kunne_ikke_legge = "Kunne ikke legge kopien ved siden av: {}";
inline constexpr std::string_view ingen_arbeidsmappe = "Kunne ikke lage en midlertidig mappe: {}";
inline constexpr std::string_view ikke_arbeidsmappe = "Ikke en av Nivras arbeidsmapper.";

// Change-log save.
inline constexpr std::string_view logg_filtype = "Endringsloggen lagres som .csv eller .pdf.";
inline constexpr std::string_view kunne_ikke_lagre = "Kunne ikke lagre {}: {}";
// The user chose one name, the file type gave another that is already taken; the
// dialog never asked about that file, so it is left as it is.
inline constexpr std::string_view lagre_finnes = "det finnes alt en fil med det navnet, og den er ikke byttet ut";
inline constexpr std::string_view logg_tittel = "Lagre endringsloggen";

// Base64 decoding (the "{}" of ugyldig_data).
inline constexpr std::string_view b64_lengde = "lengden går ikke opp i fire";
inline constexpr std::string_view b64_tegn = "ugyldig tegn ved posisjon {}";
inline constexpr std::string_view b64_utfylling = "ugyldig utfylling";

}  // namespace nivra::copies::tekst
