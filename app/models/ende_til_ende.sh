#!/usr/bin/env bash
# The model services through the real program. Without an engine folder and without the
# external disk, the commands say what is missing and nothing pretends a model ran. With the
# stand-in server placed where an installed program looks for llama-server, the page starts
# it, hears "starter" and "klar", gets the canned answer, and the server is gone once the
# program has quit; after a kill -9 of the program its watchdog ends the server.
# Usage: ende_til_ende.sh <nivra-e2e> <nivra-motorprove> <node> <felles.js>
set -uo pipefail
testprog="$1" server="$2" node="$3" felles="$4"

. "$(dirname "$0")/../../tests/e2e/privathjem.sh"
privat_hjem modell "$testprog"
mkdir -p "$hjem/prefiks/share/nivra"
motor="$hjem/prefiks/share/nivra/engine"

cat "$felles" - > "$hjem/mal.js" <<'JS'
await montert();
const hendelser = [];
addEventListener('nivra-bakside', (e) => e.detail.navn === 'engine' && hendelser.push(e.detail.data));
const før = await kall('engine_status');
const start = await kall('engine_start', { modelPath: null });
await vent(() => hendelser.some((h) => h.phase === 'klar' || h.phase === 'feil'), 20000);
const etter = await kall('engine_status');
const svar = await kall('engine_generate', { prompt: 'Finn Kari', rent: false, form: null });
const vorle = await kall('vorle_status');
const vorleFinn = await kall('vorle_finn', { text: 'Kari Nordmann bor her' });
const rent = await kall('finn_rent_modell');
if (!@DREP@) await kall('engine_stop');
const stoppet = @DREP@ ? await pause(60000) : await kall('engine_status');
return { før, start, hendelser, etter, svar, vorle, vorleFinn, rent, stoppet };
JS
sed 's/@DREP@/false/g' "$hjem/mal.js" > "$hjem/skript.js"
kjor() {
  x dbus-run-session -- timeout 90 "$hjem/prefiks/bin/nivra-e2e" --test-skript "$hjem/skript.js" > "$hjem/ut" 2> "$hjem/feil"
  local rc=$?
  [ "$rc" -eq 0 ] || { cat "$hjem/feil" "$hjem/ut" >&2; feil "programmet endte med $rc"; }
  sed -n 's/^TESTSVAR //p' "$hjem/ut"
}
sjekk() { "$node" -e "const s = JSON.parse(process.argv[1]); if (!($2)) { console.error(process.argv[1]); process.exit(1); }" "$1" || feil "$3"; }
. "$(dirname "$0")/testdata/vakt.sh"

svar="$(kjor)"
echo "uten motor: $svar"
sjekk "$svar" "s.før.ok.phase === 'av' && s.før.ok.detail === 'I ro. Ingenting kjører.' && s.før.ok.model === null && s.start.ok === null" \
  "uten motor var ikke motoren av"
sjekk "$svar" "s.hendelser.length === 2 && s.hendelser[0].phase === 'starter' && s.hendelser[0].progress === 0.15 && s.hendelser[1].phase === 'feil' && s.hendelser[1].detail === 'Motoren mangler i installasjonen. Bygg på nytt med vendoret motor.'" \
  "uten motor kom ikke teksten om at motoren mangler"
sjekk "$svar" "s.svar.feil === 'Motoren svarer ikke: No such file or directory' && s.vorle.ok.available === false && s.vorle.ok.label === null && s.vorle.ok.detalj === 'VORLE-vektene ligger ikke på den eksterne disken.' && s.vorleFinn.feil === 'VORLE kjører ikke.' && s.rent.ok.path === null && s.rent.ok.grunn === null" \
  "uten modeller lot en kommando som om en modell kjørte"

mkdir -p "$motor/models"
cp "$server" "$motor/llama-server"
echo '{"503": 2, "svar": "{\"funn\":[{\"type\":\"person\",\"text\":\"Kari\"}]}", "chunked": true}' > "$motor/models/liten.gguf"
svar="$(kjor)"
echo "med motor: $svar"
sjekk "$svar" "s.hendelser.map((h) => h.phase + h.progress).join() === 'starter0.15,starter0.45,klar1' && s.hendelser[2].detail === 'Modellen er klar.' && s.hendelser[2].model === 'liten'" \
  "motoren ble ikke klar gjennom hendelsene"
sjekk "$svar" "s.etter.ok.phase === 'klar' && s.etter.ok.detail === 'Lokal modell er oppe.' && JSON.parse(s.svar.ok).funn[0].text === 'Kari' && s.stoppet.ok.phase === 'av'" \
  "motoren svarte ikke som ventet"
logg="$(ls "$hjem/data/no.nivra.app/runtime/"motor-*.log)"
[ "$(stat -c %a "$logg")" = 600 ] || feil "motorloggen er ikke 0600"
[ -z "$(ls -A "$hjem/run/no.nivra.app" 2> /dev/null)" ] || feil "socketen ble liggende: $(ls "$hjem/run/no.nivra.app")"

# The program killed outright while its server runs: the watchdog ends the server.
sed 's/@DREP@/true/g' "$hjem/mal.js" > "$hjem/skript.js"
x dbus-run-session -- timeout 90 "$hjem/prefiks/bin/nivra-e2e" --test-skript "$hjem/skript.js" > "$hjem/ut" 2> "$hjem/feil" &
sjekk_vakt "$hjem/run/no.nivra.app"
wait
echo "modelltjenestene ende til ende: ok"
