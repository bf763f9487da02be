#!/usr/bin/env bash
# Corpus run benchmark (not a test): `nivra rens` of a folder of 200 Office and PDF files from
# shared/corpus (50 Word, 50 Excel, all 34 PowerPoint, 66 PDF, spread evenly over each sorted
# folder, so every run takes the same files) beside the readers alone on the same files
# (bench/korpuslesing.ts in Node) and the engine start (`nivra grupper`), in one run. Prints
# the ratio of the run beyond the engine start to the readers alone (aim: at most 5), the
# peak memory of the program and of its web process, and a digest over the copies' names.
# Beside that reference, the reading the program itself must do for these files: the
# folder reader of the same run (bytes, readers, the pictures of pages and Office files
# recognised, detection, the pass over the whole folder), from the run's own step clock, with
# the run's ratio to it and the writing of the copies beside it.
# Usage: bash bench/korpusrens.sh [runs]   (after a build in build/ and npm ci in web/)
# NIVRA_PROGRAM=path measures another build; NIVRA_KORPUS=folder another corpus; NIVRA_STEGTID=1
# prints the steps' times inside the last run and what its copies' time went to;
# NIVRA_KORPUS_UTVALG="pdf:66" (or "docx:50 xlsx:10") takes only those kinds and counts, chosen
# the same way, to measure one file type at a time. The runs always keep their step clock (the
# program's NIVRA_STEGTID): it adds a few calls at the end of a run, and it is where the run's
# reading and writing are timed; a build without it prints no reading of its own.
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
n="${1:-1}"
nivra="${NIVRA_PROGRAM:-$here/build/app/shell/nivra}"
korpus="${NIVRA_KORPUS:-$here/../shared/corpus}"
[ -x "$nivra" ] || { echo "bygg først: cmake --build build" >&2; exit 1; }
[ -d "$korpus/pdf" ] || { echo "fant ikke korpuset: $korpus" >&2; exit 1; }

export NIVRA_KILDE="$here" NIVRA_KORPUS="$korpus"
source "$here/bench/privathjem.sh"

source "$here/bench/felles.sh"

