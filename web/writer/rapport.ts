// The export report: what was replaced, what remains, what is missing and how risky the
// copies still are, never with an original value. The report is cleaned like a copy; when
// a line still holds a value the short, held-back version is written instead.
import { LAPP_UTEN_EKSEMPEL } from './lappeksempel';
import { erKategori, identifikatorklasse, kategoritabell, KLASSENAVN, type Identifikatorklasse } from '../detect';
import { BYGGLINJE } from './bygg';
import { plassholdertegn } from './plassholdere';
import { risikotekst, type Restrisiko } from './restrisiko';
import { bildeleserSvarteIkke } from './verifikator';

export type Merking = 'kort' | 'full' | 'lapp' | 'svart';

export interface Rapportlister {
  igjen?: string[];
  /** Copies not written because something remained (the older interface's rule). */
  ikkeRene?: string[];
  uleste?: string[];
  ikkeLest?: string[];
  ikkeSkrevet?: string[];
  delvis?: string[];
  rutefelt?: string[];
  omdøpt?: string[];
  hoppetOver?: string[];
  bilder?: string[];
  ikkeSett?: string[];
  innebygdeBilder?: string[];
  dypvask?: string[];
  rensedeNavn?: string[];
  merknader?: string[];
  bilderIkkeLest?: string[];
  /** File notes that say a part was taken out: the warnings of a held-back report. */
  tattUt?: string[];
}

export interface Rapportgrunnlag {
  kildelinje: string;
  mappe: string;
  /** True for a folder run, false for a single document. */
  mappekjøring: boolean;
  skrevet: number;
  /** Unreadable, skipped, failed and not-looked-at files. */
  mangler: number;
  bildeleserFeilet?: boolean;
  byttet: { godtatt: number; alle: number };
  metodelinjer: readonly string[];
  urørt?: string;
  merking: Merking;
  /** One label as the copies of a "lapp" run hold it ("[Person 4]"), for the method line. */
  lappEksempel?: string;
  nøkkel?: { id: string; personer: number; skrivemåter: number };
  hjemmel?: boolean;
  enkeltBeholdt?: number;
  mottakerlinjer?: readonly string[];
  /** The accepted findings' types, one per finding, for the count by class. */
  godtatteTyper: readonly string[];
  risiko: Restrisiko;
  perType: ReadonlyArray<[string, number]>;
  beholdtPerType?: ReadonlyArray<[string, number]>;
  byttetLikevelPerType?: ReadonlyArray<[string, number]>;
  kontrolltekst?: string;
  lister?: Rapportlister;
  etterkontroll: string;
  /** The web view's system, as the page sees it (kept for the callers; the advice names Tesseract). */
  system?: string;
  /** The languages recognition read the pictures in (the reading's `ocrSprak`). */
  ocrSprak?: readonly string[];
  /** Full codes: how many characters of the person code the pictures' boxes show. */
  bildekodelengde?: number;
}

/**
 * What the report says of the language the pictures were read in: Norwegian, a neighbouring
 * language whose letters are the same, or a reader that does not know æ, ø and å.
 */
export function språklinjer(språk: readonly string[]): string[] {
  const liste = [...new Set(språk)].sort().join(', ');
  const norsk = (s: string) => /^(nb|nn|no|nor)/iu.test(s);
  if (språk.length && språk.every(norsk)) return [`Bildene er lest med norsk tekstgjenkjenning (${liste}).`];
  if (språk.length && språk.every((s) => norsk(s) || /^(da|dan|sv|swe)/iu.test(s)))
    return [`Bildene er lest med ${liste}: æ, ø og å leses, men norske ord kan bli rettet feil.`, 'Se over bildene.'];
  return [
    `Merk: maskinen leser ikke norsk${liste ? ` (bildene er lest med ${liste})` : ''}.`,
    'Æ, ø og å kan komme ut som ae, o og a. Kjente verdier finnes likevel, men et',
    'navn som bare står i et bilde kan bli lest feil. Se over bildene.',
  ];
}

export interface Rapport {
  tekst: string;
  holdt: boolean;
}

export function etterkontrollLinje(r: { antall: number; endret: number; borte: number } | undefined): string {
  if (!r) return 'Originalmappen kunne ikke kontrolleres etterpå.';
  if (r.endret === 0 && r.borte === 0)
    return `Originalmappen er uendret. Kontrollert etterpå: ${r.antall} ${r.antall === 1 ? 'fil' : 'filer'}, samme størrelse.`;
  return `ADVARSEL: originalmappen er ikke som før — ${r.endret} endret, ${r.borte} borte.`;
}

