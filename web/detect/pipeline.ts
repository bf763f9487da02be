// The detection pipeline: one call finds, resolves and keys the personal data of a read
// document. The sources and passes are typed, ordered lists; a pass whose rules live in a
// later part of the engine is a named place in the order that it fills when it lands.
import type { Funn, RåttFunn } from './kategorier';
import { dekodEscapes, erRenTekst } from './normalform';
import { byggFunn, entitetsnøkkel, glemEntitetsnøkler } from './overlapp';
import { etterStart } from './spenn';
import { finnRoller, personkontekst } from './person';
import { regelfunn } from './regler';
import { adresserOverToLinjer, postbokserEtterPerson } from './adresse';
import { dufpass, fødselsnummerpass, helsepass } from './helse';
import { aldre, datoerMedOrd } from './alder';
import { idDokumentpass } from './iddokument';
import { enkeltpersonforetak, falskePersoner, gårdsnumre, legemidler, navnetillegg, roller, virksomheter } from './etterpass';
import { jsonNavnefelt, maskinlesteNavnelinjer, telefonSomDatoICeller, verdierUnderMerkelapp } from './naboer';
import { navnFraEpostadresser, navnFraEposthoder } from './epostnavn';
import { førerkortfelt } from './forerkortfelt';
import { skjermbildenavn } from './skjermbilde';
import { navnelister } from './navnelister';
import { personkanter } from './kantord';
import { emnenavn, emnepersoner, emneVersaler } from './emne';
import { erFnrOverskrift, erReferanseetikett, falskePositiver, fødselsdatopass, helseceller, kolonnehoder, kolonnepass } from './kolonner';
import { blokklinjer } from './blokkvisning';
import { tabellrader } from './tabeller';
import { emnenavn as emnenavnEtterOrd } from './emnenavn';
import { ensligeFornavn, fødselsdatoerITabellinjer, navneformer, navnOverToLinjer, personkant, utenBlankeLinjer } from './navnepass';
import { epostHodenavn, merkelappOgVerdi, navnefelt, navnekolonner, radfunn, signaturerOgLister } from './struktur';

export interface Blokk {
  start: number;
  end: number;
  celle?: unknown;
  utenTelling?: boolean;
  avsnitt?: number;
  sporet?: { avsnitt?: number; lesning?: number };
}

export interface Celleområde {
  start: number;
  end: number;
}

export interface Deteksjonsvalg {
  maskinlest?: boolean;
  ansikter?: number;
  foto?: boolean;
}

export type Verden = 'nasjonal' | 'lite';

/** What every source and pass of the core sees: the flat (decoded) text and its layout. */
export interface Kjerneinndata {
  readonly tekst: string;
  readonly fileId: string;
  /** Blocks in flat positions; the non-empty lines when the document has no layout. */
  readonly blokker: readonly Blokk[];
  readonly harLayout: boolean;
  readonly rader: readonly (readonly Celleområde[])[];
  readonly valg: Deteksjonsvalg;
  readonly verden: Verden;
}

export type Kildefunksjon = (inn: Kjerneinndata) => RåttFunn[];
export type Funnpass = (funn: Funn[], inn: Kjerneinndata) => Funn[];
export type Etterpass = (funn: Funn[], tekst: string, inn: Kjerneinndata) => Funn[];

/**
 * Which chains a pass belongs to: both entries, only the full one (`finnFunn`), or only the
 * shorter one (`finnFunnRent`).
 */
export type Kjede = 'begge' | 'full' | 'rent';

interface Passfelles {
  readonly navn: string;
  readonly kjede: Kjede;
}

/**
 * One pass of the engine. `gruppe` says where it runs: a source of raw findings, a pass over
 * the built records, a post pass around the core, or the outermost subject-name wrapper.
 * Within a group the passes run in the order of the list.
 */
