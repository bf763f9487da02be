// Runs the spreadsheet worker's code in a Node worker thread, so tests exercise the real
// isolation and time limit the page has.
import { build } from 'esbuild';
import { Worker } from 'node:worker_threads';
import { join } from 'node:path';
import { arbeiderTolker, type Tolker } from '../regneark';

export async function nodeTolker(tidsgrense: number): Promise<Tolker> {
  // Beside the test bundles, so the worker finds SheetJS in node_modules.
  const ut = join(process.cwd(), '.test-build', `regneark-arbeider-${process.pid}.mjs`);
  await build({
    stdin: {
      contents: `import { lesArbeidsbok, xlsTilXlsx } from './documents/regneark-kjerne';
import { parentPort } from 'node:worker_threads';
parentPort.on('message', (d) => {
  try { parentPort.postMessage({ ok: d.slag === 'xls' ? xlsTilXlsx(d.bytes) : lesArbeidsbok(d.bytes) }); }
  catch (e) { parentPort.postMessage({ feil: e instanceof Error ? e.message : String(e) }); }
});`,
      resolveDir: process.cwd(),
      loader: 'ts',
    },
    bundle: true,
    platform: 'node',
    format: 'esm',
    outfile: ut,
    logLevel: 'error',
    packages: 'external',
  });
  const indre = arbeiderTolker(() => {
    const w = new Worker(ut);
    const a = {
      onmessage: null as ((e: { data: unknown }) => void) | null,
      onerror: null as ((e: { message?: string }) => void) | null,
      postMessage: (m: unknown) => w.postMessage(m),
      terminate: () => void w.terminate(),
    };
    w.on('message', (data) => a.onmessage?.({ data }));
    w.on('error', (e) => a.onerror?.({ message: e.message }));
    return a;
  });
  return (o) => indre(o, tidsgrense);
}
