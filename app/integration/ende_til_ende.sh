#!/bin/sh
# Runs the command line end to end: exit code, standard output and standard error of
# each case, exactly. Without a display, so help, version and usage errors are shown to
# need no window.
#   ende_til_ende.sh <program> <testdata folder>
set -u
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
data=$(cd "$2" && pwd)
arbeid=$(mktemp -d "${TMPDIR:-/tmp}/nivra-e2e-XXXXXX") || exit 1
trap 'rm -rf "$arbeid"' EXIT
mkdir "$arbeid/kilde"
cd "$arbeid" || exit 1
feilet=0

ramme() { printf 'Nivra: %s\nSe «nivra hjelp».\n' "$1"; }

# sjekk <navn> <kode> <forventet stdout-fil> <forventet stderr-fil> -- <argumenter...>
sjekk() {
  navn=$1 kode=$2 ut=$3 feil=$4
  shift 5
  env -u DISPLAY -u WAYLAND_DISPLAY "$program" "$@" >"$arbeid/fikk.ut" 2>"$arbeid/fikk.feil" </dev/null
  fikk=$?
  ok=1
  [ "$fikk" = "$kode" ] || { echo "$navn: exit code $fikk, expected $kode"; ok=0; }
  cmp -s "$arbeid/fikk.ut" "$ut" || { echo "$navn: standard output differs:"; diff "$ut" "$arbeid/fikk.ut" | head -5; ok=0; }
  cmp -s "$arbeid/fikk.feil" "$feil" || { echo "$navn: standard error differs:"; diff "$feil" "$arbeid/fikk.feil" | head -5; ok=0; }
  if [ $ok = 1 ]; then echo "ok   $navn"; else echo "FEIL $navn"; feilet=1; fi
}

tom=$arbeid/tom
: >"$tom"
printf 'Nivra 0.1.0\n' >"$arbeid/versjon"

for v in hjelp help -h --help; do sjekk "$v" 0 "$data/hjelp.txt" "$tom" -- "$v"; done
sjekk "hjelp med mer" 0 "$data/hjelp.txt" "$tom" -- hjelp rens --fort
for v in versjon version -V --version; do sjekk "$v" 0 "$arbeid/versjon" "$tom" -- "$v"; done

bruk() {  # bruk <navn> <melding> -- <argumenter...>
  navn=$1
  ramme "$2" >"$arbeid/forventet.feil"
  shift 3
  sjekk "$navn" 64 "$tom" "$arbeid/forventet.feil" -- "$@"
}
bruk "rens uten kilde" "«rens» trenger en kilde: mappen eller dokumentet." -- rens
bruk "rens med to kilder" "«rens» tar én kilde; fikk 2." -- rens a b
bruk "ukjent valg" "ukjent valg «--fort»." -- rens kilde --fort
bruk "valg uten verdi" "--ut mangler en verdi." -- rens kilde --ut
bruk "verdien er neste argument" "--ut må være en mappe som finnes: $arbeid/--stille" -- rens kilde --ut --stille
bruk "kilden finnes ikke" "kilden finnes ikke: $arbeid/borte" -- clean borte
bruk "frist med desimal" "--frist tar et antall sekunder, ikke «1.5»." -- rens kilde --frist 1.5
bruk "jobbfil som mangler" "kunne ikke lese borte.json: No such file or directory (os error 2)" -- jobb borte.json
# A copy or project folder inside the source is refused however its path is written.
mkdir -p kilde/under
bruk "ut i kilden" "--ut kan ikke ligge inne i kilden: kopiene ville blitt lest neste gang." -- rens kilde --ut kilde/under
bruk "ut i kilden med . og .." "--ut kan ikke ligge inne i kilden: kopiene ville blitt lest neste gang." -- rens kilde --ut kilde/./under/..
bruk "ut i kilden bakveien" "--ut kan ikke ligge inne i kilden: kopiene ville blitt lest neste gang." -- rens ../$(basename "$arbeid")/kilde --ut ./kilde/../kilde/under
bruk "prosjekt i kilden" "--prosjekt kan ikke ligge inne i kilden." -- rens kilde --prosjekt kilde/under/../p
# Options a verb has no use for are refused, never ignored.
bruk "tekst med kodeform" "«tekst» bruker ikke --kodeform." -- tekst rens --kodeform kort
bruk "tilbake med prøve" "«tilbake» bruker ikke --prove." -- tilbake kilde --prove
bruk "jobb med eget valg" "«jobb» tar valgene fra filen; på kommandolinjen gjelder bare --stille, --resultat og --godta-vilkar, ikke --kodeform." -- jobb god.json --kodeform full
# A number no number type holds is a bad job file, not a crash.
printf '{"kommando":"rens","kilde":"kilde","frist":1e400}' >stort.json
bruk "frist 1e400" "stort.json er ikke en gyldig jobb: et tall i jobben er for stort" -- jobb stort.json
printf '{"kommando":"glem","kilde":"kilde","kodeform":"kort"}' >ubrukt.json
bruk "jobbfil med ubrukt nøkkel" "ubrukt.json: «glem» bruker ikke «kodeform»." -- jobb ubrukt.json
# A known key written another way was meant as that key: run without it, a dry run would write.
printf '{"kommando":"clean","kilde":"kilde","prøve":true}' >stavet.json
bruk "jobbfil med stavet nøkkel" "stavet.json: «prøve» er ikke et valg Nivra kjenner. Mente du «prove»?" -- jobb stavet.json
printf '{"kommando":"clean","kilde":"kilde","kodeform":"kort","stille":true,"uten_prosjekt":true}' >stavefeil.json
bruk "jobbfil med uten_prosjekt" "stavefeil.json: «uten_prosjekt» er ikke et valg Nivra kjenner. Mente du «utenProsjekt»?" -- jobb stavefeil.json

