#!/usr/bin/env node
// Megabytes of text cleaned and verified per second by the copy writer, over a generated
// folder of text, CSV lists and Markdown notes, beside the time the readers alone take for the
// same folder and one regular-expression pass over its text (the floor), with a digest of the
// copies' bytes (the same digest before and after a change shows the change kept the copies).
// The back end is the in-memory stand-in, so only the web side counts. The text is running
// text without repeated paragraphs (lopetekst.mjs); NIVRA_TEKST=brev takes the letter-like
// sentences of korpus.mjs instead, as the figures before the running text were measured.
//   node bench/kopier.mjs [megabytes] [--en-fil]   (default 1; --en-fil: all of it in one text file)
import { build } from '../web/node_modules/esbuild/lib/main.js';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createHash } from 'node:crypto';
import { lagAvsnitt } from './felles.mjs';
import { lagLøpetekst } from './lopetekst.mjs';

// The readers pull in pdf.js and SheetJS, which must stay packages of their own: the bundle
// is placed in web/ so that Node finds them there.
const web = fileURLToPath(new URL('../web/', import.meta.url));
if (!existsSync(join(web, 'detect/data/ordbok.generert.ts'))) {
  spawnSync(process.execPath, [join(web, 'detect/data/bygg-ordlister.mjs'), '--ordbok'], { stdio: 'inherit' });
}
const ut = join(web, '.test-build');
mkdirSync(ut, { recursive: true });
const inngang = join(ut, 'bench-kopier-inn.ts');
writeFileSync(
  inngang,
  [
    ['{ lesDokument }', 'documents/lesere.ts'],
    ['{ finnFunn }', 'detect/pipeline.ts'],
    ['{ standardTyper }', 'detect/kategorier.ts'],
    ['{ skrivKopier }', 'writer/kopiskriver.ts'],
    ['{ skriververden }', 'runs/skriververden.ts'],
    ['{ testbakside }', 'writer/testbakside.ts'],
  ]
    .map(([navn, sti]) => `export ${navn} from ${JSON.stringify(join(web, sti))};`)
    .join('\n'),
);
const bunt = join(ut, 'bench-kopier.mjs');
await build({ entryPoints: [inngang], bundle: true, platform: 'node', format: 'esm', target: 'node20', packages: 'external', outfile: bunt, logLevel: 'warning', loader: { '.txt': 'text' } });
// pdf.js's legacy build replaces Array.prototype.push with a slow polyfill when the engine
// gets a corner case of array lengths wrong, as Node's does; every push of the writer would
// then pay for it. The page's engine is not measured here, so the engine's own push is kept.
const push = Array.prototype.push;
const m = await import(bunt);
const ersattet = Array.prototype.push !== push;
Array.prototype.push = push;

const mbMål = Number(process.argv.slice(2).find((a) => !a.startsWith('--')) ?? 1);
const enFil = process.argv.includes('--en-fil');
const avsnitt = process.env.NIVRA_TEKST === 'brev' ? lagAvsnitt(mbMål, 30) : lagLøpetekst(mbMål).split('\n\n');
const kilde = '/bench/Saker';
const filer = {};
const PER_FIL = enFil ? avsnitt.length : 8;
if (enFil) filer[`${kilde}/stor.txt`] = `${avsnitt.join('\n\n')}\n`;
else for (let i = 0; i * PER_FIL < avsnitt.length; i++) {
  const deler = avsnitt.slice(i * PER_FIL, (i + 1) * PER_FIL);
  const ext = ['txt', 'txt', 'md', 'csv'][i % 4];
  const tekst = ext === 'csv' ? `tekst;merknad\n${deler.map((d) => `"${d.replace(/"/g, '""')}";ingen`).join('\n')}\n` : `${deler.join('\n\n')}\n`;
  filer[`${kilde}/sak-${String(i).padStart(4, '0')}.${ext}`] = tekst;
}
const tid = async (f) => {
  const t0 = performance.now();
  const r = await f();
  return [r, (performance.now() - t0) / 1000];
};
const enc = new TextEncoder();
const bytesAv = Object.fromEntries(Object.entries(filer).map(([k, v]) => [k, enc.encode(v)]));
const mb = Object.values(bytesAv).reduce((s, b) => s + b.length, 0) / 1048576;

const listet = Object.keys(filer).map((path) => {
  const name = path.split('/').pop();
  return { path, name, ext: name.split('.').pop(), size: bytesAv[path].length, relative: path.slice(kilde.length + 1) };
});
await m.lesDokument({ ext: 'txt' }, enc.encode('oppvarming'));
const [lest, tLes] = await tid(() => Promise.all(listet.map((f) => m.lesDokument(f, bytesAv[f.path]))));
const dokumenter = listet.map((f, i) => ({ ...f, id: `doc-${i}`, ...lest[i] }));
const [funn, tFunn] = await tid(() => dokumenter.flatMap((d) => m.finnFunn(d.text, d.id, d.blocks)));
for (const f of funn) f.accepted = true;
const lesing = {
  kilde, som: 'mappe', typer: m.standardTyper(), mottaker: '', filer: dokumenter, funn, rader: [], stier: [], bildeanalyser: {}, skannede: {},
  tiffsider: {}, medieanalyser: {}, medieFeil: {}, lesefeil: {}, bildeleserFeil: new Set(), ocrSprak: new Set(), ruteminne: {}, rorTreff: null,
  leser: { lest: 0, privat: 0, medModell: 0 }, setningsmodell: false, varsler: [],
};

const alt = Object.values(filer).join('\n');
const t0 = performance.now();
const treff = [...alt.matchAll(/\p{Lu}\p{Ll}+ \p{Lu}\p{Ll}+|\d{6} ?\d{5}/gu)].length;
const tGulv = (performance.now() - t0) / 1000;
const rate = (s) => `${(mb / s).toFixed(2)} MB/s (${s.toFixed(2)} s)`;
if (ersattet) console.log('(pdf.js ville byttet ut Array.prototype.push i Node; målt med motorens egen)');
console.log(`mappe: ${listet.length} filer, ${mb.toFixed(2)} MB, ${funn.length} funn`);
console.log(`lesere alene: ${rate(tLes)}`);
console.log(`finnFunn: ${rate(tFunn)}`);
console.log(`ett regex-pass (gulvet): ${rate(tGulv)}, ${treff} treff`);
for (const kodeform of (process.env.KODEFORM ?? 'lapp,kort').split(',')) {
  const b = await m.testbakside(filer);
  const [res, t] = await tid(() => m.skrivKopier(m.skriververden, lesing, { funn, kodeform }));
  const rest = res.medMangler.length ? `, ${res.medMangler.length} med noe igjen` : '';
  const skrevet = [...b.filer].filter(([k]) => k.startsWith(res.mappe + '/')).sort(([a], [c]) => (a < c ? -1 : a > c ? 1 : 0));
  const ut = skrevet.reduce((sum, [, v]) => sum + v.length, 0) / 1048576;
  // The copies of the sources, not the report (it carries the time of the run).
  const sum = createHash('sha256');
  for (const [k, v] of skrevet) if (/\.(?:txt|md|csv)$/u.test(k)) sum.update(k).update(v);
  console.log(
    `renset og kontrollert ("${kodeform}"): ${rate(t)}, ${(t / tLes).toFixed(1)} × lesingen, ${(t / tGulv).toFixed(0)} × gulvet — ${res.skrevne.length} kopier, ` +
      `${ut.toFixed(2)} MB skrevet${rest}, kopiene ${sum.digest('hex').slice(0, 16)}; toppminne ${Math.round(process.resourceUsage().maxRSS / 1024)} MB`,
  );
}
