// The office module: what the rewriting, the renderers and the copy writer use of the Office
// and e-mail readers, under one import.
export {
  lesWord, dokumentegenskaper, avsnittstekst, lesninger, lesesett, forfatterrekkefølge, finnAvsnitt, finnRader, radFor, raderFor, ordforrådFor,
  wordDelrekkefølge, tegnregler, slettetMønster, innsattMønster, sporedeLesninger, LESNINGSSKILLE, MAKS_LESESETT, W_NAVNEROM, M_NAVNEROM,
  type Avsnittslesning, type Avsnittspost, type Forfatterrekkefølge, type Ordforråd, type Radpost, type Tegnregler,
} from './word';
export { extractWorkbook, xlsTilXlsx, settTolker, arbeiderTolker, TIDSGRENSE_MS } from './regneark';
export { tallkandidater, eksterneTallkandidater, isoDatoKandidater, erDatoformat, datoTekst, gjenopprettFormattabell, tallformatMedNummer, tallformater, formatkodeFor } from './tall';
export { formelliteraler, arkreferanser, formelbiter, byttFormel } from './formel';
export { extractPptx, talteIPptx, PPTX_TEXT_PARTS, pptxDelRekkefølge } from './presentasjon';
export { lesAndreDeler, delteStrenger, kommentartekster, avsnittOgLøsTekst, attributtekster, topptekstkoder, normaliserNavnerom, formatkoder } from './andredeler';
export { lesEpost, rtfTilTekst, dekodQuotedPrintable, dekodBase64Del, dekodUuencode, dekodUtf7, dekodHtmlEntiteter, linjeskiftFor, linjeskiftMed, rensVedleggsnavn, leggKodelisteIEpost, tekstAvDel } from './epost';
export { lesMsg } from './outlook';
export { Sammensattfil } from './sammensatt';
export { DELGRENSE, PAKKEGRENSE } from './pakke';
