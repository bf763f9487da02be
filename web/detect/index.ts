// What the rest of the web user interface uses of the detection engine.
export * from './kategorier';
export {
  blokklinjer, finnFunn, finnFunnRent, kjerne, lagDetektor, naboPar, PASSER,
  type Blokk, type Detektor, type Pass, type Celleområde, type Deteksjonsvalg, type Kjerneinndata, type Verden,
} from './pipeline';
export { gateadresseVedStart } from './adresse';
export { byggFunn, entitetsnøkkel, lagFunn, løsOverlapp, normalFnr, settGateadressetest } from './overlapp';
export { regelfunn, settRegel, settNøkkelboksUnntak, type Regelkontekst, type Regelplass } from './regler';
export * from './validering';
export * from './normalform';
export * from './navn';
export { erEngelskFalskPerson, erLitenEngelskForm, erEngelskOrd, erVanligEngelskUtenNavn } from './engelsk';
export { iOrdbok, ordliste2048 } from './ordbok';
export {
  EGNE_TYPER, gjelderKilde, HENDELSE_ENDRET, egneMerkingerFraFil, egneMerkingerTilFil, leggPåEgneMerkinger, rensVerdi,
  sammenlign, type Egenmerking, HENDELSE_FØRSTE, INTRO_FLAGG, LISTEFIL, TEKST as EGNE_TEKST, erstattEgen, fjernEgen,
  importer, leggTilEgen, settKilder,
} from './egne';
export { finnRoller, personkontekst, iAdresseKontekst, lagNavnekontekst, type Navnekontekst } from './person';
export { byttITekstdeler, type Delspenn } from './tekstdeler';
export {
  tokenSpenn, type Tokenkart, type Tokenspenn, TOKENTABELL, type Tokenmodus, type Tokenvalg, type Stavemåteregister,
  etternavnFamilier, forekomstKart, høyesteNummer, lesbarToken, medBokstavsuffiks, merkelappMønster, stammeFor,
  stavemåteregister, tildelPseudonymer, tokenMønster,
} from './tokens';
export { STIDOKUMENT, fjernLesningsdubletter, flettFunn, modellsvarTilFunn, stifunn, type Modellvalg } from './stier';
export { finnFunnIPool, finnFunnITråd, samtidigeTekster, TRÅDGRENSE } from './trad';
export { raskt } from './raskmonster';
export { iHeksløp } from './telefon';
export { erSærligOrd, erTvetydigForkortelse, msFørNavn, stårSomOverskrift } from './saerlige';
export { erHelseuttrykk } from './helse';
export { merkEgenVirksomhet } from './kontor';
export { finnStifunn, flettStifunn, type Kryssdokument } from './kryss';
export {
  finnPrivateSetninger, finnPrivateSetningerMedModell, harOrdleser, kandidatsetninger, ordleserPoeng, radKontekst,
  setningsform, settOrdleservekter, type Kandidat, type Radkontekst, type Setningsresultat, type Setningsscorer,
} from './setninger';
export { erKanoniskOrd, hakeparentesLapp, KANONISKE_LAPPER, lappOrd, normaliserLapp, ORDENSTALL } from './lapper';
