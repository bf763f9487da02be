#!/usr/bin/env bash
# Makes the small pictures the image tests read: a scanned letter, a form with an
# identity-number comb field, a car plate, a photo with a face (from Debian's scikit-image
# package, fetched with apt-get download when it is not cached yet) and a scanned PDF.
# Usage: lag_bilder.sh FOLDER
set -euo pipefail
ut="$1"
mkdir -p "$ut"
font=Liberation-Sans

# A letter: a name, an identity number and an address, as a 200 dpi scan would show them.
convert -size 1600x700 xc:white -font "$font" -pointsize 40 -fill black \
  -annotate +80+110 'Til Kari Nordmann' \
  -annotate +80+190 'Fødselsnummer: 15076510013' \
  -annotate +80+270 'Storgata 12, 0155 Oslo' \
  -annotate +80+380 'Vi viser til søknaden din om barnehageplass.' \
  "$ut/brev.png"

# The letter photographed askew: the text rises 8 degrees to the right.
convert "$ut/brev.png" -background white -rotate -8 "$ut/brev-skraa.png"

# A scan of two pages in one TIFF: the values stand on page 2 only.
convert -size 1600x500 xc:white -font "$font" -pointsize 40 -fill black \
  -annotate +80+110 'Kopi til Kari Nordmann' \
  -annotate +80+190 'Fødselsnummer: 15076510013' \
  -annotate +80+300 'Side 2 av 2 om barnehageplass.' \
  "$ut/side2.png"
convert "$ut/brev.png" "$ut/side2.png" -compress lzw "$ut/flersidet.tif"
rm -f "$ut/side2.png"

# A form with eleven boxes, one digit in each (8 bits, as a scanner writes them).
args=(-size 1400x400 xc:white -font "$font" -pointsize 36 -fill black -annotate +60+90 'Fødselsnummer (11 siffer)'
  -fill none -stroke black -strokewidth 3)
x=60
for i in $(seq 0 10); do
  args+=(-draw "rectangle $x,140 $((x + 70)),230")
  x=$((x + 80))
done
args+=(-stroke none -fill black -pointsize 60)
digits=15076510013
x=60
for i in $(seq 0 10); do
  args+=(-annotate "+$((x + 17))+210" "${digits:$i:1}")
  x=$((x + 80))
done
convert "${args[@]}" -depth 8 "$ut/skjema.png"

# The form fed in askew, rising 3 degrees to the right (a slope of 0.052).
convert "$ut/skjema.png" -background white -rotate -3 "$ut/skjema-skraa.png"

# The same field filled with marks no recognition reads as digits: nine crossed boxes.
args=(-size 1400x400 xc:white -font "$font" -pointsize 36 -fill black -annotate +60+90 'Fødselsnummer (11 siffer)'
  -fill none -stroke black -strokewidth 3)
x=60
for i in $(seq 0 10); do
  args+=(-draw "rectangle $x,140 $((x + 70)),230")
  [ "$i" -lt 9 ] && args+=(-draw "line $((x + 18)),160 $((x + 52)),210" -draw "line $((x + 52)),160 $((x + 18)),210")
  x=$((x + 80))
done
convert "${args[@]}" -depth 8 "$ut/skjema-uleselig.png"

# The same number in boxes drawn with dashed top and bottom lines: dashes of 20 pixels with
# gaps of 12, longer than a line run bridges, between solid dividers.
args=(-size 1400x400 xc:white -font "$font" -pointsize 36 -fill black -annotate +60+90 'Fødselsnummer'
  -fill none -stroke black -strokewidth 3)
for x in $(seq 60 32 940); do
  args+=(-draw "line $x,140 $((x + 20)),140" -draw "line $x,230 $((x + 20)),230")
done
for i in $(seq 0 11); do
  args+=(-draw "line $((60 + 80 * i)),140 $((60 + 80 * i)),230")
done
args+=(-stroke none -fill black -pointsize 60)
for i in $(seq 0 10); do
  args+=(-annotate "+$((60 + 80 * i + 22))+210" "${digits:$i:1}")
done
convert "${args[@]}" -depth 8 "$ut/skjema-stiplet.png"

# The number in two parts, eight boxes and three after a gap, as forms print the birth date
# apart: the three-box part alone is too short to be taken for a line.
args=(-size 1400x400 xc:white -font "$font" -pointsize 36 -fill black -annotate +60+90 'Fødselsnummer'
  -fill none -stroke black -strokewidth 3 -draw "line 60,140 460,140" -draw "line 60,210 460,210"
  -draw "line 490,140 640,140" -draw "line 490,210 640,210")
delere=(60 110 160 210 260 310 360 410 460 490 540 590 640)
for x in "${delere[@]}"; do
  args+=(-draw "line $x,140 $x,210")
done
args+=(-stroke none -fill black -pointsize 48)
for i in $(seq 0 10); do
  x=${delere[$((i < 8 ? i : i + 1))]}
  args+=(-annotate "+$((x + 12))+193" "${digits:$i:1}")
done
convert "${args[@]}" -depth 8 "$ut/skjema-delt.png"