/** Counts per identifier class, in the classes' order. */
export function perKlasse(typer: readonly string[]): Array<[Identifikatorklasse, number]> {
  const n = new Map<Identifikatorklasse, number>();
  for (const t of typer) {
    const k = identifikatorklasse(t);
    if (k) n.set(k, (n.get(k) ?? 0) + 1);
  }
  return (['direkte', 'kvasi', 'særlig'] as const).filter((k) => n.has(k)).map((k) => [k, n.get(k)!]);
}

export const etikettFor = (type: string): string => (erKategori(type) ? kategoritabell[type].label : type);

const LISTEOVERSKRIFTER: ReadonlyArray<[keyof Rapportlister, string[]]> = [
  ['ikkeRene', ['Ikke skrevet (noe sto igjen):']],
  ['igjen', ['Skrevet, men noe står igjen (se over det før kopien sendes):']],
  ['uleste', ['Deler kontrollen ikke kunne lese (se over dem selv):']],
  ['ikkeLest', ['Kunne ikke leses — ikke renset, og ligger ikke i kopimappen:']],
  ['ikkeSkrevet', ['Kunne ikke skrives — disse mangler i kopimappen:']],
  ['delvis', ['Bare delvis med i kopien:']],
  ['rutefelt', ['Rutefelt maskinen ikke kunne lese, som kan være fødselsnummer eller kontonummer, sladdet for sikkerhets skyld:']],
  ['omdøpt', ['Samme navn i kopimappen:']],
  ['hoppetOver', ['Hoppet over — disse ligger ikke i kopimappen:']],
  ['bilder', ['Lest og sladdet i bilder (tekstgjenkjenning — se over resultatet):']],
  ['ikkeSett', ['Ikke sett på — ligger ikke i kopimappen:']],
  ['innebygdeBilder', ['Bilder inne i dokumentene:']],
  ['dypvask', ['Dypvask av Office-filene (deler utenom teksten):']],
  ['rensedeNavn', ['Personopplysning i selve filnavnet. Kopien har fått navnet renset:']],
  ['merknader', ['Merknader:']],
  ['bilderIkkeLest', ['Bilder inne i disse dokumentene ble ikke lest — teksten i dem er', 'ikke sett på:']],
];

const unike = (l: readonly string[]): string[] => [...new Set(l)];

function bildeleserRåd(g: Rapportgrunnlag): string {
  return bildeleserSvarteIkke(g.mappekjøring ? 'mappen' : 'dokumentet');
}

function merkingslinjer(g: Rapportgrunnlag, tall: (n: number) => string, tallI: (linje: string) => string): string[] {
  const ut: string[] = [];
  // The example is one of the run's own labels, so the report shows the form the copies hold.
  if (g.merking === 'lapp')
    ut.push(`Merking: merkelapper med faste numre («${tallI(g.lappEksempel ?? LAPP_UTEN_EKSEMPEL)}»). De kan ikke gjøres om.`);
  else if (g.merking === 'svart') {
    ut.push('Merking: svart sladd. Hver kopi er en PDF, og under feltene står ingenting. Det kan ikke gjøres om.');
    if (g.hjemmel) ut.push('Hjemmel står på hvert felt. Hele hjemlene står i «Hjemler for sladdingen.txt».');
  } else if (g.nøkkel) {
    const n = `${tall(g.nøkkel.personer)} personer og verdier, ${tall(g.nøkkel.skrivemåter)} skrivemåter.`;
    ut.push(
      g.merking === 'kort'
        ? `Merking: korte koder i teksten, med kodeliste bak i hver kopi. Fulle koder med nøkkel ${g.nøkkel.id} (AES-SIV). ${n}`
        : `Merking: pseudonymer med nøkkel ${g.nøkkel.id} (AES-SIV). ${n}`,
    );
  }
  if (g.enkeltBeholdt) ut.push(`La stå på ett sted: ${tall(g.enkeltBeholdt)} ${g.enkeltBeholdt === 1 ? 'forekomst' : 'forekomster'} står som i originalen.`);
  return ut;
}

