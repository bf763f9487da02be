# Sourced by the benchmarks that time the desk in the real window on a generated folder
# (kontorvisning.sh, wordside.sh): builds the program with its test hook, runs itself again
# under Xvfb and a session bus when there is none, and makes the run's work folder.
# After sourcing: $here (the checkout), $nivra (the program), $arbeid (removed on exit).
here="$(cd "$(dirname "$0")/.." && pwd)"
cmake --build "$here/build" --target nivra-e2e >/dev/null
nivra="$here/build/app/shell/nivra-e2e"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1440x900x24 -nolisten tcp" bash "$0" "$@"
fi
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  exec dbus-run-session -- bash "$0" "$@"
fi
arbeid="$(mktemp -d)"
trap 'rm -rf "$arbeid"' EXIT
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# One run of the program in a fresh home with backups off (so the scan starts at once): the
# shared test functions, the folder prelude and PROBE, with @KEY@ replaced by VALUE; prints the
# probe's answer.
kjor_probe() {  # RUN PROBE [KEY VALUE]...
  local hjem="$arbeid/hjem-$1" probe="$2" sed_args=()
  shift 2
  while [ $# -ge 2 ]; do sed_args+=(-e "s#@$1@#$2#g"); shift 2; done
  mkdir -p "$hjem/data/no.nivra.app" "$hjem/cache" "$hjem/config"
  # BENK_DIAG=1 turns the desk's diagnostics on, whose log splits a document's opening into
  # fetching, rendering and the word layer (it costs a little itself).
  if [ "${BENK_DIAG:-}" = 1 ]; then
    printf '{"sikkerhetskopi":"0","diag":"1"}' > "$hjem/data/no.nivra.app/innstillinger.json"
  else
    printf '{"sikkerhetskopi":"0"}' > "$hjem/data/no.nivra.app/innstillinger.json"
  fi
  cat "$here/tests/e2e/skript/felles.js" "$here/bench/probe-mappe.js" "$probe" | sed "${sed_args[@]}" > "$arbeid/probe.js"
  HOME="$hjem" XDG_DATA_HOME="$hjem/data" XDG_CONFIG_HOME="$hjem/config" XDG_CACHE_HOME="$hjem/cache" NO_AT_BRIDGE=1 \
    timeout 400 "$nivra" --test-skript "$arbeid/probe.js" 2>/dev/null | sed -n 's/^TESTSVAR //p'
}
