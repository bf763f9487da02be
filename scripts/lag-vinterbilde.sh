#!/usr/bin/env bash
# Makes web/public/vinter.jpg, the winter picture behind the intro and the title strips:
# a blue winter dusk over snowy hills, drawn from nothing by ImageMagick, so the picture is
# the project's own. The result is committed; run again only to change it.
# Usage: bash scripts/lag-vinterbilde.sh [out.jpg]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
ut="${1:-$here/web/public/vinter.jpg}"
b=1600 h=1000
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# The sky: deep blue at the top to a pale, cold glow over the horizon.
convert -size ${b}x${h} gradient:'#0f2746'-'#9fbcd8' "$tmp/himmel.png"
# A faint glow low on the sky, a little right of the middle, where the sun has set.
convert -size ${b}x${h} xc:none -fill 'rgba(255,236,214,0.55)' -draw "ellipse 1000,640 520,170 0,360" \
  -blur 0x90 "$tmp/glod.png"
# Stars: a fixed scatter (the same picture every time), brighter near the top.
awk -v b=$b 'BEGIN { srand(31); for (i = 0; i < 140; i++) { x = int(rand() * b); y = int(rand() * rand() * 420);
  r = (rand() < 0.12) ? 1.6 : 0.8; printf "circle %d,%d %d,%d ", x, y, x + r, y } }' > "$tmp/stjerner.txt"
# (ImageMagick's policy refuses "@file" arguments: the drawing is passed as text.)
convert -size ${b}x${h} xc:none -fill 'rgba(255,255,255,0.8)' -draw "$(cat "$tmp/stjerner.txt")" -blur 0x0.6 "$tmp/stjerner.png"
# Three ridges of snow, far to near: bluish grey to almost white.
as() {  # colour, then the ridge's heights at ten points across the picture
  local farge="$1"; shift
  local punkter="0,$h" x=0 steg=$((b / 9))
  for y in "$@"; do punkter="$punkter $x,$y"; x=$((x + steg)); done
  punkter="$punkter $b,$h"
  convert -size ${b}x${h} xc:none -fill "$farge" -draw "polygon $punkter" -blur 0x5 "$tmp/as-$farge.png"
  echo "$tmp/as-$farge.png"
}
fjern="$(as '#6f8fb3' 640 600 615 575 600 630 590 560 600 620)"
midt="$(as '#a9c0d8' 720 690 700 735 700 680 715 740 705 690)"
naer="$(as '#e4edf6' 850 820 800 815 860 845 805 790 825 860)"
convert "$tmp/himmel.png" "$tmp/glod.png" -composite "$tmp/stjerner.png" -composite \
  "$fjern" -composite "$midt" -composite "$naer" -composite \
  -attenuate 0.25 +noise Gaussian -blur 0x0.5 -strip -interlace Plane -sampling-factor 4:2:0 -quality 76 "$ut"
echo "$ut: $(stat -c %s "$ut") bytes"