export type Pass =
  | (Passfelles & { readonly gruppe: 'kilde'; readonly kjør: Kildefunksjon })
  | (Passfelles & { readonly gruppe: 'funnpass'; readonly kjør: Funnpass })
  | (Passfelles & {
      readonly gruppe: 'etterpass';
      readonly kjør: Etterpass;
      readonly bareMaskinlest?: boolean;
      readonly trengerBlokker?: boolean;
    })
  | (Passfelles & { readonly gruppe: 'emnenavn'; readonly kjør: Etterpass });

// ---- Block sources spread over workers ---------------------------------------------------------

/**
 * The sources that see one block at a time, by name: their findings in a block depend on the
 * block's text alone, so other threads can compute them for a text's blocks and the chain
 * looks them up by that text instead of running them again.
 */
export const BLOKKILDER = {
  regelfunn: (t: string): RåttFunn[] => regelfunn(t),
  personkontekst: (t: string): RåttFunn[] => personkontekst(t),
} as const;
export type Blokkilde = keyof typeof BLOKKILDER;

/** Findings of the block sources computed elsewhere, each keyed by the block's text. */
export type Forhåndsfunn = Partial<Record<Blokkilde, ReadonlyMap<string, readonly RåttFunn[]>>>;

let forhånd: Forhåndsfunn | null = null;

/** Runs `kjør` with the block sources answered from `f` wherever it holds the block's text. */
export function medForhåndsfunn<T>(f: Forhåndsfunn, kjør: () => T): T {
  const før = forhånd;
  forhånd = f;
  try {
    return kjør();
  } finally {
    forhånd = før;
  }
}

/**
 * The distinct texts of the blocks the block sources will see in a document's first pass,
 * in their order: what the pool computes ahead of the chain.
 */
export function blokktekster(d: Dokumentinndata): string[] {
  const tekst = d.valg?.maskinlest && /[$*]/.test(d.tekst) ? rettMaskinlest(d.tekst) : d.tekst;
  const inn = lagInndata({ ...d, tekst }, flatTekst(tekst));
  const sett = new Set<string>();
  for (const b of inn.blokker) {
    const t = inn.tekst.slice(b.start, b.end);
    if (t.trim() !== '') sett.add(t);
  }
  return [...sett];
}

/** The block texts that occur more than once among the blocks. */
function gjentatteTekster(inn: Kjerneinndata): Set<string> {
  const sett = new Set<string>();
  const gjentatt = new Set<string>();
  for (const b of inn.blokker) {
    const tekst = inn.tekst.slice(b.start, b.end);
    if (sett.has(tekst)) gjentatt.add(tekst);
    else sett.add(tekst);
  }
  return gjentatt;
}

const perBlokk = (f: (tekst: string) => RåttFunn[], navn?: Blokkilde): Kildefunksjon => (inn) => {
  const ut: RåttFunn[] = [];
  const kart = navn ? forhånd?.[navn] : undefined;
  // A block source's findings depend on the block's text alone, so a text that comes back (a
  // letterhead, a signature, a repeated cell or paragraph) is searched once; only the texts
  // that repeat are kept, so a text of distinct lines holds nothing more than before. The
  // pool's findings (`kart`) are already one per distinct text.
  const gjentatt = navn && !kart && inn.blokker.length > 1 ? gjentatteTekster(inn) : undefined;
  const lest = new Map<string, readonly RåttFunn[]>();
  for (const b of inn.blokker) {
    const tekst = inn.tekst.slice(b.start, b.end);
    if (tekst.trim() === '') continue;
    let funn = kart?.get(tekst) ?? lest.get(tekst);
    if (funn === undefined) {
      funn = f(tekst);
      if (gjentatt?.has(tekst)) lest.set(tekst, funn);
    }
    for (const r of funn) ut.push({ ...r, start: r.start + b.start, end: r.end + b.start });
  }
  return ut;
};

