#!/usr/bin/env bash
# End to end: command-line runs over folders with a file no reader may let run away, each
# given up with its reason while the files after it are read and copied in the same run.
#   pdfstopp  the first PDF has a page Poppler never finishes drawing (a mirrored function
#             shading, as in pdf.js's function_based_shading.pdf): the page is given up after
#             the page service's time limit, and the drawing is stopped, not left holding Poppler.
#   dypxml    a Word file and a workbook nested a million levels deep (108 kB and 10 kB): both
#             refused at once, where their copies used to take a quarter of an hour.
# Usage: e2e_lesegrenser.sh <case> <nivra> <repository root>
set -uo pipefail
abs() { case "$1" in /*) printf %s "$1" ;; *) printf %s "$PWD/$1" ;; esac; }
tilfelle="$1" nivra="$(abs "$2")" rot="$(abs "$3")"

if [ -z "${NIVRA_LESEGRENSER_INDRE:-}" ]; then
  hjem="$(mktemp -d "${TMPDIR:-/tmp}/nivra-lesegrenser.XXXXXX")"
  trap 'rm -rf "$hjem"' EXIT
  mkdir -p "$hjem/data" "$hjem/config" "$hjem/cache" "$hjem/run"
  chmod 700 "$hjem/run"
  export HOME="$hjem" XDG_DATA_HOME="$hjem/data" XDG_CONFIG_HOME="$hjem/config" \
         XDG_CACHE_HOME="$hjem/cache" XDG_RUNTIME_DIR="$hjem/run" NO_AT_BRIDGE=1 NIVRA_LESEGRENSER_INDRE=1
  unset NIVRA_VIS_VINDU
  x() { if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"; fi; }
  x dbus-run-session -- bash "$0" "$tilfelle" "$nivra" "$rot" 2> >(grep -v "Failed to set fd limit" >&2)
  exit $?
fi
eval "$(printf 'nivra-test' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
eval "$(gnome-keyring-daemon --start --components=secrets 2>/dev/null)" || true
cd "$HOME" || exit 1
feil() { echo "FEIL: $*" >&2; exit 1; }

# rens <seconds>: a real run over Saker; its answer line in $ut, its time in $sekunder.
rens() {
  local start; start=$(date +%s)
  timeout "$1" "$nivra" rens Saker --godta-vilkar --uten-prosjekt --kodeform lapp > ut 2> feilut < /dev/null
  rc=$?
  sekunder=$(( $(date +%s) - start ))
  ut="$(grep '^{' ut)"
  [ "$rc" -ne 124 ] || { cat feilut >&2; feil "kjøringen ble ikke ferdig på $1 sekunder"; }
}

case "$tilfelle" in
  pdfstopp)
    # Both PDFs with correct cross-reference tables: the shading page, and a letter in Helvetica.
    mkdir -p Saker
    node - Saker <<'NODE' || feil "kunne ikke lage PDF-ene"
    const fs = require('node:fs');
    const [mappe] = process.argv.slice(2);
    function pdf(objekter) {
      let ut = '%PDF-1.4\n';
      const steder = objekter.map((o, i) => { const s = ut.length; ut += `${i + 1} 0 obj\n${o}\nendobj\n`; return s; });
      const xref = ut.length;
      ut += `xref\n0 ${objekter.length + 1}\n0000000000 65535 f \n` + steder.map((s) => `${String(s).padStart(10, '0')} 00000 n \n`).join('');
      return ut + `trailer\n<< /Size ${objekter.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
    }
    const strøm = (s, hode = '') => `<< ${hode}/Length ${s.length} >>\nstream\n${s}\nendstream`;
    const side = (ressurser, innhold) => [
      '<< /Type /Catalog /Pages 2 0 R >>',
      '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
      `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << ${ressurser} >> /Contents 4 0 R >>`,
      strøm(innhold),
    ];
    fs.writeFileSync(`${mappe}/a-skygge.pdf`, pdf([
      ...side('/Shading << /Sh1 5 0 R >>', '/Sh1 sh'),
      '<< /ShadingType 1 /ColorSpace /DeviceRGB /Domain [0 1 0 1] /Matrix [-200 0 0 200 200 0] /Function 6 0 R >>',
      strøm('{ 0 }', '/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1] '),
    ]));
    fs.writeFileSync(`${mappe}/b-brev.pdf`, pdf([
      ...side('/Font << /F1 5 0 R >>', 'BT /F1 12 Tf 72 770 Td (Brev til Kari Nordmann, fodselsnummer 15076510013.) Tj ET'),
      '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>',
    ]));
NODE

    rens 200
    node - "$ut" <<'NODE' || { cat feilut >&2; feil "svaret: $ut"; }
    const assert = require('node:assert/strict');
    const s = JSON.parse(process.argv[2]);
    assert.equal(s.filer.totalt, 2);
    assert.deepEqual(s.skrevet.map((f) => f.kilde), ['b-brev.pdf']);
    assert.equal(s.ikkeLevert.length, 1);
    assert.equal(s.ikkeLevert[0].kilde, 'a-skygge.pdf');
    assert.match(s.ikkeLevert[0].grunn, /Siden ble ikke tegnet på 60 sekunder, og tegningen er stoppet\./);
NODE
    lag="$(pdftotext Saker-klar/b-brev.pdf - 2>/dev/null)"
    grep -q "Brev til" <<< "$lag" || feil "kopien av brevet mangler teksten: $lag"
    ! grep -q "15076510013\|Nordmann" <<< "$lag" || feil "verdiene står igjen i kopien: $lag"
    # The reader, the copy and its check each ask for the page; only the first waits its limit.
    [ "$sekunder" -lt 150 ] || feil "kjøringen tok $sekunder sekunder"
    # No drawing process outlives the run (they end with the program's end of their socket).
    igjen() {
      for p in $(pgrep -x nivra-pdftegner); do
        tr '\0' '\n' < "/proc/$p/environ" 2>/dev/null | grep -qx "HOME=$HOME" && return 0
      done
      return 1
    }
    for _ in 1 2 3 4 5 6 7 8 9 10; do igjen || break; sleep 0.2; done
    ! igjen || feil "en tegneprosess lever etter kjøringen"
    echo "ferdig på $sekunder sekunder"
    ;;
  dypxml)
    mkdir -p Saker
    printf 'Brev til Kari Nordmann.\n' > Saker/brev.txt
    node - "$rot/web" Saker <<'NODE' || feil "kunne ikke lage filene"
const [web, mappe] = process.argv.slice(2);
const { createRequire } = require('node:module');
const { buildSync } = createRequire(web + '/package.json')('esbuild');
const kode = buildSync({ entryPoints: [web + '/documents/testdata/dypxml.ts'], bundle: true, platform: 'node', format: 'cjs', write: false }).outputFiles[0].text;
const m = { exports: {} };
new Function('module', 'exports', 'require', kode)(m, m.exports, require);
(async () => {
  require('node:fs').writeFileSync(`${mappe}/dyp.docx`, await m.exports.lagDypWord(1_000_000));
  require('node:fs').writeFileSync(`${mappe}/dyp.xlsx`, await m.exports.lagDypArbeidsbok(1_000_000));
})();
NODE
    rens 120
    node - "$ut" <<'NODE' || { cat feilut >&2; feil "svaret: $ut"; }
const assert = require('node:assert/strict');
const s = JSON.parse(process.argv[2]);
assert.deepEqual(s.filer.totalt, 3);
assert.deepEqual(s.skrevet.map((f) => f.kilde), ['brev.txt']);
assert.deepEqual(s.ikkeLevert.map((f) => [f.kilde, f.grunn]), [
  ['dyp.docx', 'kunne ikke leses (delen «word/document.xml» er nøstet dypere enn 10000 nivåer)'],
  ['dyp.xlsx', 'kunne ikke leses (delen «xl/sharedStrings.xml» er nøstet dypere enn 10000 nivåer)'],
]);
NODE
    ! grep -q "Nordmann" Saker-klar/brev.txt || feil "navnet står igjen: $(cat Saker-klar/brev.txt)"
    [ "$sekunder" -lt 60 ] || feil "kjøringen tok $sekunder sekunder"
    echo "ferdig på $sekunder sekunder"
    ;;
  *) feil "ukjent tilfelle $tilfelle" ;;
esac