# A word that is no verb and names nothing here is a mistyped verb, not a window to open.
verb="«sprenge» er verken en kommando eller en fil eller mappe som finnes. Kommandoene er rens, skann, vakt, tilbake, glem, tekst, grupper, jobb, hjelp og versjon."
bruk "ukjent verb" "$verb" -- sprenge
bruk "ukjent verb med valg" "$verb" -- sprenge --hjelp
# An empty source is no source: not the folder the command was started from.
bruk "tom kilde" "«rens» trenger en kilde: mappen eller dokumentet." -- rens ""
bruk "tom kilde for glem" "«glem» trenger en kilde: mappen eller dokumentet." -- glem ""
printf '{"kommando":"rens","kilde":""}' >tom.json
bruk "tom kilde i jobbfil" "«rens» trenger en kilde: mappen eller dokumentet." -- jobb tom.json
bruk "tom ut" "--ut trenger en sti; den er tom." -- rens kilde --ut ""
# A NUL would cut the path short: «kilde» exists, «kilde<NUL>x» is another place.
printf '{"kommando":"rens","kilde":"kilde\u0000x"}' >nul.json
bruk "NUL i kilden" "nul.json er ikke en gyldig jobb: «kilde» har et NUL-tegn, og det kan ikke stå i en sti eller et navn" -- jobb nul.json
bruk "kilde som er en enhet" "kilden er verken en mappe eller en vanlig fil: /dev/zero" -- rens /dev/zero
head -c 1100000 /dev/zero | tr '\0' ' ' >stor.json
bruk "for stor jobbfil" "kunne ikke lese stor.json: Filen er for stor: «stor.json»" -- jobb stor.json
# The answer never goes over a source file or a copy, however the path is written.
printf 'Kari Nordmann\n' >kilde/brev.txt
mkdir -p gammel-klar
printf '{"versjon": 1, "filer": {}}' >gammel-klar/.nivra
ln -s kilde/brev.txt lenke.json
bruk "resultat i kilden" "--resultat kan ikke ligge inne i kilden: svaret ville endret originalene." -- rens kilde --resultat kilde/brev.txt
bruk "resultat i kilden, prøve" "--resultat kan ikke ligge inne i kilden: svaret ville endret originalene." -- rens kilde --prove --resultat kilde/ny.json
bruk "resultat gjennom en lenke" "--resultat kan ikke ligge inne i kilden: svaret ville endret originalene." -- rens kilde --resultat lenke.json
bruk "resultat er kilden" "--resultat kan ikke være kilden selv: svaret ville skrevet over originalen." -- rens kilde/./brev.txt --resultat kilde/brev.txt
bruk "resultat i en kopimappe" "--resultat kan ikke ligge i en kopimappe Nivra har laget ($arbeid/gammel-klar): svaret ville skrevet over kopiene." -- rens kilde --resultat gammel-klar/brev.txt
printf '{"kommando":"glem","kilde":"kilde/brev.txt","resultat":"kilde/brev.txt"}' >glemresultat.json
bruk "resultat i jobbfil" "--resultat kan ikke være kilden selv: svaret ville skrevet over originalen." -- jobb glemresultat.json
[ "$(cat kilde/brev.txt)" = "Kari Nordmann" ] || { echo "FEIL resultat: kilden er endret"; feilet=1; }
[ "$(ls -A kilde)" = "$(printf 'brev.txt\nunder')" ] || { echo "FEIL resultat: noe ble skrevet i kilden: $(ls -A kilde)"; feilet=1; }

