// Document reading as the rest of the web side uses it.
export * from './leseresultat';
export { lesDokument, harLeser, type Leser, type Lesefil, type Lesehjelp } from './lesere';
export { filtypeFor, BILDETYPER, type Filtype } from './filtyper';
export { lesefeiltekst, bildemerknad } from './lesefeil';
export { leggTilEgenskaper, leggTilDeler, tekstlisteTilResultat } from './sammenslaing';
export { avkodJsonEscapes, jsonStrenger, klippTilJsonStreng, siterMerkelapper } from './jsontekst';
export * from './tekstdekoding';
export {
  ocrTilTekst,
  siderTilTekst,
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
