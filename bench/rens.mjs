#!/usr/bin/env node
// Cleaning throughput of the copy writer's core beside the detection that precedes it, over
// a generated Norwegian corpus split into letter-sized documents, on one core.
//   node bench/rens.mjs [megabytes]   (default 1)
import { build } from '../web/node_modules/esbuild/lib/main.js';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const web = fileURLToPath(new URL('../web/', import.meta.url));
if (!existsSync(join(web, 'detect/data/ordbok.generert.ts'))) {
  spawnSync(process.execPath, [join(web, 'detect/data/bygg-ordlister.mjs'), '--ordbok'], { stdio: 'inherit' });
}
const ut = mkdtempSync(join(tmpdir(), 'nivra-bench-'));
const inngang = join(ut, 'inn.ts');
writeFileSync(
  inngang,
  `export { finnFunn } from ${JSON.stringify(join(web, 'detect/pipeline.ts'))};
export { tildelPseudonymer } from ${JSON.stringify(join(web, 'detect/tokens.ts'))};
export * from ${JSON.stringify(join(web, 'writer/index.ts'))};`,
);
const fil = join(ut, 'rens.mjs');
await build({ entryPoints: [inngang], bundle: true, platform: 'node', format: 'esm', outfile: fil, logLevel: 'warning' });
const m = await import(fil);
rmSync(ut, { recursive: true, force: true });

let x = 20261215;
const tilf = () => ((x = (x * 1103515245 + 12345) >>> 0) / 4294967296);
const velg = (xs) => xs[Math.floor(tilf() * xs.length)];
const fornavn = ['Kari', 'Ola', 'Ingrid', 'Per', 'Anne-Lise', 'Bjørn', 'Sigrid', 'Jonas', 'Nora', 'Emil'];
const etternavn = ['Hansen', 'Johansen', 'Olsen', 'Larsen', 'Berg', 'Haugen', 'Bakken', 'Pedersen'];
const setninger = [
  () => `${velg(fornavn)} ${velg(etternavn)} møtte til samtale om saken i dag.`,
  () => `Fødselsnummer: 150385 23462. Kontonummer 8601 11 17947.`,
  () => `Send svar til ${velg(fornavn).toLowerCase()}.${velg(etternavn).toLowerCase()}@eksempel.no innen fredag.`,
  () => `Saksnummer: 21/${1000 + Math.floor(tilf() * 8999)}. Ring 912 34 567 ved spørsmål.`,
  () => `Kommunen har behandlet søknaden og vil gi et svar etter at alle opplysninger er kommet inn.`,
  () => `Møtet ble holdt på rådhuset, og referatet sendes ut til alle deltakerne i løpet av uken.`,
  () => `Hei ${velg(fornavn)}, takk for sist! Vi snakkes neste uke.`,
  () => `Med vennlig hilsen\n${velg(fornavn)} ${velg(etternavn)}\nRådgiver`,
];
const mål = Math.round(Number(process.argv[2] ?? 1) * 1024 * 1024);
const dokumenter = [];
let n = 0;
while (n < mål) {
  const tekst = Array.from({ length: 30 }, () => velg(setninger)()).join(' ');
  dokumenter.push({ id: `doc-${dokumenter.length}`, text: tekst });
  n += tekst.length;
}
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
