// Runs a document worker's code in a Node worker thread, so tests exercise the real
// isolation and time limit the page has.
import { build } from 'esbuild';
import { Worker } from 'node:worker_threads';
import { join } from 'node:path';
import { arbeiderTolker, type Tolker } from '../regneark';
import { arbeiderPdfTolker, type PdfTolker } from '../pdfleser';

interface Nodearbeider {
  onmessage: ((e: { data: unknown }) => void) | null;
  onerror: ((e: { message?: string }) => void) | null;
  postMessage(m: unknown): void;
  terminate(): void;
}

/** Bundles a worker's code beside the test bundles (so it finds its packages) and makes workers of it. */
async function nodeArbeidere(navn: string, kode: string, ended?: () => void): Promise<() => Nodearbeider> {
  const ut = join(process.cwd(), '.test-build', `${navn}-${process.pid}.mjs`);
  await build({
    stdin: { contents: kode, resolveDir: process.cwd(), loader: 'ts' },
    bundle: true,
    platform: 'node',
    format: 'esm',
    outfile: ut,
    logLevel: 'error',
    packages: 'external',
  });
  return () => {
    const w = new Worker(ut);
    // The reader keeps a worker that answered for the next document; a kept one must not hold the test's process.
    w.unref();
    const a: Nodearbeider = {
      onmessage: null,
      onerror: null,
      postMessage: (m: unknown) => w.postMessage(m),
      terminate: () => {
        ended?.();
        void w.terminate();
      },
    };
    w.on('message', (data) => a.onmessage?.({ data }));
    w.on('error', (e) => a.onerror?.({ message: e.message }));
    return a;
  };
}

export async function nodeTolker(tidsgrense: number): Promise<Tolker> {
  const lag = await nodeArbeidere(
    'regneark-arbeider',
    `import { lesArbeidsbok, xlsTilXlsx } from './documents/regneark-kjerne';
import { parentPort } from 'node:worker_threads';
parentPort.on('message', (d) => {
  try { parentPort.postMessage({ ok: d.slag === 'xls' ? xlsTilXlsx(d.bytes) : lesArbeidsbok(d.bytes) }); }
  catch (e) { parentPort.postMessage({ feil: e instanceof Error ? e.message : String(e) }); }
});`,
  );
  const indre = arbeiderTolker(lag);
  return (o) => indre(o, tidsgrense);
}

/** The PDF reader in a worker thread, as the page runs it; `endt` is called when a worker is ended. */
export async function nodePdfTolker(endt?: () => void): Promise<PdfTolker> {
  const lag = await nodeArbeidere(
    'pdf-arbeider',
    `import { lesPdfHer } from './documents/pdfleser';
import { parentPort } from 'node:worker_threads';
parentPort.on('message', async (d) => {
  try { parentPort.postMessage({ ok: await lesPdfHer(d.bytes) }); }
  catch (e) { parentPort.postMessage({ feil: e instanceof Error ? e.message : String(e) }); }
});
parentPort.postMessage({ klar: true });`,
    endt,
  );
  return arbeiderPdfTolker(lag);
}
