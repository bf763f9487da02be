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

export { lagAvsnitt } from './korpus.mjs';
