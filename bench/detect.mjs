#!/usr/bin/env node
// Characters per second of finnFunn over a generated Norwegian corpus, on one core.
//   node bench/detect.mjs [megabytes]   (default 1.5)
import { build } from '../web/node_modules/esbuild/lib/main.js';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const web = fileURLToPath(new URL('../web/', import.meta.url));
if (!existsSync(join(web, 'detect/data/ordbok.generert.ts'))) {
  spawnSync(process.execPath, [join(web, 'detect/data/bygg-ordlister.mjs'), '--ordbok'], { stdio: 'inherit' });
}
const ut = mkdtempSync(join(tmpdir(), 'nivra-bench-'));
const fil = join(ut, 'detect.mjs');
await build({
  entryPoints: [join(web, 'detect/pipeline.ts')], bundle: true, platform: 'node', format: 'esm', outfile: fil, logLevel: 'warning',
});
const { finnFunn } = await import(fil);
rmSync(ut, { recursive: true, force: true });

// A fixed seed: the same corpus every run.
let x = 20261215;
const tilf = () => ((x = (x * 1103515245 + 12345) >>> 0) / 4294967296);
const velg = (xs) => xs[Math.floor(tilf() * xs.length)];
const fornavn = ['Kari', 'Ola', 'Ingrid', 'Per', 'Anne-Lise', 'Bjørn', 'Sigrid', 'Jonas', 'Nora', 'Emil'];
const etternavn = ['Hansen', 'Johansen', 'Olsen', 'Larsen', 'Berg', 'Haugen', 'Bakken', 'Pedersen'];
const setninger = [
  () => `${velg(fornavn)} ${velg(etternavn)} møtte til samtale om saken i dag.`,
  () => `Fødselsnummer: 150385 23462. Kontonummer 8601 11 17947.`,
  () => `Send svar til ${velg(fornavn).toLowerCase()}.${velg(etternavn).toLowerCase()}@eksempel.no innen fredag.`,
  () => `Bilen med kjennemerke EL ${10000 + Math.floor(tilf() * 89999)} ble sett ved torget.`,
  () => `Saksnummer: 21/${1000 + Math.floor(tilf() * 8999)}. Vår ref: 2021/${Math.floor(tilf() * 9999)}-2.`,
  () => `Kommunen har behandlet søknaden og vil gi et svar etter at alle opplysninger er kommet inn.`,
  () => `Møtet ble holdt på rådhuset, og referatet sendes ut til alle deltakerne i løpet av uken.`,
  () => `Hei ${velg(fornavn)}, takk for sist! Vi snakkes neste uke.`,
  () => `Org.nr. 923 112 251 er registrert i Brønnøysund.`,
  () => `Med vennlig hilsen\n${velg(fornavn)} ${velg(etternavn)}\nRådgiver`,
];
const mål = Math.round(Number(process.argv[2] ?? 1.5) * 1024 * 1024);
const deler = [];
let n = 0;
while (n < mål) {
  const avsnitt = Array.from({ length: 4 }, () => velg(setninger)()).join(' ');
  deler.push(avsnitt);
  n += avsnitt.length + 2;
}
const tekst = deler.join('\n\n');

finnFunn(tekst.slice(0, 20000), 'oppvarming');
const t0 = performance.now();
const funn = finnFunn(tekst, 'bench');
const s = (performance.now() - t0) / 1000;
console.log(`korpus: ${tekst.length} tegn (${(tekst.length / 1048576).toFixed(2)} MB), ${funn.length} funn`);
console.log(`finnFunn: ${Math.round(tekst.length / s).toLocaleString('nb-NO')} tegn per sekund (${s.toFixed(2)} s)`);
