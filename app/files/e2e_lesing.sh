#!/usr/bin/env bash
# End-to-end test of reading: the real program under X lists a generated folder, reads
# each file (through a file link of the page scheme) and decodes it with the page's read
# dispatch; read_file_b64 and the link refuse the same files with the same texts.
# Usage: e2e_lesing.sh <nivra-e2e> <repository root>
set -uo pipefail
testprog="$1" rot="$2"
web="$rot/web"
. "$rot/tests/e2e/privathjem.sh"
privat_hjem lesing "$testprog"
mkdir -p "$hjem/valgt/under" "$hjem/utenfor"

# The folder: a windows-1252 CSV, a UTF-16 text with CRLF, a link out of the folder,
# a file type that is not read, and a FIFO beside it that must not hang the back end.
printf 'navn;by\r\nBj\xf8rn;\xc5s\r\n' > "$hjem/valgt/liste.csv"
printf '\xff\xfeK\x00a\x00r\x00i\x00\r\x00\n\x00\xd8\x00y\x00\r\x00\n\x00' > "$hjem/valgt/under/notat.txt"
printf 'hemmelig' > "$hjem/utenfor/hemmelig.txt"
ln -s "$hjem/utenfor/hemmelig.txt" "$hjem/valgt/lenke.txt"
printf 'x' > "$hjem/valgt/data.bin"
mkfifo "$hjem/ror"

node - "$web" "$hjem/side.js" "$hjem/valgt" <<'NODE' || feil "kunne ikke bygge sideskriptet"
const [web, ut, valgt] = process.argv.slice(2);
const { createRequire } = require('node:module');
const { build } = createRequire(web + '/package.json')('esbuild');
const fs = require('node:fs');
// The PDF reader is not part of this run; its assets are the web build's.
const utenPdf = {
  name: 'uten-pdf',
  setup(b) {
    b.onResolve({ filter: /\/pdfleser$/ }, () => ({ path: 'pdfleser', namespace: 'stubb' }));
    b.onLoad({ filter: /.*/, namespace: 'stubb' }, () => ({ contents: 'export async function lesPdf() { throw new Error("ikke i denne prøven"); }', loader: 'js' }));
  },
};
build({ entryPoints: [web + '/documents/e2e/lesing-side.ts'], bundle: true, format: 'iife', globalName: 'nivraLesing',
        write: false, minify: true, target: ['safari16'], plugins: [utenPdf], logLevel: 'warning' })
  .then((r) => fs.writeFileSync(ut, r.outputFiles[0].text + `\nreturn await nivraLesing.kjor(${JSON.stringify(valgt)});\n`));
NODE

svar="$(sidesvar 60 "$testprog" "$hjem/side.js")" || exit 1
echo "$svar"
node - "$svar" "$hjem" <<'NODE' || feil "svaret stemmer ikke"
const assert = require('node:assert/strict');
const [svar, hjem] = process.argv.slice(2);
const s = JSON.parse(svar);
assert.deepEqual(s.filer, ['liste.csv', 'under/notat.txt']);
assert.deepEqual(s.ukjente, ['data.bin (filtypen leses ikke)', 'lenke.txt (lenke, ikke fulgt)']);
const csv = s.lest['liste.csv'];
assert.equal(csv.text, 'navn;by\r\nBjørn;Ås\r\n');
assert.deepEqual(csv.rader, [['navn', 'by'], ['Bjørn', 'Ås']]);
assert.equal(csv.utf8Merke, true);
assert.match(csv.notat, /^lest som windows-1252; kopien er lagret som UTF-8 med merke/);
const txt = s.lest['under/notat.txt'];
assert.equal(txt.text, 'Kari\r\nØy\r\n');
assert.deepEqual(txt.rader, [['Kari', 'Øy']]);
assert.equal(s.fifo, `Kunne ikke lese ${hjem}/valgt/../ror: Ikke en vanlig fil: «ror»`);
// Through a link of the page scheme: the same bytes once, then refused; a refused file with
// the command's own text.
assert.deepEqual(s.lenker, {
  skjema: 'app:', lenke: '/.fil/…', første: [200, 'application/octet-stream', true], andre: 404,
  fifoLenke: `Kunne ikke lese ${hjem}/valgt/../ror: Ikke en vanlig fil: «ror»`,
});
NODE
