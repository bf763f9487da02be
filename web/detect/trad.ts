// Long texts are detected in a pool of workers so the window stays responsive and every core
// works on them; a folder's files are detected side by side there too. Short texts, and every
// text when the workers are missing or fail, run on the page's own thread; a caller never sees
// a worker failure, only findings.
import type { Funn } from './kategorier';
import { lærteNavn } from './navn';
import { blokktekster, finnFunn, type Blokk, type Celleområde, type Deteksjonsvalg } from './pipeline';
import type { Arbeidermelding, Arbeidersvar } from './arbeider';
import { overførbare, pakkBlokksvar, pakkUt, type Blokkpakke } from './funnpakke';

export const TRÅDGRENSE = 200_000;

/** The part of a web worker the driver uses; tests hand in their own. */
export interface Tråd {
  postMessage(m: Arbeidermelding, overfør?: Transferable[]): void;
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

/**
 * How many workers the pool may have: a core is left for the page and the back end, and four
 * copies of the engine are enough to keep the page busy handing out work.
 */
function standardAntall(): number {
  const kjerner = (globalThis as { navigator?: { hardwareConcurrency?: number } }).navigator?.hardwareConcurrency ?? 2;
  return Math.max(1, Math.min(4, kjerner - 1));
}

interface Arbeiderplass {
  tråd: Tråd;
  /** Requests sent and not yet answered. */
  underveis: number;
  /** The learned names this worker last got, as sent. */
  lærte: string;
  prefiks: string;
}

type Ventende = { ok: (s: Arbeidersvar) => void; feil: (e: Error) => void; plass: Arbeiderplass };

/**
 * From this length a text's blocks are shared over the whole pool. Each worker's engine warms
 * up on its own, so below it one warm worker detecting the whole text is faster than several
 * cold ones each detecting a share (measured in the program: 0.3 MB took 1.6 times as long).
 */
export const DELEGRENSE = 1_000_000;

/**
 * What one more worker costs in the web process: its engine after its first text with the
 * heap of the share it detects. Measured there, one more worker's engine was 44-54 MB in the
 * peak where it outlived its share and 47-49 MB where the shares' phase was the peak (a
 * million characters over four workers against three), and the JavaScriptCore host gives the
 * worker's bundle 47-53 MB after its first text. A long text is shared over as many workers
 * as its own memory allowance (20 bytes a character) pays for, so a larger pool never costs
 * more than the text is allowed: two from 2.6 million characters, three from 5.2, four from
 * 7.9. The workers that only computed shares are ended before the chain, so the peak of the
 * chain and the cleaning after it is that of one worker.
 */
export const MOTORMINNE = 50 * 1024 * 1024;
const MINNE_PER_TEGN = 20;

/**
 * After a text of this length the idle workers are ended: each keeps the heap that text grew
 * in it, which the cleaning that follows would otherwise have to fit beside. A new worker
 * costs its engine's start (well under a second), which is small beside detecting such a text
 * (some 6 s a million characters in the web view). Measured in the program, `tekst rens` of
 * a million characters: the web process peaked at 456-493 MB with the worker kept, 391-398 MB
 * with it ended, and the cleaning on the page ran faster beside no idle heap.
 */
export const FRIGIGRENSE = 1_000_000;

/**
 * The most block text one share carries. A worker's heap grows with the share it detects
 * (in the web view by tens of bytes a character while the rules run), so a text of 50 MB in
 * four shares grew four heaps with 13 million characters each at once; in shares of this size
 * each worker takes its next share when it is done with the last, whose growth is garbage.
 */
export const ANDELSGRENSE = 1_000_000;

let fabrikk: Trådfabrikk = standardFabrikk;
let antall: number | null = null;
let delFra = DELEGRENSE;
let motorminne: number | null = MOTORMINNE;
let frigiFra = FRIGIGRENSE;
let andelsgrense = ANDELSGRENSE;
/** Workers made so far; each one's ids get a prefix of its own, also after others ended. */
let laget = 0;
const plasser: Arbeiderplass[] = [];
let utilgjengelig = false;
let sisteFeil: string | undefined;
let skiver = 0;
let teller = 0;
const ventende = new Map<number, Ventende>();

function merkUtilgjengelig(grunn: string): void {
  utilgjengelig = true;
  sisteFeil = grunn;
  console.error('lesetråd:', grunn);
  globalThis.dispatchEvent?.(new CustomEvent('nivra-diagnose', { detail: { del: 'lesetråd', feil: grunn } }));
}

function poolstørrelse(): number {
  return antall ?? standardAntall();
}

/** A worker that fails takes the pool with it: what was pending, and what comes, runs here. */
function stoppAlle(): void {
  for (const p of plasser.splice(0)) {
    try {
      p.tråd.terminate();
    } catch {
      // Already gone.
    }
  }
  const alle = [...ventende.values()];
  ventende.clear();
  for (const v of alle) v.feil(new Error('tråden'));
}

function lagPlass(): Arbeiderplass | null {
  try {
    const t = fabrikk();
    // The first worker's ids keep the prefix they always had; the others' add their number
    // and a point, which no counter holds, so no two workers' ids can meet.
    const plass: Arbeiderplass = {
      tråd: t,
      underveis: 0,
      lærte: '',
      prefiks: laget === 0 ? 't' : `t${laget}.`,
    };
    laget += 1;
    t.onmessage = (e) => {
      const v = ventende.get(e.data.nr);
      if (!v) return;
      ventende.delete(e.data.nr);
      v.plass.underveis -= 1;
      v.ok(e.data);
    };
    t.onerror = (e) => {
      const melding = (e as { message?: unknown })?.message;
      merkUtilgjengelig(typeof melding === 'string' && melding ? melding : 'tråden stoppet');
      stoppAlle();
    };
    plasser.push(plass);
    return plass;
  } catch (e) {
    merkUtilgjengelig(e instanceof Error ? e.message : String(e));
    return null;
  }
}

/** The least busy worker; a new one while the pool has room and every worker has work. */
function hentPlass(): Arbeiderplass | null {
  if (utilgjengelig) return null;
  let best: Arbeiderplass | null = null;
  for (const p of plasser) if (!best || p.underveis < best.underveis) best = p;
  if ((!best || best.underveis > 0) && plasser.length < poolstørrelse()) return lagPlass() ?? best;
  return best;
}

/** Sends one request to a worker of the pool and waits for its answer. */
function send(plass: Arbeiderplass, m: Omit<Arbeidermelding, 'nr'>, overfør: Transferable[] = []): Promise<Arbeidersvar> {
  teller += 1;
  const nr = teller;
  const lærte = lærteNavn();
  const nøkkel = JSON.stringify(lærte);
  const melding: Arbeidermelding = { ...m, nr };
  if (nøkkel !== plass.lærte) {
    melding.lærte = lærte;
    melding.prefiks = plass.prefiks;
  }
  return new Promise<Arbeidersvar>((ok, feil) => {
    ventende.set(nr, { ok, feil, plass });
    plass.underveis += 1;
    try {
      plass.tråd.postMessage(melding, overfør);
      plass.lærte = nøkkel;
    } catch (e) {
      ventende.delete(nr);
      plass.underveis -= 1;
      feil(e instanceof Error ? e : new Error(String(e)));
    }
  });
}

function funnFra(s: Arbeidersvar): Funn[] {
  if ('funnpakke' in s) return pakkUt<Funn>(s.funnpakke);
  if ('funn' in s) return s.funn;
  throw new Error('feil' in s ? s.feil : 'uventet svar');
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

function melding(
  tekst: string,
  fileId: string,
  blokker?: readonly Blokk[],
  rader?: readonly (readonly Celleområde[])[],
  valg?: Deteksjonsvalg,
): Omit<Arbeidermelding, 'nr'> {
  const m: Omit<Arbeidermelding, 'nr'> = { text: tekst, fileId };
  if (blokker) m.blocks = blokker;
  if (rader) m.rader = rader;
  if (valg) m.bilde = valg;
  return m;
}

/**
 * The distinct block texts cut into `n` runs of about the same length, in their order, or
 * into more where `n` runs would exceed the share limit.
 */
function iAndeler(tekster: readonly string[], n: number): string[][] {
  let sum = 0;
  for (const t of tekster) sum += t.length;
  const antall = Math.max(n, Math.ceil(sum / andelsgrense));
  const mål = sum / antall;
  const ut: string[][] = [[]];
  let her = 0;
  for (const t of tekster) {
    if (her >= mål && ut.length < antall) {
      ut.push([]);
      her = 0;
    }
    ut[ut.length - 1].push(t);
    her += t.length;
  }
  return ut;
}

/**
 * A long text over the whole pool: the block sources, most of detection's work, are run on
 * shares of the text's blocks in every worker, then one worker runs the chain with their
 * findings looked up by block, so the findings are those of the text detected in one piece.
 */
async function overPoolen(
  tekst: string,
  fileId: string,
  blokker?: readonly Blokk[],
  rader?: readonly (readonly Celleområde[])[],
  valg?: Deteksjonsvalg,
): Promise<Funn[]> {
  const tekster = blokktekster({ tekst, fileId, blokker, rader, valg });
  const andeler = iAndeler(tekster, delAntall(tekst.length));
  const svar = await Promise.all(
    andeler.map(async (a) => {
      const plass = hentPlass();
      if (!plass) throw new Error('ingen tråd');
      const s = await send(plass, { text: '', fileId, blokktekster: a });
      if ('blokkpakke' in s) return s.blokkpakke;
      if (!('blokkfunn' in s)) throw new Error('feil' in s ? s.feil : 'uventet svar');
      return pakkBlokksvar(s.blokkfunn);
    }),
  );
  const plass = hentPlass();
  if (!plass) throw new Error('ingen tråd');
  // The other workers' heaps grew with their shares, and the chain and the cleaning after it
  // would run beside them: a worker that only computed a share is ended, whatever the length.
  frigiLedige(plass);
  // The shares' findings go on to the chain packed as they came, never unpacked here.
  const forhånd: Blokkpakke[] = svar;
  const s = await send(plass, { ...melding(tekst, fileId, blokker, rader, valg), forhånd }, forhånd.flatMap((p) => overførbare(p.pakke)));
  // The chain's worker holds the text's whole heap: it goes before its findings are unpacked.
  if (tekst.length >= frigiFra) frigiLedige();
  return funnFra(s);
}

/** How many workers share a long text: as many as its memory allowance pays engines for. */
function delAntall(lengde: number): number {
  if (motorminne === null) return poolstørrelse();
  return Math.max(1, Math.min(poolstørrelse(), 1 + Math.floor((MINNE_PER_TEGN * lengde) / motorminne)));
}

/** Ends the workers that have nothing to do (but `behold`), so the heaps they grew go back. */
function frigiLedige(behold?: Arbeiderplass): void {
  for (let i = plasser.length - 1; i >= 0; i--) {
    if (plasser[i].underveis > 0 || plasser[i] === behold) continue;
    const [p] = plasser.splice(i, 1);
    try {
      p.tråd.terminate();
    } catch {
      // Already gone.
    }
  }
}

/** Findings of one text; long texts in the worker pool, everything else on this thread. */
export async function finnFunnITråd(
  tekst: string,
  fileId: string,
  blokker?: readonly Blokk[],
  rader?: readonly (readonly Celleområde[])[],
  valg?: Deteksjonsvalg,
): Promise<Funn[]> {
  if (tekst.length < TRÅDGRENSE) return finnFunn(tekst, fileId, blokker, rader, valg);
  const plass = hentPlass();
  if (!plass) return iSkiver(tekst, fileId, blokker, rader, valg);
  try {
    if (delAntall(tekst.length) > 1 && tekst.length >= delFra) return await overPoolen(tekst, fileId, blokker, rader, valg);
    const s = await send(plass, melding(tekst, fileId, blokker, rader, valg));
    if (tekst.length >= frigiFra) frigiLedige();
    return funnFra(s);
  } catch {
    return utilgjengelig ? iSkiver(tekst, fileId, blokker, rader, valg) : finnFunn(tekst, fileId, blokker, rader, valg);
  } finally {
    if (tekst.length >= frigiFra) frigiLedige();
  }
}

function utenWorker(): boolean {
  return fabrikk === standardFabrikk && !(globalThis as { Worker?: unknown }).Worker;
}

/**
 * How many texts a caller may keep in detection at once so that every worker has the next one
 * waiting: one where no worker can exist, or once the pool has failed.
 */
export function samtidigeTekster(): number {
  return utenWorker() || utilgjengelig ? 1 : 2 * poolstørrelse();
}

/**
 * Below this a folder's text is detected on this thread. A worker's engine warms up on its own
 * and every text and its findings are copied twice on the way; in the program a folder of
 * letters of 1,300 characters ran 1.25 times as long when each went to a worker.
 */
export const POOLGRENSE = 20_000;

/**
 * Findings of one of many texts a caller detects side by side (a folder's files): each text
 * goes whole to the least busy worker of the pool, so several are detected at once; a long
 * one is spread over the pool as in `finnFunnITråd`. Without workers, on this thread.
 */
export async function finnFunnIPool(
  tekst: string,
  fileId: string,
  blokker?: readonly Blokk[],
  rader?: readonly (readonly Celleområde[])[],
  valg?: Deteksjonsvalg,
): Promise<Funn[]> {
  if (tekst.length >= TRÅDGRENSE) return finnFunnITråd(tekst, fileId, blokker, rader, valg);
  // Where no worker can exist (Node, tests) there is nothing to report: the text runs here.
  if (tekst.length < POOLGRENSE || utenWorker()) return finnFunn(tekst, fileId, blokker, rader, valg);
  const plass = hentPlass();
  if (!plass) return finnFunn(tekst, fileId, blokker, rader, valg);
  try {
    return funnFra(await send(plass, melding(tekst, fileId, blokker, rader, valg)));
  } catch {
    return finnFunn(tekst, fileId, blokker, rader, valg);
  }
}

export function trådstatus(): Trådstatus {
  const tilstand = utilgjengelig ? 'utilgjengelig' : plasser.length > 0 ? 'i bruk' : 'ikke laget';
  return sisteFeil ? { tilstand, feil: sisteFeil, iSkiver: skiver } : { tilstand, iSkiver: skiver };
}

/**
 * Tests and benchmarks put their own worker maker in place, with the pool's size (one worker
 * when a maker is given without it), the length from which a text is shared over it, the
 * memory an engine is counted at (`motor`; none: a text is shared over the whole pool), the
 * length after which idle workers are ended and the most block text of one share, and start
 * from a fresh driver.
 */
export function settTrådfabrikk(
  ny: Trådfabrikk | null,
  størrelse?: number,
  deleFra: number = TRÅDGRENSE,
  { motor = null, frigi = FRIGIGRENSE, andel = ANDELSGRENSE }: { motor?: number | null; frigi?: number; andel?: number } = {},
): void {
  for (const p of plasser.splice(0)) p.tråd.terminate();
  fabrikk = ny ?? standardFabrikk;
  antall = ny ? Math.max(1, størrelse ?? 1) : null;
  delFra = ny ? deleFra : DELEGRENSE;
  motorminne = ny ? motor : MOTORMINNE;
  frigiFra = ny ? frigi : FRIGIGRENSE;
  andelsgrense = ny ? andel : ANDELSGRENSE;
  laget = 0;
  utilgjengelig = false;
  sisteFeil = undefined;
  skiver = 0;
  ventende.clear();
}
