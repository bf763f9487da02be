#!/usr/bin/env bash
# The model services against the real llama-server and a tiny model written for the run:
# every option our start passes is one the server knows, Nivra processes start their own
# servers and get answers through the chat request, a request past its time limit fails
# and leaves the server serving, a server killed mid-answer gives a failure and an "av"
# state, a stop in one process leaves another's server alone, and after a kill -9 of a
# Nivra process its watchdog ends the server. Then the same through the real program.
# Skipped (exit 77) only when no llama-server has been built.
# Usage: ekte.sh <llama-server folder> <nivra-modellprove> <nivra-e2e> <node> <felles.js>
set -uo pipefail
mappe="$1" prove="$2" testprog="$3" node="$4" felles="$5"
if [ ! -x "$mappe/bin/llama-server" ]; then
  echo "HOPPER OVER: ingen llama-server i $mappe; bygg den med tools/llama-server/bygg.sh"
  exit 77
fi
python=""
for p in python3 /usr/bin/python3; do
  "$p" -c 'import numpy, yaml' 2> /dev/null && python="$p" && break
done
[ -n "$python" ] || { echo "FEIL: ingen python3 med numpy og yaml (scripts/install-deps.sh)" >&2; exit 1; }

tmp="$(mktemp -d "${TMPDIR:-/tmp}/nivra-ekte.XXXXXX")"
barn=()
rydd() {
  for p in "${barn[@]}"; do kill -9 "$p" 2> /dev/null; done
  rm -rf "$tmp"
}
trap rydd EXIT
feil() { echo "FEIL: $*" >&2; for f in "$tmp"/*.ut "$tmp"/data-*/runtime/*.log; do [ -f "$f" ] && { echo "== $f"; tail -40 "$f"; }; done >&2; exit 1; }
mkdir -p "$tmp/run" "$tmp/res/engine/models"
chmod 700 "$tmp/run"
export XDG_RUNTIME_DIR="$tmp/run"
# The server sizes its thread pool by the machine's cores and ignores the CPU affinity; on a
# shared test machine sixteen spinning threads make this tiny model give one token in 0.7 s
# instead of 0.2 ms. So the program in the engine folder is the real server, started with
# the command line our start gives it and two threads more (exec keeps the process id).
printf '#!/bin/sh\nexec "%s" "$@" --threads 2\n' "$mappe/bin/llama-server" > "$tmp/res/engine/llama-server"
chmod 755 "$tmp/res/engine/llama-server"
"$python" "$(dirname "$0")/lag_gguf.py" "$mappe/gguf-py" "$tmp/res/engine/models/liten.gguf" \
  || feil "modellen ble ikke skrevet"

. "$(dirname "$0")/vakt.sh"
vent_pa() { # file pattern seconds
  for _ in $(seq $(($3 * 10))); do grep -q "$2" "$1" && return 0; sleep 0.1; done
  return 1
}
# A Nivra process in small whose requests come through a pipe of its own.
start() { # name
  mkfifo "$tmp/$1.inn"
  "$prove" start "$tmp/res" "$tmp/data-$1" "$tmp/stopp-$1" < "$tmp/$1.inn" > "$tmp/$1.ut" 2>&1 &
  eval "p_$1=$!"; barn+=("$!")
  exec {fd}> "$tmp/$1.inn"
  eval "inn_$1=$fd"
  vent_pa "$tmp/$1.ut" '^SERVER' 60 || feil "$1 startet ingen server"
  grep -q '"phase":"klar"' "$tmp/$1.ut" || feil "$1 ble ikke klar"
  local s; s="$(sed -n 's/^SERVER //p' "$tmp/$1.ut")"
  [ "$s" -gt 0 ] || feil "$1 har ingen server"
  eval "s_$1=$s"; barn+=("$s")
}
# Sends one request and prints the answer line it gives (the n-th answer of that process).
spor() { # name request
  local fd n; fd="$(eval echo "\$inn_$1")"
  n=$(($(grep -c '^SVAR\|^STATUS' "$tmp/$1.ut") + 1))
  echo "$2" >&"$fd"
  for _ in $(seq 600); do
    [ "$(grep -c '^SVAR\|^STATUS' "$tmp/$1.ut")" -ge "$n" ] && break
    sleep 0.1
  done
  grep '^SVAR\|^STATUS' "$tmp/$1.ut" | sed -n "${n}p" | sed 's/^[A-Z]* //'
}
sjekk() { "$node" -e "const s = JSON.parse(process.argv[1]); if (!($2)) { console.error(process.argv[1]); process.exit(1); }" "$1" || feil "$3"; }

start a
start b
[ "$s_a" != "$s_b" ] || feil "A og B deler server"
[ -S "$tmp/run/no.nivra.app/nivra-$p_a.sock" ] || feil "ingen socket for A"

# Every option on the server's command line is one the server itself lists.
hjelp="$("$mappe/bin/llama-server" --help 2>&1)"
flagg="$(tr '\0' '\n' < "/proc/$s_a/cmdline" | grep '^--')"
[ -n "$flagg" ] || feil "serverens kommandolinje er tom"
for f in $flagg; do
  grep -qE -- "(^|[ ,])$f([ ,=]|$)" <<< "$hjelp" || feil "llama-server kjenner ikke $f"
done
echo "flagg: $(echo $flagg)"

# Chat requests as engine_generate sends them, both answer forms.
svar="$(spor a 'chat - Finn Kari Nordmann i teksten')"
echo "funn: ${svar:0:300}"
sjekk "$svar" "((f) => f.length === 1 && ['person', 'address', 'health', 'date', 'secret'].includes(f[0].type) && typeof f[0].text === 'string')(JSON.parse(s.ok).funn)" \
  "chat-svaret er ikke et funn-svar"
svar="$(spor a 'chat handling Bytt PERSON_1 med PERSON_2')"
echo "handling: ${svar:0:300}"
sjekk "$svar" "((h) => h.length === 1 && Number.isInteger(h[0].nr) && typeof h[0].merke === 'string' && typeof h[0].til === 'string')(JSON.parse(s.ok).handlinger)" \
  "chat-svaret er ikke et handlings-svar"

# Past its time limit the request fails; the server goes on serving.
svar="$(spor a 'frist 1')"
echo "frist: $svar"
sjekk "$svar" "s.feil && s.feil.startsWith('Motoren svarte ikke ferdig: ')" "en forespørsel over tidsgrensen feilet ikke"
svar="$(spor a status)"
sjekk "$svar" "s.phase === 'klar' && s.available === true && s.model === 'liten'" "serveren svarte ikke etter tidsgrensen"
svar="$(spor a 'chat - Kari')"
sjekk "$svar" "typeof s.ok === 'string'" "serveren svarte ikke på neste forespørsel"

# A stops: its own server goes, B's stays.
touch "$tmp/stopp-a"
vent_pa "$tmp/a.ut" '^STOPPET' 10 || feil "A stoppet ikke"
borte "$s_a" || feil "A sin server lever etter stopp"
borte "$s_b" && feil "A sin stopp tok B sin server"
[ -e "$tmp/run/no.nivra.app/nivra-$p_a.sock" ] && feil "socketen til A ble liggende"

# B's server, held still with the request in its socket, is killed before it answers.
kill -STOP "$s_b"
fd="$inn_b"; n=$(($(grep -c '^SVAR\|^STATUS' "$tmp/b.ut") + 1))
echo "chat - Finn Kari" >&"$fd"
sleep 0.5
kill -9 "$s_b"
for _ in $(seq 100); do [ "$(grep -c '^SVAR' "$tmp/b.ut")" -ge 1 ] && break; sleep 0.1; done
svar="$(grep '^SVAR' "$tmp/b.ut" | tail -1 | sed 's/^SVAR //')"
echo "drept midt i svaret: $svar"
sjekk "$svar" "s.feil === 'Motoren svarte uten hode.' || (s.feil || '').startsWith('Motoren svarte ikke ferdig: ')" \
  "en server drept midt i svaret ga ikke feil"
svar="$(spor b status)"
sjekk "$svar" "s.phase === 'av' && s.available === false" "en drept server ble ikke meldt av"

# C is killed outright: its watchdog ends the server (2 s polls, then TERM, 1 s, KILL).
start c
kill -9 "$p_c"
for _ in $(seq 60); do borte "$s_c" && break; sleep 0.1; done
borte "$s_c" || feil "C sin server lever 6 s etter kill -9"
echo "prosessene: ok"

# The real program: the page starts the server through engine_start, asks through
# engine_generate and stops it; then, killed outright, its watchdog ends the server.
hjem="$tmp/hjem"
mkdir -p "$hjem/data" "$hjem/config" "$hjem/cache" "$hjem/run" "$hjem/prefiks/bin" "$hjem/prefiks/share/nivra"
chmod 700 "$hjem/run"
export HOME="$hjem" XDG_DATA_HOME="$hjem/data" XDG_CONFIG_HOME="$hjem/config" \
       XDG_CACHE_HOME="$hjem/cache" XDG_RUNTIME_DIR="$hjem/run" NO_AT_BRIDGE=1
cp "$testprog" "$hjem/prefiks/bin/nivra-e2e"
cp -r "$tmp/res/engine" "$hjem/prefiks/share/nivra/engine"
cat "$felles" - > "$hjem/mal.js" <<'JS'
await montert();
const hendelser = [];
addEventListener('nivra-bakside', (e) => e.detail.navn === 'engine' && hendelser.push(e.detail.data));
await kall('engine_start', { modelPath: null });
await vent(() => hendelser.some((h) => h.phase === 'klar' || h.phase === 'feil'), 60000);
const etter = await kall('engine_status');
const funn = await kall('engine_generate', { prompt: 'Kari Nordmann bor i Oslo.', rent: true, form: null });
const handling = await kall('engine_generate', { prompt: 'Bytt [PERSON_1] med [PERSON_2].', rent: true, form: 'handling' });
if (!@DREP@) await kall('engine_stop');
const stoppet = @DREP@ ? await pause(60000) : await kall('engine_status');
return { hendelser, etter, funn, handling, stoppet };
JS
x() { if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"; fi; }
sed 's/@DREP@/false/g' "$hjem/mal.js" > "$hjem/skript.js"
x dbus-run-session -- timeout 120 "$hjem/prefiks/bin/nivra-e2e" --test-skript "$hjem/skript.js" > "$tmp/program.ut" 2>&1 \
  || feil "programmet endte med feil"
svar="$(sed -n 's/^TESTSVAR //p' "$tmp/program.ut")"
echo "programmet: $svar"
sjekk "$svar" "s.hendelser.map((h) => h.phase + h.progress).join() === 'starter0.15,starter0.45,klar1' && s.etter.ok.phase === 'klar' && s.etter.ok.model === 'liten'" \
  "programmet fikk ikke serveren klar"
sjekk "$svar" "((f) => f.length === 1 && ['person', 'address', 'health', 'date', 'secret', 'yrke', 'relasjon', 'alder'].includes(f[0].type))(JSON.parse(s.funn.ok).funn)" \
  "engine_generate ga ikke et funn-svar"
sjekk "$svar" "((h) => h.length === 1 && Number.isInteger(h[0].nr))(JSON.parse(s.handling.ok).handlinger)" \
  "engine_generate ga ikke et handlings-svar"
sjekk "$svar" "s.stoppet.ok.phase === 'av'" "engine_stop stoppet ikke serveren"
[ -z "$(ls -A "$hjem/run/no.nivra.app" 2> /dev/null)" ] || feil "socketen ble liggende: $(ls "$hjem/run/no.nivra.app")"

sed 's/@DREP@/true/g' "$hjem/mal.js" > "$hjem/skript.js"
x dbus-run-session -- timeout 120 "$hjem/prefiks/bin/nivra-e2e" --test-skript "$hjem/skript.js" > "$tmp/program.ut" 2>&1 &
program=$!
sjekk_vakt "$hjem/run/no.nivra.app"
wait "$program"
echo "modelltjenestene mot llama-server: ok"
