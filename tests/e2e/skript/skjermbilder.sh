#!/usr/bin/env bash
# Runs inside xvfb-run: starts the test program with the screens' page script and takes a
# picture of the whole display each time the page names a screen in the settings file.
# Usage: skjermbilder.sh <nivra-e2e> <script.js> <innstillinger.json> <folder> <suffix>
set -uo pipefail
prog="$1" js="$2" inn="$3" art="$4" hale="$5"
timeout 200 "$prog" --test-skript "$js" &
p=$!
while kill -0 "$p" 2>/dev/null; do
  if [ -f "$inn" ] && ! grep -q '"tatt"' "$inn"; then
    s="$(sed -n 's/.*"skjerm":"\([a-z]*\)".*/\1/p' "$inn")"
    r="$(sed -n 's/.*"ramme":"\([0-9x+]*\)".*/\1/p' "$inn")"
    if [ -n "$s" ]; then
      # The window's own rectangle of the display.
      import -window root ${r:+-crop "$r" +repage} "$art/$s-$hale.png"
      printf '{"skjerm":"%s","tatt":"%s"}' "$s" "$s" > "$inn.ny" && mv "$inn.ny" "$inn"
    fi
  fi
  sleep 0.05
done
wait "$p"
