// Long texts are detected in a worker so the window stays responsive. Shorter texts, and
// every text when the worker is missing or fails, run on the page's own thread; a caller
// never sees a worker failure, only findings.
import type { Funn } from './kategorier';
import { lærteNavn } from './navn';
import { finnFunn, type Blokk, type Celleområde, type Deteksjonsvalg } from './pipeline';
import type { Arbeidermelding, Arbeidersvar } from './arbeider';

export const TRÅDGRENSE = 200_000;

/** The part of a web worker the driver uses; tests hand in their own. */
export interface Tråd {
  postMessage(m: Arbeidermelding): void;
  onmessage: ((e: { data: Arbeidersvar }) => void) | null;
  onerror: ((e: unknown) => void) | null;
  terminate(): void;
}

export type Trådfabrikk = () => Tråd;

/** Where the worker was, for the diagnostics page. */
export interface Trådstatus {
  tilstand: 'ikke laget' | 'i bruk' | 'utilgjengelig';
  feil?: string;
  /** Long texts detected in slices on the page's thread because the worker was missing. */
  iSkiver: number;
}

// The web build emits the worker at this fixed name beside the other scripts, served under
// the program's own scheme (and so under its security policy); a page may name another.
let arbeiderUrl = '/assets/lesetraad.worker.js';
export function settArbeiderUrl(url: string): void {
  arbeiderUrl = url;
}

const standardFabrikk: Trådfabrikk = () => {
  const W = (globalThis as { Worker?: new (u: string, o: { type: 'module'; name: string }) => Tråd }).Worker;
  if (!W) throw new Error('Nettleseren har ikke web workers.');
  return new W(arbeiderUrl, { type: 'module', name: 'lesetraad' });
};

let fabrikk: Trådfabrikk = standardFabrikk;
let tråd: Tråd | null = null;
let utilgjengelig = false;
let sisteFeil: string | undefined;
let skiver = 0;
let teller = 0;
const ventende = new Map<number, { ok: (f: Funn[]) => void; feil: (e: Error) => void }>();

function merkUtilgjengelig(grunn: string): void {
  utilgjengelig = true;
  sisteFeil = grunn;
  console.error('lesetråd:', grunn);
  globalThis.dispatchEvent?.(new CustomEvent('nivra-diagnose', { detail: { del: 'lesetråd', feil: grunn } }));
}

function hentTråd(): Tråd | null {
  if (tråd || utilgjengelig) return tråd;
  try {
    const t = fabrikk();
    t.onmessage = (e) => {
      const v = ventende.get(e.data.nr);
      if (!v) return;
      ventende.delete(e.data.nr);
      if ('funn' in e.data) v.ok(e.data.funn);
      else v.feil(new Error(e.data.feil));
    };
    t.onerror = (e) => {
      const melding = (e as { message?: unknown })?.message;
      merkUtilgjengelig(typeof melding === 'string' && melding ? melding : 'tråden stoppet');
      try {
        t.terminate();
      } catch {
        // Already gone.
      }
      tråd = null;
      const alle = [...ventende.values()];
      ventende.clear();
      for (const v of alle) v.feil(new Error('tråden'));
    };
    tråd = t;
  } catch (e) {
    merkUtilgjengelig(e instanceof Error ? e.message : String(e));
  }
  return tråd;
}

const pause = () => new Promise<void>((r) => setTimeout(r, 0));

/**
 * Without a worker a long text is detected in slices cut at blank lines, with a pause
 * between them so the window can paint and take input. A value never spans a blank
 * line, so only passes that look across paragraphs can see less than in one piece.
 */
async function iSkiver(
  tekst: string, fileId: string, blokker?: readonly Blokk[], rader?: readonly (readonly Celleområde[])[], valg?: Deteksjonsvalg,
): Promise<Funn[]> {
  skiver += 1;
  const kutt: number[] = [0];
  const mål = 50_000;
  while (kutt[kutt.length - 1] + mål < tekst.length) {
    const fra = kutt[kutt.length - 1] + mål;
    let i = tekst.indexOf('\n\n', fra);
    // A cut never falls inside a block of the reader.
    while (i >= 0 && blokker?.some((b) => b.start < i && i < b.end)) i = tekst.indexOf('\n\n', i + 1);
    if (i < 0) break;
    kutt.push(i);
  }
  kutt.push(tekst.length);
  if (kutt.length <= 2) return finnFunn(tekst, fileId, blokker, rader, valg);
  const ut: Funn[] = [];
  for (let k = 0; k + 1 < kutt.length; k++) {
    const a = kutt[k];
    const b = kutt[k + 1];
    const egne = blokker?.filter((x) => x.start >= a && x.end <= b).map((x) => ({ ...x, start: x.start - a, end: x.end - a }));
    const egneRader = rader
      ?.filter((r) => r.length > 0 && r.every((c) => c.start >= a && c.end <= b))
      .map((r) => r.map((c) => ({ start: c.start - a, end: c.end - a })));
    for (const f of finnFunn(tekst.slice(a, b), fileId, egne, egneRader, valg)) ut.push({ ...f, start: f.start + a, end: f.end + a });
    await pause();
  }
  return ut;
}

/** Findings of one text; long texts in the worker, everything else on this thread. */
export async function finnFunnITråd(
  tekst: string, fileId: string, blokker?: readonly Blokk[], rader?: readonly (readonly Celleområde[])[], valg?: Deteksjonsvalg,
): Promise<Funn[]> {
  if (tekst.length < TRÅDGRENSE) return finnFunn(tekst, fileId, blokker, rader, valg);
  const t = hentTråd();
  if (!t) return iSkiver(tekst, fileId, blokker, rader, valg);
  teller += 1;
  const nr = teller;
  const melding: Arbeidermelding = { nr, text: tekst, fileId, lærte: lærteNavn() };
  if (blokker) melding.blocks = blokker;
  if (rader) melding.rader = rader;
  if (valg) melding.bilde = valg;
  try {
    return await new Promise<Funn[]>((ok, feil) => {
      ventende.set(nr, { ok, feil });
      try {
        t.postMessage(melding);
      } catch (e) {
        ventende.delete(nr);
        feil(e);
      }
    });
  } catch {
    return utilgjengelig ? iSkiver(tekst, fileId, blokker, rader, valg) : finnFunn(tekst, fileId, blokker, rader, valg);
  }
}

export function trådstatus(): Trådstatus {
  const tilstand = utilgjengelig ? 'utilgjengelig' : tråd ? 'i bruk' : 'ikke laget';
  return sisteFeil ? { tilstand, feil: sisteFeil, iSkiver: skiver } : { tilstand, iSkiver: skiver };
}

/** Tests put their own worker maker in place and start from a fresh driver. */
export function settTrådfabrikk(ny: Trådfabrikk | null): void {
  tråd?.terminate();
  fabrikk = ny ?? standardFabrikk;
  tråd = null;
  utilgjengelig = false;
  sisteFeil = undefined;
  skiver = 0;
  ventende.clear();
}
