#!/usr/bin/env node
// Cleaning throughput of the copy writer's core beside the detection that precedes it, over
// a generated Norwegian corpus split into letter-sized documents, on one core.
//   node bench/rens.mjs [megabytes]   (default 1)
import { buntWeb, lagAvsnitt } from './felles.mjs';

const m = await buntWeb([
  ['{ finnFunn }', 'detect/pipeline.ts'],
  ['{ tildelPseudonymer }', 'detect/tokens.ts'],
  ['*', 'writer/index.ts'],
]);
const dokumenter = lagAvsnitt(Number(process.argv[2] ?? 1), 30).map((text, i) => ({ id: `doc-${i}`, text }));
const n = dokumenter.reduce((sum, d) => sum + d.text.length, 0);
const mb = n / 1048576;
const tid = (f) => {
  const t0 = performance.now();
  const r = f();
  return [r, (performance.now() - t0) / 1000];
};

m.finnFunn(dokumenter[0].text, 'oppvarming');
const [funn, tFunn] = tid(() => dokumenter.flatMap((d) => m.finnFunn(d.text, d.id)));
for (const f of funn) f.accepted = true;
const [liste, tListe] = tid(() => m.lagErstatningsliste(funn));
const tokens = m.tildelPseudonymer(funn);
const [, tSøk] = tid(() => dokumenter.map((d) => m.byttUt(d.text, m.finnForekomster(d.text, liste, tokens, d.id))));
const mønstre = m.lagMønstre(funn, tokens);
const [, tMønstre] = tid(() => dokumenter.map((d) => m.byttMedMønstre(d.text, mønstre)));
const rate = (s) => `${(mb / s).toFixed(2)} MB/s (${s.toFixed(2)} s)`;
console.log(`korpus: ${dokumenter.length} dokumenter, ${mb.toFixed(2)} MB, ${funn.length} funn, ${liste.length} oppføringer`);
console.log(`finnFunn (lesing og funn): ${rate(tFunn)}`);
console.log(`lagErstatningsliste: ${tListe.toFixed(2)} s`);
console.log(`finnForekomster + byttUt: ${rate(tSøk)}`);
console.log(`byttMedMønstre: ${rate(tMønstre)}`);
