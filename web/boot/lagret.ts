// The settings store: small string settings kept in local storage under "nivra.editor." and
// mirrored, as one whole map, into the back end's settings file on every write.

const PREFIKS = 'nivra.editor.';

type Skriver = (json: string) => Promise<unknown>;

let kart: Record<string, string> = {};
let skriver: Skriver | null = null;

function lager(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

/** Installs the back end's map (string values only) and the writer that mirrors it. */
export function settOppInnstillinger(fra: unknown, ny: Skriver | null): void {
  const neste: Record<string, string> = {};
  if (fra && typeof fra === 'object' && !Array.isArray(fra)) {
    for (const [k, v] of Object.entries(fra as Record<string, unknown>)) if (typeof v === 'string') neste[k] = v;
  }
  kart = neste;
  skriver = ny;
}

export const lagret = {
  les(nokkel: string): string | null {
    if (Object.prototype.hasOwnProperty.call(kart, nokkel)) return kart[nokkel];
    try {
      return lager()?.getItem(PREFIKS + nokkel) ?? null;
    } catch {
      return null;
    }
  },
  skriv(nokkel: string, verdi: string): void {
    kart[nokkel] = verdi;
    try {
      lager()?.setItem(PREFIKS + nokkel, verdi);
    } catch {
      // A full or refused local storage must not stop the write to the back end.
    }
    if (skriver) {
      skriver(JSON.stringify(kart)).catch((e) => console.error('innstillinger:', e));
    }
  },
};

export function diskret(): boolean {
  return lagret.les('diskret') === '1';
}

export function settDiskret(pa: boolean, lagre = true): void {
  globalThis.document?.documentElement.classList.toggle('diskret', pa);
  if (lagre) lagret.skriv('diskret', pa ? '1' : '0');
}
