// The bridge to the back end: one command name and one JSON object in, a JSON value
// or a plain Norwegian error text out. The names, arguments and answers are those of the
// typed map in ./kommandoer; a failure rejects with a `Kommandofeil`, whose `art` says what
// kind of failure it was, so no caller parses the text.
// JSON travels as strings both ways, so key order and types arrive as sent.
// Events from the back end arrive through `lyttHendelse`.
import type { Argumenter, Kommandonavn, Svar } from './kommandoer';

export type { Argumenter, Kommandonavn, Svar } from './kommandoer';

/** The wire: what the shell, or a test's fake back end, answers for one call. */
export type Bro = (navn: string, args: Record<string, unknown>) => Promise<unknown>;

/** The program's version, as the web side writes it into answers, review files and history. */
export const NIVRA_VERSJON = '0.1.0';

/** The busy project's marker, which the back end puts before the text a user sees. */
export const OPPTATT = 'OPPTATT: ';

/**
 * `opptatt`: another Nivra holds the project folder; `ukjent`: the back end has no such
 * command (a part not built into this program); `feil`: any other failure.
 */
export type Feilart = 'opptatt' | 'ukjent' | 'feil';

/**
 * What a user reads when the page asks for a part this program was built without: the
 * table's own English text ("Command … not found") never reaches a screen.
 */
export const UKJENT_KOMMANDO =
  'Denne delen av Nivra er ikke med i programmet du har. Installer Nivra på nytt fra den som ga deg programmet, og prøv igjen.';

export class Kommandofeil extends Error {
  /** The text without its kind marker, as a user reads it; for `ukjent` the text above. */
  readonly tekst: string;
  constructor(
    readonly kommando: string,
    melding: string,
    readonly art: Feilart,
  ) {
    // The message stays the back end's text as sent; callers and tests compare it whole.
    super(melding);
    this.name = 'Kommandofeil';
    this.tekst = art === 'opptatt' ? melding.slice(OPPTATT.length) : art === 'ukjent' ? UKJENT_KOMMANDO : melding;
  }
}

function feilAv(navn: string, e: unknown): Kommandofeil {
  if (e instanceof Kommandofeil) return e;
  const melding = e instanceof Error ? e.message : typeof e === 'string' ? e : String(e);
  const art: Feilart = melding.startsWith(OPPTATT)
    ? 'opptatt'
    : melding === `Command ${navn} not found`
      ? 'ukjent'
      : 'feil';
  return new Kommandofeil(navn, melding, art);
}

/** The kind of a failure from `kall`; anything that did not come through the door is `feil`. */
export function feilart(e: unknown): Feilart {
  return e instanceof Kommandofeil ? e.art : 'feil';
}

/** The user's text of a failure: the busy marker taken off, other texts as they are. */
export function feiltekst(e: unknown): string {
  if (e instanceof Kommandofeil) return e.tekst;
  const t = e instanceof Error ? e.message : String(e);
  // A failure passed on as a plain error keeps the table's text; it is not shown either.
  return /^Command \S+ not found$/u.test(t) ? UKJENT_KOMMANDO : t;
}

interface WebkitBro {
  messageHandlers: { nivra?: { postMessage(melding: string): Promise<string> } };
}

function webkitBro(): Bro | null {
  // WebKit's own global, declared by no type library.
  const wk = (globalThis as typeof globalThis & { webkit?: WebkitBro }).webkit;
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

/** The arguments part of a call: optional when the command needs none. */
export type Argumentdel<N extends Kommandonavn> =
  Record<string, never> extends Argumenter<N> ? [args?: Argumenter<N>] : [args: Argumenter<N>];

/** Sends one command of the map and gives its typed answer. */
export async function kall<N extends Kommandonavn>(navn: N, ...[args]: Argumentdel<N>): Promise<Svar<N>> {
  const b = bro ?? webkitBro();
  if (!b) throw new Error('Nivra kjører ikke i skrivebordsprogrammet.');
  let svar: unknown;
  try {
    svar = await b(navn, args ?? {});
  } catch (e) {
    throw feilAv(navn, e);
  }
  // The answer's shape is the back end's promise, held by the command-name test and each
  // command's own tests; the page does not re-check every answer.
  return svar as Svar<N>;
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
