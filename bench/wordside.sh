#!/usr/bin/env bash
# The desk's view of a long Word document (not a test): under Xvfb, the time from the click on
# a 100-page Word file in the desk's file list until all its pages are laid out and until its
# marks are drawn (probe-word.js), beside pdf.js reading the text of the same 100 pages (the
# document turned into PDF by LibreOffice). Prints the median of N runs.
# Usage: bash bench/wordside.sh [N] [PAGES]   (after a build in build/)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
n="${1:-3}" sider="${2:-100}"
cmake --build "$here/build" --target nivra-e2e >/dev/null
nivra="$here/build/app/shell/nivra-e2e"

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1440x900x24 -nolisten tcp" bash "$0" "$@"
fi
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  exec dbus-run-session -- bash "$0" "$@"
fi
arbeid="$(mktemp -d)"
trap 'rm -rf "$arbeid"' EXIT
mappe="$arbeid/Lang"
mkdir -p "$mappe"
printf 'Kort notat uten mer.\n' > "$mappe/a.txt"
# Each page: a heading, three paragraphs with a name and a telephone number, a small table.
python3 - "$mappe/lang.docx" "$sider" <<'PY'
import sys, zipfile
ut, n = sys.argv[1], int(sys.argv[2])
w = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
def p(t, brudd=False):
    br = '<w:r><w:br w:type="page"/></w:r>' if brudd else ''
    return f'<w:p>{br}<w:r><w:t xml:space="preserve">{t}</w:t></w:r></w:p>'
def c(t): return f'<w:tc><w:tcPr><w:tcW w:w="3000" w:type="dxa"/></w:tcPr>{p(t)}</w:tc>'
navn = ['Kari Nordmann', 'Ola Hansen', 'Ingrid Berg', 'Per Johansen', 'Anne Larsen']
kropp = []
for i in range(n):
    nv = navn[i % len(navn)]
    kropp.append(p(f'Sak {i + 1}: oppfølging', brudd=i > 0))
    for j in range(3):
        kropp.append(p(f'{nv} ringte på telefon 912 34 {i % 100:02d}{j} om saken. Vi avtalte et nytt møte i neste uke, '
                       'og saksbehandleren sender et skriftlig svar med vedlegg så snart det er klart.'))
    kropp.append('<w:tbl><w:tblPr><w:tblW w:w="6000" w:type="dxa"/></w:tblPr><w:tblGrid><w:gridCol w:w="3000"/><w:gridCol w:w="3000"/></w:tblGrid>'
                 f'<w:tr>{c("Navn")}{c("Rolle")}</w:tr><w:tr>{c(nv)}{c("Innbygger")}</w:tr></w:tbl>')
dok = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document {w}><w:body>{"".join(kropp)}'
       '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440"/></w:sectPr></w:body></w:document>')
with zipfile.ZipFile(ut, 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('[Content_Types].xml', '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
               '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/>'
               '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>')
    z.writestr('_rels/.rels', '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
               '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>')
    z.writestr('word/document.xml', dok)
PY
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
a=(); m=()
for i in $(seq "$n"); do
  hjem="$arbeid/hjem-$i"
  mkdir -p "$hjem/data/no.nivra.app" "$hjem/cache" "$hjem/config"
  # Backups off, so the scan starts at once.
  printf '{"sikkerhetskopi":"0"}' > "$hjem/data/no.nivra.app/innstillinger.json"
  cat "$here/tests/e2e/skript/felles.js" "$here/bench/probe-word.js" |
    sed -e "s#@MAPPE@#$mappe#g" -e "s#@SIDER@#$sider#g" > "$arbeid/probe.js"
  svar="$(HOME="$hjem" XDG_DATA_HOME="$hjem/data" XDG_CONFIG_HOME="$hjem/config" XDG_CACHE_HOME="$hjem/cache" NO_AT_BRIDGE=1 \
    timeout 300 "$nivra" --test-skript "$arbeid/probe.js" 2>/dev/null | sed -n 's/^TESTSVAR //p')"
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
