/*
 * Builds the help text for the command line once and hands out the same string on every call. The
 * text is kept as two constant halves, cut in the middle of the description of --finder, because
 * the end of that description differs by platform and comes from plattformtekster.h. hjelp() joins
 * first half, platform piece and second half in that order, and adds nothing between them. Each
 * piece therefore has to end in its own line feed, or the next row would continue on the same
 * line.
 */
#include "integration/tekster.h"

#include "platform/plattformtekster.h"

namespace nivra::integration::tekster {

namespace {

// Printed exactly as written; every line ends in a line feed.
constexpr std::string_view hjelp_for_finder = R"HJELP(
Nivra fra kommandolinjen. Samme motor som appen, uten vindu. Ingenting går på nett.

Bruk:
  nivra rens  <kilde> [valg]       Lag rensede kopier av en mappe eller ett dokument
  nivra skann <kilde>              Skann på forhånd: rens, og appen, åpner den uten å vente
  nivra vakt  <innboks> --ut <utboks>
                                   Vaktmappe: hver mappe eller fil som legges i innboksen,
                                   renses til utboksen. Kommer det mer i den, leveres det nye.
  nivra tilbake <kopi>             Tilbakefør kopier Nivra har laget: kodene byttes tilbake til
                                   det som sto der, med nøkkelen på maskinen. En mappe gir en ny
                                   «<navn>-tilbake» ved siden av; kopien røres ikke.
  nivra glem  <kilde>              Glem alt Nivra husker om kilden (alle prosjektene; med --navn ett)
  nivra tekst rens|tilbake         Rens tekst fra stdin, eller
                                   bytt merkelappene i et svar tilbake. Samme merkelapper som
                                   «Rens tekst» i appen. Med --ren: bare teksten på stdout.
  nivra grupper                    Vis gruppene «--grupper» tar
  nivra jobb  <jobb.json>          Det samme, med valgene i en JSON-fil
  nivra hjelp | versjon

Valg:
  --ut <mappe>          Legg kopimappen her (en ny «<navn>-klar», aldri over noe som finnes).
                        Uten: ved siden av kilden, som i appen.
  --uten-prosjekt       Ikke husk noe. Ellers bruker Nivra det samme prosjektet som appen:
                        filer som ikke er endret, leses ikke på nytt, og det brukeren har
                        bestemt i gjennomgangen i appen, gjelder også her.
  --navn <navn>         Hvilket av kildens prosjekter (en mappe kan ha flere, for eksempel
                        «Innsyn parten» og «Presse»). Finnes det ikke, lages det.
                        Uten: det som sist ble brukt.
  --prosjekt <mappe>    Legg prosjektene her i stedet for i Nivras datamappe (kryptert med
                        nøkkelen på denne maskinen).
  --kodeform <form>     lapp (standard): [Person 1]   kort: med kodeliste   full: hele koden
  --hjemmel <hjemmel>   Med svart sladd: hjemmelen står på hvert felt, og «Hjemler for
                        sladdingen.txt» legges i kopimappen. «standard» gir offl. § 13
                        (fødselsnummer: offl. § 26 femte ledd), eller skriv din egen.
  --grupper <a,b,…>     Gruppene som byttes ut, også for «tekst rens». Standard: de samme
                        som i appen (for «tekst»: de som er valgt i «Rens tekst»).
  --uten-ansikter       Ikke pikseler ansikter i bilder.
  --bare-endrede        Lag bare kopier av filene som er nye eller endret siden forrige
                        levering i prosjektet. Hele mappen leses likevel, så samme person
                        får samme merkelapp i alle filene.
  --prove               Gjør alt, også kontrollen, men skriv ingenting.
  --resultat <fil>      Skriv svaret (JSON) også hit.
  --godta-vilkar        Godta vilkårene i Nivra (som skjermen i appen). Trengs første gang.
  --stille              Ingen fremdrift på stderr.
  --finder              Si fra med en varsling når jobben begynner og er ferdig, og vis kopiene
)HJELP";

// Picks up the option list right after the platform piece, so its first row, --frist, has to be
// indented like the rows of the first half: two spaces, then the description from the 25th column.
// A new option goes in either half but never between --finder and the cut, since the platform
// piece completes that sentence. Option and command names also stand in the English list at the
// end, which is separate text and has to be updated by hand.
constexpr std::string_view hjelp_etter_finder = R"HJELP(
  --frist <sekunder>    Gi opp etter så lang tid.
  --ren                 «tekst»: bare teksten på stdout, ikke JSON. Ved feil: ingenting, og
                        koden er ikke 0.

Vaktmappe:
  --ro <sekunder>       Så lenge noe må stå urørt før det renses (standard 10).
  --intervall <sek>     Så ofte innboksen sjekkes (standard 5).
  --en-gang             Gå gjennom innboksen én gang og avslutt.

Svaret er én JSON-linje på stdout («format»: 1); vaktmappen gir én linje per jobb.
Fremdriften går til stderr.
Avslutningskoder: 0 alt levert, 1 feil, 2 noe står igjen i en kopi eller ble ikke levert, 3 vilkårene er ikke godtatt,
4 kilden er i bruk (i appen eller en annen jobb), 5 virksomhetens retningslinjer tillater det ikke,
64 feil i kommandoen.

English: clean, scan, watch, forget, groups, job, help, version; --out, --project, --codes, --groups,
--no-faces, --no-project, --changed-only, --dry-run, --result, --accept-terms, --quiet, --timeout, --settle, --interval, --once.
)HJELP";

}  // namespace

// The function-local static is built on the first call, under the language's guarantee that
// concurrent first calls construct it once. The reference stays valid until static destruction at
// exit, so callers need no copy. substr(1) removes exactly one character from each half: without
// it the help would open with a blank line, and another would split --finder from --frist. If the
// text were moved up beside the opening delimiter, it would eat a letter instead and print "ivra
// fra kommandolinjen".
const std::string& hjelp() {
  // The raw strings begin with the line feed after their opening delimiter.
  static const std::string tekst = std::string(hjelp_for_finder.substr(1)) +
                                   std::string(plattform::tekst::HJELP_FINDER_VIS) +
                                   std::string(hjelp_etter_finder.substr(1));
  return tekst;
}

}  // namespace nivra::integration::tekster
