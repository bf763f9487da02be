#!/usr/bin/env bash
# Nivra processes with their language-model servers: a stop in one leaves another's server
# alone, the watchdog ends a server within seconds of its Nivra's kill -9, and the orphan
# sweep ends only servers whose Nivra is gone.
# Usage: prosesser.sh <nivra-modellprove> <nivra-motorprove>
set -uo pipefail
prove="$1" server="$2"
tmp="$(mktemp -d "${TMPDIR:-/tmp}/nivra-prosesser.XXXXXX")"
barn=()
rydd() {
  for p in "${barn[@]}"; do kill -9 "$p" 2> /dev/null; done
  rm -rf "$tmp"
}
trap rydd EXIT
feil() { echo "FEIL: $*" >&2; for f in "$tmp"/*.ut; do echo "== $f"; cat "$f"; done >&2; exit 1; }
mkdir -p "$tmp/run" "$tmp/res/engine/models"
chmod 700 "$tmp/run"
export XDG_RUNTIME_DIR="$tmp/run"
cp "$server" "$tmp/res/engine/llama-server"
echo '{"503": 2}' > "$tmp/res/engine/models/liten.gguf"

# Gone: no process, or one that has ended and waits for its parent.
borte() { [ ! -e "/proc/$1" ] || grep -q '^[0-9]* ([^)]*) Z' "/proc/$1/stat" 2> /dev/null; }
vent_pa() { # file text seconds
  for _ in $(seq $(($3 * 10))); do grep -q "$2" "$1" && return 0; sleep 0.1; done
  return 1
}

"$prove" start "$tmp/res" "$tmp/data-a" "$tmp/stopp-a" > "$tmp/a.ut" 2>&1 & a=$!; barn+=("$a")
"$prove" start "$tmp/res" "$tmp/data-b" "$tmp/stopp-b" > "$tmp/b.ut" 2>&1 & b=$!; barn+=("$b")
vent_pa "$tmp/a.ut" '^SERVER' 30 || feil "A startet ingen server"
vent_pa "$tmp/b.ut" '^SERVER' 30 || feil "B startet ingen server"
for f in a b; do
  grep -q '"detail":"Modellen er klar.".*"phase":"klar"' "$tmp/$f.ut" || feil "$f ble ikke klar"
done
sa="$(sed -n 's/^SERVER //p' "$tmp/a.ut")" sb="$(sed -n 's/^SERVER //p' "$tmp/b.ut")"
[ "$sa" -gt 0 ] && [ "$sb" -gt 0 ] && [ "$sa" != "$sb" ] || feil "serverne: $sa $sb"
barn+=("$sa" "$sb")
[ "$(stat -c %a "$tmp/data-a/runtime/motor-$a.log")" = 600 ] || feil "loggen er ikke 0600"
[ "$(stat -c %a "$tmp/run/no.nivra.app")" = 700 ] || feil "socketmappen er ikke 0700"
[ -S "$tmp/run/no.nivra.app/nivra-$a.sock" ] || feil "ingen socket for A"

# A stops: its own server goes, B's stays.
touch "$tmp/stopp-a"
vent_pa "$tmp/a.ut" '^STOPPET' 10 || feil "A stoppet ikke"
borte "$sa" || feil "A sin server lever etter stopp"
borte "$sb" && feil "A sin stopp tok B sin server"

# B is killed outright: the watchdog ends its server within a few seconds.
kill -9 "$b"
for _ in $(seq 60); do borte "$sb" && break; sleep 0.1; done
borte "$sb" || feil "B sin server lever 6 s etter kill -9"

# Servers left by hand: one whose Nivra is gone, one whose owner lives, one of someone else.
sh -c 'exit 0' & dod=$!; wait "$dod"
sleep 300 & levende=$!; barn+=("$levende")
echo '{}' > "$tmp/tom.gguf"
"$tmp/res/engine/llama-server" --host "$tmp/run/no.nivra.app/nivra-$dod.sock" --api-key x --model "$tmp/tom.gguf" > /dev/null 2>&1 & s1=$!
"$tmp/res/engine/llama-server" --host "$tmp/run/no.nivra.app/nivra-$levende.sock" --api-key x --model "$tmp/tom.gguf" > /dev/null 2>&1 & s2=$!
"$tmp/res/engine/llama-server" --host "$tmp/run/annen.sock" --api-key x --model "$tmp/tom.gguf" > /dev/null 2>&1 & s3=$!
barn+=("$s1" "$s2" "$s3")
sleep 0.3
"$prove" stopp > "$tmp/stopp.ut" 2>&1 || feil "stopp feilet"
sleep 0.2
borte "$s1" || feil "serveren til en død Nivra lever"
borte "$s2" && feil "serveren til en levende eier ble stoppet"
borte "$s3" && feil "en fremmed server ble stoppet"
echo "ok"
