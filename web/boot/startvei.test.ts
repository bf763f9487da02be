// The start road: what the window fetches and evaluates before its first screen (the boot,
// the job check, the policy, the root and the start screen's parts). The detection engine's
// lexicon, the document readers and the copy writer are megabytes of script; one import of a
// heavy door anywhere on the road brings them all back before the first screen, so the road
// is bundled here as the build bundles it and its chunks are read from esbuild's metafile.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { build, type Metafile } from 'esbuild';

const web = process.cwd();

// The dynamic imports the road takes: the boot's (not the job runner, the print page or the
// older interface) and the root's first wave (not the desk or the project session).
const VEIEN = [
  'runs/jobbsjekk.ts',
  'organisation/retningslinjer.ts',
  'app/AppRot.tsx',
  'app/skannevalg.tsx',
  'app/velkomst.tsx',
  'app/kopiliste.tsx',
  'app/nokkelpanel.tsx',
  'app/virksomhetspanel.tsx',
];
const TUNGE = [
  'detect/data/ordbok.generert.ts',
  'detect/navn.ts',
  'documents/index.ts',
  'writer/index.ts',
  'node_modules/xlsx/',
];

async function startveien(): Promise<{ utdata: Metafile['outputs']; vei: Set<string> }> {
  const r = await build({
    absWorkingDir: web,
    entryPoints: { index: join(web, 'boot/index.ts') },
    outdir: join(web, '.test-build', 'startvei'),
    bundle: true,
    splitting: true,
    format: 'esm',
    target: ['safari16'],
    jsx: 'automatic',
    write: false,
    metafile: true,
    define: { 'process.env.NODE_ENV': '"production"' },
    loader: {
      '.woff2': 'empty',
      '.woff': 'empty',
      '.ttf': 'empty',
      '.png': 'empty',
      '.jpg': 'empty',
      '.svg': 'empty',
      '.mp4': 'empty',
      '.css': 'empty',
    },
    external: ['/vinter.jpg'],
    logLevel: 'silent',
  });
  const utdata = r.metafile.outputs;
  const vei = new Set<string>();
  const gå = (fil: string) => {
    if (vei.has(fil)) return;
    vei.add(fil);
    for (const i of utdata[fil].imports) {
      if (!utdata[i.path]) continue;
      const inngang = utdata[i.path].entryPoint ?? '';
      if (i.kind === 'import-statement' || VEIEN.some((v) => inngang.endsWith(v))) gå(i.path);
    }
  };
  gå(Object.keys(utdata).find((f) => utdata[f].entryPoint?.endsWith('boot/index.ts'))!);
  return { utdata, vei };
}

test('the start road carries no lexicon, reader or copy writer, and stays small', async () => {
  const { utdata, vei } = await startveien();
  const moduler = [...vei].flatMap((f) => Object.keys(utdata[f].inputs));
  for (const t of TUNGE)
    assert.deepEqual(
      moduler.filter((m) => m.includes(t)),
      [],
      `${t} is on the start road`,
    );
  // Every part the road names is on it (a renamed part would pass the check above unseen).
  for (const v of VEIEN)
    if (existsSync(join(web, v)))
      assert.ok(
        moduler.some((m) => m.endsWith(v)),
        `${v} is not on the road`,
      );
  const byte = [...vei].reduce((s, f) => s + utdata[f].bytes, 0);
  assert.ok(byte < 1_000_000, `the start road is ${byte} bytes unminified`);
});
