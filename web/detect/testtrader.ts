// Node's worker threads in place of the page's web workers, for the tests and the benchmarks:
// the worker entry bundled by esbuild, with a web worker's globals on top of a worker thread.
import { Worker } from 'node:worker_threads';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import type { Tråd, Trådfabrikk } from './trad';

/**
 * A maker of worker threads running the detection worker. Run from the web folder. `løs`
 * unrefs each thread, so a benchmark ends without ending its pool.
 */
export function nodetrådfabrikk(løs = false): Trådfabrikk {
  const { buildSync } = createRequire(join(process.cwd(), 'package.json'))('esbuild');
  const b = buildSync({
    entryPoints: [join(process.cwd(), 'detect/lesetraad.worker.ts')],
    bundle: true,
    write: false,
    format: 'cjs',
    platform: 'node',
    logLevel: 'error',
  });
  const kode = `const { parentPort } = require('node:worker_threads');
    globalThis.postMessage = (m) => parentPort.postMessage(m);
    parentPort.on('message', (data) => globalThis.onmessage({ data }));
    ${b.outputFiles[0].text}`;
  return () => {
    const w = new Worker(kode, { eval: true });
    if (løs) w.unref();
    const t: Tråd = {
      onmessage: null,
      onerror: null,
      postMessage: (m) => w.postMessage(m),
      terminate: () => void w.terminate(),
    };
    w.on('message', (data) => t.onmessage?.({ data }));
    w.on('error', (e) => t.onerror?.(e));
    return t;
  };
}
