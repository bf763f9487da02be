// The engine's first text costs it its patterns made and compiled, some hundred milliseconds
// on the page's thread that a bare engine start never pays, whatever the text says. A run pays
// them on a word of its own while the back end answers for the keyring (or the folder's
// listing), which the run waits for anyway. A word and no more: beyond what every text pays,
// its own look-ups are the run's loss when the back end answers first. Once a page: a watch
// loop's later entries find the engine warm.
import { finnFunn } from '../detect';

const ORD = 'Hei.';

let varm = false;

type Tid = (steg: string, ms: number) => void;

/** Detects the word once; a warm-up that fails costs the run nothing. */
export function varmOppMotoren(tid?: Tid): void {
  if (varm) return;
  varm = true;
  const t0 = performance.now();
  try {
    finnFunn(ORD, 'oppvarming');
  } catch {
    // The run's own first text pays what is left.
  }
  tid?.('kjøring: motoren varmet mens baksiden svarte', performance.now() - t0);
}

/** The engine is warmed while a request already sent is under way; answers the request. */
export function mensBaksidenSvarer<T>(løfte: Promise<T>, tid?: Tid): Promise<T> {
  varmOppMotoren(tid);
  return løfte;
}
