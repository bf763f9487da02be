// Bundles bench/lesere.ts with esbuild (Node cannot strip types) and runs it from web/.
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { join } from 'node:path';

const rot = fileURLToPath(new URL('..', import.meta.url));
// The web tooling lives in web/node_modules.
const { build } = createRequire(join(rot, 'web', 'package.json'))('esbuild');
const ut = join(rot, 'web', '.test-build', 'bench-lesere.mjs');
await build({
  entryPoints: [join(rot, 'bench', 'lesere.ts')],
  outfile: ut,
  bundle: true,
  platform: 'node',
  format: 'esm',
  packages: 'external',
  logLevel: 'warning',
});
const r = spawnSync(process.execPath, [ut], { stdio: 'inherit', cwd: join(rot, 'web') });
process.exit(r.status ?? 1);
