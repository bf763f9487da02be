#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the C++ tests, the web tests,
# and the end-to-end tests of the real program under Xvfb with a private home,
# private XDG folders and a keyring of its own.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"

home="$(mktemp -d "${TMPDIR:-/tmp}/nivra-test-home.XXXXXX")"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/data" "$home/config" "$home/cache" "$home/run"
chmod 700 "$home/run"
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
       XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run" NO_AT_BRIDGE=1
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  bash "$here/scripts/test-inner.sh"
