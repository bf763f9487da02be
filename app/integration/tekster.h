// What the command line says to the user, in one place. Usage errors are given here
// without their frame; `bruksfeil` adds "Nivra: " and the pointer to the help.
#pragma once

#include <string>
#include <string_view>

namespace nivra::integration::tekster {

using std::string;
using std::string_view;

// Makes an owning copy, because a string and a string_view can't be joined with + in the standards
// before C++26. The messages built this way keep no reference to their arguments; hold the result
// as a string, since a view of the returned temporary would dangle.
inline string s(string_view v) { return string(v); }
// Marks where an inserted value starts and ends, so an empty one still shows, as «». The value
// goes in unescaped.
inline string q(string_view v) { return "«" + s(v) + "»"; }

const string& hjelp();
// Carries its own line feed, so it can be printed as it is.
inline constexpr string_view versjon = "Nivra 0.1.0\n";

// Expects a bare message without prefix or final line feed. ramme(mangler_verdi("--ut")) gives
// "Nivra: --ut mangler en verdi." on one line and "Se «nivra hjelp»." on the next.
inline string ramme(string_view melding) { return "Nivra: " + s(melding) + "\nSe «nivra hjelp».\n"; }

inline string ukjent_valg(string_view valg) { return "ukjent valg " + q(valg) + "."; }
inline string mangler_verdi(string_view valg) { return s(valg) + " mangler en verdi."; }
// Takes the value as the text that was typed, not as a number, so that input such as "ti" can be
// quoted back.
inline string ikke_sekunder(string_view valg, string_view verdi) {
  return s(valg) + " tar et antall sekunder, ikke " + q(verdi) + ".";
}
// For options where zero is refused: the wording above would be misleading there, since 0 is a
// number of seconds.
inline string ikke_sekunder_over_null(string_view valg, string_view verdi) {
  return s(valg) + " tar et antall sekunder over null, ikke " + q(verdi) + ".";
}

inline string trenger_kilde(string_view verb) { return q(verb) + " trenger en kilde: mappen eller dokumentet."; }
// Meant for a count other than one; with three sources it ends in "fikk 3."
inline string en_kilde(string_view verb, std::size_t antall) {
  return q(verb) + " tar én kilde; fikk " + std::to_string(antall) + ".";
}
inline constexpr string_view tekst_bruk = "«tekst» tar «rens» eller «tilbake», og teksten på stdin.";
inline constexpr string_view grupper_bruk = "«grupper» tar ingen argumenter.";
inline constexpr string_view jobb_bruk = "«jobb» tar én JSON-fil.";

// Adds no full stop, so the reason decides how the sentence ends. With ikke_utf8 below as the
// reason, the result is "kunne ikke lese jobb.json: filen er ikke UTF-8-tekst".
inline string kunne_ikke_lese(string_view fil, string_view feil) { return "kunne ikke lese " + s(fil) + ": " + s(feil); }
inline constexpr string_view ikke_utf8 = "filen er ikke UTF-8-tekst";
inline string ugyldig_jobb(string_view fil, string_view feil) {
  return s(fil) + " er ikke en gyldig jobb: " + s(feil);
}
// The verbs are spelled out in the text, so a change in what a job file may contain has to be made
// here too. tekst, jobb, hjelp and versjon are not among them.
inline string jobb_kommando(string_view fil) {
  return s(fil) + ": «kommando» må være rens, skann, tilbake, vakt, glem eller grupper.";
}

// For an option that exists but has no meaning for this verb, as opposed to ukjent_valg, where the
// option itself is unknown.
inline string bruker_ikke(string_view verb, string_view valg) { return q(verb) + " bruker ikke " + s(valg) + "."; }
inline string jobb_valg(string_view valg) {
  return "«jobb» tar valgene fra filen; på kommandolinjen gjelder bare --stille, --resultat og --godta-vilkar, ikke " +
         s(valg) + ".";
}
// The job file's counterpart to bruker_ikke: it names the file first and quotes the key, which has
// no leading dashes to set it apart.
inline string jobb_bruker_ikke(string_view fil, string_view verb, string_view nokkel) {
  return s(fil) + ": " + q(verb) + " bruker ikke " + q(nokkel) + ".";
}
// Already a complete line with prefix and line feed, so passing it through ramme would double the
// prefix. It tells the user the key was ignored, which fits only when the job goes on.
inline string ukjent_nokkel(string_view fil, string_view nokkel) {
  return "Nivra: " + s(fil) + ": " + q(nokkel) + " er ikke et valg Nivra kjenner, og er ikke brukt.\n";
}

// Also a complete line for a run that continues: a dry run must not create the folder, so it does
// without a project.
inline string prove_uten_prosjektmappe(string_view mappe) {
  return "Nivra: prøvekjøringen lager ikke prosjektmappen " + s(mappe) + ", og kjøres uten prosjekt.\n";
}
inline string uventet_feil(string_view hva) { return "kommandolinjen kunne ikke leses: " + s(hva); }

inline constexpr string_view mangler_kilde = "jobben mangler «kilde».";
// Repeats the command names from the help text, so a new command has to be added in both places.
inline string verken_verb_eller_fil(string_view ord) {
  return q(ord) + " er verken en kommando eller en fil eller mappe som finnes. Kommandoene er rens, skann, vakt, "
                  "tilbake, glem, tekst, grupper, jobb, hjelp og versjon.";
}
inline string tom_sti(string_view valg) { return s(valg) + " trenger en sti; den er tom."; }
inline string verken_mappe_eller_fil(string_view kilde) {
  return "kilden er verken en mappe eller en vanlig fil: " + s(kilde);
}
// Two texts because the harm differs: a result file inside a source folder changes the folder,
// while a result path equal to the source overwrites the document.
inline constexpr string_view resultat_i_kilden =
    "--resultat kan ikke ligge inne i kilden: svaret ville endret originalene.";
inline constexpr string_view resultat_er_kilden =
    "--resultat kan ikke være kilden selv: svaret ville skrevet over originalen.";
inline string resultat_i_kopimappe(string_view mappe) {
  return "--resultat kan ikke ligge i en kopimappe Nivra har laget (" + s(mappe) +
         "): svaret ville skrevet over kopiene.";
}
// Unlike ukjent_nokkel this has no prefix or line feed and needs a known key to suggest, so it is
// shaped for ramme.
inline string stavet_nokkel(string_view fil, string_view nokkel, string_view ment) {
  return s(fil) + ": " + q(nokkel) + " er ikke et valg Nivra kjenner. Mente du " + q(ment) + "?";
}
inline constexpr string_view glem_uten_prosjekt = "«glem» uten prosjekt har ingenting å glemme.";
inline string kilden_finnes_ikke(string_view kilde) { return "kilden finnes ikke: " + s(kilde); }
inline string midlertidig_mappe(string_view feil) { return "kunne ikke lage en midlertidig mappe: " + s(feil); }
inline string ut_ikke_mappe(string_view ut) { return "--ut må være en mappe som finnes: " + s(ut); }
inline constexpr string_view ut_i_kilden = "--ut kan ikke ligge inne i kilden: kopiene ville blitt lest neste gang.";
inline constexpr string_view prosjekt_i_kilden = "--prosjekt kan ikke ligge inne i kilden.";
inline string prosjektmappe(string_view mappe, string_view feil) {
  return "kunne ikke lage prosjektmappen " + s(mappe) + ": " + s(feil);
}
// Lists the accepted forms by hand; svart is the one that --hjemmel depends on, as
// hjemmel_uten_svart says.
inline string ukjent_kodeform(string_view form) {
  return "--kodeform er lapp, kort, full eller svart, ikke " + q(form) + ".";
}
inline constexpr string_view tom_hjemmel = "--hjemmel trenger en hjemmel, eller «standard».";
inline constexpr string_view hjemmel_uten_svart = "--hjemmel gjelder bare --kodeform svart.";
inline constexpr string_view uten_prosjekt_navn = "--uten-prosjekt og --navn går ikke sammen.";
inline constexpr string_view tomt_navn = "--navn trenger et navn.";
inline constexpr string_view uten_prosjekt_prosjekt = "--uten-prosjekt og --prosjekt går ikke sammen.";
inline string innboks_ikke_mappe(string_view kilde) { return "innboksen må være en mappe: " + s(kilde); }
inline constexpr string_view vakt_uten_ut = "«vakt» trenger --ut: utboksen kopiene legges i.";
// Covers nesting in either direction, so one text serves both checks.
inline constexpr string_view vakt_i_hverandre = "innboksen og utboksen kan ikke ligge i hverandre.";
// This and the next two refusals share a cause: the command reads or stores its state in the
// project, so it can't run with --uten-prosjekt.
inline constexpr string_view vakt_uten_prosjekt = "vaktmappen trenger prosjektene: det er der den ser hva som er levert.";
inline constexpr string_view skann_uten_prosjekt = "«skann» uten prosjekt har ingen steder å legge skanningen.";
inline constexpr string_view bare_endrede_uten_prosjekt =
    "--bare-endrede trenger prosjektet: det er der forrige levering står.";

}  // namespace nivra::integration::tekster