# A job goes on to the hidden window; only the stand-in for main() prints the job it
# would run there (the real program runs it).
if [ "$(basename "$program")" = nivra_kommandolinje_prove ]; then
printf '{"kommando":"clean","kilde":"kilde","kodeform":"kort"}' >god.json
printf 'skjult {"kommando":"rens","kilde":"%s/kilde","ut":null,"prosjekt":null,"utenProsjekt":false,"navn":null,"kodeform":"kort","hjemmel":null,"grupper":null,"ansikter":null,"bareEndrede":false,"prove":false,"resultat":null,"godtaVilkar":false,"stille":true,"frist":0,"ro":0,"intervall":0,"enGang":false,"finder":false,"vedSiden":false,"retning":null,"tekst":null,"ren":false,"tjeneste":false}\n' "$arbeid" >"$arbeid/jobb.ut"
sjekk "jobbfil" 0 "$arbeid/jobb.ut" "$tom" -- jobb god.json --stille
# A text's groups are chosen with --grupper, as a folder's are.
printf 'skjult {"kommando":"tekst","kilde":null,"ut":null,"prosjekt":null,"utenProsjekt":false,"navn":null,"kodeform":null,"hjemmel":null,"grupper":["navn","helse"],"ansikter":null,"bareEndrede":false,"prove":false,"resultat":null,"godtaVilkar":false,"stille":false,"frist":0,"ro":0,"intervall":0,"enGang":false,"finder":false,"vedSiden":false,"retning":"rens","tekst":"","ren":false,"tjeneste":false}\n' >"$arbeid/tekst.ut"
sjekk "tekst med grupper" 0 "$arbeid/tekst.ut" "$tom" -- tekst rens --grupper navn,helse
# A key the reader does not know is named on standard error; the job runs as written.
printf '{"kommando":"clean","kilde":"kilde","kodeform":"kort","stille":true,"merknad":"fra skriptet"}' >ukjent.json
printf 'Nivra: ukjent.json: «merknad» er ikke et valg Nivra kjenner, og er ikke brukt.\n' >"$arbeid/ukjent.feil"
sjekk "jobbfil med ukjent nøkkel" 0 "$arbeid/jobb.ut" "$arbeid/ukjent.feil" -- jobb ukjent.json
# A verb in other letters, a path and a link still start the window.
printf 'vindu\n' >"$arbeid/vindu.ut"
for a in HJELP kilde/brev.txt ./finnes-ikke.pdf "nivra://aktiver?nokkel=x"; do sjekk "vindu for $a" 0 "$arbeid/vindu.ut" "$tom" -- "$a"; done
# A dry run makes no project folder: it runs without a project.
sed -e 's/"utenProsjekt":false/"utenProsjekt":true/' -e 's/"prove":false/"prove":true/' -e 's/"kodeform":"kort"/"kodeform":null/' \
  -e 's/"stille":true/"stille":false/' "$arbeid/jobb.ut" >"$arbeid/prove.ut"
printf 'Nivra: prøvekjøringen lager ikke prosjektmappen %s/ny/p, og kjøres uten prosjekt.\n' "$arbeid" >"$arbeid/prove.feil"
sjekk "prøve med prosjekt" 0 "$arbeid/prove.ut" "$arbeid/prove.feil" -- rens kilde --prove --prosjekt ny/p
[ ! -e ny ] || { echo "FEIL prøve med prosjekt: mappen ble laget"; feilet=1; }
fi

exit $feilet
