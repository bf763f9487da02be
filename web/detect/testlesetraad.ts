// The detection worker as the program ships it, for tests that build it in other forms (its
// source escaped to ASCII, its lexicon read from a file) and check it finds the same.
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { Worker } from 'node:worker_threads';
import { pakkUt, type Funnpakke } from './funnpakke';

const web = process.cwd();

/** The worker's bundle as the page's build makes it, with the build's own extra options. */
export async function byggLesetråd(ekstra: Record<string, unknown> = {}): Promise<string> {
  const { build } = createRequire(join(web, 'package.json'))('esbuild');
  const b = await build({
    entryPoints: [join(web, 'detect/lesetraad.worker.ts')],
    bundle: true,
    write: false,
    format: 'esm',
    target: ['safari16'],
    minify: true,
    logLevel: 'error',
    ...ekstra,
  });
  return b.outputFiles[0].text;
}

/**
 * One request to a bundle run in a worker thread of its own, as the page runs it in a worker;
 * `forspill` is script run before the bundle (stand-ins for what the page gives a worker), and
 * `svar` turns what the worker posts into what the thread sends back (its packed findings,
 * `funnpakke`, come back unpacked as `funn`).
 */
export function kjørLesetråd(
  kilde: string,
  tekst: string,
  valg: { forspill?: string; svar?: string; workerData?: unknown } = {},
): Promise<Record<string, unknown>> {
  return new Promise((ok, feil) => {
    const w = new Worker(
      `const { parentPort, workerData } = require('node:worker_threads');
      ${valg.forspill ?? ''}
      globalThis.postMessage = (m) => parentPort.postMessage(${valg.svar ?? 'm'});
      parentPort.on('message', (data) => globalThis.onmessage({ data }));
      ${kilde}`,
      { eval: true, workerData: valg.workerData },
    );
    w.on('message', (m: Record<string, unknown>) => {
      // The worker packs its findings for the way back; the page reads them unpacked.
      const { funnpakke, ...resten } = m;
      ok(funnpakke === undefined ? m : { ...resten, funn: pakkUt(funnpakke as Funnpakke) });
      void w.terminate();
    });
    w.on('error', feil);
    w.postMessage({ nr: 1, text: tekst, fileId: 'a' });
  });
}
