#!/usr/bin/env node
// Characters per second of finnFunn over a generated Norwegian corpus, on one core, with every
// pass on and beside the engine without the structural sources and name passes; then a sheet
// of 100,000 cells with a name column, read as the spreadsheet reader hands its rows over.
//   node bench/detect.mjs [megabytes]   (default 1.5)
import { buntWeb, lagAvsnitt } from './felles.mjs';

const { finnFunn, lagDetektor, PASSER } = await buntWeb([['{ finnFunn, lagDetektor, PASSER }', 'detect/pipeline.ts']]);
const STRUKTUR = new Set([
  'merkelappOgVerdi', 'maskinlesteNavnelinjer', 'tabellrader', 'signaturerOgLister', 'navnekolonner', 'epostHodenavn',
  'utenBlankeLinjer', 'fødselsdatoerITabellinjer', 'persontrimming', 'navnILister', 'navnOverToLinjer', 'aleneFornavn',
]);
const uten = lagDetektor(PASSER.filter((p) => !STRUKTUR.has(p.navn)));
const tekst = lagAvsnitt(Number(process.argv[2] ?? 1.5), 4).join('\n\n');

function mål(navn, f, t, ...rest) {
  const vis = navn !== null;
  f(t.slice(0, 20000), 'oppvarming', ...rest.map(() => undefined));
  const t0 = performance.now();
  const funn = f(t, 'bench', ...rest);
  const s = (performance.now() - t0) / 1000;
  if (vis) console.log(`${navn}: ${Math.round(t.length / s).toLocaleString('nb-NO')} tegn per sekund (${s.toFixed(2)} s, ${funn.length} funn)`);
  return s;
}

console.log(`korpus: ${tekst.length} tegn (${(tekst.length / 1048576).toFixed(2)} MB)`);
// One silent round of each first, so that neither pays alone for the compiler's first pass.
mål(null, uten.finnFunn, tekst);
mål(null, finnFunn, tekst);
mål('finnFunn, alle pass', finnFunn, tekst);
mål('finnFunn uten strukturpassene (som før)', uten.finnFunn, tekst);

// 10,000 rows of 10 cells: a name, a birth date, a telephone number and seven plain values.
const FORNAVN = ['Kari', 'Ola', 'Per', 'Ingrid', 'Lise', 'Knut', 'Siri', 'Trine'];
const ETTERNAVN = ['Hansen', 'Berg', 'Haugen', 'Bakke', 'Lie', 'Solberg', 'Moen', 'Strand'];
const linjer = ['Navn\tFødselsdato\tTelefon\tKlasse\tRom\tKurs\tPoeng\tStatus\tMerknad\tÅr'];
for (let i = 0; i < 9999; i++) {
  const dag = String((i % 28) + 1).padStart(2, '0');
  linjer.push([`${FORNAVN[i % 8]} ${ETTERNAVN[(i >> 3) % 8]}`, `${dag}.0${(i % 9) + 1}.19${70 + (i % 30)}`, `4${String(1000000 + i * 7).slice(-7)}`, '3B', `R${i % 40}`, 'Norsk', String(i % 100), 'aktiv', 'ok', '2024'].join('\t'));
}
const ark = linjer.join('\n');
const rader = [];
let p = 0;
for (const l of linjer) {
  const rad = [];
  for (const c of l.split('\t')) {
    rad.push({ start: p, end: p + c.length });
    p += c.length + 1;
  }
  rader.push(rad);
}
const s = mål('ark med 100 000 celler', (t, id, r) => finnFunn(t, id, undefined, r), ark, rader);
if (s > 20) {
  console.error(`arket tok ${s.toFixed(1)} s; budsjettet er 20 s`);
  process.exit(1);
}
