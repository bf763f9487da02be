#!/usr/bin/env bash
# The sentence model through the real program: a generated model placed where an installed
# program looks for it (<prefix>/share/nivra/engine/setning beside <prefix>/bin), found at
# start-up and scored from the page through setning_status and setning_poeng; a damaged model
# answers its error text and the program goes on answering; without the files both commands
# say the model is not in this build.
# Usage: ende_til_ende.sh <nivra-e2e> <node> <lag_modell.mjs> <felles.js>
set -uo pipefail
testprog="$1" node="$2" lag="$3" felles="$4"

. "$(dirname "$0")/../../tests/e2e/privathjem.sh"
privat_hjem setning "$testprog"
modell="$hjem/prefiks/share/nivra/engine/setning"

cat "$felles" - > "$hjem/skript.js" <<'JS'
await montert();
const setninger = ['han har slitt med alkohol siden skilsmissen.', 'møtet starter klokken ni.', 'hun er mor til to barn'];
const status = await kall('setning_status');
const poeng = await kall('setning_poeng', { setninger });
const igjen = await kall('setning_poeng', { setninger: setninger.slice(0, 1) });
const tom = await kall('setning_poeng', { setninger: [] });
const etterpå = await kall('innstillinger_les');
return { status, poeng, igjen, tom, etterpå: 'ok' in etterpå };
JS
kjor() {
  x dbus-run-session -- timeout 90 "$hjem/prefiks/bin/nivra-e2e" --test-skript "$hjem/skript.js" > "$hjem/ut" 2> "$hjem/feil"
  local rc=$?
  [ "$rc" -eq 0 ] || { cat "$hjem/feil" "$hjem/ut" >&2; feil "programmet endte med $rc"; }
  sed -n 's/^TESTSVAR //p' "$hjem/ut"
}
sjekk() { "$node" -e "const s = JSON.parse(process.argv[1]); if (!($2)) { console.error(process.argv[1]); process.exit(1); }" "$1" || feil "$3"; }

"$node" "$lag" "$modell" god || feil "modellen ble ikke laget"
svar="$(kjor)"
echo "med modell: $svar"
sjekk "$svar" "s.status.ok === true && s.poeng.ok.length === 3 && s.poeng.ok.every(Number.isFinite) && s.igjen.ok[0] === s.poeng.ok[0] && s.tom.ok.length === 0 && s.etterpå" \
  "modellen ga ikke poeng gjennom kommandoene"

"$node" "$lag" "$modell" avkortet || feil "den skadde modellen ble ikke laget"
svar="$(kjor)"
echo "skadet modell: $svar"
sjekk "$svar" "s.status.ok === true && s.poeng.feil.startsWith('setningsmodellen: modellfilen er skadet') && s.igjen.feil === s.poeng.feil && s.etterpå" \
  "en skadet modell ga ikke modellens feiltekst, eller programmet svarte ikke videre"

rm -rf "$hjem/prefiks/share"
svar="$(kjor)"
echo "uten modell: $svar"
sjekk "$svar" "s.status.ok === false && s.poeng.feil === 'Setningsmodellen er ikke med i denne utgaven.' && s.tom.feil === s.poeng.feil && s.etterpå" \
  "uten modell svarte ikke kommandoene at den ikke er med"
echo "setningsmodellen ende til ende: ok"
