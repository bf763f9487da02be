#!/usr/bin/env bash
# Large-text benchmark (not a test): `nivra tekst rens` of one generated running Norwegian text
# without repeated paragraphs (lopetekst.mjs; NIVRA_TEKST=brev for the letter-like sentences) of 1, 5
# and 50 MB by default, and `nivra rens` of a folder holding one text file of the largest size,
# each beside reading the file alone (`cat`), one regular-expression pass over the same text
# (the floor) and the engine start, with the peak memory of every process of the tree and of the web process (read from its own status while it
# runs) beside the aim of the engine start's peak plus 40 bytes per character, characters per second beside the
# aim of 500,000, the load average, and a digest of every cleaned text and copy (the same
# digest before and after a change shows the change kept its results; the label book `tekst
# rens` keeps between runs makes a size's digest depend on the sizes run before it, so compare
# runs of the same size list).
# Usage: bash bench/stortekst.sh [MB[,MB…]] [folder MB]   (after a build in build/)
# NIVRA_PROGRAM=path measures another build (an earlier commit's); NIVRA_UTEN_MAPPE=1 skips
# the folder run; NIVRA_STEGTID=1 also names the step of the run's timeline the web process's
# peak came in (the last mark of the program or the page before it).
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
storrelser="${1:-1,5,50}"
nivra="${NIVRA_PROGRAM:-$here/build/app/shell/nivra}"
[ -x "$nivra" ] || { echo "bygg først: cmake --build build" >&2; exit 1; }

export NIVRA_BENK_ROT="$here"
source "$here/bench/privathjem.sh"
IFS=',' read -r -a mbs <<< "$storrelser"
mappemb="${2:-${mbs[${#mbs[@]}-1]}}"

ms_naa() { echo $(($(date +%s%N) / 1000000)); }
last() { cut -d' ' -f1 /proc/loadavg; }

source "$here/bench/felles.sh"


# Characters of a file, and the time of one regular-expression pass over it (the floor).
gulv() {
  node -e "
    const t = require('node:fs').readFileSync('$1', 'utf8');
    const t0 = performance.now();
    const n = [...t.matchAll(/\p{Lu}\p{Ll}+ \p{Lu}\p{Ll}+|\d{6} ?\d{5}/gu)].length;
    console.log(t.length, Math.round(performance.now() - t0), n);"
}

rate() { awk -v n="$1" -v ms="$2" 'BEGIN { printf "%d", (ms > 0 ? n * 1000 / ms : 0) }'; }
# The aim of the web process: its peak at the engine start (`nivra grupper`, $startkb) and 40
# bytes a character.
aim_mb() { awk -v n="$1" -v s="${startkb:-204800}" 'BEGIN { printf "%d", (s * 1024 + 40 * n) / 1048576 }'; }

