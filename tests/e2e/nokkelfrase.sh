#!/usr/bin/env bash
# The key in the user's hands, through the real program: the onboarding and the key panel
# in the window (screenshots in build/artefakter), the words and a key file restoring the
# key on fresh homes, and the TPM-bound layer against a software TPM started here.
# Usage: nokkelfrase.sh <nivra-e2e>
set -uo pipefail
testprog="$1"
here="$(cd "$(dirname "$0")" && pwd)"
skript="$here/skript"
art="$(cd "$(dirname "$testprog")/../.." && pwd)/artefakter"
mkdir -p "$art"
rot="$(mktemp -d "${TMPDIR:-/tmp}/nivra-e2e-nokkelfrase.XXXXXX")"
. "$here/../../raviz/swtpm.sh"
trap 'swtpm_stop; [ -n "${BEHOLD:-}" ] || rm -rf "$rot"' EXIT
feil() { echo "FEIL: $*" >&2; exit 1; }
har() { grep -qF -- "$2" <<< "$1" || feil "ventet $2 i: $1"; }
x() { if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1440x900x24 -nolisten tcp" "$@"; fi; }
nytt_hjem() {
  hjem="$rot/$1"; mkdir -p "$hjem/data" "$hjem/config" "$hjem/cache"
  export XDG_DATA_HOME="$hjem/data" XDG_CONFIG_HOME="$hjem/config" XDG_CACHE_HOME="$hjem/cache" NO_AT_BRIDGE=1
}
lag() {  # <script> <out> [KEY value]...
  local navn="$1" ut="$2"; shift 2
  cat "$skript/felles.js" "$skript/$navn.js" > "$ut"
  while [ $# -gt 1 ]; do sed -i "s#@$1@#$2#g" "$ut"; shift 2; done
}
kjor() {  # <script file>
  x timeout 90 "$testprog" --test-skript "$1" > "$hjem/ut" 2> "$hjem/feil" < /dev/null
  local rc=$?
  [ "$rc" -eq 0 ] || { cat "$hjem/feil" "$hjem/ut" >&2; feil "programmet endte med $rc"; }
  sed -n 's/^TESTSVAR //p' "$hjem/ut"
}
felt() { sed -n "s/.*\"$1\":{\"ok\":\"\([^\"]*\)\"}.*/\1/p" <<< "$2"; }

# Without a TPM the layer stays off: the machine's own TPM is never asked.
export TSS2_TCTI="swtpm:host=127.0.0.1,port=1"
[ "$("$(dirname "$testprog")/nivra-raviz" status)" = nei ] || feil "status uten TPM"

nytt_hjem forste
fil="$rot/Nivra-nøkkel.nivranokkel"
lag nokkelfrase "$hjem/s.js" UT "$fil" ART "$art"
forste="$(kjor "$hjem/s.js")"
[ -n "$forste" ] || feil "ingen svar fra vinduet"
echo "$forste"
for k in '"intro":true' '"sikre":true' '"ord":24' '"bekreftet":true' '"lagreKlar":true' 'den som alt er i bruk'; do har "$forste" "$k"; done
har "$forste" '"hode":"sikret (ordene bekreftet '
id="$(sed -n 's/.*"id":"\([A-Z0-9-]*\)".*/\1/p' <<< "$forste")"
[ "${#id}" -eq 9 ] || feil "ingen nøkkel-ID"
# An object's fields come in no set order: each is looked for on its own.
hode_="$(sed -n 's/.*"filhode":{"ok":{\([^}]*\)}}.*/\1/p' <<< "$forste")"
har "$hode_" "\"nokkelId\":\"$id\""; har "$hode_" '"laget":"2026-12-15"'
[ "$(head -1 "$fil")" = "NIVRA-NØKKELFIL-1" ] || feil "nøkkelfilen mangler første linje"
rotb64="$(felt rot "$forste")"
verdi="$(sed -n 's/.*"verdi":{"ok":\["\([^"]*\)"\]}.*/\1/p' <<< "$forste")"
[ ${#rotb64} -eq 44 ] && [ -n "$verdi" ] || feil "svarene fra første hjem mangler"
for s in intro sikre ord bekreftet fil gjenopprett; do [ -s "$art/nokkel-$s-vindu.png" ] || feil "skjermbildet $s mangler"; done

# A fresh home: a wrong passphrase changes nothing; the right one installs the key.
nytt_hjem fil
lag nokkelfrase-ny "$hjem/s.js" SLAG fil FIL "$fil" ROT "" VERDI "$verdi"
svar="$(kjor "$hjem/s.js")"; echo "$svar"
har "$svar" '"feilPass":{"feil":"Feil passordfrase, eller nøkkelfilen er endret."}'
har "$svar" '"finnesEtterFeil":{"ok":false}'
imp="$(sed -n 's/.*"importert":{"ok":{\([^}]*\)}}.*/\1/p' <<< "$svar")"
for k in "\"nokkelId\":\"$id\"" '"samme":false' '"flyttet":null' '"rolle":"eier"'; do har "$imp" "$k"; done
har "$svar" "\"id\":{\"ok\":\"$id\"}"
har "$svar" '"apnet":{"ok":["Ola Nordmann"]}'

# The software TPM: the key store gains the machine-bound layer and a restart opens it.
swtpm_start "$rot/swtpm-tilstand" || feil "swtpm startet ikke"
nytt_hjem tpm
lag nokkelfrase-ny "$hjem/s.js" SLAG ord ROT "$rotb64" VERDI "$verdi"
svar="$(kjor "$hjem/s.js")"; echo "$svar"
har "$svar" "\"id\":{\"ok\":\"$id\"}"
har "$svar" '"apnet":{"ok":["Ola Nordmann"]}'
lager="$hjem/data/no.nivra.app/pseudonym/nokkel.nokkelring"
[ "$(head -c 10 "$lager")" = "NIVRA-SE-1" ] || feil "nøkkellageret er ikke bundet til TPM-en"
[ "$(stat -c %a "$hjem/data/no.nivra.app/tpm.nokkel")" = 600 ] || feil "TPM-nøkkelfilen er ikke privat"
lag nokkelfrase-ny "$hjem/s2.js" SLAG ingen ROT "" VERDI "$verdi"
svar="$(kjor "$hjem/s2.js")"; echo "$svar"
har "$svar" "\"id\":{\"ok\":\"$id\"}"
# The TPM's state removed: the store fails with the locked-to-the-machine text, and the
# words restore the key.
swtpm_nullstill || feil "swtpm startet ikke igjen"
svar="$(kjor "$hjem/s2.js")"; echo "$svar"
har "$svar" '"id":{"feil":"Nøkkelen er låst til TPM-en på en annen maskin, eller nøkkelen der er borte. Gjenopprett den med ordene eller nøkkelfilen. (TPM: Nøkkelfilen hører ikke til denne TPM-en.)"}'
svar="$(kjor "$hjem/s.js")"; echo "$svar"
har "$svar" "\"id\":{\"ok\":\"$id\"}"
har "$svar" '"apnet":{"ok":["Ola Nordmann"]}'
[ "$(head -c 10 "$lager")" = "NIVRA-SE-1" ] || feil "det gjenopprettede lageret er ikke bundet"
echo "nøkkelen i brukerens hender: ok"
