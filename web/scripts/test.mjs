// Bundles every *.test.ts(x) with esbuild (Node 20 cannot strip types) and runs them
// with node's own test runner, whose summary CI reads.
import { build } from 'esbuild';
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';

const web = fileURLToPath(new URL('..', import.meta.url));
const ut = join(web, '.test-build');
const hopp = new Set(['node_modules', 'dist', '.test-build', 'scripts']);

function finn(mappe, funnet = []) {
  for (const navn of readdirSync(mappe)) {
    if (hopp.has(navn)) continue;
    const sti = join(mappe, navn);
    if (statSync(sti).isDirectory()) finn(sti, funnet);
    else if (/\.test\.tsx?$/.test(navn)) funnet.push(sti);
  }
  return funnet;
}

// The lexicon is derived at build time (it comes from a GPL dictionary and is not committed).
const ordbok = join(web, 'detect', 'data', 'ordbok.generert.ts');
if (!existsSync(ordbok)) {
  const g = spawnSync(process.execPath, [join(web, 'detect', 'data', 'bygg-ordlister.mjs'), '--ordbok'], { stdio: 'inherit' });
  if (g.status !== 0) process.exit(g.status ?? 1);
}

const filter = process.argv.slice(2);

// The whole run also checks the types (strict), the linter's rules and the formatting of the
// modules listed in scripts/formatert.txt; a filtered run skips them, to stay quick.
function sjekk(navn, kommando, args) {
  const r = spawnSync(process.execPath, [join(web, 'node_modules', ...kommando), ...args], { stdio: 'inherit', cwd: web });
  if (r.status !== 0) {
    console.error(`${navn} feilet`);
    process.exit(r.status ?? 1);
  }
}
if (filter.length === 0) {
  sjekk('tsc', ['typescript', 'bin', 'tsc'], ['--noEmit', '-p', '.']);
  sjekk('eslint', ['eslint', 'bin', 'eslint.js'], ['.']);
  const formatert = readFileSync(join(web, 'scripts', 'formatert.txt'), 'utf8')
    .split('\n')
    .filter((l) => l.trim() !== '' && !l.startsWith('#'));
  sjekk('prettier', ['prettier', 'bin', 'prettier.cjs'], ['--check', '--log-level', 'warn', ...formatert]);
}
const tester = finn(web).filter((f) => filter.length === 0 || filter.some((x) => f.includes(x)));
rmSync(ut, { recursive: true, force: true });
if (tester.length === 0) {
  console.log('ingen webtester funnet');
  process.exit(0);
}
await build({
  entryPoints: tester,
  outdir: ut,
  outbase: web,
  bundle: true,
  platform: 'node',
  format: 'esm',
  target: 'node20',
  packages: 'external',
  sourcemap: 'inline',
  outExtension: { '.js': '.mjs' },
  jsx: 'automatic',
  loader: { '.txt': 'text' },
  logLevel: 'warning',
});
const filer = tester.map((f) => join(ut, relative(web, f)).replace(/\.tsx?$/, '.mjs'));
const r = spawnSync(process.execPath, ['--test', '--test-reporter=spec', ...filer], { stdio: 'inherit', cwd: web });
process.exit(r.status ?? 1);
