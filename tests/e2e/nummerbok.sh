#!/usr/bin/env bash
# The number book end to end, all from the command line of the real program in one private
# home: a person keeps her label in a second folder cleaned after the first (a new process,
# so the book came from its file) and in a «tekst rens» naming her, a new person gets a new
# number, and the report says which labels the copies hold. Then 20 «tekst rens» and 5
# «rens» are started at once over texts naming different people: no label may stand for two
# people, and «tekst tilbake» must give every text back byte for byte.
# The window's desk, opened on a third folder, gives her the same label.
# Usage: nummerbok.sh <nivra> <nivra-e2e>
set -uo pipefail
abs() { case "$1" in /*) printf %s "$1" ;; *) printf %s "$PWD/$1" ;; esac; }
nivra="$(abs "$1")" testprog="$(abs "$2")"
. "$(cd "$(dirname "$0")" && pwd)/privathjem.sh"
if [ -z "${NIVRA_NUMMERBOK_INDRE:-}" ]; then
  privat_hjem nummerbok "$testprog"
  export NIVRA_NUMMERBOK_INDRE=1
  unset NIVRA_VIS_VINDU
  # A D-Bus session and a keyring of its own: the runs need the key store.
  x dbus-run-session -- bash "$0" "$nivra" "$testprog" 2> >(grep -v "Failed to set fd limit" >&2)
  exit $?
fi
eval "$(printf 'nivra-test' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
eval "$(gnome-keyring-daemon --start --components=secrets 2>/dev/null)" || true
skript="$(cd "$(dirname "$0")" && pwd)/skript"
cd "$HOME" || exit 1
umask 022
frist=240
# rens <folder>: a labelled copy folder, or the run's answer on failure.
rens() { timeout "$frist" "$nivra" rens "$1" --kodeform lapp --godta-vilkar > "$1.ut" 2> "$1.feil" < /dev/null; }
lapper() { grep -o '\[Person [0-9]*\]' "$1"; }

# Two folders one after the other; the second run is a new process and has only the file.
mkdir -p A B
printf 'Brev til Kari Nordmann.\n\nKari Nordmann ringte i går.\n' > A/brev.txt
printf 'Ola Hansen og Kari Nordmann møtte opp.\n' > B/notat.txt
rens A || { cat A.ut A.feil; feil "rens A"; }
bok="$(find "$XDG_DATA_HOME" "$HOME" -name nummerbok.json -print -quit)"
[ -n "$bok" ] || feil "ingen nummerbok.json etter første kjøring"
rens B || { cat B.ut B.feil; feil "rens B"; }
kari="$(lapper A-klar/brev.txt | head -1)"
[[ "$kari" =~ ^\[Person\ [0-9]{7}\]$ ]] || feil "Kari i A: «$kari»: $(cat A-klar/brev.txt)"
[ "$(lapper A-klar/brev.txt | sort -u)" = "$kari" ] || feil "to merkelapper for Kari i A: $(cat A-klar/brev.txt)"
mapfile -t iB < <(lapper B-klar/notat.txt)
ola="${iB[0]:-}" kariB="${iB[1]:-}"
[ "$kariB" = "$kari" ] || feil "Kari ble $kariB i B, $kari i A: $(cat B-klar/notat.txt)"
[[ "$ola" =~ ^\[Person\ [0-9]{7}\]$ ]] && [ "$ola" != "$kari" ] || feil "Ola: «$ola»"
grep -qF "Merking: merkelapper med faste numre («$kari»). De kan ikke gjøres om." A-klar/rapport*.txt \
  || feil "metodelinjen: $(grep Merking A-klar/rapport*.txt)"
# A text naming Kari gets her label too.
ut="$(printf 'Kari Nordmann ringte.' | timeout "$frist" "$nivra" tekst rens --ren --godta-vilkar 2> tekst.feil)" \
  || { cat tekst.feil; feil "tekst rens"; }
[ "$ut" = "$kari ringte." ] || feil "tekst rens ga «$ut», ventet «$kari ringte.»"
echo "Kari: $kari, Ola: $ola"

# The desk in the window, on a folder the command line never saw.
mkdir -p C
printf 'Referat\n\nKari Nordmann la fram saken.\n' > C/referat.txt
# No backup before the scan: the folder is only read.
mkdir -p "$XDG_DATA_HOME/no.nivra.app" && printf '{"sikkerhetskopi":"0"}' > "$XDG_DATA_HOME/no.nivra.app/innstillinger.json"
cat "$skript/felles.js" "$skript/nummerbok.js" | sed -e "s#@MAPPE@#$HOME/C#g" > side.js
timeout 150 "$testprog" --test-skript side.js > side.ut 2> side.feil < /dev/null || { tail -30 side.feil; feil "vinduet"; }
svar="$(sed -n 's/^TESTSVAR //p' side.ut)"
grep -qF "\"skjules som $kari\"" <<< "$svar" || feil "skrivebordet ga Kari noe annet enn $kari: $svar"

# Twenty texts and five folders at once, each naming people no other one names.
fornavn=(Anne Berit Eva Ingrid Liv Marit Nina Randi Silje Tone Arne Bjørn Geir Hans Jon Knut Lars Odd Per Rolf Siv Unni Vidar Åse Trond)
etternavn=(Berg Dahl Haugen Johansen Larsen Lie Moen Olsen Pedersen Solberg Bakke Eide Holm Lund Nilsen Strand Vik Aas Brekke Foss Hagen Myhre Rud Sandvik Tangen)
navn() { printf '%s %s' "${fornavn[$1]}" "${etternavn[$1]}"; }
for i in $(seq 0 19); do
  printf 'Møte med %s i morgen.' "$(navn "$i")" > "t$i.txt"
  ( timeout "$frist" "$nivra" tekst rens --ren --godta-vilkar < "t$i.txt" > "u$i.txt" 2> "e$i.txt"; echo $? > "k$i" ) &
done
for j in 0 1 2 3 4; do
  mkdir -p "M$j"
  printf 'Brev til %s.\n' "$(navn $((20 + j)))" > "M$j/brev.txt"
  ( rens "M$j"; echo $? > "km$j" ) &
done
wait
for i in $(seq 0 19); do [ "$(cat "k$i")" = 0 ] || { cat "u$i.txt" "e$i.txt"; feil "tekst rens $i endte med $(cat "k$i")"; }; done
for j in 0 1 2 3 4; do [ "$(cat "km$j")" = 0 ] || { cat "M$j.ut" "M$j.feil"; feil "rens M$j endte med $(cat "km$j")"; }; done
# Each label stands for one person only, across the texts, the copies and the first folders.
{
  printf '%s\tKari Nordmann\n%s\tOla Hansen\n' "$kari" "$ola"
  for i in $(seq 0 19); do printf '%s\t%s\n' "$(lapper "u$i.txt")" "$(navn "$i")"; done
  for j in 0 1 2 3 4; do printf '%s\t%s\n' "$(lapper "M$j-klar/brev.txt")" "$(navn $((20 + j)))"; done
} > par.tsv
awk -F'\t' '$1 !~ /^\[Person [1-9][0-9][0-9][0-9][0-9][0-9][0-9]\]$/ { print "ikke én merkelapp: " $0; bad = 1 }
  { if (($1 in hvem) && hvem[$1] != $2) { print $1 " er både " hvem[$1] " og " $2; bad = 1 }; hvem[$1] = $2 }
  END { exit bad }' par.tsv || feil "merkelappene over"
# And every text comes back as it was, byte for byte (all at once too: they only read).
for i in $(seq 0 19); do
  ( timeout "$frist" "$nivra" tekst tilbake --ren < "u$i.txt" > "r$i.txt" 2> "f$i.txt"; echo $? > "kr$i" ) &
done
wait
for i in $(seq 0 19); do
  [ "$(cat "kr$i")" = 0 ] || { cat "f$i.txt"; feil "tekst tilbake $i endte med $(cat "kr$i")"; }
  cmp -s "t$i.txt" "r$i.txt" || feil "tekst $i kom tilbake som «$(cat "r$i.txt")», ikke «$(cat "t$i.txt")» (renset: $(cat "u$i.txt"))"
done
echo "OK: $(wc -l < par.tsv) personer, én merkelapp hver; 20 tekster tilbake byte for byte"
