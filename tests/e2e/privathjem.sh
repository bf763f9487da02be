# What the end-to-end cases of an installed-like program share, sourced by them: a private
# home under one temporary folder that is removed on exit (data, config, cache and a 0700
# runtime folder), the test program copied into <home>/prefiks/bin, where an installed
# program looks for its share folder beside it, a failure that names its cause, and a
# display (Xvfb when none is set).
# Usage: . privathjem.sh; privat_hjem NAME TESTPROG   (sets $hjem)
#        svar="$(sidesvar SECONDS PROGRAM SCRIPT)" || exit 1

privat_hjem() {
  hjem="$(mktemp -d "${TMPDIR:-/tmp}/nivra-$1-e2e.XXXXXX")"
  trap 'rm -rf "$hjem"' EXIT
  mkdir -p "$hjem/data" "$hjem/config" "$hjem/cache" "$hjem/run" "$hjem/prefiks/bin"
  chmod 700 "$hjem/run"
  export HOME="$hjem" XDG_DATA_HOME="$hjem/data" XDG_CONFIG_HOME="$hjem/config" \
         XDG_CACHE_HOME="$hjem/cache" XDG_RUNTIME_DIR="$hjem/run" NO_AT_BRIDGE=1
  cp "$2" "$hjem/prefiks/bin/nivra-e2e"
}

feil() { echo "FEIL: $*" >&2; exit 1; }

x() {
  if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"; fi
}

# Runs a page script in the test program under a time limit and prints its answer (the
# TESTSVAR line); the program's own output goes to stderr, and an exit other than 0 fails.
sidesvar() {
  x timeout "$1" "$2" --test-skript "$3" > "$hjem/ut" 2> "$hjem/feil"
  local rc=$?
  cat "$hjem/feil" >&2
  [ "$rc" -eq 0 ] || { cat "$hjem/ut" >&2; echo "FEIL: programmet endte med $rc" >&2; return 1; }
  sed -n 's/^TESTSVAR //p' "$hjem/ut"
}
