#!/usr/bin/env bash
# Installs what is needed, builds, and starts Nivra with the given arguments.
# Without arguments: the desktop window where there is a display; where there is none, a
# cleaning of the small bundled sample folder (scripts/eksempel) from the command line, in a
# private home of its own, with the copies and the report shown at the end.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
# Standard output is the program's: a command-line run's answer is one JSON line there, read
# by whatever the caller pipes it to. What installing and building print goes to standard error.
"$here/scripts/install-deps.sh" >&2
"$here/scripts/build.sh" >&2
prog="$here/build/app/shell/nivra"

if [ "$#" -eq 0 ] && [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  arbeid="$(mktemp -d "${TMPDIR:-/tmp}/nivra-eksempel.XXXXXX")"
  mkdir -p "$arbeid/hjem/data" "$arbeid/hjem/config" "$arbeid/hjem/cache" "$arbeid/hjem/run"
  chmod 700 "$arbeid/hjem/run"
  cp -r "$here/scripts/eksempel/Eksempel" "$arbeid/"
  echo "Nivra renser eksempelmappen $arbeid/Eksempel (kopiene legges ved siden av, originalene røres ikke)."
  echo "Eksempelkjøringen godtar vilkårene for deg; i appen leser du dem under Hjelp › Vilkår."
  # The pseudonym key lives in the Secret Service keyring: a keyring of the sample's own,
  # in its own session, so nothing of this run touches the user's real keys or data.
  HOME="$arbeid/hjem" XDG_DATA_HOME="$arbeid/hjem/data" XDG_CONFIG_HOME="$arbeid/hjem/config" \
  XDG_CACHE_HOME="$arbeid/hjem/cache" XDG_RUNTIME_DIR="$arbeid/hjem/run" NO_AT_BRIDGE=1 \
    dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash -c '
      eval "$(printf "nivra-eksempel" | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
      eval "$(gnome-keyring-daemon --start --components=secrets 2>/dev/null)" || true
      export GNOME_KEYRING_CONTROL SSH_AUTH_SOCK 2>/dev/null || true
      "$1" rens "$2" --godta-vilkar --uten-prosjekt --kodeform lapp' _ "$prog" "$arbeid/Eksempel" \
    > "$arbeid/svar.json" 2> "$arbeid/logg.txt" || true
  cat "$arbeid/svar.json"
  klar="$arbeid/Eksempel-klar"
  if [ -d "$klar" ]; then
    echo
    echo "== Kopiene i $klar:"
    ls "$klar"
    echo
    echo "== brev.txt slik den ble renset:"
    cat "$klar/brev.txt"
  else
    echo "Kjøringen laget ingen kopier; se $arbeid/logg.txt." >&2
    exit 1
  fi
  exit 0
fi

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$prog" "$@"
fi
exec "$prog" "$@"
