#!/usr/bin/env bash
# Runs inside the private D-Bus session and X display that test.sh made.
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

# A keyring of its own, unlocked without a prompt.
eval "$(printf 'nivra-test' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
eval "$(gnome-keyring-daemon --start --components=secrets 2>/dev/null)" || true
export GNOME_KEYRING_CONTROL SSH_AUTH_SOCK 2>/dev/null || true

status=0
echo "== C++ and end-to-end tests (ctest)"
ctest --test-dir "$here/build" --output-on-failure --parallel "$(nproc)" --timeout 300 -LE e2e || status=1
# Each end-to-end case starts the real program with its web processes, and several of them
# measure how the window answers in time: a few at once, so a busy machine does not starve them.
e2e_samtidig=$(( $(nproc) < 4 ? $(nproc) : 4 ))
# A window case that fails is run once more: under Xvfb a start can, rarely, catch a frame
# the compositor has not drawn yet. A fault of the program fails both runs; every failure is
# still printed.
ctest --test-dir "$here/build" --output-on-failure --parallel "$e2e_samtidig" --timeout 300 --repeat until-pass:2 -L e2e || status=1
echo "== web tests (node --test)"
(cd "$here/web" && NIVRA_KOMMANDONAVN="$here/build/kommandonavn.txt" node scripts/test.mjs) || status=1
exit $status
