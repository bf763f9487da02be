// The Norwegian texts the project store, its lock and the audit trail answer with.
// Placeholders are filled in order by fyll().
#pragma once

#include <string>
#include <string_view>

#include "core/filtekster.h"
#include "core/tekst.h"

namespace nivra::projects::tekst {

inline constexpr std::string_view ugyldig_prosjekt = "Ugyldig prosjekt: {}";
inline constexpr std::string_view ugyldig_navn = "Ugyldig navn i prosjektet: {}";
inline constexpr std::string_view ikke_klar = "Prosjektmappen er ikke klar.";
using filtekst::kunne_ikke_lese;
using filtekst::kunne_ikke_skrive;
inline constexpr std::string_view kunne_ikke_glemme_prosjektet = "Kunne ikke glemme prosjektet: {}";
// Takes two values in order: what could not be forgotten, then the reason.
inline constexpr std::string_view kunne_ikke_glemme = "Kunne ikke glemme {}: {}";
inline constexpr std::string_view ikke_utf8 = "teksten er ikke gyldig UTF-8";

// Ends in a space, so the text that follows can be joined on directly.
inline constexpr std::string_view opptatt_prefiks = "OPPTATT: ";
// The first placeholder takes a whole clause such as the ones below, the second a process number:
// "Mappen er åpen i Nivra akkurat nå (prosess 412). Prøv igjen når den er ferdig."
inline constexpr std::string_view opptatt_mal = "{} akkurat nå (prosess {}). Prøv igjen når den er ferdig.";
inline constexpr std::string_view opptatt_vaktmappen = "Vaktmappen arbeider med denne kilden";
inline constexpr std::string_view opptatt_appen = "Mappen er åpen i Nivra";
inline constexpr std::string_view opptatt_kommandolinjen = "Nivra arbeider med denne kilden fra kommandolinjen";
// Names no process, so it also fits when the holder's number is not known.
inline constexpr std::string_view laas_venter =
    "En annen Nivra-prosess holder på å låse denne kilden. Prøv igjen om litt.";

inline constexpr std::string_view felles_finnes_ikke = "{} finnes ikke";
inline constexpr std::string_view tilfoyning_feilet = "{}: {}";
// Two values in order: which guidelines, then the reason. This one is for guidelines that cannot
// be read, the next for those that cannot be used.
inline constexpr std::string_view retningslinjer_kan_ikke_leses =
    "Virksomhetens retningslinjer for Nivra ({}) kan ikke leses: {}";
inline constexpr std::string_view retningslinjer_kan_ikke_brukes =
    "Virksomhetens retningslinjer for Nivra ({}) kan ikke brukes: {}";

using ::nivra::fyll;

}  // namespace nivra::projects::tekst
