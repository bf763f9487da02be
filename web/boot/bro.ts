// The bridge to the back end: one command name and one JSON object in, a JSON value
// or a plain Norwegian error text (the rejection's message) out.
// JSON travels as strings both ways, so key order and types arrive as sent.
// Events from the back end arrive through `lyttHendelse`.

export type Bro = (navn: string, args: Record<string, unknown>) => Promise<unknown>;

interface WebkitBro {
  messageHandlers: { nivra?: { postMessage(melding: string): Promise<string> } };
}

function webkitBro(): Bro | null {
  const wk = (globalThis as unknown as { webkit?: WebkitBro }).webkit;
  const h = wk?.messageHandlers?.nivra;
  if (!h) return null;
  return async (navn, args) => {
    const svar = await h.postMessage(JSON.stringify({ cmd: navn, args }));
    return svar === undefined || svar === null ? null : JSON.parse(svar);
  };
}

let bro: Bro | null = null;

/** Tests and the page's own boot may put another bridge in place. */
export function settBro(ny: Bro | null): void {
  bro = ny;
}

export function harBakside(): boolean {
  return (bro ?? webkitBro()) !== null;
}

export async function kall<T = unknown>(navn: string, args: Record<string, unknown> = {}): Promise<T> {
  const b = bro ?? webkitBro();
  if (!b) throw new Error('Nivra kjører ikke i skrivebordsprogrammet.');
  return (await b(navn, args)) as T;
}

type Lytter = (data: unknown) => void;
const lyttere = new Map<string, Set<Lytter>>();

/** Delivers one back-end event to its listeners; the shell calls it with the event's JSON text. */
export function leverHendelse(navn: string, data: unknown): void {
  const verdi = typeof data === 'string' ? JSON.parse(data) : data;
  // Also visible page-wide, for diagnostics and tests that cannot reach this module.
  globalThis.dispatchEvent?.(new CustomEvent('nivra-bakside', { detail: { navn, data: verdi } }));
  for (const f of [...(lyttere.get(navn) ?? [])]) {
    try {
      f(verdi);
    } catch (e) {
      console.error(`hendelse ${navn}:`, e);
    }
  }
}

/** Listens for a named back-end event ("meny", "avslutter", …); returns the way to stop. */
export function lyttHendelse(navn: string, f: Lytter): () => void {
  installerMottak();
  let sett = lyttere.get(navn);
  if (!sett) lyttere.set(navn, (sett = new Set()));
  sett.add(f);
  return () => {
    sett!.delete(f);
  };
}

let mottak = false;
/** The shell delivers events by calling this global; installed once by the boot. */
export function installerMottak(): void {
  if (mottak || typeof globalThis === 'undefined') return;
  mottak = true;
  Object.defineProperty(globalThis, '__nivraHendelse', {
    value: (navn: string, data: string) => leverHendelse(navn, data),
    configurable: false,
    writable: false,
  });
}
