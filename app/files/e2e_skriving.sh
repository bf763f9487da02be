#!/usr/bin/env bash
# End-to-end test of writing: the real program under X writes copies into an export folder
# through a write link of the page scheme (the page posts the bytes, the back end takes them
# in on a worker) and the same bytes through write_file_b64; both give the same files, and
# both refuse the same paths with the same texts. A link works once; a body of another
# length than announced writes nothing.
# Usage: e2e_skriving.sh <nivra-e2e> <repository root> [MB of the large copy]
set -uo pipefail
testprog="$1" rot="$2" mb="${3:-8}"
web="$rot/web"
. "$rot/tests/e2e/privathjem.sh"
privat_hjem skriving "$testprog"
mkdir -p "$hjem/Kilde"
printf 'brev' > "$hjem/Kilde/brev.txt"

node - "$web" "$hjem/side.js" "$hjem/Kilde" "$hjem/utenfor.bin" "$mb" <<'NODE' || feil "kunne ikke bygge sideskriptet"
const [web, ut, kilde, utenfor, mb] = process.argv.slice(2);
const { createRequire } = require('node:module');
const { build } = createRequire(web + '/package.json')('esbuild');
const fs = require('node:fs');
build({ entryPoints: [web + '/scan/e2e/skriving-side.ts'], bundle: true, format: 'iife', globalName: 'nivraSkriving',
        write: false, minify: true, target: ['safari16'], logLevel: 'warning' })
  .then((r) => fs.writeFileSync(ut, r.outputFiles[0].text +
    `\nreturn await nivraSkriving.kjor(${JSON.stringify(kilde)}, ${JSON.stringify(utenfor)}, ${Number(mb)});\n`));
NODE

svar="$(sidesvar 120 "$testprog" "$hjem/side.js")" || exit 1
echo "$svar"
node - "$svar" "$hjem" <<'NODE' || feil "svaret stemmer ikke"
const assert = require('node:assert/strict');
const [svar, hjem] = process.argv.slice(2);
const s = JSON.parse(svar);
assert.equal(s.skjema, 'app:');
assert.equal(s.hent, 409, 'a GET is no write');
assert.deepEqual(s.første, [200, { ok: true }], 'the GET left the link for its post');
assert.deepEqual(s.andre, [409, { feil: 'Lenken til filen er brukt eller finnes ikke.' }]);
assert.deepEqual(s.kort, [409, { feil: `Kopien ${s.mappe}/kort.txt kom ikke hel fram til Nivra (lengden stemmer ikke), og ingenting er skrevet.` }]);
assert.deepEqual(s.refusals, {
  utenfor: Array(2).fill(`Nivra skriver bare i sin egen eksportmappe, ikke til ${hjem}/utenfor.bin.`),
  merket: Array(2).fill('Det navnet er Nivras eget.'),
  finnes: Array(2).fill('a.bin finnes alt i kopimappen; to kopier fikk samme navn, og den første er beholdt'),
});
console.log(`skrevet gjennom lenken ${s.ms.lenke} ms, som Base64 ${s.ms.b64} ms`);
NODE
[ $? -eq 0 ] || exit 1
mappe="$(node -e 'console.log(JSON.parse(process.argv[1]).ferdig)' "$svar")"
cd "$mappe" || feil "ingen kopimappe"
# The same bytes by both roads, and what the mark says Nivra wrote.
cmp stor.bin stor-b64.bin || feil "stor.bin skiller seg fra Base64-kopien"
[ "$(stat -c %s stor.bin)" -eq $((mb << 20)) ] || feil "stor.bin har feil lengde"
head -c 128 alle-b64.bin | cmp - alle.bin || feil "alle.bin ble ikke byttet ut med den andre skrivingen"
[ "$(cat under/tekst.txt)" = 'Bjørn på Ås 😀' ] || feil "teksten: $(cat under/tekst.txt)"
[ "$(cat en.txt)" = en ] || feil "en.txt"
[ ! -e kort.txt ] || feil "den avkortede kroppen ble skrevet"
[ ! -e "$hjem/utenfor.bin" ] || feil "skrev utenfor kopimappen"
ls -A | grep -q '^\.nivra-ny-' && feil "en midlertidig fil ble liggende: $(ls -A)"
node -e '
  const m = JSON.parse(require("node:fs").readFileSync(".nivra", "utf8"));
  const h = (f) => require("node:crypto").createHash("sha256").update(require("node:fs").readFileSync(f)).digest("hex");
  for (const f of ["alle.bin", "stor.bin", "stor-b64.bin", "under/tekst.txt", "en.txt"])
    if (m.filer[f] !== h(f)) throw new Error("merket for " + f);
  if ("kort.txt" in m.filer) throw new Error("kort.txt i merket");' || feil "merket stemmer ikke"
echo "ok   skriving"
