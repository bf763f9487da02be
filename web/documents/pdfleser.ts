// The PDF reader of the dispatch: the text layer as lines and rows. Scanned pages
// without text are read by the folder reader's text recognition instead.

import type { Leseresultat } from './leseresultat';
import { lesPdfTekst, pdfTekstMedBlokker } from './pdftekst';
import { erMaskinlestPdf } from './pdfinnhold';
import { ADVARSEL, SKANNET_PDF_UTEN_TEKST } from './tekster';
import { Arbeiderlager } from './arbeiderlager';

/** How long one PDF may take to read in its worker before the worker is ended. */
export const PDF_TIDSGRENSE_MS = 120_000;

export const PDFTEKST = {
  forLenge: (s: number) => `PDF-en tok for lang tid å lese (over ${s} sekunder), og lesingen ble stoppet.`,
  stoppet: (grunn: string) => `PDF-en lot seg ikke lese (${grunn}).`,
} as const;

export type PdfTolker = (bytes: Uint8Array, tidsgrense: number) => Promise<Leseresultat>;

interface Arbeider {
  onmessage: ((e: { data: unknown }) => void) | null;
  onerror: ((e: { message?: string; preventDefault?(): void }) => void) | null;
  postMessage(m: unknown, overfør?: Transferable[]): void;
  terminate(): void;
}

/**
 * Reads each PDF in a worker, ended when the read fails or runs out of time; a worker that
 * answered is kept for the next PDF, since starting one loads pdf.js anew. A worker that cannot
 * start at all (no worker support) leaves the reading to the page itself.
 */
export function arbeiderPdfTolker(lagArbeider: () => Arbeider): PdfTolker {
  const lager = new Arbeiderlager(lagArbeider);
  // Workers that have said they are ready: a kept one is handed the next PDF at once.
  const klare = new WeakSet<Arbeider>();
  return (bytes, tidsgrense) =>
    new Promise((ok, feil) => {
      let w: Arbeider;
      try {
        w = lager.ta().w;
      } catch {
        lesPdfHer(bytes).then(ok, feil);
        return;
      }
      let startet = false;
      let ferdig = false;
      const slutt = (f: () => void, frisk = false) => {
        if (ferdig) return;
        ferdig = true;
        clearTimeout(klokke);
        clearTimeout(oppstart);
        w.onmessage = null;
        w.onerror = null;
        if (frisk) lager.gi(w);
        else w.terminate();
        f();
      };
      const send = () => {
        startet = true;
        clearTimeout(oppstart);
        const kopi = bytes.slice();
        w.postMessage({ bytes: kopi }, [kopi.buffer]);
      };
      const klokke = setTimeout(
        () => slutt(() => feil(new Error(PDFTEKST.forLenge(Math.round(tidsgrense / 1000))))),
        tidsgrense,
      );
      // A worker that never starts (a web view without nested workers) must not cost each PDF its whole limit.
      const oppstart = setTimeout(
        () => {
          if (!startet) slutt(() => lesPdfHer(bytes).then(ok, feil));
        },
        Math.min(10_000, tidsgrense),
      );
      w.onmessage = (e) => {
        const d = e.data as { klar?: boolean; ok?: Leseresultat; feil?: unknown; targetName?: unknown } | null;
        // Where a worker cannot start a worker of its own, pdf.js runs its parser inside ours, and
        // that parser announces itself on the worker's own port; its messages are not answers.
        if (d && typeof d === 'object' && 'targetName' in d) return;
        if (d?.klar) {
          klare.add(w);
          if (!startet) send();
        } else if (d && typeof d.feil === 'string') slutt(() => feil(new Error(d.feil as string)));
        else if (d?.ok && typeof d.ok.text === 'string') slutt(() => ok(d.ok!), true);
        else slutt(() => feil(new Error(PDFTEKST.stoppet('ugyldig svar fra leseren'))));
      };
      w.onerror = (e) => {
        e?.preventDefault?.();
        if (!startet) slutt(() => lesPdfHer(bytes).then(ok, feil));
        else slutt(() => feil(new Error(PDFTEKST.stoppet(e?.message ?? 'ukjent feil'))));
      };
      if (klare.has(w)) send();
    });
}

let tolker: PdfTolker | null = null;

/** Tests may run the reading in-line; the page gets its worker on first use. */
export function settPdfTolker(ny: PdfTolker | null): void {
  tolker = ny;
}

const iSiden = typeof Worker !== 'undefined' && typeof window !== 'undefined';

export async function lesPdf(bytes: Uint8Array): Promise<Leseresultat> {
  if (!tolker && !iSiden) return lesPdfHer(bytes);
  // The DOM's Worker types its events more richly than the small port the reader needs.
  tolker ??= arbeiderPdfTolker(() => new Worker(new URL('./pdf-arbeider.js', import.meta.url), { type: 'module' }) as unknown as Arbeider);
  return tolker(bytes, PDF_TIDSGRENSE_MS);
}

/** Reads the PDF on this thread: in the worker, and in Node. */
export async function lesPdfHer(bytes: Uint8Array): Promise<Leseresultat> {
  const sider = await lesPdfTekst(bytes);
  const d = pdfTekstMedBlokker(sider);
  if (d.text.trim().length < 20) {
    return { text: d.text.trim() === '' ? SKANNET_PDF_UTEN_TEKST : d.text, blocks: d.blocks, warning: ADVARSEL.litenPdfTekst };
  }
  const r: Leseresultat = { text: d.text, blocks: d.blocks };
  if (d.rader.length > 0) r.rader = d.rader;
  if (await erMaskinlestPdf(bytes)) r.maskinlestFra = 0;
  return r;
}
