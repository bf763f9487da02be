// The PDF reader of the dispatch: the text layer as lines and rows. Scanned pages
// without text are read by the folder reader's text recognition instead.

import type { Leseresultat } from './leseresultat';
import { lesPdfTekst, pdfTekstMedBlokker } from './pdftekst';
import { erMaskinlestPdf } from './pdfinnhold';
import { ADVARSEL, SKANNET_PDF_UTEN_TEKST } from './tekster';

export async function lesPdf(bytes: Uint8Array): Promise<Leseresultat> {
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
