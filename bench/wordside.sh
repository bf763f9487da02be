#!/usr/bin/env bash
# The desk's view of a long Word document (not a test): under Xvfb, the time from the click on
# a 100-page Word file in the desk's file list until all its pages are laid out and until its
# marks are drawn (probe-word.js), beside pdf.js reading the text of the same 100 pages (the
# document turned into PDF by LibreOffice). Prints the median of N runs.
# Usage: bash bench/wordside.sh [N] [PAGES]   (after a build in build/)
set -euo pipefail
n="${1:-3}" sider="${2:-100}"
source "$(dirname "$0")/vindu.sh"
mappe="$arbeid/Lang"
mkdir -p "$mappe"
printf 'Kort notat uten mer.\n' > "$mappe/a.txt"
# Each page: a heading, three paragraphs with a name and a telephone number, a small table.
python3 "$here/bench/lag-kontorvisning.py" "$mappe" "$sider" 0
a=(); m=()
for i in $(seq "$n"); do
  svar="$(kjor_probe "$i" "$here/bench/probe-word.js" MAPPE "$mappe" SIDER "$sider")"
  ms="$(sed -n 's/.*"msSider":\([0-9]*\).*/\1/p' <<< "$svar")"
  mm="$(sed -n 's/.*"msMerker":\([0-9]*\).*/\1/p' <<< "$svar")"
  [ -n "$ms" ] || { echo "ingen tid: $svar" >&2; exit 1; }
  a+=("$ms"); m+=("$mm")
done
pdfdir="$arbeid/pdf"
mkdir -p "$pdfdir"
if soffice --headless --convert-to pdf --outdir "$pdfdir" "$mappe/lang.docx" >/dev/null 2>&1; then
  ref="$(cd "$here/web" && NIVRA_ALLE_SIDER=1 node ../bench/kjor.mjs pdftekst "$pdfdir/lang.pdf" 2>&1 | tail -1)"
else
  ref="(LibreOffice mangler: ingen PDF å sammenligne med)"
fi
echo "skrivebordet, $sider Word-sider lagt ut:  ${a[*]} ms (median $(printf '%s\n' "${a[@]}" | median))"
echo "skrivebordet, merkene tegnet:           ${m[*]} ms (median $(printf '%s\n' "${m[@]}" | median))"
echo "til sammenligning, $ref"
