#!/usr/bin/env bash
# Folder-size benchmark of the pass across the files (not a test): `nivra rens` of generated
# folders of letters (bench/kryssbrev.mjs: a person, an address and a telephone number each,
# a national number in every second one and its birth date written in the next), beside the
# engine start (`nivra grupper`). Prints the cost per letter beyond the engine start at each
# size and its ratio to the first size's (aim: at most 1.3 from 100 to 5,000 letters), and,
# from the run's step clock, the time of the pass across the files, with a digest of the copies.
# Usage: bash bench/krysskala.sh [letters[,letters…]]   (default 100,1000,5000; after a build)
# NIVRA_PROGRAM=path measures another build; NIVRA_KOPIENE_TIL=folder keeps each size's copies there.
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
antall="${1:-100,1000,5000}"
nivra="${NIVRA_PROGRAM:-$here/build/app/shell/nivra}"
[ -x "$nivra" ] || { echo "bygg først: bash scripts/build.sh" >&2; exit 1; }
export NIVRA_BENK_ROT="$here"

source "$here/bench/privathjem.sh"

source "$here/bench/felles.sh"

"$nivra" grupper >/dev/null 2>&1  # warm-up: libraries and fonts in the page cache
echo "mål: kostnaden per brev utover motorstarten i 5000 brev høyst 1,3 × den i 100 brev"
IFS=',' read -r -a storrelser <<< "$antall"
forste=""
for antall in "${storrelser[@]}"; do
  rm -rf Brev && mkdir -p Brev
  node --input-type=module -e "
    import { kryssbrev } from '$NIVRA_BENK_ROT/bench/kryssbrev.mjs';
    import { writeFileSync } from 'node:fs';
    for (let i = 0; i < $antall; i++) writeFileSync('Brev/brev-' + i + '.txt', kryssbrev(i));"
  read -r ms _ < <(tid "$nivra" grupper)
  t0=$(date +%s%N)
  NIVRA_STEGTID=1 "$nivra" rens Brev --uten-prosjekt --godta-vilkar --kodeform lapp --ut "$HOME" --stille >/dev/null 2>"$HOME/feil.txt"
  kode=$?
  t1=$(date +%s%N)
  # A digest of the labelled copies, each label's number (it comes from the run's own key) named
  # by the order it first appears in: the same for two builds that find the same.
  ut=$(ls -d "$HOME"/Brev-klar* 2>/dev/null | head -1)
  sum=$( [ -n "$ut" ] && (cd "$ut" && find . -type f ! -name 'rapport*' ! -name '.nivra' | LC_ALL=C sort |
    xargs -d '\n' perl -pe 's/\[([^\]\d]+) (\w+)\]/"[$1 ".($n{"$1 $2"} \/\/= ++$i)."]"/ge' | sha256sum | cut -c1-16) || echo ingen)
  [ -n "${NIVRA_KOPIENE_TIL:-}" ] && [ -n "$ut" ] && rm -rf "$NIVRA_KOPIENE_TIL/$antall" && mkdir -p "$NIVRA_KOPIENE_TIL" && cp -r "$ut" "$NIVRA_KOPIENE_TIL/$antall"
  rm -rf "$HOME"/Brev-klar*
  mr=$(((t1 - t0) / 1000000))
  per=$(awk -v a="$mr" -v b="$ms" -v n="$antall" 'BEGIN {printf "%.1f", (a - b) / n}')
  [ -z "$forste" ] && forste=$per
  kryss=$(sed -n 's/^Nivra stegtid: lesing: hele mappen, funn på tvers av filene: \([0-9.]*\) ms.*/\1/p' "$HOME/feil.txt" | tail -1)
  echo "$antall brev: nivra rens ${mr} ms (kode $kode), motorstart ${ms} ms; utover motorstarten ${per} ms per brev" \
    "($(awk -v a="$per" -v b="$forste" 'BEGIN {printf "%.2f", a / b}') ×); funn på tvers av filene ${kryss:-?} ms; kopiene $sum; last $(cut -d' ' -f1 /proc/loadavg)"
done
