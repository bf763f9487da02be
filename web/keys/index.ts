// The pseudonym keys: key objects and phrases, the code list, the number book and the cut-outs
// of pictures. The code assignment is a door of its own (koder.ts): it works with the engine's
// findings, and the start screen, which reaches this door, must not load the engine.
export { finnKodeetiketter, koderIEtiketter, kortKode } from './etiketter';
export { nummerbokkoder, type Nummerboknøkkel } from './kilder';
export {
  fjernKodelisteTekst,
  KODE_MØNSTER,
  KODELISTE_KOLONNER,
  KODELISTE_TITTEL,
  kodelisteForklaring,
  kodelisteMønster,
  type Kodelisterad,
  lesKodeliste,
  normalLapp,
  skrivKodeliste,
} from './kodeliste';
export { fraBase64, type Nøkkelobjekt, tilBase64 } from './nokkelobjekt';
export {
  fastNummer,
  flettOgSkriv,
  lagreNummerbok,
  medLåsteBøker,
  type Nummerbokkall,
  nummererMedBok,
  type ÅpenNummerbok,
  åpneNummerbok,
} from './nummerbok';
export {
  avstand,
  installerNøkkel,
  nøkkelFraOrd,
  type Nøkkelkall,
  type Nøkkelkandidat,
  ordForNøkkelen,
} from './ordfrase';
export {
  type Bildekodek,
  forseglUtsnitt,
  heks,
  hentUtsnitt,
  lagUtsnitt,
  leggInnUtsnitt,
  limTilbake,
  type Område,
  slåSammen,
  tilRute,
  type Utsnittbit,
  type Utsnittlimer,
  utenUtsnitt,
  åpneUtsnitt,
  åpneUtsnittpakke,
} from './utsnitt';
