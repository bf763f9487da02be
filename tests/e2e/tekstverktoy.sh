#!/usr/bin/env bash
# The start screen's other two cards and the own-markings screen in the real window: a copy
# folder turned back byte for byte, a label-only folder refused, an own-markings file opened
# from the desktop, and a pasted text cleaned, copied, exported (opened in LibreOffice) and
# its answer turned back; the command line's «tekst» verb must give the same answers.
# Usage: tekstverktoy.sh <nivra> <nivra-e2e>
set -uo pipefail
abs() { case "$1" in /*) printf %s "$1" ;; *) printf %s "$PWD/$1" ;; esac; }
nivra="$(abs "$1")" testprog="$(abs "$2")"
if [ -z "${NIVRA_TEKST_INDRE:-}" ]; then
  hjem="$(mktemp -d "${TMPDIR:-/tmp}/nivra-e2e-tekst.XXXXXX")"
  trap 'rm -rf "$hjem"' EXIT
  mkdir -p "$hjem/data" "$hjem/config" "$hjem/cache" "$hjem/run"
  chmod 700 "$hjem/run"
  export HOME="$hjem" XDG_DATA_HOME="$hjem/data" XDG_CONFIG_HOME="$hjem/config" XDG_CACHE_HOME="$hjem/cache" \
         XDG_RUNTIME_DIR="$hjem/run" NO_AT_BRIDGE=1 NIVRA_TEKST_INDRE=1
  x() { if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"; fi; }
  x dbus-run-session -- bash "$0" "$nivra" "$testprog" 2> >(grep -v "Failed to set fd limit" >&2)
  exit $?
fi
eval "$(printf 'nivra-test' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
eval "$(gnome-keyring-daemon --start --components=secrets 2>/dev/null)" || true
skript="$(cd "$(dirname "$0")" && pwd)/skript"
artefakter="$(cd "$(dirname "$testprog")/../.." && pwd)/artefakter"
mkdir -p "$artefakter"
cd "$HOME" || exit 1
umask 022
feil() { echo "FEIL: $*" >&2; exit 1; }
har() { grep -qF -- "$2" <<< "$1" || feil "ventet $2 i: $1"; }
harIkke() { ! grep -qF -- "$2" <<< "$1" || feil "ventet ikke $2 i: $1"; }
felt() { node -e 'let v = JSON.parse(process.argv[1]); for (const k of process.argv[2].split(".")) v = v?.[k]; process.stdout.write(typeof v === "string" ? v : JSON.stringify(v ?? null));' "$1" "$2"; }

# Copy folders from the command line: one with codes, one with labels only.
mkdir -p Saker ut
printf 'Brev til Kari Nordmann\n\nKari Nordmann ringte i går om saken.\n' > Saker/brev.txt
printf 'Møtet med Ola Hansen er flyttet.\n' > Saker/referat.txt
timeout 150 "$nivra" rens Saker --kodeform kort --godta-vilkar > rens.ut 2> rens.feil < /dev/null || { cat rens.ut rens.feil; feil "rens"; }
cp -a Saker Lapp
timeout 150 "$nivra" rens Lapp --kodeform lapp > lapp.ut 2> lapp.feil < /dev/null || { cat lapp.ut lapp.feil; feil "rens lapp"; }
[ -d Saker-klar ] && [ -d Lapp-klar ] || feil "kopimappene mangler"
printf '{"format":"nivra-egne-merkinger","versjon":1,"merkinger":[{"verdi":"Gammel sak","type":"annet"},{"verdi":"Solbakken skole","type":"virksomhet"}]}' > 'Fra kollega.nivraord'

inn='Hei! Kari Nordmann har fødselsnummer 15038512363, e-post kari.nordmann@eksempel.no og telefon 412 34 567. Prosjekt Måke og Solbakken skole er med.'
tekstjs="$(node -e 'process.stdout.write(JSON.stringify(process.argv[1]))' "$inn")"
{ cat "$skript/felles.js" "$skript/tekstverktoy.js"; } | sed -e "s#@HJEM@#$HOME#g" -e "s#@BILDE@#$artefakter/tekst#g" -e "s#@TEKST@#$tekstjs#" > side.js
timeout 120 "$testprog" --test-skript side.js > side.ut 2> side.feil < /dev/null
rc=$?
cat side.feil >&2
[ "$rc" -eq 0 ] || { cat side.ut; feil "programmet endte med $rc"; }
svar="$(sed -n 's/^TESTSVAR //p' side.ut)"
echo "$svar"

# Tilbakefør: the folder comes back byte for byte beside the copies; the label folder is refused.
[ "$(felt "$svar" tilbake.h)" = 'Tilbakeført' ] || feil "overskriften: $(felt "$svar" tilbake.h)"
[ "$(felt "$svar" tilbake.kort)" = 'Saker-tilbake' ] || feil "kortet: $(felt "$svar" tilbake.kort)"
[ "$(felt "$svar" tilbake.advarsel)" = 'Det tilbakeførte har personopplysningene i seg igjen.' ] || feil "advarselen"
har "$(felt "$svar" eksport_doc)" 'Lagret som renset.doc.'
# Every source comes back byte for byte (the reversal adds its own report beside them).
for f in brev.txt referat.txt; do cmp "Saker/$f" "Saker-tilbake/$f" || feil "$f er ikke lik kilden"; done
har "$(felt "$svar" lapp.h)" 'Tilbakeføringen gikk ikke'
har "$(felt "$svar" lapp.feil)" 'En kopi med bare merkelapper'
# Its example is a label the folder's copies really hold, not a made-up one.
lapp="$(grep -ohE '\[Person [0-9]+\]' Lapp-klar/*.txt | head -1)"
[ -n "$lapp" ] || feil "lappkopiene har ingen merkelapp"
har "$(felt "$svar" lapp.feil)" "(«$lapp»)"
! ls -d Lapp-tilbake* > /dev/null 2>&1 || feil "lappmappen ble tilbakeført"

# Own markings: both entries of the file were new; one was removed, one added by hand.
har "$svar" '"importert":"2 nye lagt til fra Fra kollega.nivraord."'
har "$svar" '"egne":["Prosjekt Måke","Solbakken skole"]'
[ "$(felt "$svar" egneFeil)" = '[]' ] || feil "oppsettet av egne merkinger: $(felt "$svar" egneFeil)"
[ "$(felt "$svar" tekstFeil)" = '[]' ] || feil "oppsettet av tekstverktøyet: $(felt "$svar" tekstFeil)"

# The text tool: the paste came in with the editor's own styles only, into the editor with formatting.
[ "$(felt "$svar" limtInn)" = "$inn" ] || feil "det limte: $(felt "$svar" limtInn)"
rik="$(felt "$svar" rikHtml)"
for v in '<img' 'href' 'mailto' 'onmouseover' '<script' 'ond.example' 'position'; do harIkke "$rik" "$v"; done
har "$rik" 'color: rgb(192, 0, 0)'
har "$svar" '"fet":true'
har "$svar" '"formatlinje":true'
formatert="$(felt "$svar" formatert)"
har "$formatert" 'font-size: 16pt'
har "$formatert" 'text-align: center'
har "$formatert" '<hr class="sideskift">'
har "$svar" '"sider":["1"]'
# A click on a mark tells what the value becomes; a right click beside the marks offers an own marking.
har "$(felt "$svar" lappop)" 'Kari Nordmann'
# The label's number is the number book's: seven digits.
kari="$(grep -oE '\[Person [0-9]{7}\]' <<< "$(felt "$svar" lappop)")" || feil "lappen: $(felt "$svar" lappop)"
har "$(felt "$svar" lappop)" "Blir $kari"
[ "$(felt "$svar" nypop.navn)" = 'Skjul telefon' ] || feil "egen merking: $(felt "$svar" nypop)"
[ "$(felt "$svar" nypop.typer)" = 8 ] || feil "typene: $(felt "$svar" nypop)"
[ "$(felt "$svar" valgt)" = '["telefon"]' ] || feil "det valgte: $(felt "$svar" valgt)"
# Every value marked and gone from the cleaned text, the clipboard and the exports.
renset="$(felt "$svar" renset)"
har "$svar" '"kopiert":"Den rensede teksten er kopiert. Lim den inn der du vil."'
utklipp="$(felt "$svar" utklipp)"
# The clipboard holds the cleaned text with its code list behind it (the code list is on by default).
case "$utklipp" in "$renset"*) ;; *) feil "utklippstavlen holder ikke den rensede teksten: $utklipp" ;; esac
har "$utklipp" 'Kodeliste fra Nivra'
# The answer with that code list: the list is cut off and every label gets its value back.
[ "$(felt "$svar" medKodeliste)" = "$inn" ] || feil "svaret med kodeliste: $(felt "$svar" medKodeliste)"
soffice --headless --convert-to txt:Text --outdir lo ut/renset.docx > lo.ut 2>&1 || { cat lo.ut; feil "LibreOffice kunne ikke åpne .docx"; }
soffice --headless --convert-to txt:Text --outdir lo-doc ut/renset.doc > lo.ut 2>&1 || { cat lo.ut; feil "LibreOffice kunne ikke åpne .doc"; }
word="$(cat lo/renset.txt)" rtf="$(cat lo-doc/renset.txt)"
# The Word package keeps the size, the centring and the page break; the RTF its size and centring.
dok="$(python3 -c 'import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).read("word/document.xml").decode())' ut/renset.docx)"
for v in '<w:sz w:val="32"/>' '<w:jc w:val="center"/>' '<w:br w:type="page"/>' '<w:b/>' '<w:color w:val="C00000"/>'; do har "$dok" "$v"; done
for v in '\fs32' '\qc' '\page' 'Kodeliste fra Nivra'; do har "$(cat ut/renset.doc)" "$v"; done
har "$word" 'Kodeliste fra Nivra'
har "$word" "$kari"
har "$rtf" "$kari"
for v in 'Kari' 'Nordmann' 15038512363 'kari.nordmann@eksempel.no' '412 34 567' 'Måke' 'Solbakken'; do
  harIkke "$renset" "$v"; harIkke "$utklipp" "$v"; harIkke "$word" "$v"; harIkke "$rtf" "$v"
done
har "$(felt "$svar" forslag)" 'Ny tekst (renset).doc'
# The answer: its labels get their values back; the one Nivra never gave stays and is listed.
tilbake="$(felt "$svar" tilbakeført)"
[ "$tilbake" = "Takk. $inn Hilsen [Person 9876]." ] || feil "tilbakeført svar: $tilbake"
har "$(felt "$svar" lapper)" '[Person 9876]→ukjent'
har "$svar" '"merknad":"Ukjente merkelapper er laget et annet sted eller glemt. De står som de er."'
# Nothing of the text lies on disk in the clear: the label book is sealed.
for v in 'Kari Nordmann' 15038512363; do ! grep -rqaF -- "$v" "$XDG_DATA_HOME" || feil "«$v» står i klartekst i datamappen"; done

# The command line gives the same answers as the tool, with the same book and markings.
printf '%s' "$inn" > inn.txt
timeout 150 "$nivra" tekst rens --ren < inn.txt > cli.ut 2> cli.feil || { cat cli.feil; feil "tekst rens"; }
[ "$(cat cli.ut)" = "$renset" ] || feil "tekst rens gir noe annet enn verktøyet: $(cat cli.ut)"
printf '%s' "Takk. $renset Hilsen [Person 9876]." > svar.txt
timeout 150 "$nivra" tekst tilbake --ren < svar.txt > cli.ut 2> cli.feil || { cat cli.feil; feil "tekst tilbake"; }
[ "$(cat cli.ut)" = "$tilbake" ] || feil "tekst tilbake gir noe annet enn verktøyet: $(cat cli.ut)"
# The own marking added by hand is hidden in the next scan of a folder too, and the one
# removed is not.
mkdir -p Neste
printf 'Prosjekt Måke møtes. Gammel sak står.\n' > Neste/notat.txt
timeout 150 "$nivra" rens Neste --kodeform lapp > neste.ut 2> neste.feil < /dev/null || { cat neste.ut neste.feil; feil "rens Neste"; }
neste="$(cat Neste-klar/notat.txt)"
harIkke "$neste" 'Prosjekt Måke'
har "$neste" 'Gammel sak står.'
# A word made italic in a saved text is a change: leaving asks, and «Avbryt» keeps the tool.
har "$svar" '"lagretUtenPrikk":true'
har "$svar" '"kursiv":true'
har "$svar" '"ulagretEtterFormat":true'
[ "$(felt "$svar" spørsmål)" = 'Teksten er ikke lagret i Nivra. Vil du forkaste den?' ] || feil "spørsmålet: $(felt "$svar" spørsmål)"
har "$svar" '"verktøyetBlir":true'
for b in tilbake lapp import egne tekst renset svar navnene lappop nypop ulagret; do har "$svar" "\"$b\":\"ok\""; done
echo "OK"
