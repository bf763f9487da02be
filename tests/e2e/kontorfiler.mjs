// The Office side of the command-line runs, from the web side's own modules (bundled here
// with esbuild, so the files and the readings are the ones the unit tests use):
//   node kontorfiler.mjs lag <folder> <web folder>             the Word, Excel and PowerPoint fixtures
//   node kontorfiler.mjs sjekk <folder> [kodeliste] <web folder>  no planted value in any part of the copies
//                                                            (and, with kodeliste, the code list inside each);
//                                                            each copy opens in LibreOffice, whose PDF of it
//                                                            shows none of the values either
//   node kontorfiler.mjs lik <a> <b> <web folder>              the readers' text of two documents is the same
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { createRequire } from 'node:module';
import { join } from 'node:path';

const argumenter = process.argv.slice(2);
const web = argumenter.pop();
const [hva, a, b] = argumenter;
const { build } = createRequire(join(web, 'package.json'))('esbuild');
const kode = `
export * from './writer/testkontor';
export { lesDokument } from './documents/lesere';
import { settTolker } from './documents/regneark';
import { lesArbeidsbok, xlsTilXlsx } from './documents/regneark-kjerne';
settTolker(async (o) => (o.slag === 'les' ? lesArbeidsbok(o.bytes) : xlsTilXlsx(o.bytes)));`;
// Beside the test bundles, with the packages left outside, so SheetJS and pdf.js are found in web/.
mkdirSync(join(web, '.test-build'), { recursive: true });
const bunt = join(web, '.test-build', `kontorfiler-${process.pid}.mjs`);
await build({ stdin: { contents: kode, resolveDir: web, loader: 'ts' }, bundle: true, platform: 'node', format: 'esm', packages: 'external', outfile: bunt, logLevel: 'error', loader: { '.txt': 'text' } });
const m = await import(bunt);
rmSync(bunt, { force: true });

const filer = (mappe) => readdirSync(mappe).flatMap((n) => (statSync(join(mappe, n)).isDirectory() ? filer(join(mappe, n)).map((x) => join(n, x)) : [n]));
const ext = (n) => n.slice(n.lastIndexOf('.') + 1).toLowerCase();

if (hva === 'lag') {
  mkdirSync(a, { recursive: true });
  writeFileSync(join(a, 'brev.docx'), await m.lagWord());
  writeFileSync(join(a, 'oversikt.xlsx'), await m.lagArbeidsbok());
  writeFileSync(join(a, 'møte.pptx'), await m.lagPresentasjon());
} else if (hva === 'sjekk') {
  const { navn, fnr, epost, telefon } = m.KONTORVERDIER;
  const verdier = [navn, fnr, epost, telefon, telefon.replace(/ /g, ''), navn.split(' ')[1]];
  let antall = 0;
  for (const f of filer(a).filter((n) => ['docx', 'xlsx', 'pptx'].includes(ext(n)))) {
    antall++;
    for (const [del, tekst] of await m.deltekster(new Uint8Array(readFileSync(join(a, f))))) {
      for (const v of verdier) if (tekst.includes(v)) throw new Error(`${v} står igjen i ${f} › ${del}`);
    }
    const deler = await m.deltekster(new Uint8Array(readFileSync(join(a, f))));
    const liste = [...deler].some(([d, t]) => /^(?:word\/document|xl\/worksheets\/|ppt\/slides\/)/u.test(d) && t.includes('Kodeliste fra Nivra'));
    if (liste !== (b === 'kodeliste')) throw new Error(`${f}: kodelisten ${liste ? 'står' : 'mangler'} i dokumentet`);
  }
  if (antall !== 3) throw new Error(`ventet tre Office-kopier, fant ${antall}`);
  // A copy that another program refuses is no copy: every one must open in LibreOffice. Its own
  // profile folder keeps it apart from any other LibreOffice running on the machine.
  const lo = mkdtempSync(join(tmpdir(), 'nivra-lo-'));
  try {
    const kopier = filer(a).filter((n) => ['docx', 'xlsx', 'pptx'].includes(ext(n)));
    const r = spawnSync('soffice', [`-env:UserInstallation=file://${lo}/profil`, '--headless', '--convert-to', 'pdf', '--outdir', join(lo, 'pdf'), ...kopier.map((n) => join(a, n))], { encoding: 'utf8', timeout: 240_000 });
    if (r.error) throw new Error(`LibreOffice kunne ikke startes: ${r.error.message}`);
    for (const n of kopier) {
      const pdf = join(lo, 'pdf', n.replace(/^.*\//u, '').replace(/\.[^.]+$/u, '.pdf'));
      let str = 0;
      try {
        str = statSync(pdf).size;
      } catch {}
      if (!str) throw new Error(`LibreOffice kunne ikke åpne ${n}:\n${r.stdout}${r.stderr}`);
      const t = spawnSync('pdftotext', [pdf, '-'], { encoding: 'utf8' });
      if (t.status !== 0) throw new Error(`pdftotext kunne ikke lese LibreOffices PDF av ${n}`);
      for (const v of verdier) if (t.stdout.includes(v)) throw new Error(`${v} står igjen i LibreOffices visning av ${n}`);
    }
  } finally {
    rmSync(lo, { recursive: true, force: true });
  }
} else if (hva === 'lik') {
  const tekst = async (f) => (await m.lesDokument({ ext: ext(f) }, new Uint8Array(readFileSync(f)))).text;
  const [x, y] = [await tekst(a), await tekst(b)];
  if (x !== y) throw new Error(`${a} og ${b} har ulik tekst:\n${x}\n---\n${y}`);
} else throw new Error(`ukjent: ${hva}`);
