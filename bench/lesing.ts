// How fast documents are turned into text: megabytes per second for a folder of 200
// generated text and CSV files, and PDF text pages per second. Run with
// `node bench/kjor.mjs lesing` from the repository root.
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PDFDocument, StandardFonts } from 'pdf-lib';
import { lesDokument } from '../web/documents/lesere';
import { lesPdfTekst, pdfTekstMedBlokker } from '../web/documents/pdftekst';

const NAVN = ['Kari Nordmann', 'Ola Hansen', 'Bjørn Ødegård', 'Åse Lie', 'Pål Sæther'];
const STEDER = ['Oslo', 'Bergen', 'Tromsø', 'Ålesund', 'Bodø'];

function tekstfil(i: number): string {
  const linjer: string[] = [];
  for (let k = 0; k < 400; k++) {
    linjer.push(`${NAVN[(i + k) % 5]} bor i ${STEDER[k % 5]} og har saksnummer ${2024}/${i * 1000 + k}.`);
    if (k % 7 === 6) linjer.push('');
  }
  return linjer.join('\r\n');
}

function csvfil(i: number): string {
  const rader = ['navn;by;fødselsnummer;merknad'];
  for (let k = 0; k < 600; k++) rader.push(`${NAVN[k % 5]};${STEDER[(i + k) % 5]};0101${70 + (k % 30)}12345;"sak; ${k}"`);
  return rader.join('\n');
}

function latin1(s: string): Uint8Array {
  return Uint8Array.from([...s].map((c) => (c.charCodeAt(0) < 256 ? c.charCodeAt(0) : 63)));
}

async function mappe(): Promise<void> {
  const dir = mkdtempSync(join(tmpdir(), 'nivra-bench-'));
  try {
    for (let i = 0; i < 200; i++) {
      // Every fourth file in windows-1252, the way old systems write them.
      const kod = (s: string) => (i % 4 === 3 ? latin1(s) : new TextEncoder().encode(s));
      if (i % 2 === 0) writeFileSync(join(dir, `notat-${i}.txt`), kod(tekstfil(i)));
      else writeFileSync(join(dir, `liste-${i}.csv`), kod(csvfil(i)));
    }
    const filer = readdirSync(dir).sort();
    const bytes = filer.reduce((s, f) => s + statSync(join(dir, f)).size, 0);
    const t0 = performance.now();
    let tegn = 0;
    for (const f of filer) {
      const b = new Uint8Array(readFileSync(join(dir, f)));
      const r = await lesDokument({ ext: f.slice(f.lastIndexOf('.') + 1) }, b);
      tegn += r.text.length;
    }
    const s = (performance.now() - t0) / 1000;
    console.log(
      `tekst og CSV: ${filer.length} filer, ${(bytes / 1e6).toFixed(1)} MB, ${tegn} tegn: ${(bytes / 1e6 / s).toFixed(1)} MB/s (${(s * 1000).toFixed(0)} ms)`,
    );
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

async function pdf(): Promise<void> {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const SIDER = 100;
  for (let p = 0; p < SIDER; p++) {
    const side = doc.addPage([595, 842]);
    for (let l = 0; l < 45; l++) {
      side.drawText(`${NAVN[(p + l) % 5]} bor i ${STEDER[l % 5]}, sak ${p}/${l}`, { x: 60, y: 790 - l * 16, size: 11, font });
      side.drawText(`${l * 37} kr`, { x: 420, y: 790 - l * 16, size: 11, font });
    }
  }
  const bytes = await doc.save();
  const t0 = performance.now();
  const sider = await lesPdfTekst(bytes);
  const d = pdfTekstMedBlokker(sider);
  const s = (performance.now() - t0) / 1000;
  console.log(
    `PDF-tekst: ${sider.length} sider, ${(bytes.length / 1e6).toFixed(2)} MB, ${d.blocks.length} linjer, ${d.rader.length} rader: ${(sider.length / s).toFixed(0)} sider/s (${(s * 1000).toFixed(0)} ms)`,
  );
}

await mappe();
await pdf();
