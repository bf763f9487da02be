#!/usr/bin/env bash
# Command-line run benchmark (not a test): wall time of `nivra rens` on a folder of generated
# text documents, beside the time of the engine start alone (`nivra grupper`: the hidden
# window, the page and one answer), so the fixed cost of every run shows.
# Usage: bash bench/kjoring.sh [documents] [runs]   (after a build in build/)
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
antall="${1:-500}" n="${2:-3}"
nivra="$here/build/app/shell/nivra"
[ -x "$nivra" ] || { echo "bygg først: cmake --build build" >&2; exit 1; }

if [ -z "${NIVRA_BENK_INDRE:-}" ]; then
  hjem="$(mktemp -d)"
  trap 'rm -rf "$hjem"' EXIT
  mkdir -p "$hjem/data" "$hjem/cache" "$hjem/config" "$hjem/run"
  chmod 700 "$hjem/run"
  export HOME="$hjem" XDG_DATA_HOME="$hjem/data" XDG_CACHE_HOME="$hjem/cache" XDG_CONFIG_HOME="$hjem/config" \
         XDG_RUNTIME_DIR="$hjem/run" NO_AT_BRIDGE=1 NIVRA_BENK_INDRE=1
  if [ -n "${DISPLAY:-}" ]; then dbus-run-session -- bash "$0" "$@"
  else xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" dbus-run-session -- bash "$0" "$@"; fi 2> >(grep -v "fd limit" >&2)
  exit $?
fi
eval "$(printf 'nivra-benk' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
eval "$(gnome-keyring-daemon --start --components=secrets 2>/dev/null)" || true
cd "$HOME"

# Letters with a name, a date and a telephone number, some with none: what a case folder holds.
mkdir -p Saker
fornavn=(Kari Ola Ingrid Per Anne Lars Nora Jonas Sara Emil)
etternavn=(Nordmann Hansen Johansen Olsen Larsen Berg Haugen Bakken Dahl Lie)
for i in $(seq 1 "$antall"); do
  f=${fornavn[$((i % 10))]} e=${etternavn[$(((i / 10) % 10))]}
  if [ $((i % 5)) -eq 0 ]; then
    printf 'Referat %d\n\nMøtet gikk gjennom budsjettet for neste år. Ingen saker om enkeltpersoner.\n' "$i"
  else
    printf 'Brev %d\n\n%s %s ringte %d. mars om saken og ba om svar på telefon 41%06d.\nMed hilsen\nSaksbehandleren\n' \
      "$i" "$f" "$e" $(((i % 28) + 1)) "$i"
  fi > "Saker/dokument-$i.txt"
done

tid() { local t0 t1; t0=$(date +%s%N); "$@" >/dev/null 2>&1; local rc=$?; t1=$(date +%s%N); echo "$(((t1 - t0) / 1000000)) $rc"; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

"$nivra" grupper >/dev/null 2>&1  # warm-up: libraries and fonts in the page cache
start=(); rens=(); kode=0
for r in $(seq "$n"); do
  read -r ms _ < <(tid "$nivra" grupper); start+=("$ms")
  # Every run without a project, so each one reads the whole folder anew.
  read -r ms kode < <(tid "$nivra" rens Saker --uten-prosjekt --godta-vilkar --kodeform kort --ut "$HOME" --stille)
  rens+=("$ms")
  rm -rf "$HOME"/Saker-klar*
done
ms=$(printf '%s\n' "${start[@]}" | median)
mr=$(printf '%s\n' "${rens[@]}" | median)
echo "motorstart (nivra grupper): median ${ms} ms over $n kjøringer"
echo "nivra rens av $antall tekstdokumenter: median ${mr} ms (siste kode $kode)"
echo "arbeid utover motorstarten: $((mr - ms)) ms, $(awk -v a="$mr" -v b="$ms" -v n="$antall" 'BEGIN {printf "%.1f", (a - b) / n}') ms per dokument"
