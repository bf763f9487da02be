// Work the back end does on its own threads (recognition above all) while the page only
// waits: several calls in flight at once, started in order, each answer kept to its own item.

/**
 * Picture analyses one caller keeps in flight at once: the back end's pool of four threads
 * keeps one for the other commands (drawing pages above all) beside them.
 */
export const SAMTIDIGE_BILDEANALYSER = 3;

/**
 * `f` over the items with at most `n` calls in flight, started in the items' order; each
 * item's answer as a promise, in order. A call that fails fails only its own promise.
 */
export function iFlukt<T, R>(ting: readonly T[], n: number, f: (t: T, i: number) => Promise<R>): Promise<R>[] {
  const kø = iKø(n);
  return ting.map((t, i) => kø(() => f(t, i)));
}

/** A queue that starts its jobs in order, at most `n` at a time. */
export function iKø(n: number): <R>(jobb: () => Promise<R>) => Promise<R> {
  let iGang = 0;
  const venter: Array<() => void> = [];
  const neste = () => {
    iGang--;
    venter.shift()?.();
  };
  return <R>(jobb: () => Promise<R>): Promise<R> => {
    const p = new Promise<R>((ok, feil) => {
      const start = () => {
        iGang++;
        let svar: Promise<R>;
        try {
          svar = jobb();
        } catch (e) {
          svar = Promise.reject(e);
        }
        svar.then(ok, feil).finally(neste);
      };
      if (iGang < Math.max(1, n)) start();
      else venter.push(start);
    });
    // Read or not, a failed answer is the caller's: it never surfaces as unhandled.
    p.catch(() => undefined);
    return p;
  };
}
