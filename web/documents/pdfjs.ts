// pdf.js as Nivra uses it: scripts in documents never evaluated, fonts and character
// maps from the application's own assets, and no call that may wait forever.

import * as pdfjs from 'pdfjs-dist/legacy/build/pdf.mjs';
import type { PDFDocumentProxy } from 'pdfjs-dist/types/src/display/api';

export { pdfjs };
export type { PDFDocumentProxy };

/**
 * Where the page finds what pdf.js loads at run time, relative to the page. The web
 * build copies these from pdfjs-dist: legacy/build/pdf.worker.min.mjs,
 * standard_fonts/ and cmaps/ (see PDF_RESSURSER).
 */
export interface Pdfressurser {
  workerSrc: string;
  standardFontDataUrl: string;
  cMapUrl: string;
}

export const PDF_RESSURSER = {
  worker: { fra: 'pdfjs-dist/legacy/build/pdf.worker.min.mjs', til: 'pdfjs/pdf.worker.min.mjs' },
  standardFonts: { fra: 'pdfjs-dist/standard_fonts/', til: 'pdfjs/standard_fonts/' },
  cmaps: { fra: 'pdfjs-dist/cmaps/', til: 'pdfjs/cmaps/' },
} as const;

const erNode = typeof process !== 'undefined' && !!process.versions?.node && typeof window === 'undefined';

function nodeSti(modul: string): string {
  // Node (tests, benchmarks) reads the assets straight from the package in web/.
  return `${process.cwd()}/node_modules/${modul}`;
}

let ressurser: Pdfressurser = erNode
  ? {
      workerSrc: '',
      standardFontDataUrl: nodeSti(PDF_RESSURSER.standardFonts.fra),
      cMapUrl: nodeSti(PDF_RESSURSER.cmaps.fra),
    }
  : {
      workerSrc: PDF_RESSURSER.worker.til,
      standardFontDataUrl: PDF_RESSURSER.standardFonts.til,
      cMapUrl: PDF_RESSURSER.cmaps.til,
    };

if (!erNode && !pdfjs.GlobalWorkerOptions.workerSrc) pdfjs.GlobalWorkerOptions.workerSrc = ressurser.workerSrc;

/** Tests and builds with another layout point pdf.js elsewhere. */
export function settPdfressurser(nye: Partial<Pdfressurser>): void {
  ressurser = { ...ressurser, ...nye };
  if (nye.workerSrc !== undefined) pdfjs.GlobalWorkerOptions.workerSrc = nye.workerSrc;
}

/** How long one PDF may take to open, and one page to give its text, before it counts as unreadable. */
export const TIDSGRENSE = { apne: 60_000, side: 30_000 };

export function medFrist<T>(arbeid: Promise<T>, ms: number, hva: string): Promise<T> {
  let tidtaker: ReturnType<typeof setTimeout> | undefined;
  const frist = new Promise<never>((_, avvis) => {
    tidtaker = setTimeout(() => avvis(new Error(`${hva} svarte ikke innen ${Math.round(ms / 1000)} sekunder`)), ms);
  });
  return Promise.race([arbeid, frist]).finally(() => clearTimeout(tidtaker));
}

// The largest object number a PDF may use (the format's own implementation limit).
// pdf.js 4.10 spends minutes rebuilding the cross-reference table of a file that names
// a larger one, and in Node its worker shares the main thread, where no time limit helps.
const STORSTE_OBJEKTNUMMER = 8_388_607;

export function harForStortObjektnummer(bytes: Uint8Array): boolean {
  const monster = /(\d{7,})\s+\d+\s+obj\b/g;
  const BIT = 1 << 20;
  const latin1 = new TextDecoder('latin1');
  for (let i = 0; i < bytes.length; i += BIT) {
    // Slices overlap a little so a number across a slice border is seen whole.
    const del = bytes.subarray(i, Math.min(bytes.length, i + BIT + 64));
    const tekst = latin1.decode(del);
    for (const m of tekst.matchAll(monster)) if (Number(m[1]) > STORSTE_OBJEKTNUMMER) return true;
  }
  return false;
}

/** Opens a PDF for reading. The bytes are copied: pdf.js takes over the buffer it is given. */
export async function apnePdf(bytes: Uint8Array): Promise<PDFDocumentProxy> {
  if (harForStortObjektnummer(bytes)) throw new Error('objektnummer over grensen for PDF-filer');
  const oppgave = pdfjs.getDocument({
    data: bytes.slice(),
    isEvalSupported: false,
    enableXfa: false,
    standardFontDataUrl: ressurser.standardFontDataUrl,
    cMapUrl: ressurser.cMapUrl,
    cMapPacked: true,
    useSystemFonts: false,
    // Left unset, pdf.js decides by comparing the asset URLs with document.baseURI, which a
    // worker does not have: every PDF read in the reader's worker failed with "Can't find
    // variable: document". The page's side fetches the assets itself.
    useWorkerFetch: false,
    verbosity: 0,
  });
  try {
    return await medFrist(oppgave.promise, TIDSGRENSE.apne, 'PDF-en');
  } catch (e) {
    void oppgave.destroy();
    throw e;
  }
}
