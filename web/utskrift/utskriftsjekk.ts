// A self-check of the print road in the real window: each given document goes through the
// print client to the hidden print window and comes back as a PDF, which the caller reads
// with pdftotext and pdfinfo. The main page's boot already owns the event global, so this
// bundle listens for the print window's answers on the page-wide copy of every event.
import { kall } from '../boot/bro';
import { base64, fraBase64, lagUtskriftsklient, type Utskriftsbro } from './klient';

export interface Utskriftsprøve {
  navn: string;
  ext: string;
  b64: string;
  lapper: string[];
}

const sidebro: Utskriftsbro = {
  apne: () => kall('utskrift_apne'),
  send: async (jobb) => {
    await kall('utskrift_send', { hendelse: 'utskrift-jobb', data: jobb, til: 'utskrift' });
  },
  lytt: (navn, f) => {
    const h = (e: Event) => {
      const d = (e as CustomEvent<{ navn: string; data: unknown }>).detail;
      if (d?.navn === navn) f(d.data);
    };
    globalThis.addEventListener('nivra-bakside', h);
    return () => globalThis.removeEventListener('nivra-bakside', h);
  },
};

/** Each document's PDF or its reason, with the time it took (the first includes the window's start). */
export interface Utskriftsutfall {
  navn: string;
  b64?: string;
  feil?: string;
  ms: number;
}

/** Prints each document in turn; a failure is the answer of that document, not of the rest. */
export async function kjørUtskriftsjekk(prøver: Utskriftsprøve[]): Promise<Utskriftsutfall[]> {
  const skriv = lagUtskriftsklient(sidebro);
  const ut: Utskriftsutfall[] = [];
  for (const p of prøver) {
    const t0 = performance.now();
    try {
      const b64 = base64(await skriv(fraBase64(p.b64), p.ext, p.navn, p.lapper));
      ut.push({ navn: p.navn, b64, ms: Math.round(performance.now() - t0) });
    } catch (e) {
      ut.push({
        navn: p.navn,
        feil: e instanceof Error ? e.message : String(e),
        ms: Math.round(performance.now() - t0),
      });
    }
  }
  return ut;
}
