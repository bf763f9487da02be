#!/usr/bin/env bash
# Command-line run benchmark (not a test): wall time of `nivra rens` on a folder of generated
# text documents, beside the time of the engine start alone (`nivra grupper`: the hidden
# window, the page and one answer), so the fixed cost of every run shows.
# Several folder sizes in one run (documents comma-separated, e.g. 100,1000) print the cost
# per document at each size, so a term that grows with the folder shows, beside `cat` of the
# same files and the peak memory of the largest process of the run (the web process).
# Usage: bash bench/kjoring.sh [documents[,documents…]] [runs]   (after a build in build/)
# NIVRA_PROGRAM=path measures another build; NIVRA_AVSNITT=n gives each file n more paragraphs;
# NIVRA_STEGTID=1 prints where the last run of each size spent its time, step by step;
# NIVRA_KODEFORM=lapp writes labels instead of short codes, whose digest does not depend on the key.
# Each run of `rens` has an engine start of its own beside it (measured just before it), so the
# run's fixed part and the engine start are compared at the same load: the fixed part is the
# smallest folder's run less its documents' own cost (the slope between the two smallest sizes;
# with one size of at most 10 documents, nothing), beside the engine starts of the same minutes, and their ratio.
# With NIVRA_STEGTID the last run of each size also prints its timeline from the process's
# start (the page's start, its marks, the answer, the process's end) beside an engine start's.
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
antall="${1:-500}" n="${2:-3}"
# NIVRA_PROGRAM names another build to measure beside this one (an earlier commit's, say).
nivra="${NIVRA_PROGRAM:-$here/build/app/shell/nivra}"
[ -x "$nivra" ] || { echo "bygg først: cmake --build build" >&2; exit 1; }

source "$here/bench/privathjem.sh"

source "$here/bench/felles.sh"

"$nivra" grupper >/dev/null 2>&1  # warm-up: libraries and fonts in the page cache
start=()
for r in $(seq "$n"); do read -r ms _ < <(tid "$nivra" grupper); start+=("$ms"); done
ms=$(printf '%s\n' "${start[@]}" | median)
echo "motorstart (nivra grupper): median ${ms} ms over $n kjøringer"
echo "mål: kostnaden per dokument den samme i alle mappestørrelser, høyst 1/100 av motorstarten ($(awk -v b="$ms" 'BEGIN {printf "%.1f", b / 100}') ms)"

# Letters with a name, a date and a telephone number, some with none: what a case folder holds.
fornavn=(Kari Ola Ingrid Per Anne Lars Nora Jonas Sara Emil)
etternavn=(Nordmann Hansen Johansen Olsen Larsen Berg Haugen Bakken Dahl Lie)
# One timed run with the page's timeline: each mark ("veggur" ms since 1970) from the exec.
tidslinje() {
  local t0 t1 navn
  navn=$1; shift
  t0=$(date +%s%3N)
  NIVRA_STEGTID=1 "$@" >/dev/null 2>"$HOME/linje.txt"
  t1=$(date +%s%3N)
  echo "  tidslinje ($navn), ms fra prosessens start:"
  sed -n 's/^Nivra stegtid: tidslinje: \(.*\): [0-9.]* ms (veggur \([0-9]*\))$/\2 \1/p' "$HOME/linje.txt" |
    awk -v t0="$t0" '{ v = $1; $1 = ""; printf "    %6d%s\n", v - t0, $0 }'
  printf '    %6d prosessen er ute\n' $((t1 - t0))
}

