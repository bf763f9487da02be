// Worker entry of the PDF reader: one document at a time. The page ends the worker when a
// document fails or runs out of time, so a PDF whose parsing never ends or keeps growing stops
// with its worker and does not take the page with it; a worker that answered reads the next.
import { settPdfressurser } from './pdfjs';
import { lesPdfHer } from './pdfleser';

// The project's lib types are the page's, not a worker's: name the worker scope's few members here.
const mål = self as unknown as {
  location: { href: string };
  onmessage: ((e: MessageEvent<{ bytes: Uint8Array }>) => void) | null;
  postMessage(m: unknown): void;
};

// Relative paths would be taken from this script's folder, not from the page's.
const rot = new URL('/', mål.location.href).href;
settPdfressurser({
  workerSrc: `${rot}pdfjs/pdf.worker.min.mjs`,
  standardFontDataUrl: `${rot}pdfjs/standard_fonts/`,
  cMapUrl: `${rot}pdfjs/cmaps/`,
});

mål.onmessage = async (e) => {
  try {
    mål.postMessage({ ok: await lesPdfHer(e.data.bytes) });
  } catch (feil) {
    mål.postMessage({ feil: feil instanceof Error ? feil.message : String(feil) });
  }
};
mål.postMessage({ klar: true });