# The same 200 files every run: n of each kind, every (total/n)-th of the sorted folder.
rm -rf Korpus && mkdir -p Korpus
utvalg="${NIVRA_KORPUS_UTVALG:-docx:50 xlsx:50 pptx:34 pdf:66}"
filer=0; for par in $utvalg; do filer=$((filer + ${par##*:})); done
for par in $utvalg; do
  art=${par%%:*} antall=${par##*:}
  mkdir -p "Korpus/$art"
  mapfile -t alle < <(ls "$korpus/$art" | LC_ALL=C sort)
  for i in $(seq 0 $((antall - 1))); do
    f=${alle[$((i * ${#alle[@]} / antall))]}
    cp "$korpus/$art/$f" "Korpus/$art/"
  done
done
echo "mappe: $(find Korpus -type f | wc -l) filer, $(du -sb Korpus | cut -f1) byte"

"$nivra" grupper >/dev/null 2>&1  # warm-up: libraries and fonts in the page cache
start=()
for r in $(seq "$n"); do read -r ms _ < <(tid "$nivra" grupper); start+=("$ms"); done
ms=$(printf '%s\n' "${start[@]}" | median)
echo "motorstart (nivra grupper): median ${ms} ms"

lesere=()
for r in $(seq "$n"); do
  linje=$(cd "$NIVRA_KILDE" && node bench/kjor.mjs korpuslesing "$HOME/Korpus" 2>/dev/null)
  lesere+=("$(sed -n 's/^lesere: \([0-9]*\) ms.*/\1/p' <<< "$linje")")
done
ml=$(printf '%s\n' "${lesere[@]}" | median)
echo "$linje"

rens=(); minne=(); webminne=(); lesing=(); skriving=(); kode=0
# One step of the last run's step clock, in whole milliseconds (empty when the build has none).
steg() { sed -n "s/^Nivra stegtid: $1: \([0-9]*\)\(\.[0-9]*\)\{0,1\} ms.*/\1/p" "$HOME/feil.txt" | head -1; }
for r in $(seq "$n"); do
  maal_start rens
  rm -rf "$HOME"/Korpus-klar*
  t0=$(date +%s%N)
  NIVRA_STEGTID=1 /usr/bin/time -f '%M' -o "$HOME/minne" "$nivra" rens Korpus --uten-prosjekt --godta-vilkar --kodeform "${NIVRA_KODEFORM:-lapp}" --ut "$HOME" --stille > "$HOME/svar.json" 2>"$HOME/feil.txt" &
  pid=$!; tre_start "$pid"; [ -n "${NIVRA_KART:-}" ] && kart_start "$pid"; wait "$pid"
  kode=$?
  tre_stopp; [ -n "${NIVRA_KART:-}" ] && kart_stopp
  t1=$(date +%s%N)
  rens+=("$(((t1 - t0) / 1000000))")
  minne+=("$(tail -1 "$HOME/minne")")
  webminne+=("$(maal_stopp)")
  lesing+=("$(steg 'kjøring: lesingen i alt')")
  skriving+=("$(steg 'kjøring: skrivingen i alt')")
done
mr=$(printf '%s\n' "${rens[@]}" | median)
mm=$(printf '%s\n' "${minne[@]}" | median)
mw=$(printf '%s\n' "${webminne[@]}" | median)
mles=$(printf '%s\n' "${lesing[@]}" | grep . | median)
mskr=$(printf '%s\n' "${skriving[@]}" | grep . | median)
ut=$(ls -d "$HOME"/Korpus-klar* 2>/dev/null | head -1)
kopier=$( [ -n "$ut" ] && find "$ut" -type f ! -name 'rapport*' | wc -l || echo 0)
# The copies carry the time they were made (ZIP entry dates, document properties), so their
# bytes differ from run to run, and so, by a byte or two where a stamped part is compressed,
# do some sizes: the digest is of the copies' names. bench/korpuskopi.mjs, with the clock
# stopped, gives the digest of the bytes.
digest=$( [ -n "$ut" ] && (cd "$ut" && find . -type f ! -name 'rapport*' -printf '%P\n' | LC_ALL=C sort | sha256sum | cut -c1-16) || echo -)
echo "nivra rens av $filer korpusfiler: median ${mr} ms (siste kode $kode, ${kopier} filer skrevet, digest $digest); toppminne $((mm / 1024)) MB (nivra), $((mw / 1024)) MB (nettprosessen)"
echo "  toppminne hver prosess i treet (siste kjøring): $tre"
[ -n "${NIVRA_KART:-}" ] && { echo "  nivra ved sin høyeste residente størrelse (smaps, siste kjøring):"; kart_summer; }
awk -v r="$mr" -v s="$ms" -v l="$ml" -v f="$filer" 'BEGIN {
  printf "  utover motorstarten %d ms, %.0f ms per fil; lesere alene %d ms, %.0f ms per fil\n", r - s, (r - s) / f, l, l / f
  printf "  forhold til leserne alene: %.1f (uten motorstarten), %.1f (hele kjøringen); mål: høyst 5\n", (r - s) / l, r / l
}'
# The reading the program must do for these files: the folder reader of the same run.
if [ -n "$mles" ]; then
  awk -v r="$mr" -v s="$ms" -v l="$mles" -v w="$mskr" -v f="$filer" 'BEGIN {
    printf "  mappeleseren i samme kjøring (lest, bilder gjenkjent, deteksjon): median %d ms, %.0f ms per fil; kopiene skrevet og kontrollert %d ms\n", l, l / f, w
    printf "  forhold til mappeleseren i samme kjøring: %.1f (uten motorstarten), %.1f (hele kjøringen); utover lesingen %d ms\n", (r - s) / l, r / l, r - s - l
  }'
else
  echo "  mappeleseren i samme kjøring: ukjent (programmet har ingen stegklokke)"
fi
# NIVRA_STEGTID=1: where the last run spent its time, step by step (the program prints it on
# standard error), and the copies' parts summed over the files (work started ahead runs beside
# other work, so parts can add up to more than the writing's wall time).
if [ -n "${NIVRA_STEGTID:-}" ]; then
  sed -n 's/^Nivra stegtid: /  steg: /p' "$HOME/feil.txt"
  sum() { sed -n "s/^Nivra stegtid: skriving: $1: \([0-9.]*\) ms.*/\1/p" "$HOME/feil.txt" | awk '{s += $1} END {printf "%d", s}'; }
  echo "  kopienes deler, summert over filene (ms):"
  echo "    pdf: sidene tegnet $(sum 'pdf-kopien, siden tegnet'), malt $(sum 'pdf-kopien, siden malt'), kopiene laget $(sum 'pdf-kopien laget');" \
    "kontrollen: sidebildene lest av maskinen $(sum 'kontrollen, bilder lest av maskinen (pdf[^)]*)'), tekstlaget $(sum 'kontrollen, pdf-ens tekstlag lest')," \
    "strengene $(sum 'kontrollen (pdf), strenger i binære data'), i alt $(sum 'kontrollen av kopien (pdf)')"
  echo "    kontor: renset og pakket $(sum 'kontorkopien laget'), av det pakket $(sum 'kontorkopien, pakket');" \
    "kontrollen: pakket ut $(( $(sum 'kontrollen (kontor), pakken åpnet') + $(sum 'kontrollen (kontor), del pakket ut') )), bildene lest av maskinen $(sum 'kontrollen, bilder lest av maskinen (kontor[^)]*)')," \
    "strengene $(sum 'kontrollen (kontor), strenger i binære data'), i alt $(sum 'kontrollen av kopien (kontor)')"
fi
# 2: the run ended and held copies back (the corpus has files no reader opens and copies with remnants).
[ "$kode" -le 2 ] || { echo "kjøringen feilet:"; grep -v '^Nivra stegtid: ' "$HOME/feil.txt" | head -c 2000; head -c 2000 "$HOME/svar.json"; }
