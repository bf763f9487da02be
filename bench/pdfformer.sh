#!/usr/bin/env bash
# PDF copy benchmark (not a test): a case file of 30 pages with 150 addresses (made by
# bench/adressepdf.mjs through LibreOffice) copied from the command line in the three forms
# (short codes, labels, black), with each run's wall time and the copy's size beside the
# source's. Aims: every form copies; the black copy at most 3 × the source's size and made in
# under 3 × the time of the pseudonymised copy. With NIVRA_LEKK=1 the black copy's pages are
# also read by Tesseract and the places and postcodes still visible are counted.
# Usage: bash bench/pdfformer.sh [pages]   (after a build in build/)
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
sider="${1:-30}"
nivra="${NIVRA_PROGRAM:-$here/build/app/shell/nivra}"
[ -x "$nivra" ] || { echo "bygg først: bash scripts/build.sh" >&2; exit 1; }
source "$here/bench/privathjem.sh"

mkdir -p Sak
node "$here/bench/adressepdf.mjs" Sak/saksmappe.pdf "$sider" >/dev/null || exit 1
kilde=$(stat -c %s Sak/saksmappe.pdf)
echo "kilde: $sider sider, $kilde byte"
declare -A tid
for form in kort lapp svart; do
  rm -rf Sak-klar Sak-sladdet
  t0=$(date +%s%3N)
  "$nivra" rens Sak --godta-vilkar --uten-prosjekt --kodeform "$form" >svar.json 2>feil.txt
  kode=$?
  t1=$(date +%s%3N)
  tid[$form]=$((t1 - t0))
  ut=$(ls -d Sak-klar Sak-sladdet 2>/dev/null | head -1)
  kopi="$ut/saksmappe.pdf"
  # 2: written, with something the verifier still saw (the report says what).
  if { [ "$kode" -ne 0 ] && [ "$kode" -ne 2 ]; } || [ ! -f "$kopi" ]; then
    echo "$form: FEIL (kode $kode): $(head -c 400 svar.json) $(tail -3 feil.txt)"
    continue
  fi
  str=$(stat -c %s "$kopi")
  [ -n "${NIVRA_BEHOLD:-}" ] && cp -r "$ut" "$NIVRA_BEHOLD/$form"
  printf '%-6s %6d ms  %9d byte  (%.1f × kilden)\n' "$form" "${tid[$form]}" "$str" "$(awk -v a="$str" -v b="$kilde" 'BEGIN{print a/b}')"
  if [ "$form" = svart ] && [ -n "${NIVRA_LEKK:-}" ]; then
    rm -rf lekk && mkdir lekk && pdftoppm -r 200 -gray "$kopi" lekk/s
    lest=$(for f in lekk/s-*.pgm; do tesseract "$f" - -l nor 2>/dev/null; done)
    echo "  synlig etter svart sladd: $(grep -oE '\b[0-9]{4} (Tromsø|Oslo|Bergen|Trondheim|Stavanger|Bodø|Drammen|Hammerfest)\b' <<<"$lest" | wc -l) postnummer og sted," \
      "$(grep -oE '\b(Tromsø|Oslo|Bergen|Trondheim|Stavanger|Bodø|Drammen|Hammerfest)\b' <<<"$lest" | wc -l) steder"
  fi
done
[ -n "${tid[kort]:-}" ] && [ -n "${tid[svart]:-}" ] &&
  echo "svart / pseudonymisert tid: $(awk -v a="${tid[svart]}" -v b="${tid[kort]}" 'BEGIN{printf "%.2f", a/b}') (mål: under 3)"