/**
 * The passes that exist, one line each, in their order. A pass module joins with one import
 * above and one line here, at its place in this order:
 *
 * sources: regelfunn, referanserIForrigeBlokk, helseverdierIForrigeBlokk, merkelappOgVerdi,
 *   koderEtterDørlinje, fornavnEtterHilsen, førerkortfelt, maskinlesteNavnelinjer, tabellrader,
 *   telefonSomDatoICeller, personkontekst, signaturerOgLister, navnekolonner, epostHodenavn,
 *   then the role detector (shorter chain only);
 * record passes: falskePositiver, kolonnepass, navnFraEpostadresser, navnFraEposthoder,
 *   helsepass, fødselsnummerpass, fødselsdatopass, dufpass, avslutning (full chain only);
 * post passes, innermost first: adresserOverToLinjer, fødselsdatoerITabellinjer, hjemmetjenester, persontrimming,
 *   navnILister, maskinlestEkstra, idDokumentpass, navnOverToLinjer (these in both chains), then
 *   aleneFornavn, medisiner, falskePersoner, aldre, roller, gateOgKallenavn (full chain only);
 * outermost: the subject names.
 */
export const PASSER: readonly Pass[] = [
  { navn: 'regelfunn', gruppe: 'kilde', kjede: 'begge', kjør: perBlokk(BLOKKILDER.regelfunn, 'regelfunn') },
  // References, health values, door codes and a name after a greeting, under their labels.
  { navn: 'verdierUnderMerkelapp', gruppe: 'kilde', kjede: 'begge', kjør: verdierUnderMerkelapp },
  { navn: 'merkelappOgVerdi', gruppe: 'kilde', kjede: 'begge', kjør: merkelappOgVerdi },
  { navn: 'førerkortfelt', gruppe: 'kilde', kjede: 'begge', kjør: førerkortfelt },
  { navn: 'maskinlesteNavnelinjer', gruppe: 'kilde', kjede: 'begge', kjør: (inn) => [...maskinlesteNavnelinjer(inn), ...navnefelt(inn), ...jsonNavnefelt(inn)] },
  { navn: 'tabellrader', gruppe: 'kilde', kjede: 'begge', kjør: radfunn },
  { navn: 'telefonSomDatoICeller', gruppe: 'kilde', kjede: 'begge', kjør: telefonSomDatoICeller },
  { navn: 'personkontekst', gruppe: 'kilde', kjede: 'begge', kjør: perBlokk(BLOKKILDER.personkontekst, 'personkontekst') },
  { navn: 'signaturerOgLister', gruppe: 'kilde', kjede: 'begge', kjør: signaturerOgLister },
  { navn: 'navnekolonner', gruppe: 'kilde', kjede: 'begge', kjør: navnekolonner },
  { navn: 'epostHodenavn', gruppe: 'kilde', kjede: 'begge', kjør: epostHodenavn },
  { navn: 'rolledetektor', gruppe: 'kilde', kjede: 'rent', kjør: (inn) => perBlokk((t) => finnRoller(t, inn.verden))(inn) },
  { navn: 'falskePositiver', gruppe: 'funnpass', kjede: 'begge', kjør: falskePositiver },
  { navn: 'kolonnepass', gruppe: 'funnpass', kjede: 'begge', kjør: kolonnepass },
  { navn: 'navnFraEpostadresser', gruppe: 'funnpass', kjede: 'begge', kjør: (funn, inn) => navnFraEpostadresser(funn, inn.tekst, inn.fileId) },
  { navn: 'navnFraEposthoder', gruppe: 'funnpass', kjede: 'begge', kjør: navnFraEposthoder },
  {
    navn: 'helsepass',
    gruppe: 'funnpass',
    kjede: 'begge',
    kjør: (funn, inn) => helsepass(funn, inn.tekst, inn.fileId, inn.rader, (f, tett) => helseceller(f, inn, tett)),
  },
  {
    navn: 'fødselsnummerpass',
    gruppe: 'funnpass',
    kjede: 'begge',
    kjør: (funn, inn) =>
      fødselsnummerpass(funn, inn.tekst, inn.fileId, kolonnehoder(inn), { fnr: erFnrOverskrift, referanse: (t) => erReferanseetikett(t) }, tabellrader(inn)),
  },
  { navn: 'fødselsdatopass', gruppe: 'funnpass', kjede: 'begge', kjør: fødselsdatopass },
  { navn: 'dufpass', gruppe: 'funnpass', kjede: 'begge', kjør: (funn, inn) => dufpass(funn, inn.tekst, inn.fileId) },
  {
    navn: 'avslutning',
    gruppe: 'funnpass',
    kjede: 'full',
    kjør: (funn, inn) =>
      gårdsnumre(postbokserEtterPerson(enkeltpersonforetak(funn, inn.tekst, inn.blokker, inn.rader), inn.tekst, inn.fileId), inn.tekst, inn.fileId),
  },
  { navn: 'utenBlankeLinjer', gruppe: 'etterpass', kjede: 'begge', kjør: (funn, tekst) => utenBlankeLinjer(funn, tekst) },
  { navn: 'adresserOverToLinjer', gruppe: 'etterpass', kjede: 'begge', kjør: (funn, tekst, inn) => adresserOverToLinjer(funn, tekst, inn.fileId) },
  { navn: 'fødselsdatoerITabellinjer', gruppe: 'etterpass', kjede: 'begge', kjør: fødselsdatoerITabellinjer },
  { navn: 'hjemmetjenester', gruppe: 'etterpass', kjede: 'begge', kjør: (funn, tekst, inn) => virksomheter(funn, tekst, inn.fileId) },
  { navn: 'persontrimming', gruppe: 'etterpass', kjede: 'begge', kjør: (funn, tekst) => personkanter(personkant(funn, tekst), tekst) },
  { navn: 'navnILister', gruppe: 'etterpass', kjede: 'begge', kjør: (funn, tekst, inn) => navnelister(navneformer(funn, tekst, inn), tekst, inn.fileId) },
  { navn: 'maskinlestEkstra', gruppe: 'etterpass', kjede: 'begge', bareMaskinlest: true, kjør: (funn, tekst, inn) => skjermbildenavn(funn, tekst, inn.fileId, !!inn.valg.foto) },
  {
    navn: 'idDokumentpass',
    gruppe: 'etterpass',
    kjede: 'begge',
    bareMaskinlest: true,
    trengerBlokker: true,
    kjør: (funn, tekst, inn) => idDokumentpass(funn, tekst, inn.fileId, blokklinjer(tekst, inn.blokker), inn.valg),
  },
  { navn: 'navnOverToLinjer', gruppe: 'etterpass', kjede: 'begge', kjør: navnOverToLinjer },
  { navn: 'aleneFornavn', gruppe: 'etterpass', kjede: 'full', kjør: ensligeFornavn },
  { navn: 'medisiner', gruppe: 'etterpass', kjede: 'full', kjør: (funn, tekst, inn) => legemidler(funn, tekst, inn.fileId) },
  { navn: 'falskePersoner', gruppe: 'etterpass', kjede: 'full', kjør: (funn, tekst, inn) => falskePersoner(funn, tekst, inn.rader) },
  {
    navn: 'aldre',
    gruppe: 'etterpass',
    kjede: 'full',
    kjør: (funn, tekst, inn) => datoerMedOrd(aldre(funn, tekst, inn.fileId), tekst, inn.fileId),
  },
  { navn: 'roller', gruppe: 'etterpass', kjede: 'full', kjør: (funn, tekst, inn) => roller(funn, tekst, inn.fileId) },
  { navn: 'gateOgKallenavn', gruppe: 'etterpass', kjede: 'full', kjør: (funn, tekst, inn) => navnetillegg(funn, tekst, inn.fileId) },
  {
    navn: 'emnenavn',
    gruppe: 'emnenavn',
    kjede: 'begge',
    kjør: (funn, tekst, inn) => emnenavnEtterOrd(emnenavn(funn, tekst, inn.fileId), tekst, inn.fileId),
  },
];

