#!/usr/bin/env bash
# Start-up benchmark (not a test): under Xvfb, the time from process start until Nivra's
# first screen can be used (the terms step's or a start card's button drawn, a click at its
# middle reaching it: probe-start.js), beside the time a bare WebKitGTK window of the same
# size takes to draw the same page (probe-naken.js). Prints the median of N runs of each and
# their ratio (aim: at most 1.2).
# Usage: bash bench/oppstart.sh [N]   (after a build in build/)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
n="${1:-7}"
cmake --build "$here/build" --target nivra-e2e nivra-bench-naken >/dev/null
nivra="$here/build/app/shell/nivra-e2e"
naken="$here/build/app/shell/nivra-bench-naken"
side="$here/build/app/shell/web/side"

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$0" "$@"
fi
# A desktop always has a session bus; without one GLib would try to start one for each run.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  exec dbus-run-session -- bash "$0" "$@"
fi
hjem="$(mktemp -d)"
trap 'rm -rf "$hjem"' EXIT
mkdir -p "$hjem/data" "$hjem/cache"
export HOME="$hjem" XDG_DATA_HOME="$hjem/data" XDG_CACHE_HOME="$hjem/cache" NO_AT_BRIDGE=1

tid() {  # milliseconds from exec to the answer line
  local t0 t1
  t0=$(date +%s%N)
  "$@" | grep -q '^TESTSVAR'
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000000))
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# One warm-up each, so both find the shared libraries and fonts in the page cache.
tid "$nivra" --test-skript "$here/bench/probe-start.js" >/dev/null
# Nivra's first place on this 1280 x 1024 display is 1152 x 921; the bare window gets the same.
str=1152x921
tid "$naken" "$side" "$here/bench/probe-naken.js" "$str" >/dev/null
a=(); b=(); c=()
for _ in $(seq "$n"); do
  a+=("$(tid "$nivra" --test-skript "$here/bench/probe-start.js")")
  b+=("$(tid "$naken" "$side" "$here/bench/probe-naken.js" "$str")")
  c+=("$(tid "$nivra" --test-skript "$here/bench/probe-hopp.js")")
done
ma=$(printf '%s\n' "${a[@]}" | median)
mb=$(printf '%s\n' "${b[@]}" | median)
echo "nivra, første skjerm klar:  ${a[*]} ms (median $ma)"
echo "bart vindu, siden tegnet:   ${b[*]} ms (median $mb)"
awk -v a="$ma" -v b="$mb" 'BEGIN { printf "forhold:                    %.2f (mål ≤ 1.2)\n", a / b }'
# The intro's own timeline (2.8 s, released after 1.3 s) is part of the first figure; a user
# who clicks it away sees the first screen as soon as the interface is there.
mc=$(printf '%s\n' "${c[@]}" | median)
echo "nivra, introen klikket bort: ${c[*]} ms (median $mc)"
awk -v a="$mc" -v b="$mb" 'BEGIN { printf "forhold uten introens tid:  %.2f\n", a / b }'
