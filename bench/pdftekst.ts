// pdf.js text reading of the PDFs the page service benchmark draws (the first three pages of
// each file), in pages per second, for the comparison with `pdfsider_bench`; with NIVRA_ALLE_SIDER=1
// every page, for the comparison with the desk's Word view (bench/wordside.sh).
// Run with `node bench/kjor.mjs pdftekst [PDF files or folders …]` (default: ../shared/corpus/pdf).
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { apnePdf } from '../web/documents/pdfjs';

const kilder = process.argv.slice(2);
if (!kilder.length) kilder.push(join(process.cwd(), '..', '..', 'shared', 'corpus', 'pdf'));
const filer = kilder
  .flatMap((k) => (statSync(k).isDirectory() ? readdirSync(k).filter((n) => n.endsWith('.pdf')).map((n) => join(k, n)) : [k]))
  .sort();

const høyst = process.env.NIVRA_ALLE_SIDER === '1' ? Infinity : 3;
let sider = 0;
let feil = 0;
const t0 = performance.now();
for (const fil of filer) {
  try {
    const doc = await apnePdf(new Uint8Array(readFileSync(fil)));
    try {
      for (let nr = 1; nr <= Math.min(høyst, doc.numPages); nr++) {
        await (await doc.getPage(nr)).getTextContent();
        sider++;
      }
    } finally {
      void doc.destroy();
    }
  } catch {
    feil++;
  }
}
const s = (performance.now() - t0) / 1000;
console.log(`pdf.js tekst: ${sider} sider i ${s.toFixed(2)} s, ${(sider / s).toFixed(1)} sider/s (${filer.length} filer, ${feil} feil)`);