// ---- The run itself ----
namespace nivra::integration::tekster {
// Capitalised as a sentence of its own, whereas the usage errors above start in lower case to
// follow "Nivra: ".
inline constexpr string_view stdin_ikke_utf8 = "Teksten på stdin er ikke UTF-8.";
// The name opens the sentence, so an empty one would leave the message starting with a space.
inline string kommandolinje_forbudt(string_view navn) {
  return s(navn) + " tillater ikke at Nivra kjøres fra kommandolinjen på denne maskinen.";
}
inline constexpr string_view motoren_startet_ikke = "Motoren i vinduet startet ikke.";
inline constexpr string_view motoren_stoppet_igjen = "Motoren i vinduet stoppet to ganger mens jobben kjørte, og jobben ble avbrutt.";
inline string fristen_gikk_ut(unsigned long long frist) {
  return "Fristen på " + std::to_string(frist) + " sekunder gikk ut.";
}
inline string kunne_ikke_skrive(string_view fil, string_view feil) { return "kunne ikke skrive " + s(fil) + ": " + s(feil); }
inline constexpr string_view noe_gikk_galt = "Noe gikk galt.";
inline constexpr string_view grunn_kjoring = "Nivra renser dokumenter fra kommandolinjen";
inline constexpr string_view grunn_lesing = "Nivra leser filene";
inline constexpr string_view varsel_tilbake = "Svaret ble ikke tilbakeført";
inline constexpr string_view varsel_rens = "Teksten ble ikke renset";
// Promises that the text is unchanged, so it may be shown only when nothing has been written back.
inline constexpr string_view varsel_vilkar = "Åpne Nivra og godta vilkårene først. Teksten står som den var.";
}  // namespace nivra::integration::tekster

