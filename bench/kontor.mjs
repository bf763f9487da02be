#!/usr/bin/env node
// Office copies written and verified per second by the copy writer, beside reading the same
// files alone, over a folder of the generated Word, Excel and PowerPoint fixtures (each
// holding names, fødselsnumre, e-mail addresses and telephone numbers in every kind of part).
// The back end is the in-memory stand-in, so only the web side counts.
//   node bench/kontor.mjs [sets]   (default 20: 60 files)
import { buntWeb } from './felles.mjs';

const m = await buntWeb([
  ['{ lesDokument }', 'documents/lesere.ts'],
  ['{ settTolker }', 'documents/regneark.ts'],
  ['{ lesArbeidsbok, xlsTilXlsx }', 'documents/regneark-kjerne.ts'],
  ['{ finnFunn }', 'detect/pipeline.ts'],
  ['{ standardTyper }', 'detect/kategorier.ts'],
  ['{ skrivKopier }', 'writer/kopiskriver.ts'],
  ['{ skriververden }', 'runs/skriververden.ts'],
  ['{ testbakside }', 'writer/testbakside.ts'],
  ['{ lagWord, lagArbeidsbok, lagPresentasjon }', 'writer/testkontor.ts'],
], { iWeb: true });
// Node has no web worker: the workbook reader runs in-process, as in the tests.
m.settTolker(async (o) => (o.slag === 'les' ? m.lesArbeidsbok(o.bytes) : m.xlsTilXlsx(o.bytes)));

const sett = Number(process.argv[2] ?? 20);
const kilde = '/bench/Kontor';
const maler = { docx: await m.lagWord(), xlsx: await m.lagArbeidsbok(), pptx: await m.lagPresentasjon() };
const filer = {};
for (let i = 0; i < sett; i++) for (const [ext, b] of Object.entries(maler)) filer[`${kilde}/sak-${String(i).padStart(3, '0')}.${ext}`] = b;
const tid = async (f) => {
  const t0 = performance.now();
  const r = await f();
  return [r, (performance.now() - t0) / 1000];
};
const listet = Object.keys(filer).map((path) => {
  const name = path.split('/').pop();
  return { path, name, ext: name.split('.').pop(), size: filer[path].length, relative: path.slice(kilde.length + 1) };
});
await m.lesDokument({ ext: 'docx' }, maler.docx);
const [lest, tLes] = await tid(async () => {
  const ut = [];
  for (const f of listet) ut.push(await m.lesDokument(f, filer[f.path]));
  return ut;
});
const dokumenter = listet.map((f, i) => ({ ...f, id: `doc-${i}`, ...lest[i] }));
const funn = dokumenter.flatMap((d) => m.finnFunn(d.text, d.id, d.blocks));
const lesing = {
  kilde, som: 'mappe', typer: m.standardTyper(), mottaker: '', filer: dokumenter, funn, rader: [], stier: [], bildeanalyser: {}, skannede: {},
  tiffsider: {}, medieanalyser: {}, medieFeil: {}, lesefeil: {}, bildeleserFeil: new Set(), ocrSprak: new Set(), ruteminne: {}, rorTreff: null,
  leser: { lest: 0, privat: 0, medModell: 0 }, setningsmodell: false, varsler: [],
};
const n = listet.length;
const per = (s) => `${(n / s).toFixed(1)} filer/s (${s.toFixed(2)} s)`;
console.log(`mappe: ${n} Office-filer, ${funn.length} funn`);
console.log(`lesere alene: ${per(tLes)}`);
for (const kodeform of (process.env.KODEFORM ?? 'lapp,kort').split(',')) {
  await m.testbakside(filer);
  const [res, t] = await tid(() => m.skrivKopier(m.skriververden, lesing, { funn, kodeform }));
  const rest = res.medMangler.length ? `, ${res.medMangler.length} med noe igjen` : '';
  console.log(`skrevet og kontrollert ("${kodeform}"): ${per(t)}, ${(t / tLes).toFixed(1)} × lesingen — ${res.skrevne.length} kopier${rest}`);
}
