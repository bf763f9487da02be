// The bridge to the back end: one command name and one JSON object in, a JSON value
// or a plain Norwegian error text (the rejection's message) out.
// JSON travels as strings both ways, so key order and types arrive as sent.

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