// ---- Runs from the file manager: the notices ----
namespace nivra::integration::tekster {
inline constexpr string_view start_rens = "Kopiene legges ved siden av. Du får beskjed når de er klare.";
inline constexpr string_view start_tilbake = "Det tilbakeførte legges ved siden av kopien. Du får beskjed når det er klart.";
inline string renser(string_view navn) { return "Renser " + q(navn) + " …"; }
inline string tilbakeforer(string_view navn) { return "Tilbakefører " + q(navn) + " …"; }
inline string ligger_ved_siden(string_view navn) { return q(navn) + " ligger ved siden av."; }
// The outcome texts from here to ble_ikke_tilbakefort have no full stop, unlike ligger_ved_siden,
// which is a whole sentence.
inline string er_renset(string_view navn) { return q(navn) + " er renset"; }
inline string ble_ikke_renset(string_view navn) { return q(navn) + " ble ikke renset"; }
inline string er_delvis_renset(string_view navn) { return q(navn) + " er delvis renset"; }
inline string er_apen(string_view navn) { return q(navn) + " er åpen i Nivra"; }
inline string er_tilbakefort(string_view navn) { return q(navn) + " er tilbakeført"; }
inline string ble_ikke_tilbakefort(string_view navn) { return q(navn) + " ble ikke tilbakeført"; }
// Speaks of one document; for a folder where some copies were held back, delvis gives the counts.
inline constexpr string_view kopien_holdt_tilbake =
    "Nivra holdt kopien tilbake fordi noe kan stå igjen. Åpne dokumentet i Nivra for å se hva.";
inline constexpr string_view ingenting_a_kopiere = "Ingenting å lage kopier av.";
// Only exactly 1 takes the singular: 0 gives "0 kopier", 1 gives "1 kopi" and 5 gives "5 kopier".
// filer follows the same rule.
inline string kopier(long long n) { return n == 1 ? string("1 kopi") : std::to_string(n) + " kopier"; }
inline string filer(long long n) { return n == 1 ? string("1 fil") : std::to_string(n) + " filer"; }
// Takes the count as a finished phrase, so kopier and filer can both feed it: i_mappen(kopier(3),
// "Sak") gives "3 kopier i «Sak»."
inline string i_mappen(string_view antall, string_view mappe) { return s(antall) + " i " + q(mappe) + "."; }
// delvis(3, 1) starts "3 kopier laget. 1 holdt tilbake". The second number has no noun, so it
// needs no singular form.
inline string delvis(long long skrevet, long long holdt) {
  return kopier(skrevet) + " laget. " + std::to_string(holdt) +
         " holdt tilbake fordi noe kan stå igjen: åpne mappen i Nivra for å se.";
}
// Quotes the file manager's menu entry, so the label here and in the menu have to stay the same.
// The same goes for godta_tilbake.
inline constexpr string_view godta_rens = "Åpne Nivra og godta vilkårene først. Så virker «Rens med Nivra» i filbehandleren.";
inline constexpr string_view godta_tilbake =
    "Åpne Nivra og godta vilkårene først. Så virker «Tilbakefør med Nivra» i filbehandleren.";
// The incoming error must end with its own full stop, and must say where the source is open,
// because "der" in the added sentence points back to it.
inline string opptatt_finder(string_view feil) { return s(feil) + " Lag kopiene der, eller lukk mappen i Nivra og prøv igjen."; }
// Starts with a space because it is appended to a finished sentence. Zero would read "0 filer ble
// ikke tilbakeført", so add it only when n is above zero. The parentheses are needed because +
// binds tighter than ?:.
inline string ikke_tilbakefort(long long n) {
  return " " + std::to_string(n) + (n == 1 ? " fil ble" : " filer ble") + " ikke tilbakeført (se rapporten i mappen).";
}
// Appended in the same way, and can follow ikke_tilbakefort directly: 1 gives " 1 kode kunne ikke
// gjøres om."
inline string ukjente_koder(long long n) {
  return " " + std::to_string(n) + (n == 1 ? " kode kunne" : " koder kunne") + " ikke gjøres om.";
}
}  // namespace nivra::integration::tekster