# The web process's parts at the highest resident size the samples saw, in MB: anonymous memory (the page's
# heaps, what the program can change) and file-backed memory (WebKit's, JavaScriptCore's and the
# GL driver's libraries, the same for any page), with the wall clock of that sample in ms, into
# $HOME/webdeler; started with the peak.
deler_start() {
  echo "- - 0" > "$HOME/webdeler"
  (
    t=0
    while :; do
      while read -r w _; do
        read -r r a f < <(awk '/^VmRSS/{r=$2} /^RssAnon/{a=$2} /^RssFile/{f=$2} END {print r+0, a+0, f+0}' "/proc/$w/status" 2>/dev/null)
        [ -n "${NIVRA_MINNESPOR:-}" ] && echo "$(($(date +%s%N) / 1000000)) $((r / 1024)) $((a / 1024))" >> "$HOME/minnespor"
        if [ "${r:-0}" -gt "$t" ]; then t=$r; echo "$((a / 1024)) $((f / 1024)) $(($(date +%s%N) / 1000000))" > "$HOME/webdeler"; fi
      done < <(nettprosesser)
      sleep "$([ -n "${NIVRA_MINNESPOR:-}" ] && echo 0.1 || echo 0.5)"
    done
  ) &
  delmaaler=$!
}
# With NIVRA_MINNESPOR=1 (and NIVRA_STEGTID=1): the web process's highest resident and
# anonymous size between each mark of the run's timeline and the next, sampled every 0.1 s.
minnespor() {
  [ -n "${NIVRA_MINNESPOR:-}" ] && [ -n "${NIVRA_STEGTID:-}" ] || return 0
  sed -n 's/^Nivra stegtid: tidslinje: \(.*\): [0-9.]* m\?s (veggur \([0-9]*\))$/\2 M \1/p' "$1" |
    cat - "$HOME/minnespor" | sort -n -k1,1 |
    awk '$2 == "M" { if (navn != "") printf "    %-44s høyst %5d MB (anonymt %d)\n", navn, r, a; navn = substr($0, index($0, "M ") + 2); r = 0; a = 0; next }
         { if ($2 > r) { r = $2; a = $3 } }
         END { if (navn != "") printf "    %-44s høyst %5d MB (anonymt %d)\n", navn, r, a }'
  rm -f "$HOME/minnespor"
}
deler_stopp() { kill "$delmaaler" 2>/dev/null; wait "$delmaaler" 2>/dev/null; read -r a f _ < "$HOME/webdeler"; echo "anonymt $a MB, filer $f MB"; }
# With NIVRA_STEGTID: the step of the timeline in FILE (the run's standard error) that the last
# peak came in, and how long after its mark.
toppsteg() {
  [ -n "${NIVRA_STEGTID:-}" ] || return 0
  read -r _ _ naar < "$HOME/webdeler"
  sed -n 's/^Nivra stegtid: tidslinje: \(.*\): [0-9.]* m\?s (veggur \([0-9]*\))$/\2 \1/p' "$1" | sort -n |
    awk -v t="$naar" '$1 <= t { m = $0 } END { if (m != "") { split(m, d, " "); sub(/^[0-9]+ /, "", m); printf "  toppen kom i steget etter «%s», %.1f s etter merket\n", m, (t - d[1]) / 1000 } }'
}

"$nivra" grupper >/dev/null 2>&1  # warm-up: libraries and fonts in the page cache
maal_start "grupper"; deler_start
t0=$(ms_naa); "$nivra" grupper >/dev/null 2>&1 & pid=$!; tre_start "$pid"; wait "$pid"; start=$(($(ms_naa) - t0))
topp=$(maal_stopp); deler=$(deler_stopp); tre_stopp; startkb=$topp
echo "motorstart (nivra grupper): ${start} ms; toppminne nettprosessen $((topp / 1024)) MB ($deler); last $(last)"
echo "  toppminne hver prosess i treet: $tre"
# The floor of any page: a bare WebKitGTK window (bench/naken.c, `cmake --build build --target
# nivra-bench-naken`) showing one line of text.
naken="$(dirname "$nivra")/nivra-bench-naken"
if [ -x "$naken" ]; then
  mkdir -p blank && echo '<!doctype html><p>Nivra</p>' > blank/index.html
  echo "await new Promise((r) => setTimeout(r, 1500)); return 'ferdig';" > blank.js
  deler_start
  "$naken" blank blank.js >/dev/null 2>&1 &
  np=$!; t=0
  while kill -0 "$np" 2>/dev/null; do
    for w in $(pgrep -P "$np" -f WebKitWebProcess); do
      r=$(awk '/VmHWM/{print $2}' "/proc/$w/status" 2>/dev/null); [ -n "$r" ] && [ "$r" -gt "$t" ] && t=$r
    done
    sleep 0.2
  done
  deler=$(deler_stopp)
  echo "  en bar WebKitGTK-side (nivra-bench-naken): toppminne nettprosessen $((t / 1024)) MB ($deler)"
fi