// ---- Block views of the passes ----------------------------------------------------------------

export { blokklinjer, naboPar } from './blokkvisning';

// ---- The core -------------------------------------------------------------------------------

function linjer(tekst: string): Blokk[] {
  const ut: Blokk[] = [];
  let start = 0;
  for (;;) {
    const slutt = tekst.indexOf('\n', start);
    const e = slutt < 0 ? tekst.length : slutt;
    if (tekst.slice(start, e).trim() !== '') ut.push({ start, end: e });
    if (slutt < 0) break;
    start = slutt + 1;
  }
  return ut;
}

interface Flat {
  tekst: string;
  kart?: ArrayLike<number>;
  kartSlutt?: ArrayLike<number>;
}

const USYNLIG = /[\u00ad\u200b-\u200d\u2060\ufeff]/;

const JSON_ESCAPE: Record<string, string> = { n: '\n', t: '\t', r: '\r', '"': '"', '\\': '\\', '/': '/', b: ' ', f: '\n' };

/**
 * A JSON document's string escapes decoded, with maps back: "\n\nPer Hansen" must read as two
 * line breaks and a name, not as the word "nPer". Other texts keep their backslashes (paths).
 */
function jsonEscapes(tekst: string): Flat | undefined {
  if (!/^\s*[[{]/.test(tekst) || !/"\s*:/.test(tekst) || !/\\[ntr"\\/bf]/.test(tekst)) return undefined;
  let flat = '';
  const kart: number[] = [];
  const kartSlutt: number[] = [];
  for (let i = 0; i < tekst.length; i++) {
    const c = tekst[i];
    const e = c === '\\' ? JSON_ESCAPE[tekst[i + 1]] : undefined;
    flat += e ?? c;
    kart.push(i);
    if (e !== undefined) i++;
    kartSlutt.push(i + 1);
  }
  kart.push(tekst.length);
  kartSlutt.push(tekst.length);
  return { tekst: flat, kart, kartSlutt };
}

function flatTekst(tekst: string): Flat {
  const j = jsonEscapes(tekst);
  if (!j) return flatUtenJson(tekst);
  const indre = flatUtenJson(j.tekst);
  if (!indre.kart) return j;
  const kart = Array.from(indre.kart, (p) => j.kart![p]);
  const kartSlutt = Array.from(indre.kartSlutt!, (p, i) => (i === indre.kartSlutt!.length - 1 ? tekst.length : j.kartSlutt![Math.max(0, p - 1)]));
  return { tekst: indre.tekst, kart, kartSlutt };
}

// Entities, escapes and invisible characters are decoded; "+" and percent escapes are left to
// the rules, which read them in their own decoded view ("+" belongs in e-mail addresses).
function flatUtenJson(tekst: string): Flat {
  if (erRenTekst(tekst)) return { tekst };
  const esc = dekodEscapes(tekst);
  if (!esc && !USYNLIG.test(tekst)) return { tekst };
  let kilde: { flat: string; kart: ArrayLike<number>; kartSlutt: ArrayLike<number> } = esc ?? { flat: tekst, kart: [...Array(tekst.length + 1).keys()], kartSlutt: [...Array(tekst.length).keys()].map((i) => i + 1).concat(tekst.length) };
  if (USYNLIG.test(kilde.flat)) {
    let flat = '';
    const kart: number[] = [];
    const kartSlutt: number[] = [];
    for (let i = 0; i < kilde.flat.length; i++) {
      if (USYNLIG.test(kilde.flat[i])) continue;
      flat += kilde.flat[i];
      kart.push(kilde.kart[i]);
      kartSlutt.push(kilde.kartSlutt[i]);
    }
    kart.push(tekst.length);
    kartSlutt.push(tekst.length);
    kilde = { flat, kart, kartSlutt };
  }
  if (kilde.flat === tekst) return { tekst };
  return { tekst: kilde.flat, kart: kilde.kart, kartSlutt: kilde.kartSlutt };
}

/** The first flat character whose source position is not before p. */
function tilFlat(f: Flat, p: number): number {
  if (!f.kart) return p;
  let lo = 0;
  let hi = f.kart.length - 1;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (f.kart[mid] < p) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

export interface Dokumentinndata {
  tekst: string;
  fileId: string;
  blokker?: readonly Blokk[];
  rader?: readonly (readonly Celleområde[])[];
  valg?: Deteksjonsvalg;
  verden?: Verden;
}

function lagInndata(d: Dokumentinndata, f: Flat): Kjerneinndata {
  const harLayout = !!d.blokker && d.blokker.length > 0;
  const blokker = harLayout
    ? d.blokker!.map((b) => ({ ...b, start: tilFlat(f, b.start), end: tilFlat(f, b.end) }))
    : linjer(f.tekst);
  // A plain text's paragraph runs keep their mark: they are no table rows.
  const rader = (d.rader ?? []).map((r) =>
    Object.assign(r.map((c) => ({ start: tilFlat(f, c.start), end: tilFlat(f, c.end) })), (r as { avsnitt?: boolean }).avsnitt ? { avsnitt: true } : {}));
  return { tekst: f.tekst, fileId: d.fileId, blokker, harLayout, rader, valg: d.valg ?? {}, verden: d.verden ?? 'nasjonal' };
}

/** The passes of one group that run in the chosen chain, in their order. */
function iKjede<G extends Pass['gruppe']>(passer: readonly Pass[], gruppe: G, rent: boolean): Array<Extract<Pass, { gruppe: G }>> {
  return passer.filter((p): p is Extract<Pass, { gruppe: G }> =>
    p.gruppe === gruppe && (p.kjede === 'begge' || p.kjede === (rent ? 'rent' : 'full')));
}

/**
 * Benchmarks watch the chain step by step (the time and the memory after each pass); the
 * program never sets a watcher.
 */
let passvakt: ((steg: string) => void) | null = null;
export function settPassvakt(vakt: ((steg: string) => void) | null): void {
  passvakt = vakt;
}

function kjør(passer: readonly Pass[], d: Dokumentinndata, rent: boolean): Funn[] {
  const f = flatTekst(d.tekst);
  const inn = lagInndata(d, f);
  passvakt?.('inndata');
  const rå: RåttFunn[] = [];
  for (const k of iKjede(passer, 'kilde', rent)) {
    for (const r of k.kjør(inn)) rå.push(r);
    passvakt?.(k.navn);
  }
  let funn = byggFunn(rå, d.fileId);
  // The raw findings are read: let them go before the record passes run over a long text.
  rå.length = 0;
  passvakt?.('byggFunn');
  for (const p of iKjede(passer, 'funnpass', rent)) {
    funn = p.kjør(funn, inn);
    passvakt?.(p.navn);
  }
  if (!f.kart) return funn;
  const { kart, kartSlutt } = f;
  return funn.map((x) => {
    const start = kart[x.start];
    const end = x.end > x.start ? kartSlutt![x.end - 1] : start;
    return { ...x, start, end };
  });
}

function medEtterpass(passer: readonly Pass[], d: Dokumentinndata, rent: boolean): Funn[] {
  let funn = kjør(passer, d, rent);
  const inn = lagInndata(d, { tekst: d.tekst });
  const maskinlest = !!d.valg?.maskinlest;
  for (const p of iKjede(passer, 'etterpass', rent)) {
    if (p.bareMaskinlest && !maskinlest) continue;
    if (p.trengerBlokker && !inn.harLayout) continue;
    funn = p.kjør(funn, d.tekst, inn);
    passvakt?.(p.navn);
  }
  return funn;
}

// ---- Wrappers --------------------------------------------------------------------------------

/** Same-length repair of characters that text recognition often gets wrong. */
export function rettMaskinlest(tekst: string): string {
  return tekst
    .replace(/(?<=\p{L})\$(?=\p{L})/gu, 's')
    .replace(/(?<![\p{L}\p{N}])\$(?=\p{Ll}|-\d)/gu, 'S')
    .replace(/(?<=(?<![\p{L}])\p{Lu}\p{Ll}{2,})\*(?= \p{Lu})/gu, 'l');
}

function medReparasjon(passer: readonly Pass[], d: Dokumentinndata, rent: boolean): Funn[] {
  if (!d.valg?.maskinlest || !/[$*]/.test(d.tekst)) return medEtterpass(passer, d, rent);
  const rettet = rettMaskinlest(d.tekst);
  return medEtterpass(passer, { ...d, tekst: rettet }, rent).map((f) => ({ ...f, text: d.tekst.slice(f.start, f.end) }));
}

/** Subject lines in capitals are re-cased word by word where a word is a name. */
function medEmnelinjer(passer: readonly Pass[], d: Dokumentinndata, rent: boolean): Funn[] {
  const først = medReparasjon(passer, d, rent);
  const om = emneVersaler(d.tekst);
  if (!om) return først;
  const andre = medReparasjon(passer, { ...d, tekst: om.tekst }, rent);
  const ut = [...først];
  for (const f of andre) {
    if (!om.spenn.some(([a, b]) => a <= f.start && f.end <= b)) continue;
    if (først.some((g) => g.start < f.end && f.start < g.end)) continue;
    const text = d.tekst.slice(f.start, f.end);
    ut.push({ ...f, text, entityKey: entitetsnøkkel(f.type, f.helhet ?? text) });
  }
  return emnepersoner(etterStart(ut), d.tekst, om.navn, d.fileId);
}

const sortert = etterStart;

function kjede(passer: readonly Pass[], d: Dokumentinndata, rent: boolean): Funn[] {
  let funn = medEmnelinjer(passer, d, rent);
  for (const p of iKjede(passer, 'emnenavn', rent)) funn = p.kjør(funn, d.tekst, lagInndata(d, { tekst: d.tekst }));
  return sortert(funn);
}

export interface Detektor {
  /** Every finding in one document's text, sorted by start. */
  finnFunn(tekst: string, fileId: string, blokker?: readonly Blokk[], rader?: readonly (readonly Celleområde[])[], valg?: Deteksjonsvalg): Funn[];
  /** The shorter chain: the rules and the role detector, without the later clean-up passes. */
  finnFunnRent(
    tekst: string, fileId: string, blokker?: readonly Blokk[], verden?: Verden,
    rader?: readonly (readonly Celleområde[])[], valg?: Deteksjonsvalg,
  ): Funn[];
  /** The core alone: sources, overlap resolution and record building, the record passes. */
  kjerne(d: Dokumentinndata): Funn[];
}

/** Runs one detection; the entity keys it shared among its findings are not kept after it. */
function enDeteksjon<T>(f: () => T): T {
  try {
    return f();
  } finally {
    glemEntitetsnøkler();
  }
}

/** A detector over a given pass list; the engine's own is built from `PASSER` below. */
export function lagDetektor(passer: readonly Pass[]): Detektor {
  return {
    finnFunn: (tekst, fileId, blokker, rader, valg) => enDeteksjon(() => kjede(passer, { tekst, fileId, blokker, rader, valg }, false)),
    finnFunnRent: (tekst, fileId, blokker, verden = 'nasjonal', rader, valg) =>
      enDeteksjon(() => kjede(passer, { tekst, fileId, blokker, rader, valg, verden }, true)),
    kjerne: (d) => enDeteksjon(() => kjør(passer, d, false)),
  };
}

const standard = lagDetektor(PASSER);
export const { finnFunn, finnFunnRent, kjerne } = standard;
