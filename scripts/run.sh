#!/usr/bin/env bash
# Installs what is needed, builds, and starts Nivra with the given arguments
# (no arguments: the desktop window). Without a display it runs under xvfb-run.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
prog="$here/build/app/shell/nivra"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$prog" "$@"
fi
exec "$prog" "$@"
