// The print client: hands a document to the print window, which lays it out with the desk's
// renderers, covers the labels and prints it to PDF, and waits for the PDF. Jobs run one after
// another; a failed job does not stop the next. The window's readiness is one shared promise,
// cleared on failure so that the next job tries again.
import { kall, lyttHendelse } from '../boot/bro';
import { UTSKRIFTTEKST, tidsavbrudd } from './tekster';

/** What the print page is sent for one document. */
export interface Utskriftsjobb {
  id: string;
  b64: string;
  ext: string;
  navn: string;
  lapper: string[];
  hjemler?: Record<string, string>;
}

/** The print page's answer: the PDF or the reason there is none. */
export type Utskriftssvar =
  { id: string; b64: string; feil?: undefined } | { id: string; feil: string; b64?: undefined };

/** Prints a document to a black-redacted PDF: bytes, extension, copy name, labels, legal bases. */
export type SvartPdf = (
  bytes: Uint8Array,
  ext: string,
  navn: string,
  lapper: readonly string[],
  hjemler?: Record<string, string> | null,
) => Promise<Uint8Array>;

/** The transport between the client and the print window; the bridge in the program, a fake in tests. */
export interface Utskriftsbro {
  apne(): Promise<boolean>;
  send(jobb: Utskriftsjobb): Promise<void>;
  lytt(navn: 'utskrift-klar' | 'utskrift-svar', f: (data: unknown) => void): () => void;
}

export const FRIST = { klarMs: 30_000, svarMs: 180_000 };

const bakside: Utskriftsbro = {
  apne: () => kall('utskrift_apne'),
  send: async (jobb) => {
    await kall('utskrift_send', { hendelse: 'utskrift-jobb', data: jobb, til: 'utskrift' });
  },
  lytt: (navn, f) => lyttHendelse(navn, f),
};

export function base64(bytes: Uint8Array): string {
  let s = '';
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(s);
}

export function fraBase64(b64: string): Uint8Array {
  const s = atob(b64);
  const ut = new Uint8Array(s.length);
  for (let i = 0; i < s.length; i++) ut[i] = s.charCodeAt(i);
  return ut;
}

export const jobbId = (nå = Date.now(), tilfeldig = Math.random()) =>
  `${nå.toString(36)}-${tilfeldig.toString(36).slice(2)}`;

function medFrist<T>(p: Promise<T>, ms: number, prefiks: string, rydd: () => void): Promise<T> {
  let t: ReturnType<typeof setTimeout> | undefined;
  const frist = new Promise<never>((_, nei) => {
    t = setTimeout(() => nei(new Error(tidsavbrudd(prefiks, ms))), ms);
  });
  return Promise.race([p, frist]).finally(() => {
    clearTimeout(t);
    rydd();
  });
}

/** A print client over one transport: its readiness promise and its queue. */
export function lagUtskriftsklient(bro: Utskriftsbro = bakside, frist = FRIST): SvartPdf {
  let klar: Promise<void> | null = null;
  let kø: Promise<unknown> = Promise.resolve();

  const ventKlar = (): Promise<void> => {
    if (klar) return klar;
    const p = (async () => {
      // Listen first, so that an announcement right after the window opens is not missed.
      let kom!: () => void;
      const kunngjort = new Promise<void>((ok) => (kom = ok));
      const slutt = bro.lytt('utskrift-klar', () => kom());
      try {
        const ny = await bro.apne();
        if (ny) await medFrist(kunngjort, frist.klarMs, UTSKRIFTTEKST.startetIkke, () => undefined);
      } finally {
        slutt();
      }
    })();
    klar = p;
    p.catch(() => {
      if (klar === p) klar = null;
    });
    return p;
  };

  const enJobb = async (
    bytes: Uint8Array,
    ext: string,
    navn: string,
    lapper: readonly string[],
    hjemler?: Record<string, string> | null,
  ): Promise<Uint8Array> => {
    await ventKlar();
    const id = jobbId();
    let svar!: (s: Utskriftssvar) => void;
    const kom = new Promise<Utskriftssvar>((ok) => (svar = ok));
    const slutt = bro.lytt('utskrift-svar', (d) => {
      const s = d as Utskriftssvar;
      if (s && s.id === id) svar(s);
    });
    const vent = medFrist(kom, frist.svarMs, UTSKRIFTTEKST.ikkeFerdig, slutt);
    try {
      const jobb: Utskriftsjobb = { id, b64: base64(bytes), ext: ext.toLowerCase(), navn, lapper: [...lapper] };
      if (hjemler) jobb.hjemler = hjemler;
      await bro.send(jobb);
    } catch (e) {
      slutt();
      throw e;
    }
    const s = await vent;
    if (typeof s.feil === 'string') throw new Error(s.feil);
    return fraBase64(s.b64 ?? '');
  };

  return (...args) => {
    const p = kø.then(() => enJobb(...args));
    kø = p.catch(() => undefined);
    return p;
  };
}

let felles: SvartPdf | null = null;
/** Prints through the program's print window; one client for the life of the page. */
export const tilSvartPdf: SvartPdf = (...args) => (felles ??= lagUtskriftsklient())(...args);
