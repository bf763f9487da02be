// Bundles one TypeScript benchmark, bench/<name>.ts, with the web side's esbuild (Node cannot
// strip types) and runs it from web/, passing the remaining arguments on.
//   node bench/kjor.mjs lesing | lesere | mappe [args]
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { join } from 'node:path';

const [navn, ...resten] = process.argv.slice(2);
const rot = fileURLToPath(new URL('..', import.meta.url));
const kilde = join(rot, 'bench', `${navn ?? ''}.ts`);
if (!navn || !existsSync(kilde)) {
  console.error('Bruk: node bench/kjor.mjs lesing | lesere | mappe [valg]');
  process.exit(64);
}
const web = join(rot, 'web');
const { build } = createRequire(join(web, 'package.json'))('esbuild');
const ut = join(web, '.test-build', `bench-${navn}.mjs`);
await build({
  entryPoints: [kilde],
  outfile: ut,
  bundle: true,
  platform: 'node',
  format: 'esm',
  target: 'node20',
  packages: 'external',
  logLevel: 'warning',
});
const r = spawnSync(process.execPath, [ut, ...resten], { stdio: 'inherit', cwd: web });
process.exit(r.status ?? 1);
