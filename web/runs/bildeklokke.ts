// A hidden window never paints, so requestAnimationFrame would never call back; code that
// waits for a frame (PDF rendering among it) runs on a message-channel clock instead.
export function installerBildeklokke(g: typeof globalThis = globalThis): void {
  // Only a page paints frames; elsewhere (Node tests) there is nothing to replace.
  if (typeof MessageChannel === 'undefined' || typeof (g as { document?: unknown }).document === 'undefined') return;
  const kanal = new MessageChannel();
  let neste = 1;
  let kø = new Map<number, FrameRequestCallback>();
  let sendt = false;
  kanal.port1.onmessage = () => {
    sendt = false;
    const denne = kø;
    kø = new Map();
    const nå = performance.now();
    for (const f of denne.values()) f(nå);
  };
  const w = g as {
    requestAnimationFrame: (f: FrameRequestCallback) => number;
    cancelAnimationFrame: (n: number) => void;
  };
  w.requestAnimationFrame = (f) => {
    const nr = neste++;
    kø.set(nr, f);
    if (!sendt) {
      sendt = true;
      kanal.port2.postMessage(0);
    }
    return nr;
  };
  w.cancelAnimationFrame = (nr) => {
    kø.delete(nr);
  };
}
