// Builds the web user interface into one folder that the program embeds:
//   <ut>/side/             the pages, served under app://main/ (index.html, assets/…, public/*)
//   <ut>/skripthasher.txt  one 'sha256-…' source per script file, for the page's script-src
//   <ut>/nivra.gresource.xml  the resource list for glib-compile-resources
// Usage: node scripts/build.mjs [--ut DIR]   (DIR defaults to web/dist)
import { build } from 'esbuild';
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { cpSync, existsSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { join, relative, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { somAscii } from './asciikilde.mjs';
import { ORDBOKFIL, ordbokfilbygg, ordbokfilFra } from './ordbokfil.mjs';

const web = fileURLToPath(new URL('..', import.meta.url));
const arg = process.argv.indexOf('--ut');
const ut = resolve(arg >= 0 ? process.argv[arg + 1] : join(web, 'dist'));
const side = join(ut, 'side');

// The lexicon is derived from the system's dictionary when it is missing (it is not committed).
const ordbok = join(web, 'detect', 'data', 'ordbok.generert.ts');
if (!existsSync(ordbok)) {
  const g = spawnSync(process.execPath, [join(web, 'detect', 'data', 'bygg-ordlister.mjs'), '--ordbok'], { stdio: 'inherit' });
  if (g.status !== 0) process.exit(g.status ?? 1);
}

rmSync(ut, { recursive: true, force: true });
mkdirSync(side, { recursive: true });

// The lexicon reaches the engine as a file beside the scripts, not as a literal in them: an
// engine (the page's and every detection worker's) keeps its script's source and what was
// parsed from it for as long as it lives.
mkdirSync(join(side, 'assets'), { recursive: true });
writeFileSync(join(side, ORDBOKFIL), ordbokfilFra(ordbok));
const { plugin: ordbokdata, define: ordbokdefinisjon } = ordbokfilbygg(web);
// The reports name the build by when it was made, in Norwegian time.
const byggetid = new Intl.DateTimeFormat('nb-NO', {
  timeZone: 'Europe/Oslo', day: '2-digit', month: '2-digit', year: 'numeric', hour: '2-digit', minute: '2-digit',
}).format(process.env.SOURCE_DATE_EPOCH ? new Date(Number(process.env.SOURCE_DATE_EPOCH) * 1000) : new Date());
const definer = { 'process.env.NODE_ENV': '"production"', NIVRA_BYGGETID: JSON.stringify(byggetid), ...ordbokdefinisjon };

const r = await build({
  absWorkingDir: web,
  // The style sheet is an entry of its own: tokens, themes, fonts (from the @fontsource
  // packages, as hashed files), components and screen layouts.
  entryPoints: { index: join(web, 'boot/index.ts'), stil: join(web, 'app/styles/index.css') },
  outdir: side,
  bundle: true,
  splitting: true,
  format: 'esm',
  target: ['safari16'],
  minify: true,
  jsx: 'automatic',
  entryNames: 'assets/[name]-[hash]',
  chunkNames: 'assets/[name]-[hash]',
  assetNames: 'assets/[name]-[hash]',
  define: definer,
  metafile: true,
  loader: { '.woff2': 'file', '.woff': 'file', '.ttf': 'file', '.png': 'file', '.jpg': 'file', '.svg': 'file', '.mp4': 'file' },
  // The winter picture is a public file when the build carries one; the sheet has a fallback.
  external: ['/vinter.jpg'],
  plugins: [ordbokdata],
  logLevel: 'warning',
});

// Workers are entries of their own at fixed names beside the scripts that start them
// (`new URL('./x.js', import.meta.url)` from a chunk in assets/).
const arbeidere = {
  'regneark-arbeider': 'documents/regneark-arbeider.ts',
  'pdf-arbeider': 'documents/pdf-arbeider.ts',
  'lesetraad.worker': 'detect/lesetraad.worker.ts',
};
for (const [navn, kilde] of Object.entries(arbeidere)) {
  if (!existsSync(join(web, kilde))) continue;
  await build({
    absWorkingDir: web,
    entryPoints: { [navn]: join(web, kilde) },
    outdir: join(side, 'assets'),
    bundle: true,
    format: 'esm',
    target: ['safari16'],
    minify: true,
    define: definer,
    plugins: [ordbokdata],
    logLevel: 'warning',
  });
}
// Each detection worker holds its script's source for as long as it lives: in ASCII it is
// held at one byte a character instead of two.
const lesetraad = join(side, 'assets', 'lesetraad.worker.js');
if (existsSync(lesetraad)) writeFileSync(lesetraad, somAscii(readFileSync(lesetraad, 'utf8')));

const sidesti = (fil) => '/' + relative(side, resolve(web, fil)).split(sep).join('/');
let inngang = null;
const stiler = [];
for (const [fil, info] of Object.entries(r.metafile.outputs)) {
  if (info.entryPoint && info.entryPoint.endsWith('app/styles/index.css')) stiler.unshift(sidesti(fil));
  if (info.entryPoint && info.entryPoint.endsWith('boot/index.ts')) {
    inngang = sidesti(fil);
    if (info.cssBundle) stiler.push(sidesti(info.cssBundle));
  }
}
if (existsSync(join(web, 'app/styles/index.css')) && !stiler.length) throw new Error('fant ikke stilarket i byggets utdata');
if (!inngang) throw new Error('fant ikke oppstartsskriptet i byggets utdata');

// The start page: the boot script's hashed name goes in; the style nonce placeholder stays
// for the program to fill in per response.
const mal = readFileSync(join(web, 'index.html'), 'utf8');
if (!mal.includes('<!--OPPSTART-->')) throw new Error('index.html mangler <!--OPPSTART-->');
if (/<script(?![^>]*\bsrc=)[^>]*>/i.test(mal)) throw new Error('index.html skal ikke ha innebygde skript');
writeFileSync(
  join(side, 'index.html'),
  mal.replace(
    '<!--OPPSTART-->',
    stiler.map((s) => `<link rel="stylesheet" href="${s}" />\n    `).join('') + `<script type="module" src="${inngang}"></script>`,
  ),
);

// Files served as they are: web/public/ at the root, web/<folder>/public/ under /<folder>/
// (pdf.js's standard fonts and cMaps, for example), and pdf.js's worker beside the scripts.
const offentlig = join(web, 'public');
if (existsSync(offentlig)) cpSync(offentlig, side, { recursive: true });
for (const navn of readdirSync(web)) {
  const p = join(web, navn, 'public');
  if (!['node_modules', 'dist', '.test-build'].includes(navn) && existsSync(p)) cpSync(p, join(side, navn), { recursive: true });
}
// pdf.js's worker, standard fonts and character maps, where the PDF reader looks for them.
const pdfjs = {
  worker: ['pdfjs-dist/legacy/build/pdf.worker.min.mjs', 'pdfjs/pdf.worker.min.mjs'],
  standardFonts: ['pdfjs-dist/standard_fonts/', 'pdfjs/standard_fonts/'],
  cmaps: ['pdfjs-dist/cmaps/', 'pdfjs/cmaps/'],
};
for (const [fra, til] of Object.values(pdfjs)) {
  cpSync(join(web, 'node_modules', fra), join(side, til), { recursive: true });
}

function alle(mappe, funnet = []) {
  for (const navn of readdirSync(mappe).sort()) {
    const sti = join(mappe, navn);
    if (statSync(sti).isDirectory()) alle(sti, funnet);
    else funnet.push(sti);
  }
  return funnet;
}

const filer = alle(side).map((f) => relative(side, f).split(sep).join('/'));
const hasher = [...new Set(filer
  .filter((f) => /\.m?js$/.test(f))
  .map((f) => `'sha256-${createHash('sha256').update(readFileSync(join(side, f))).digest('base64')}'`))];
writeFileSync(join(ut, 'skripthasher.txt'), hasher.join('\n') + '\n');

const esc = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
const xml = [
  '<?xml version="1.0" encoding="UTF-8"?>',
  '<gresources>',
  '  <gresource prefix="/app">',
  ...filer.map((f) => `    <file alias="${esc(f)}" compressed="true">side/${esc(f)}</file>`),
  '  </gresource>',
  '  <gresource prefix="/meta">',
  '    <file alias="skripthasher.txt">skripthasher.txt</file>',
  '  </gresource>',
  '</gresources>',
  '',
].join('\n');
writeFileSync(join(ut, 'nivra.gresource.xml'), xml);
console.log(`web: ${filer.length} filer, ${hasher.length} skript, inngang ${inngang}`);