# A form of names and dates in boxes: a surname, first names with an empty box between
# them, a birth date day first and the same date year first. Every row is its own field.
rad() {  # top, boxes, text (a space leaves a box empty; "," parts a box's text), height
  local y=$1 n=$2 t=$3 h=${4:-80} i
  local ruter
  IFS=, read -ra ruter <<< "$(if [[ $t == *,* ]]; then echo "$t"; else echo "$t" | sed 's/./&,/g'; fi)"
  args+=(-fill none -stroke black -strokewidth 3 -draw "line 60,$y $((60 + 60 * n)),$y"
    -draw "line 60,$((y + h)) $((60 + 60 * n)),$((y + h))")
  for i in $(seq 0 "$n"); do args+=(-draw "line $((60 + 60 * i)),$y $((60 + 60 * i)),$((y + h))"); done
  args+=(-stroke none -fill black -pointsize $((h * 54 / 80)))
  for i in "${!ruter[@]}"; do
    [ "${ruter[$i]}" = " " ] || args+=(-annotate "+$((60 + 60 * i + 12))+$((y + h * 62 / 80))" "${ruter[$i]}")
  done
}
args=(-size 1000x640 xc:white -font "$font" -pointsize 30 -fill black
  -annotate +60+50 'Etternavn' -annotate +60+200 'Fornavn' -annotate +60+350 'Fødselsdato' -annotate +60+500 'Dato')
rad 70 12 NORDMANN
rad 220 10 'KARI ANNE'
rad 370 8 15071965
rad 520 8 19650715
convert "${args[@]}" -depth 8 "$ut/skjema-navn.png"

# Grids of boxes, no data in them: an empty field over a row of its printed box numbers,
# and two rows of eight digits, one on the other, as in a table.
args=(-size 1000x520 xc:white -font "$font" -pointsize 30 -fill black -annotate +60+50 'Fødselsnummer')
rad 70 11 ' '
rad 150 11 1,2,3,4,5,6,7,8,9,10,11 40
rad 300 8 15071965
rad 380 8 01022003
convert "${args[@]}" -depth 8 "$ut/skjema-rutenett.png"

# A name and a number written straight onto grey grain, as a phone photo of a noisy print
# shows them, and the same JPEG cut off after 40 % of its bytes (the decoder repeats its last
# row of data down to the bottom edge).
convert -seed 7 -size 1200x800 xc:gray50 +noise Gaussian -font "$font" -pointsize 36 -fill black \
  -annotate +40+80 'Kari Nordmann 15076510013' -quality 90 "$ut/korn.jpg"
head -c "$(( $(stat -c %s "$ut/korn.jpg") * 4 / 10 ))" "$ut/korn.jpg" > "$ut/korn-kuttet.jpg"

# A plate in a frame, as a photo of the back of a car shows it.
convert -size 1200x700 xc:'#8a8f96' -fill white -stroke black -strokewidth 6 \
  -draw 'roundrectangle 300,280 900,420 12,12' -stroke none -fill black -font "$font" -pointsize 110 \
  -annotate +345+395 'EK 12345' "$ut/skilt.png"

# The letter as a phone photo: a JPEG carrying its author and a GPS position in EXIF and XMP.
convert "$ut/brev.png" -quality 90 "$ut/brev-foto-uten.jpg"
python3 "$(dirname "$0")/med_metadata.py" "$ut/brev-foto-uten.jpg" "$ut/brev-foto.jpg"
rm -f "$ut/brev-foto-uten.jpg"

# The scanned letter as an image-only PDF page.
# ImageMagick's policy forbids writing PDF, so the page is put together here around a JPEG.
convert "$ut/brev.png" -quality 85 "$ut/brev-skann.jpg"
python3 "$(dirname "$0")/jpeg_til_pdf.py" "$ut/brev-skann.jpg" "$ut/skannet.pdf"
rm -f "$ut/brev-skann.jpg"

# A photo with a face.
astronaut=""
for d in /usr/lib/python3/dist-packages/skimage/data "${NIVRA_BILDEBUFFER:-${XDG_CACHE_HOME:-$HOME/.cache}/nivra-testbilder}/skimage"; do
  [ -f "$d/astronaut.png" ] && { astronaut="$d/astronaut.png"; break; }
done
if [ -z "$astronaut" ]; then
  buf="${NIVRA_BILDEBUFFER:-${XDG_CACHE_HOME:-$HOME/.cache}/nivra-testbilder}"
  mkdir -p "$buf"
  tmp="$(mktemp -d)"
  if (cd "$tmp" && apt-get download python3-skimage >/dev/null 2>&1); then
    dpkg-deb -x "$tmp"/python3-skimage_*.deb "$tmp/x"
    mkdir -p "$buf/skimage"
    # Test programs run side by side and may fetch it at once: each copies under its own name
    # and renames, so none reads a half-written picture.
    cp "$tmp/x/usr/lib/python3/dist-packages/skimage/data/astronaut.png" "$buf/skimage/astronaut.png.$$"
    mv -f "$buf/skimage/astronaut.png.$$" "$buf/skimage/astronaut.png"
    astronaut="$buf/skimage/astronaut.png"
  fi
  rm -rf "$tmp"
fi
if [ -n "$astronaut" ]; then
  convert "$astronaut" -quality 90 "$ut/ansikt.jpg"
fi
