#!/usr/bin/env bash
# Backups through the real program, twice in one private home: the first run opens a folder
# with backups on (scan options, backup, the backups screen, a restore); between the runs one
# byte of a stored item is changed, and the second run's restore must refuse it. Needs the
# session's Secret Service (scripts/test.sh starts one). Screenshots go to build/artefakter.
# Usage: sikkerhetskopi.sh <nivra-e2e>
set -uo pipefail
testprog="$1"
skript="$(cd "$(dirname "$0")" && pwd)/skript"
artefakter="$(cd "$(dirname "$testprog")/../.." && pwd)/artefakter"
mkdir -p "$artefakter"

hjem="$(mktemp -d "${TMPDIR:-/tmp}/nivra-e2e-kopi.XXXXXX")"
trap 'rm -rf "$hjem"' EXIT
mkdir -p "$hjem/data" "$hjem/config" "$hjem/cache" "$hjem/run"
chmod 700 "$hjem/run"
export HOME="$hjem" XDG_DATA_HOME="$hjem/data" XDG_CONFIG_HOME="$hjem/config" XDG_CACHE_HOME="$hjem/cache" NO_AT_BRIDGE=1
umask 022
data="$XDG_DATA_HOME/no.nivra.app"
kopier="$data/sikkerhetskopier"

x() {
  if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"; fi
}
feil() { echo "FEIL: $*" >&2; exit 1; }
har() { grep -qF -- "$2" <<< "$1" || feil "ventet $2 i: $1"; }
kjor() {  # <navn>
  { cat "$skript/felles.js" "$skript/$1.js"; } | sed -e "s#@MAPPE@#$mappe#g" -e "s#@BILDE@#$artefakter/sikkerhetskopi#g" > "$hjem/$1.js"
  x timeout 90 "$testprog" --test-skript "$hjem/$1.js" > "$hjem/ut" 2> "$hjem/feil" < /dev/null
  local rc=$?
  cat "$hjem/feil" >&2
  [ "$rc" -eq 0 ] || { cat "$hjem/ut"; feil "$1: programmet endte med $rc"; }
  sed -n 's/^TESTSVAR //p' "$hjem/ut"
}

# The fixture: readable documents in two levels, and a file whose type is not read but is
# backed up all the same.
mappe="$hjem/Saker Nordmann"
mkdir -p "$mappe/vedlegg"
printf 'Hei Kari Nordmann,\nFødselsnummer: 15038512363\n' > "$mappe/brev.txt"
printf 'Møtet med Ola Hansen er flyttet.\n' > "$mappe/vedlegg/referat.txt"
head -c 3000 /dev/urandom > "$mappe/vedlegg/skisse.xyz"
cp -a "$mappe" "$hjem/som-da"

forste="$(kjor sikkerhetskopi-forste)" || exit 1
echo "$forste"
har "$forste" '"start":true'
har "$forste" '"dialog":true'
# The answer's keys may come back in any order; each part is checked on its own.
har "$forste" '"h":"Hva skal Nivra gjøre med filene?"'
har "$forste" '"prikker":3'
har "$forste" '"ukjente":"1 fil leses ikke: vedlegg/skisse.xyz (filtypen leses ikke)"'
har "$forste" '"sperret":true'
har "$forste" '"bunn":"Velg minst én ting å se etter, eller velg «Uten skanning»."'
har "$forste" '"åpen":true'
har "$forste" '"steg1":"Sikkerhetskopi før skanningen"'
har "$forste" '"steg2":"Se skanningen mens den skjer?"'
har "$forste" '"knapp":"Skann ↵"'
har "$forste" '"videre":true'
har "$forste" '"stanset":false'
har "$forste" '"navn":"Saker Nordmann"'
har "$forste" "\"kilde\":\"$mappe\""
har "$forste" '"filer":3'
har "$forste" '"rad":"Saker Nordmann"'
har "$forste" '"antall":"1 kopi · '
har "$forste" "\"melding\":\"Gjenopprettet til $hjem/Saker Nordmann (gjenopprettet)\""
for b in valg tom kopi liste gjenopprettet; do har "$forste" "\"$b\":\"ok\""; done

# The restore is the folder as it was at backup time, byte for byte.
diff -r "$hjem/som-da" "$hjem/Saker Nordmann (gjenopprettet)" || feil "gjenopprettet mappe er ikke lik kilden"

# On disk nothing of the source can be read without the key: no content, no source name or
# path (only the files' relative paths, as the store's layout).
for v in 'Kari Nordmann' 15038512363 'Ola Hansen' 'Saker Nordmann' "$mappe"; do
  ! grep -rqaF -- "$v" "$kopier" || feil "«$v» står i sikkerhetskopien"
done
! find "$kopier" | grep -qF 'Saker' || feil "kildemappens navn står i en sti"
[ "$(stat -c %a "$kopier")" = 700 ] || feil "sikkerhetskopimappen er ikke privat"
[ "$(head -c 12 "$(find "$kopier" -name 'brev.txt.nivrakopi')")" = "NIVRA-KOPI-1" ] || feil "ingen kopiform"

# One byte changed in one stored item: the restore refuses it and writes nothing.
item="$(find "$kopier" -name 'referat.txt.nivrakopi')"
[ -n "$item" ] || feil "fant ikke det lagrede vedlegget"
b="$(od -An -tu1 -j 30 -N 1 "$item" | tr -d ' ')"
printf "$(printf '\\%03o' $(( (b + 1) % 256 )))" | dd of="$item" bs=1 seek=30 conv=notrunc status=none
for_ls="$(ls -d "$hjem"/Saker* "$hjem"/.nivra-* 2> /dev/null)"
andre="$(kjor sikkerhetskopi-andre)" || exit 1
echo "$andre"
har "$andre" '"antall":1'
har "$andre" '"gjenopprett":{"feil":"vedlegg/referat.txt i sikkerhetskopien er skadet eller endret."}'
etter_ls="$(ls -d "$hjem"/Saker* "$hjem"/.nivra-* 2> /dev/null)"
[ "$etter_ls" = "$for_ls" ] || feil "gjenopprettingen skrev noe: $etter_ls"
# The next time the scan options have one step, with both switches.
har "$andre" '"prikker":0'
har "$andre" '"Se skanningen live"'
har "$andre" '"Sikkerhetskopi før skanningen"'
har "$andre" '"knapp":"Skann ↵"'
har "$andre" '"bilde":"ok"'
har "$andre" '"lukket":true'
echo "OK"
