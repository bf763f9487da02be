// Bundles the folder-reading benchmark with the web side's esbuild and runs it in Node.
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { join } from 'node:path';

const rot = fileURLToPath(new URL('..', import.meta.url));
const web = join(rot, 'web');
// The tools live with the web side.
const { build } = createRequire(join(web, 'package.json'))('esbuild');
const ut = join(web, '.test-build', 'bench-mappe.mjs');
await build({
  entryPoints: [join(rot, 'bench', 'mappe.ts')],
  outfile: ut,
  bundle: true,
  platform: 'node',
  format: 'esm',
  target: 'node20',
  packages: 'external',
  logLevel: 'warning',
});
const r = spawnSync(process.execPath, [ut], { stdio: 'inherit', cwd: web });
process.exit(r.status ?? 1);
