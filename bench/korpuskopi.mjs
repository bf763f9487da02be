#!/usr/bin/env node
// The Office files of a corpus folder through the copy writer in memory (read, detected,
// cleaned, verified; the in-memory back end), beside the readers alone on the same files,
// with a digest over every copy written (the same digest before and after a change of the
// writer's cost shows it kept its results). The road to profile the corpus run on:
//   node bench/korpuskopi.mjs FOLDER [kodeform]
//   node --cpu-prof --cpu-prof-dir=/tmp/prof bench/korpuskopi.mjs FOLDER
// (FOLDER: any folder of docx/xlsx/pptx, e.g. the one bench/korpusrens.sh builds from shared/corpus.)
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { buntWeb } from './felles.mjs';

// The copies carry the time they were made (ZIP entry dates, document properties): the clock
// stands still, so two runs of the same writer give the same digest.
const FAST = Date.UTC(2026, 0, 2, 12, 0, 0);
const EkteDato = Date;
globalThis.Date = class extends EkteDato {
  constructor(...a) {
    super(...(a.length ? a : [FAST]));
  }
  static now() {
    return FAST;
  }
};

const m = await buntWeb([
  ['{ lesDokument }', 'documents/lesere.ts'],
  ['{ settTolker }', 'documents/regneark.ts'],
  ['{ lesArbeidsbok, xlsTilXlsx }', 'documents/regneark-kjerne.ts'],
  ['{ finnFunn }', 'detect/pipeline.ts'],
  ['{ skrivKopier }', 'writer/kopiskriver.ts'],
  ['{ skriververden }', 'runs/skriververden.ts'],
  ['{ testbakside }', 'writer/testbakside.ts'],
  ['{ mappelesingAv }', 'writer/testlesing.ts'],
], { iWeb: true });
m.settTolker(async (o) => (o.slag === 'les' ? m.lesArbeidsbok(o.bytes) : m.xlsTilXlsx(o.bytes)));

const rot = process.argv[2];
const kodeform = process.argv[3] ?? 'lapp';
if (!rot) {
  console.error('Bruk: node bench/korpuskopi.mjs MAPPE [kodeform]');
  process.exit(64);
}
const alle = (d) => readdirSync(d).sort().flatMap((n) => (statSync(join(d, n)).isDirectory() ? alle(join(d, n)) : [join(d, n)]));
const kilde = '/k/Korpus';
const filer = {};
const listet = [];
for (const sti of alle(rot)) {
  const ext = sti.slice(sti.lastIndexOf('.') + 1).toLowerCase();
  if (!/^(?:doc|xls|ppt|dot|xlt|pot)[xm]$/u.test(ext)) continue;
  const relative = sti.slice(rot.length).replace(/^\/+/u, '');
  const bytes = new Uint8Array(readFileSync(sti));
  filer[`${kilde}/${relative}`] = bytes;
  listet.push({ path: `${kilde}/${relative}`, name: relative.split('/').pop(), ext, size: bytes.length, relative });
}
const tid = async (f) => {
  const t0 = performance.now();
  const r = await f();
  return [r, (performance.now() - t0) / 1000];
};
const [lest, tLes] = await tid(async () => {
  const ut = [];
  for (const f of listet) {
    try {
      ut.push(await m.lesDokument(f, filer[f.path]));
    } catch (e) {
      ut.push({ text: '', warning: String(e) });
    }
  }
  return ut;
});
const dokumenter = listet.map((f, i) => ({ ...f, id: `doc-${i}`, ...lest[i] }));
const [funn, tFinn] = await tid(async () => dokumenter.flatMap((d) => m.finnFunn(d.text, d.id, d.blocks)));
const lesing = m.mappelesingAv(kilde, dokumenter, funn);
const b = await m.testbakside(filer);
const [res, t] = await tid(() => m.skrivKopier(m.skriververden, lesing, { funn, kodeform }));
const h = createHash('sha256');
for (const [sti, bytes] of [...b.filer.entries()].filter(([s]) => !(s in filer) && !/\/rapport[^/]*$/u.test(s)).sort(([a], [c]) => (a < c ? -1 : 1))) {
  h.update(sti.slice(sti.lastIndexOf('-klar') + 1));
  h.update(bytes);
  // NIVRA_KOPIDIGEST=1: one digest a copy, to find which copies a change of the writer moved.
  // NIVRA_KOPI_UT=FOLDER: the copies themselves, to unpack and compare.
  if (process.env.NIVRA_KOPIDIGEST) console.log(`${createHash('sha256').update(bytes).digest('hex').slice(0, 12)} ${sti.slice(sti.lastIndexOf('-klar') + 1)}`);
  if (process.env.NIVRA_KOPI_UT) {
    const { mkdirSync, writeFileSync } = await import('node:fs');
    mkdirSync(process.env.NIVRA_KOPI_UT, { recursive: true });
    writeFileSync(join(process.env.NIVRA_KOPI_UT, sti.split('/').pop()), bytes);
  }
}
// The verifier's findings: what each copy still held, and the report that lists it.
const hr = createHash('sha256');
hr.update(JSON.stringify(res.medMangler));
for (const [sti, bytes] of b.filer) if (/\/rapport[^/]*$/u.test(sti)) hr.update(bytes);
const n = listet.length;
console.log(`mappe: ${n} Office-filer, ${funn.length} funn`);
console.log(`lesere alene: ${(tLes * 1000 / n).toFixed(0)} ms/fil (${tLes.toFixed(2)} s); deteksjon ${(tFinn * 1000 / n).toFixed(0)} ms/fil`);
console.log(
  `skrevet og kontrollert ("${kodeform}"): ${(t * 1000 / n).toFixed(0)} ms/fil (${t.toFixed(2)} s), ${(t / tLes).toFixed(1)} × lesingen — ${res.skrevne.length} kopier, ${res.nektet.length} nektet, ${res.medMangler.length} med noe igjen; digest ${h.digest('hex').slice(0, 16)}, kontrollen ${hr.digest('hex').slice(0, 16)}`,
);
console.log(`toppminne ${Math.round(process.resourceUsage().maxRSS / 1024)} MB`);
const mm = globalThis.__m; if (mm) console.log(`kontrollsøk: ${mm.n} kall, ${mm.tegn} tegn, ${mm.ms.toFixed(0)} ms; sett før: ${mm.igjen} tegn, ${mm.igjenMs.toFixed(0)} ms`);
if (process.env.NIVRA_RAPPORT_UT) {
  const { writeFileSync } = await import('node:fs');
  const rapporter = [...b.filer].filter(([s]) => /\/rapport[^/]*$/u.test(s)).map(([s, x]) => `== ${s}\n${new TextDecoder().decode(x)}`);
  writeFileSync(process.env.NIVRA_RAPPORT_UT, `${JSON.stringify(res.medMangler, null, 1)}\n${rapporter.join('\n')}`);
}
