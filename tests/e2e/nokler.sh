#!/usr/bin/env bash
# The key commands through the real program, twice in one private home: the first run
# makes the key in use, the second (a new process) must read the same key. Needs the
# session's Secret Service (scripts/test.sh starts one).
# Usage: nokler.sh <nivra-e2e>
set -uo pipefail
testprog="$1"
skript="$(cd "$(dirname "$0")" && pwd)/skript"

hjem="$(mktemp -d "${TMPDIR:-/tmp}/nivra-e2e-nokler.XXXXXX")"
trap 'rm -rf "$hjem"' EXIT
mkdir -p "$hjem/data" "$hjem/config" "$hjem/cache" "$hjem/run"
chmod 700 "$hjem/run"
export XDG_DATA_HOME="$hjem/data" XDG_CONFIG_HOME="$hjem/config" XDG_CACHE_HOME="$hjem/cache" NO_AT_BRIDGE=1
umask 022
data="$XDG_DATA_HOME/no.nivra.app"

x() {
  if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"; fi
}
feil() { echo "FEIL: $*" >&2; exit 1; }
har() { grep -qF -- "$2" <<< "$1" || feil "ventet $2 i: $1"; }
kjor() {  # <navn> [forspill]
  { echo "${2:-}"; cat "$skript/felles.js" "$skript/$1.js"; } > "$hjem/$1.js"
  x timeout 40 "$testprog" --test-skript "$hjem/$1.js" > "$hjem/ut" 2> "$hjem/feil"
  local rc=$?
  cat "$hjem/feil" >&2
  [ "$rc" -eq 0 ] || { cat "$hjem/ut"; feil "$1: programmet endte med $rc"; }
  sed -n 's/^TESTSVAR //p' "$hjem/ut"
}

forste="$(kjor nokler-forste)"
echo "$forste"
id="$(sed -n 's/.*"id":{"ok":"\([A-Z0-9-]*\)"}.*/\1/p' <<< "$forste")"
[ "${#id}" -eq 9 ] || feil "ingen nøkkel-ID"
har "$forste" "\"nummerbokId\":\"$id\""
har "$forste" '"nummerbokLengde":88'
har "$forste" '"skrevet":{"ok":null}'
har "$forste" '"ugyldig":{"feil":"Nummerboken må være et JSON-objekt."}'
har "$forste" "\"alle\":{\"ok\":[\"$id\"]}"
har "$forste" '"samarbeid":{"ok":[]}'
har "$forste" '"fjern":{"feil":"Fant ikke den samarbeidsnøkkelen."}'
har "$forste" '"sporre":{"ok":false}'

# On disk: the keyring layer only, private, and the number book as written.
fil="$data/pseudonym/nokkel.nokkelring"
[ "$(stat -c %a "$fil")" = 600 ] || feil "nøkkelfilen er ikke privat"
[ "$(stat -c %s "$fil")" = 79 ] || feil "nøkkelfilen har feil lengde"
[ "$(head -c 19 "$fil")" = "NIVRA-NOKKELRING-1" ] || feil "nøkkelfilen mangler første linje"
[ "$(stat -c %a "$data/pseudonym")" = 700 ] || feil "nøkkelmappen er ikke privat"

koder="$(sed -n 's/.*"koder":{"ok":\(\[[^]]*\]\)}.*/\1/p' <<< "$forste")"
verdi="$(sed -n 's/.*"verdi":{"ok":\(\[[^]]*\]\)}.*/\1/p' <<< "$forste")"
utsnitt="$(sed -n 's/.*"utsnitt":{"ok":\(\[[^]]*\]\)}.*/\1/p' <<< "$forste")"
[ -n "$koder" ] && [ -n "$verdi" ] && [ -n "$utsnitt" ] || feil "svarene fra første kjøring mangler"
sp='[{"type":"person","entityKey":"person:ola nordmann","lengde":10},{"type":"person","entityKey":"person:ola nordmann"},{"type":"fnr","entityKey":"fnr:01017012345","lengde":2}]'

andre="$(kjor nokler-andre "window.__fra = {sp: $sp, verdi: $verdi, utsnitt: $utsnitt};")"
echo "$andre"
har "$andre" "\"id\":{\"ok\":\"$id\"}"
har "$andre" "\"koder\":{\"ok\":$koder}"
har "$andre" '"apnet":{"ok":["Ola Nordmann","",null,null]}'
har "$andre" "\"utsnitt\":{\"ok\":[\"$(printf piksler | base64)\",null]}"
har "$andre" '"ikkeBase64":{"feil":"Ugyldig Base64-tekst."}'
har "$andre" '"bok":{"ok":"{\"versjon\":1,\"bøker\":{}}"}'
echo "nøkler gjennom programmet: ok"
