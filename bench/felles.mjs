// What the Node benchmarks share: the web modules bundled for Node (the lexicon built first
// when it is missing) and a generated Norwegian corpus with a fixed seed.
import { build } from '../web/node_modules/esbuild/lib/main.js';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const web = fileURLToPath(new URL('../web/', import.meta.url));

/**
 * Bundles `export … from` lines over web/ modules (paths relative to web/) and imports them.
 * With `iWeb` the bundle goes beside the test bundles and leaves the packages outside, so that
 * modules that load pdf.js or SheetJS find them in web/node_modules.
 */
export async function buntWeb(moduler, { iWeb = false } = {}) {
  if (!existsSync(join(web, 'detect/data/ordbok.generert.ts'))) {
    spawnSync(process.execPath, [join(web, 'detect/data/bygg-ordlister.mjs'), '--ordbok'], { stdio: 'inherit' });
  }
  if (iWeb) mkdirSync(join(web, '.test-build'), { recursive: true });
  const ut = mkdtempSync(iWeb ? join(web, '.test-build', 'bench-') : join(tmpdir(), 'nivra-bench-'));
  const inngang = join(ut, 'inn.ts');
  writeFileSync(inngang, moduler.map(([navn, sti]) => `export ${navn} from ${JSON.stringify(join(web, sti))};`).join('\n'));
  const fil = join(ut, 'bunt.mjs');
  await build({ entryPoints: [inngang], bundle: true, platform: 'node', format: 'esm', outfile: fil, logLevel: 'warning', ...(iWeb ? { packages: 'external', loader: { '.txt': 'text' } } : {}) });
  const m = await import(fil);
  rmSync(ut, { recursive: true, force: true });
  return m;
}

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

/** Paragraphs of `setningerPerAvsnitt` generated sentences, until they hold `mb` megabytes. */
export function lagAvsnitt(mb, setningerPerAvsnitt) {
  const mål = Math.round(mb * 1024 * 1024);
  const avsnitt = [];
  for (let n = 0; n < mål; ) {
    const a = Array.from({ length: setningerPerAvsnitt }, () => velg(setninger)()).join(' ');
    avsnitt.push(a);
    n += a.length;
  }
  return avsnitt;
}