for mb in "${mbs[@]}"; do
  lag_tekst "$mb" "tekst-$mb.txt" "${NIVRA_TEKST:-}"
  read -r tegn tg _ < <(gulv "tekst-$mb.txt")
  t0=$(ms_naa); cat "tekst-$mb.txt" > /dev/null; tc=$(($(ms_naa) - t0))
  maal_start "tekst"; deler_start
  t0=$(ms_naa)
  "$nivra" tekst rens --godta-vilkar < "tekst-$mb.txt" > "svar-$mb.json" 2> "feil-$mb.txt" &
  pid=$!; tre_start "$pid"; wait "$pid"
  kode=$?
  tr=$(($(ms_naa) - t0))
  topp=$(maal_stopp); deler=$(deler_stopp); tre_stopp
  sum=$(python3 -c "import json,hashlib,sys; s=json.load(open('svar-$mb.json')); t=s.get('tekst',''); print(hashlib.sha256(t.encode()).hexdigest()[:12], s.get('byttet'))" 2>/dev/null || echo "ingen-svar -")
  echo "tekst rens $mb MB: $tegn tegn, kode $kode, ${tr} ms, $(rate "$tegn" "$tr") tegn/s (mål 500000; utover motorstarten $(rate "$tegn" $((tr - start))) tegn/s); toppminne nettprosessen $((topp / 1024)) MB (mål høyst $(aim_mb "$tegn") MB; $deler); kopien $sum; last $(last)"
  echo "  lesing alene (cat) ${tc} ms; ett regex-pass ${tg} ms, $(rate "$tegn" "$tg") tegn/s (gulvet); motorstarten ${start} ms"
  echo "  toppminne hver prosess i treet: $tre"
  toppsteg "feil-$mb.txt"
  [ -n "${NIVRA_STEGTID:-}" ] && grep '^Nivra stegtid' "feil-$mb.txt" | sed 's/^Nivra stegtid: /    /'
  minnespor "feil-$mb.txt"
  [ "$kode" -eq 0 ] || head -c 400 "feil-$mb.txt"
done

[ -n "${NIVRA_UTEN_MAPPE:-}" ] && exit 0
rm -rf Stor && mkdir -p Stor
[ -f "tekst-$mappemb.txt" ] || lag_tekst "$mappemb" "tekst-$mappemb.txt" "${NIVRA_TEKST:-}"
cp "tekst-$mappemb.txt" Stor/stor.txt
read -r tegn tg _ < <(gulv Stor/stor.txt)
t0=$(ms_naa); cat Stor/stor.txt > /dev/null; tc=$(($(ms_naa) - t0))
maal_start "rens"; deler_start
t0=$(ms_naa)
"$nivra" rens Stor --uten-prosjekt --godta-vilkar --kodeform lapp --ut "$HOME" --stille > mappesvar.json 2> mappefeil.txt &
pid=$!; tre_start "$pid"; wait "$pid"
kode=$?
tr=$(($(ms_naa) - t0))
topp=$(maal_stopp); deler=$(deler_stopp); tre_stopp
kopi=$(find "$HOME"/Stor-klar* -name 'stor*.txt' 2>/dev/null | head -1)
sum=$([ -n "$kopi" ] && sha256sum "$kopi" | cut -c1-12 || echo "ingen-kopi")
echo "rens av en mappe med én tekstfil på $mappemb MB: $tegn tegn, kode $kode, ${tr} ms, $(rate "$tegn" "$tr") tegn/s; toppminne nettprosessen $((topp / 1024)) MB (mål høyst $(aim_mb "$tegn") MB; $deler); kopien $sum; last $(last)"
echo "  lesing alene (cat) ${tc} ms; ett regex-pass ${tg} ms (gulvet); motorstarten ${start} ms"
echo "  toppminne hver prosess i treet: $tre"
toppsteg mappefeil.txt
minnespor mappefeil.txt
[ "$kode" -eq 0 ] || head -c 400 mappefeil.txt