/** The report's lines, numbers as placeholders. */
function fullRapport(g: Rapportgrunnlag, p: ReturnType<typeof plassholdertegn>): string[] {
  const { tall, tallI } = p;
  const ut: string[] = [];
  const gruppe = (linjer: string[]): void => {
    if (linjer.length) ut.push(...linjer, '');
  };
  ut.push('Nivra — eksportrapport', tallI(BYGGLINJE), g.kildelinje, `Skrevet: ${g.mappe} (ved siden av ${g.mappekjøring ? 'kilden' : 'dokumentet'})`);
  ut.push(
    g.mangler > 0
      ? `Filer: ${tall(g.skrevet)} av ${tall(g.skrevet + g.mangler)} — ${tall(g.mangler)} ligger ikke i kopimappen (se under)`
      : `Filer: ${tall(g.skrevet)}`,
  );
  if (g.bildeleserFeilet) ut.push(bildeleserRåd(g));
  ut.push(`Byttet ut: ${tall(g.byttet.godtatt)} av ${tall(g.byttet.alle)}`, ...g.metodelinjer);
  if (g.urørt) ut.push(tallI(g.urørt));
  ut.push('Spor: Nivra.', ...merkingslinjer(g, tall, tallI), ...(g.mottakerlinjer ?? []), 'Motor: norske regler', '');
  const klasser = perKlasse(g.godtatteTyper);
  gruppe(klasser.length ? ['Funnet, delt etter hva det er (originale verdier er ikke tatt med):', ...klasser.map(([k, n]) => `  ${KLASSENAVN[k]}: ${tall(n)}`)] : []);
  const gjelder = g.skrevet > 0 && g.mangler > 0 ? ` Gjelder bare filene i kopimappen (${g.skrevet} av ${g.skrevet + g.mangler}).` : '';
  const risiko = [tallI(`Restrisiko: ${risikotekst(g.risiko)}${gjelder}`), ...(g.risiko.beholdt ?? []).map((l) => '  ' + tallI(l))];
  if (g.risiko.linjer.length) risiko.push('', 'Personer det gjelder (avtrykk, ikke navn):', ...g.risiko.linjer.map((l) => '  ' + tallI(l)));
  gruppe(risiko);
  const merk = [
    'Merk: kopien er pseudonymisert, ikke anonymisert. Så lenge originalen',
    'finnes, kan de to kobles, og kopien er fortsatt en personopplysning.',
    'Navn og numre er det Nivra tar sikrest. Følsomme opplysninger skrevet i vanlige',
    'setninger tas når de kjennes igjen, men ikke alltid: les kopier av saker om',
    'enkeltpersoner før de deles.',
  ];
  if (g.nøkkel && (g.merking === 'kort' || g.merking === 'full')) {
    merk.push(
      g.merking === 'kort'
        ? 'Hver full kode i kodelisten har teksten i seg, kryptert med AES-SIV. Med nøkkel'
        : 'Hver kode har teksten i seg, kryptert med AES-SIV. Med nøkkel',
      `${g.nøkkel.id} gjøres den om til nøyaktig den teksten som sto der, også på en`,
      'annen maskin der nøkkelen er gjenopprettet. Den som har nøkkelen, kan lese',
      'alt i kopien. Ta vare på de 24 ordene (Nivra → Pseudonymer): uten dem kan',
      'ingen gjøre kopien om om maskinen går tapt.',
    );
  }
  gruppe(merk);
  const typer = ['Antall per type:', ...g.perType.map(([l, n]) => `${l}: ${tall(n)}`)];
  if (g.beholdtPerType?.length) typer.push('', 'Satt til «Beholdes» (ikke kontrollert):', ...g.beholdtPerType.map(([l, n]) => `  ${l}: ${tall(n)}`));
  if (g.byttetLikevelPerType?.length)
    typer.push(
      '',
      'Satt til «Beholdes», men byttet likevel:',
      ...g.byttetLikevelPerType.map(([l, n]) => `  ${l}: ${tall(n)}`),
      '  Samme verdi skal byttes et annet sted i filen, eller den er en del av en verdi som byttes.',
    );
  gruppe(typer);
  const lister = g.lister ?? {};
  if (lister.ikkeRene?.length) gruppe(['ADVARSEL: noen kopier ble IKKE skrevet, fordi noe sto igjen etter rensing. Se listen under.']);
  else if (lister.igjen?.length) gruppe(['ADVARSEL: i noen kopier står noe igjen etter rensingen. Kopiene er skrevet; se listen under for hva og hvor.']);
  else if (!g.urørt && g.kontrolltekst) gruppe([g.kontrolltekst]);
  for (const [felt, overskrift] of LISTEOVERSKRIFTER) {
    let linjer = lister[felt] ?? [];
    if (felt === 'uleste') linjer = unike(linjer).slice(0, 40);
    if (felt === 'dypvask' || felt === 'merknader') linjer = unike(linjer);
    if (felt === 'rensedeNavn') linjer = linjer.map((l) => '  ' + l);
    if (felt === 'bilder' && linjer.length) {
      if (g.ocrSprak?.length) linjer = [...linjer, ...språklinjer(g.ocrSprak)];
      if (g.bildekodelengde)
        linjer.push(
          `I bildene står bare de første ${g.bildekodelengde} tegnene av personkoden, samme begynnelse som i tekstfilene. Originalen under hver boks ligger kryptert i bildet.`,
        );
    }
    gruppe(linjer.length ? [...overskrift, ...linjer] : []);
  }
  ut.push(tallI(g.etterkontroll));
  return ut;
}

