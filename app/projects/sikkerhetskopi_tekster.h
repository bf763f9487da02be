// The Norwegian texts of the backups; "{}" is filled in order by tekst::fyll().
#pragma once

#include <string_view>

#include "core/filtekster.h"

namespace nivra::projects::sikkerhetskopi::tekst {

// Answers a malformed id such as "12a"; a restore of a well-formed id with no backup behind it
// gets fant_ikke instead.
inline constexpr std::string_view ugyldig_id = "Ugyldig sikkerhetskopi.";
inline constexpr std::string_view fant_ikke = "Fant ikke sikkerhetskopien.";
inline constexpr std::string_view nokkel_laases_ikke_opp =
    "Nøkkelen til sikkerhetskopiene kan ikke låses opp på denne maskinen.";
inline constexpr std::string_view nokkel_skadet = "Nøkkelen til sikkerhetskopiene er skadet.";
// A restore never makes a key: a new one could open nothing that is already stored.
inline constexpr std::string_view nokkel_mangler =
    "Nøkkelen til sikkerhetskopiene finnes ikke på denne maskinen, så sikkerhetskopien kan ikke åpnes.";
inline constexpr std::string_view post_apnes_ikke =
    "Sikkerhetskopien kan ikke åpnes med nøkkelen på denne maskinen, eller den er skadet eller endret.";
inline constexpr std::string_view ugyldig_navn = "Sikkerhetskopien har et navn som ikke kan brukes som mappenavn: «{}»";
inline constexpr std::string_view ugyldig_filsti = "Ugyldig filsti: {}";
using filtekst::kunne_ikke_lese;
// The relative path comes first and the system's reason second, since the slots are filled in
// order.
inline constexpr std::string_view kunne_ikke_kopiere = "Kunne ikke kopiere {}: {}";
using filtekst::kunne_ikke_lage;
using filtekst::kunne_ikke_skrive;
inline constexpr std::string_view kryptering_feilet = "Kryptering av sikkerhetskopien feilet.";
// The slot takes the path without ENDING, so "filer/bilde.heic.nivrakopi" is named as
// "bilde.heic".
inline constexpr std::string_view skadet = "{} i sikkerhetskopien er skadet eller endret.";
using filtekst::ikke_ledig_navn;
inline constexpr std::string_view ingen_reservemappe = "Fant verken skrivebordet eller hjemmemappen.";
// Stands in for the name in a listing when no key can be had; a key that fails to open the record
// leaves the stored, empty name.
inline constexpr std::string_view uten_nokkel_navn = "Sikkerhetskopi";
// The name for a source such as "/", whose path has no last component.
inline constexpr std::string_view mappe_uten_navn = "mappe";
// A repeated restore puts its number after the whole text, as in "(gjenopprettet) 2".
inline constexpr std::string_view gjenopprettet = "{} (gjenopprettet)";

}  // namespace nivra::projects::sikkerhetskopi::tekst
