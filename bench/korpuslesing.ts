// The readers alone over a folder of documents: every file read once by the reader of its kind
// (`lesDokument`, PDFs through pdf.js, workbooks in-process as in the tests), the reference the
// corpus run of bench/korpusrens.sh is measured against. Prints one line "lesere: {ms} ms …".
// Run with `node bench/kjor.mjs korpuslesing FOLDER`.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { lesDokument } from '../web/documents/lesere';
import { settTolker } from '../web/documents/regneark';
import { lesArbeidsbok, xlsTilXlsx } from '../web/documents/regneark-kjerne';

const rot = process.argv[2];
if (!rot) {
  console.error('Bruk: node bench/kjor.mjs korpuslesing MAPPE');
  process.exit(64);
}
const alle = (d: string): string[] =>
  readdirSync(d)
    .sort()
    .flatMap((n) => (statSync(join(d, n)).isDirectory() ? alle(join(d, n)) : [join(d, n)]));
// Node has no web worker: the workbook reader runs in-process, as in the tests.
settTolker(async (o) => (o.slag === 'les' ? lesArbeidsbok(o.bytes) : xlsTilXlsx(o.bytes)));
const filer = alle(rot).map((sti) => ({ sti, ext: sti.slice(sti.lastIndexOf('.') + 1).toLowerCase(), bytes: new Uint8Array(readFileSync(sti)) }));
let tegn = 0;
let feil = 0;
const t0 = performance.now();
for (const f of filer) {
  try {
    tegn += (await lesDokument({ ext: f.ext }, f.bytes)).text.length;
  } catch {
    feil++;
  }
}
const ms = performance.now() - t0;
console.log(`lesere: ${Math.round(ms)} ms for ${filer.length} filer (${feil} uten tekst), ${tegn} tegn, toppminne ${Math.round(process.resourceUsage().maxRSS / 1024)} MB`);
