// The detection worker pool on Node's worker threads, for the benchmarks: the worker entry
// bundled by esbuild, with a web worker's globals on top of a worker thread, as the tests do.
import { Worker } from "node:worker_threads";
import { createRequire } from "node:module";
import { join } from "node:path";
import { settTrådfabrikk, type Tråd } from "../web/detect/trad";

/** Puts a pool of `antall` worker threads in place of the page's web workers. */
export function brukNodetråder(antall: number): void {
  const web = join(process.cwd());
  const { buildSync } = createRequire(join(web, "package.json"))("esbuild");
  const b = buildSync({
    entryPoints: [join(web, "detect/lesetraad.worker.ts")],
    bundle: true,
    write: false,
    format: "cjs",
    platform: "node",
    logLevel: "error",
  });
  const kode = `const { parentPort } = require('node:worker_threads');
    globalThis.postMessage = (m) => parentPort.postMessage(m);
    parentPort.on('message', (data) => globalThis.onmessage({ data }));
    ${b.outputFiles[0].text}`;
  settTrådfabrikk(() => {
    const w = new Worker(kode, { eval: true });
    w.unref();
    const t: Tråd = {
      onmessage: null,
      onerror: null,
      postMessage: (m) => w.postMessage(m),
      terminate: () => void w.terminate(),
    };
    w.on("message", (data) => t.onmessage?.({ data }));
    w.on("error", (e) => t.onerror?.(e));
    return t;
  }, antall);
}
