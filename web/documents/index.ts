// Document reading as the rest of the web side uses it.
export * from './leseresultat';
export type { Filrad, Filsteg, Mappelesing } from './mappelesing';
export { lesDokument, harLeser, type Leser, type Lesefil, type Lesehjelp } from './lesere';
export { filtypeFor, BILDETYPER, type Filtype } from './filtyper';
export { lesefeiltekst, bildemerknad } from './lesefeil';
export { bildeAvkuttetNotat, jpegUtenSlutt, JPEG_UTEN_SLUTT } from './avkutting';
export { BILDE_UTEN_TEKSTGJENKJENNING, SKANNET_UTEN_TEKSTGJENKJENNING } from './plattformtekster';
export { SKANNET_PDF_UTEN_TEKST } from './tekster';
export { leggTilEgenskaper, leggTilDeler, tekstlisteTilResultat } from './sammenslaing';
export {
  avkodJsonEscapes,
  avkodJsonEscapesMedKart,
  jsonStrenger,
  klippTilJsonStreng,
  siterMerkelapper,
} from './jsontekst';
export * from './tekstdekoding';
// What the copy writer and its verifier need of the e-mail reader: line endings, attachment
// names and the code list of a message, and the decoders an attacker would try on a copy.
export {
  dekodQuotedPrintable,
  dekodUtf7,
  dekodUuencode,
  leggKodelisteIEpost,
  linjeskiftFor,
  linjeskiftMed,
  rensVedleggsnavn,
  rtfTilTekst,
} from './epost';
export { lesPdf } from './pdfleser';
export { lesPdfInnhold, pdfEgenskaper, pdfKatalogNøkkel } from './pdfinnhold';
export { xlsTilXlsx } from './regneark';
// What the Office copies rewrite with: the package reader within its limits, formula literals,
// number formats and the workbook namespace clean-up.
export { DELGRENSE, PAKKEGRENSE, MAKS_OPPFORINGER, Pakke, Pakkefeil } from './pakke';
export { XML_DYBDE, XmlForDyp, forDypTilKontroll, sjekkXmlDybde, xmlDybde } from './xmldybde';
export { mediefiler, medieformat, erMediedel, type Medie, type Medieformat } from './kontormedier';
export { byttFormel, formelbiter } from './formel';
export { eksterneTallkandidater, tallkandidater, isoDatoKandidater, tallformater, tallformatMedNummer } from './tall';
export { formatkoder, normaliserNavnerom, topptekstkoder } from './andredeler';
export { forfatterrekkefølge, lesesett, ordforrådFor, sporedeLesninger, wordDelrekkefølge } from './word';
export { pptxDelRekkefølge, PPTX_TEXT_PARTS } from './presentasjon';
export { lesPdfTekstOgFlate, type PdfTekstside, type PdfTekstbit } from './pdftekst';
export { flatPdfSkjema } from './pdfskjema';
export { apnePdf, medFrist } from './pdfjs';
export {
  ocrTilTekst,
  siderTilTekst,
  sidestarter,
  medBildeforsøk,
  Bildeleserfeil,
  erBildeanalyse,
  type Bildeanalyse,
  type TekstBoks,
  type Ordboks,
  type Boks as Bildeboks,
  type Bildeforsøk,
} from './bildetekst';
export { pdfSiderSomBilder, kanTegneSider } from './sidebilder';
export { ocrTilRader, rettFødselsnummerfelt, rettSifferforveksling, rettTallIAnalyse } from './ocrretting';
export { skrivTiff, tiffSideantall, tiffSider } from './tiff';
export { siderMedBilder } from './sidemedbilder';
export { iFlukt, iKø, SAMTIDIGE_BILDEANALYSER } from './samtidig';
export { linjerSomMangler } from './ocrlinjer';