IFS=',' read -r -a storrelser <<< "$antall"
fast_ms=() fast_start=()
for antall in "${storrelser[@]}"; do
  rm -rf Saker && mkdir -p Saker
  for i in $(seq 1 "$antall"); do
    f=${fornavn[$((i % 10))]} e=${etternavn[$(((i / 10) % 10))]}
    if [ $((i % 5)) -eq 0 ]; then
      printf 'Referat %d\n\nMøtet gikk gjennom budsjettet for neste år. Ingen saker om enkeltpersoner.\n' "$i"
    else
      printf 'Brev %d\n\n%s %s ringte %d. mars om saken og ba om svar på telefon 41%06d.\nMed hilsen\nSaksbehandleren\n' \
        "$i" "$f" "$e" $(((i % 28) + 1)) "$i"
    fi > "Saker/dokument-$i.txt"
    # NIVRA_AVSNITT more paragraphs, each with the person and a telephone number, make longer files.
    for a in $(seq 1 "${NIVRA_AVSNITT:-0}"); do
      printf '\nKommunen har behandlet søknaden fra %s %s og vil gi et svar etter at alle opplysninger er kommet inn. Møtet ble holdt på rådhuset den %d. april, og referatet sendes til alle deltakerne. Spørsmål kan rettes til saksbehandler på telefon 22%06d.\n' \
        "$f" "$e" $(((a % 28) + 1)) "$((i * 100 + a))"
    done >> "Saker/dokument-$i.txt"
  done
  echo "mappe: $antall filer, $(du -sb Saker | cut -f1) byte"
  read -r mc _ < <(tid sh -c 'cat Saker/* > /dev/null')
  rens=(); minne=(); webminne=(); kode=0; ved=(); vedweb=()
  for r in $(seq "$n"); do
    # The engine start beside the run is timed the same way as the run (under /usr/bin/time,
    # with the web process's peak read meanwhile), so the poller's own work weighs on both.
    t0=$(date +%s%N)
    maal_start grupper
    /usr/bin/time -f '%M' -o "$HOME/minne-grupper" "$nivra" grupper >/dev/null 2>&1
    t1=$(date +%s%N)
    vedweb+=("$(maal_stopp)")
    ved+=("$(((t1 - t0) / 1000000))")
    # Every run without a project, so each one reads the whole folder anew.
    t0=$(date +%s%N)
    maal_start rens
    /usr/bin/time -f '%M' -o "$HOME/minne" "$nivra" rens Saker --uten-prosjekt --godta-vilkar --kodeform "${NIVRA_KODEFORM:-kort}" --ut "$HOME" --stille >/dev/null 2>"$HOME/feil.txt"
    kode=$?
    t1=$(date +%s%N)
    rens+=("$(((t1 - t0) / 1000000))")
    minne+=("$(tail -1 "$HOME/minne")")
    webminne+=("$(maal_stopp)")
    # A digest of the copies (the reports carry the time they were made): with labels
    # ("NIVRA_KODEFORM=lapp") it is the same for two builds that write the same copies.
    ut=$(ls -d "$HOME"/Saker-klar* 2>/dev/null | head -1)
    sum=$( [ -n "$ut" ] && (cd "$ut" && find . -type f ! -name 'rapport*' ! -name '.nivra' | LC_ALL=C sort | xargs -d '\n' sha256sum | sha256sum | cut -c1-16) || echo ingen)
    kopier=$( [ -n "$ut" ] && find "$ut" -type f ! -name 'rapport*' ! -name '.nivra' | wc -l || echo 0)
    rm -rf "$HOME"/Saker-klar*
  done
  mr=$(printf '%s\n' "${rens[@]}" | median)
  mm=$(printf '%s\n' "${minne[@]}" | median)
  mw=$(printf '%s\n' "${webminne[@]}" | median)
  mg=$(printf '%s\n' "${ved[@]}" | median)
  mgw=$(printf '%s\n' "${vedweb[@]}" | median)
  fast_ms+=("$antall:$mr") fast_start+=("$mg")
  echo "nivra rens av $antall tekstdokumenter: median ${mr} ms (siste kode $kode); cat av de samme filene ${mc} ms; toppminne $((mm / 1024)) MB (nivra), $((mw / 1024)) MB (nettprosessen); kopiene ($kopier filer) $sum"
  echo "  arbeid utover motorstarten: $((mr - ms)) ms, $(awk -v a="$mr" -v b="$ms" -v n="$antall" 'BEGIN {printf "%.1f", (a - b) / n}') ms per dokument"
  echo "  motorstartene ved siden av (målt som kjøringen): median ${mg} ms, nettprosessen $((mgw / 1024)) MB"
  # NIVRA_STEGTID=1: the steps' times inside the last run (the program prints them on standard error).
  if [ -n "${NIVRA_STEGTID:-}" ]; then
    grep -v '^Nivra stegtid: tidslinje: ' "$HOME/feil.txt" | sed -n 's/^Nivra stegtid: /  steg: /p'
    tidslinje "nivra grupper" "$nivra" grupper
    tidslinje "nivra rens av $antall" "$nivra" rens Saker --uten-prosjekt --godta-vilkar --kodeform "${NIVRA_KODEFORM:-kort}" --ut "$HOME" --stille
    rm -rf "$HOME"/Saker-klar*
  fi
done

# The run's fixed part: the smallest folder's run less its documents' cost, beside the engine
# starts measured between the runs, and their ratio (aim: at most 1.2).
IFS=: read -r n1 t1 <<< "${fast_ms[0]}"
per=0
if [ "${#fast_ms[@]}" -gt 1 ]; then
  IFS=: read -r n2 t2 <<< "${fast_ms[1]}"
  [ "$n2" -ne "$n1" ] && per=$(awk -v a="$t1" -v b="$t2" -v x="$n1" -v y="$n2" 'BEGIN {p = (b - a) / (y - x); print (p > 0 ? p : 0)}')
fi
vs=$(printf '%s\n' "${fast_start[@]}" | median)
if [ "${#fast_ms[@]}" -lt 2 ] && [ "$n1" -gt 10 ]; then
  echo "kjøringens faste del: gi to mappestørrelser (f.eks. 1,10) eller en liten mappe; motorstarten ved siden av: ${vs} ms"
  exit 0
fi
fast=$(awk -v t="$t1" -v n="$n1" -v p="$per" 'BEGIN {printf "%d", t - n * p}')
echo "kjøringens faste del: ${fast} ms (rens av $n1 dokument(er), ${t1} ms, less ${per} ms per dokument); motorstarten ved siden av: ${vs} ms; forhold $(awk -v a="$fast" -v b="$vs" 'BEGIN {printf "%.2f", a / b}') (mål ≤ 1.2); last $(cut -d' ' -f1 /proc/loadavg)"
