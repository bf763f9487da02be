// How fast a whole folder is scanned: files and characters per second of the folder
// reader over 300 generated mixed documents, with the share of time spent reading,
// detecting and in the last pass over the folder. Run with `node bench/kjor.mjs mappe`
// from the repository root. The back end is an in-memory stand-in, so file access
// costs nothing here.
import { readFileSync } from 'node:fs';
import { standardTyper } from '../web/detect/kategorier';
import { lesMappe } from '../web/scan/mappe';
import { settTolker } from '../web/documents/regneark';
import { lesArbeidsbok, xlsTilXlsx } from '../web/documents/regneark-kjerne';
import { settMinnebakside } from './minnebakside';

settTolker(async (o) => (o.slag === 'les' ? lesArbeidsbok(o.bytes) : xlsTilXlsx(o.bytes)));

const NAVN = ['Kari Nordmann', 'Ola Hansen', 'Bjørn Ødegård', 'Åse Lie', 'Pål Sæther'];
const STEDER = ['Oslo', 'Bergen', 'Tromsø', 'Ålesund', 'Bodø'];
const enc = (s: string) => new TextEncoder().encode(s);

function tekstfil(i: number): string {
  const linjer: string[] = [];
  for (let k = 0; k < 120; k++) {
    linjer.push(`${NAVN[(i + k) % 5]} bor i ${STEDER[k % 5]}, telefon 9${(1000000 + i * 131 + k).toString().slice(0, 7)}, sak 2024/${i * 100 + k}.`);
    if (k % 7 === 6) linjer.push('');
  }
  return linjer.join('\n');
}

function csvfil(i: number): string {
  const rader = ['navn;by;epost'];
  for (let k = 0; k < 150; k++) rader.push(`${NAVN[k % 5]};${STEDER[(i + k) % 5]};bruker${k}@example.no`);
  return rader.join('\n');
}

function epost(i: number): string {
  return [
    `From: ${NAVN[i % 5]} <avsender${i}@example.no>`, 'To: mottak@example.no', `Subject: Sak ${i}`,
    'Content-Type: text/plain; charset=utf-8', '', tekstfil(i).slice(0, 3000), '',
  ].join('\r\n');
}

const fast = {
  docx: readFileSync('documents/testdata/spor.docx'),
  xlsx: readFileSync('documents/testdata/ark.xlsx'),
  pptx: readFileSync('documents/testdata/notater.pptx'),
  pdf: readFileSync('documents/fixtures/innhold.pdf'),
};

const filer = new Map<string, Uint8Array>();
for (let i = 0; i < 300; i++) {
  const slag = i % 7;
  const navn = `${NAVN[i % 5]} ${i}`;
  if (slag <= 2) filer.set(`notater/${navn}.txt`, enc(tekstfil(i)));
  else if (slag === 3) filer.set(`lister/${navn}.csv`, enc(csvfil(i)));
  else if (slag === 4) filer.set(`post/${navn}.eml`, enc(epost(i)));
  else {
    const ext = (['docx', 'xlsx', 'pptx', 'pdf'] as const)[i % 4];
    filer.set(`kontor/${navn}.${ext}`, new Uint8Array(fast[ext]));
  }
}
settMinnebakside(() => filer);

async function runde(): Promise<{ ms: number; lese: number; finne: number; siste: number; tegn: number }> {
  let lese = 0;
  let finne = 0;
  let merke = 0;
  let sisteStart = 0;
  const t0 = performance.now();
  const res = await lesMappe({ sti: '/b', som: 'mappe' }, { typer: standardTyper() }, {
    filLeses: () => {
      merke = performance.now();
    },
    fil: (_i, _n, rad) => {
      if (rad.steg === 'regler') {
        const nå = performance.now();
        lese += nå - merke;
        merke = nå;
      }
    },
    filFerdig: () => {
      finne += performance.now() - merke;
    },
    fase: (t) => {
      if (t === 'Ser over hele mappen') sisteStart = performance.now();
    },
  });
  const slutt = performance.now();
  const tegn = res.filer.reduce((s, d) => s + d.text.length, 0);
  return { ms: slutt - t0, lese, finne, siste: slutt - sisteStart, tegn };
}

await runde(); // warm-up: lexicon and readers loaded once
const r = await runde();
const andel = (x: number) => `${((100 * x) / r.ms).toFixed(1)} %`;
console.log(`lesMappe: ${filer.size} filer, ${r.tegn} tegn på ${r.ms.toFixed(0)} ms`);
console.log(`  ${((filer.size * 1000) / r.ms).toFixed(1)} filer/s, ${((r.tegn * 1000) / r.ms / 1000).toFixed(0)} tusen tegn/s`);
console.log(`  lesing ${andel(r.lese)}, deteksjon ${andel(r.finne)}, siste runde ${andel(r.siste)}`);
