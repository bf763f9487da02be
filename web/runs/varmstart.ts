// The engine's first text costs it its patterns made and compiled, some hundred milliseconds
// on the page's thread that a bare engine start never pays, whatever the text says. A run pays
// them on a word of its own while the back end answers for the keyring (or the folder's
// listing), which the run waits for anyway. A word and no more: beyond what every text pays,
// its own look-ups are the run's loss when the back end answers first. Once a page: a watch
// loop's later entries find the engine warm. The lexicon the engine's first lookup needs is read
// ahead beside the keyring's answer and awaited before the word: read by the engine itself it
// holds the page's thread until the back end has served 1.5 MB (125 ms of a warm-up of 295 ms
// at load 10).
import { finnFunn } from '../detect';
import { forutlesOrdbok } from '../detect/lett';

const ORD = 'Hei.';

let varm = false;

type Tid = (steg: string, ms: number) => void;

/** Detects a warm-up text; the run's own first text pays whatever it did not. */
function detekterForOppvarming(tekst: string): void {
  try {
    finnFunn(tekst, 'oppvarming');
  } catch {
    // A warm-up that fails is no failure of the run.
  }
}

/** Detects the word once; a warm-up that fails costs the run nothing. */
export function varmOppMotoren(tid?: Tid): void {
  if (varm) return;
  varm = true;
  const t0 = performance.now();
  detekterForOppvarming(ORD);
  tid?.('kjøring: motoren varmet mens baksiden svarte', performance.now() - t0);
}

// Digits and separators alone: the number patterns are made and run on them, and no word is
// looked up, so the lexicon is not asked for before it is in.
const TALL = '01.02.2003 12345678901 41234567 1234.56.78901 0150';
let tallVarme = false;

/**
 * The part of the warm-up that needs no lexicon: run while the policy and the lexicon are on
 * their way from the back end, where the page's thread would only wait. The word's warm-up
 * then pays the lexicon and the name tables alone.
 */
export function varmOppTallene(): void {
  if (tallVarme || varm) return;
  tallVarme = true;
  detekterForOppvarming(TALL);
}

/** The longest the warm-up waits for the lexicon read ahead; then the engine reads it itself. */
export const ORDBOKVENT_MS = 1000;

async function ordbokaInne(): Promise<void> {
  let frist: ReturnType<typeof setTimeout> | undefined;
  await Promise.race([forutlesOrdbok(), new Promise<void>((ok) => (frist = setTimeout(ok, ORDBOKVENT_MS)))]);
  clearTimeout(frist);
}

/** The engine is warmed while a request already sent is under way; answers the request. */
export async function mensBaksidenSvarer<T>(løfte: Promise<T>, tid?: Tid): Promise<T> {
  if (!varm) {
    // A request that fails meanwhile is met where it is awaited, in its turn.
    løfte.catch(() => undefined);
    await ordbokaInne();
  }
  varmOppMotoren(tid);
  return løfte;
}