function holdtRapport(g: Rapportgrunnlag, p: ReturnType<typeof plassholdertegn>, førsteLinjer: string[]): string[] {
  const ut = [...førsteLinjer, `Filer: ${p.tall(g.skrevet)}`];
  if (g.bildeleserFeilet) ut.push(bildeleserRåd(g));
  ut.push(`Byttet ut: ${p.tall(g.byttet.godtatt)} av ${p.tall(g.byttet.alle)}`, ...g.metodelinjer, '');
  ut.push('Rapporten er holdt tilbake: en linje i den inneholdt fortsatt en opplysning som skulle vært borte.');
  if (g.urørt) ut.push(p.tallI(g.urørt));
  else if (g.skrevet === 0) ut.push('Ingen kopi ble skrevet, så ingenting er kontrollert. Grunnen for hver fil står i Nivra, under «Ferdig».');
  else ut.push('Kopiene er kontrollert hver for seg før de ble skrevet.');
  ut.push(p.tallI(g.etterkontroll));
  return ut;
}

export interface Rapportrens {
  /** Hides paths and replaces values in one text (values, token map and patterns of the run). */
  rens(tekst: string): string;
  /** True when the verifier still finds a value in the cleaned report. */
  finnerNoe(tekst: string): boolean;
  /** The source's parent folder (the source itself when the parent is three characters or shorter). */
  forelder: string;
}

/** The report text as written: cleaned, verified, and held back when a value is left in it. */
export function lagRapport(g: Rapportgrunnlag, r: Rapportrens): Rapport {
  const p = plassholdertegn();
  const renset = r.rens(fullRapport(g, p).join('\n'));
  const tekst = p.settInn(renset);
  const forelder = r.forelder.normalize('NFC');
  const holdes = r.finnerNoe(renset) || (forelder !== '' && tekst.normalize('NFC').includes(forelder));
  if (!holdes) return { tekst, holdt: false };
  const q = plassholdertegn();
  const topp = ['Nivra — eksportrapport', q.tallI(BYGGLINJE), r.rens(g.kildelinje), r.rens(`Skrevet: ${g.mappe} (ved siden av ${g.mappekjøring ? 'kilden' : 'dokumentet'})`)];
  return { tekst: q.settInn(holdtRapport(g, q, topp).join('\n')), holdt: true };
}

export interface Telling {
  byttet: { godtatt: number; alle: number };
  perType: Array<[string, number]>;
  beholdtPerType: Array<[string, number]>;
  byttetLikevelPerType: Array<[string, number]>;
  godtatteTyper: string[];
}

/**
 * The report's counts: a finding left as «Beholdes» counts as replaced when the replacement
 * list replaces it anyway or a replacement cut through it.
 */
export function tellFunn(
  funn: ReadonlyArray<{ id?: string; type: string; accepted: boolean; fileId?: string; text?: string }>,
  byttesLikevel: ReadonlySet<string> = new Set(),
  brutt: ReadonlySet<string> = new Set(),
): Telling {
  const likevel = (f: (typeof funn)[number]): boolean =>
    !f.accepted && ((f.id !== undefined && byttesLikevel.has(f.id)) || (f.fileId !== undefined && f.text !== undefined && brutt.has(`${f.fileId}${f.text}`)));
  const ordne = (typer: string[]): Array<[string, number]> => {
    const n = new Map<string, number>();
    for (const t of typer) n.set(t, (n.get(t) ?? 0) + 1);
    const rekkefølge = Object.keys(kategoritabell);
    return [...n].sort((a, b) => rekkefølge.indexOf(a[0]) - rekkefølge.indexOf(b[0])).map(([t, c]) => [etikettFor(t), c]);
  };
  const godtatt = funn.filter((f) => f.accepted || likevel(f));
  return {
    byttet: { godtatt: godtatt.length, alle: funn.length },
    perType: ordne(funn.filter((f) => f.accepted).map((f) => f.type)),
    beholdtPerType: ordne(funn.filter((f) => !f.accepted && !likevel(f)).map((f) => f.type)),
    byttetLikevelPerType: ordne(funn.filter(likevel).map((f) => f.type)),
    godtatteTyper: funn.filter((f) => f.accepted).map((f) => f.type),
  };
}
