// Pictures of PDF pages, for text recognition of scanned pages: pdf.js draws each page on a
// canvas of the web view. Node has no canvas, so there the pages cannot be pictured.
import { åpnePdfForLesing } from './pdftekst';

/** No page picture grows past this many pixels, whatever its size in points. */
const STØRSTE_SIDEBILDE = 30_000_000;

type Flate = HTMLCanvasElement | OffscreenCanvas;

export const SIDEBILDETEKST = {
  ingenFlate: 'Fant ingen 2d-flate å tegne siden på.',
  ikkeBilde: 'Klarte ikke å lage bilde av siden.',
} as const;

/** Whether this place can draw pages at all. */
export function kanTegneSider(): boolean {
  return (
    typeof OffscreenCanvas !== 'undefined' ||
    (typeof document !== 'undefined' && typeof document.createElement === 'function')
  );
}

function lagFlate(b: number, h: number): Flate {
  if (typeof OffscreenCanvas !== 'undefined') return new OffscreenCanvas(b, h);
  const c = document.createElement('canvas');
  c.width = b;
  c.height = h;
  return c;
}

async function tilJpeg(flate: Flate, kvalitet: number): Promise<Uint8Array> {
  if ('convertToBlob' in flate) {
    const blob = await flate.convertToBlob({ type: 'image/jpeg', quality: kvalitet });
    return new Uint8Array(await blob.arrayBuffer());
  }
  const blob = await new Promise<Blob | null>((ok) => flate.toBlob(ok, 'image/jpeg', kvalitet));
  if (!blob) throw new Error(SIDEBILDETEKST.ikkeBilde);
  return new Uint8Array(await blob.arrayBuffer());
}

/** Every page of the PDF as a JPEG picture at `dpi` (fewer dots for a page too large). */
export async function pdfSiderSomBilder(bytes: Uint8Array, dpi = 150): Promise<Uint8Array[]> {
  const { doc, utenMerknader } = await åpnePdfForLesing(bytes);
  const ut: Uint8Array[] = [];
  try {
    for (let n = 1; n <= doc.numPages; n++) {
      const side = await doc.getPage(n);
      const mål = side.getViewport({ scale: 1 });
      const tak = Math.sqrt(STØRSTE_SIDEBILDE / Math.max(1, mål.width * mål.height)) * 72;
      const vp = side.getViewport({ scale: Math.max(1, Math.min(dpi, tak)) / 72 });
      const flate = lagFlate(Math.ceil(vp.width), Math.ceil(vp.height));
      const ctx = flate.getContext('2d') as CanvasRenderingContext2D | null;
      if (!ctx) throw new Error(SIDEBILDETEKST.ingenFlate);
      ctx.fillStyle = '#ffffff';
      ctx.fillRect(0, 0, flate.width, flate.height);
      await side.render({ canvasContext: ctx, viewport: vp, annotationMode: utenMerknader ? 0 : 1 }).promise;
      ut.push(await tilJpeg(flate, 0.82));
      side.cleanup();
    }
  } finally {
    void doc.destroy();
  }
  return ut;
}
