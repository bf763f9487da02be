// Makes app/projects/testdata/segl.json: one seal and one fingerprint under a fixed
// local key, made by the web side, which the native tests must open and reproduce.
// Run from web/: node projects/lag-segldata.mjs
import { writeFileSync } from 'node:fs';
import { build } from 'esbuild';

const ut = await build({ entryPoints: ['projects/forsegling.ts'], bundle: true, format: 'esm', platform: 'node', write: false });
const mod = await import('data:text/javascript;base64,' + Buffer.from(ut.outputFiles[0].text).toString('base64'));
const lokalNokkel = Buffer.alloc(32, 42).toString('base64');
const n = await mod.bokNøkler(lokalNokkel);
const verdi = { versjon: 1, navn: 'Åse Berg', tall: [1, 2.5], tom: null };
const data = {
  lokalNokkel,
  verdi,
  tekst: await mod.forsegl(n, verdi),
  avtrykkAv: 'prosjekt|mappe|/home/kari/Saker',
  avtrykk: await mod.bokAvtrykk(n, 'prosjekt|mappe|/home/kari/Saker'),
};
writeFileSync(new URL('../../app/projects/testdata/segl.json', import.meta.url), JSON.stringify(data, null, 2) + '\n');
