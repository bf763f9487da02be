// The sentence reader: whole sentences that say something private about a person ("Han har
// slitt med alkohol siden skilsmissen."). Candidate sentences near person findings are
// scored by a linear classifier over hashed word and character features (the word reader),
// combined with the native sentence model's score where the back end has the model, and the
// sentences that pass become remark findings lying over the other findings.
//
// The word reader's weights are a resource of the build (detect/data/ordleservekter.generert.ts,
// trained by scripts/ordleser.mjs from the sentences in detect/data/merknader). Without weights
// the reader is off, and the report names remarks among what was not searched for.
import type { Funn } from './kategorier';
import { meldSøkt } from './kategorier';
import { entitetsnøkkel } from './overlapp';
import { flettFunn } from './stier';
import { innenfortest, overlappstest } from './spenn';
import { erVanligOrd } from './navn';
import { raskt } from './raskmonster';
import { ANTALL_VEKTER, setningsform, trekksum, vektAvByte } from './ordtrekk';
import { ORDLESERVEKTER } from './data/ordleservekter.generert';

export { ANTALL_VEKTER, setningsform, trekk, trekkhash } from './ordtrekk';

export const ORDLESER_TERSKEL = 1.6;
export const KOMBINERT_TERSKEL = 0.5;
export const VEKT_ORDLESER = 0.6372160440940844;
export const VEKT_MODELL = 0.7644596697440331;
export const SKJEVHET = -1.0889366351976686;
export const MAKS_KANDIDATER = 5000;
const LENGSTE = 400;

export const SETNINGTEKST = {
  svarteIkke: 'Setningsmodellen svarte ikke; ordleseren leser alene:',
  feilLengde: (n: number) => `Ordleserens vekter har ${n} byte; de skal ha ${ANTALL_VEKTER}.`,
} as const;

// ---- Weights ------------------------------------------------------------------------------

// The shipped weights until someone gives others (decoded only when a sentence is first scored).
let vektkilde: string | null = ORDLESERVEKTER;
let vekter: Float32Array | null = null;
meldSøkt('merknad', true);

/**
 * Gives the word reader its weights: the Base64 text of 262,144 signed bytes (decoded on first
 * use), or null to turn the reader off. A text of the wrong length is refused at once.
 */
export function settOrdleservekter(base64: string | null): void {
  vekter = null;
  vektkilde = null;
  if (base64 !== null) {
    const n = base64Lengde(base64);
    if (n !== ANTALL_VEKTER) {
      meldSøkt('merknad', false);
      throw new Error(SETNINGTEKST.feilLengde(n));
    }
    vektkilde = base64;
  }
  meldSøkt('merknad', vektkilde !== null);
}

/** Whether the word reader has weights (without them the sentence pass stays off). */
export function harOrdleser(): boolean {
  return vektkilde !== null;
}

function base64Lengde(s: string): number {
  const t = s.replace(/\s+/g, '');
  if (!/^[A-Za-z0-9+/]*={0,2}$/.test(t) || t.length % 4 !== 0) return -1;
  return (t.length / 4) * 3 - (t.endsWith('==') ? 2 : t.endsWith('=') ? 1 : 0);
}

function vektene(): Float32Array {
  if (vekter) return vekter;
  if (vektkilde === null) return new Float32Array(ANTALL_VEKTER);
  const rå = atob(vektkilde.replace(/\s+/g, ''));
  const v = new Float32Array(ANTALL_VEKTER);
  for (let i = 0; i < ANTALL_VEKTER; i++) {
    const b = rå.charCodeAt(i);
    v[i] = vektAvByte(b > 127 ? b - 256 : b);
  }
  vekter = v;
  return v;
}

// ---- The word reader ----------------------------------------------------------------------

/** The word reader's score of a sentence (normalised here). */
export function ordleserPoeng(setning: string): number {
  return poengAvForm(setningsform(setning));
}

function poengAvForm(form: string): number {
  return trekksum(form, vektene());
}

// ---- Candidates ---------------------------------------------------------------------------

export interface Område {
  start: number;
  end: number;
}

export interface Radkontekst {
  avsnitt?: true;
  tabeller?: readonly (readonly Område[])[];
}

export interface Kandidat {
  /** The trimmed pieces of consecutive lines that make the sentence. */
  deler: Område[];
  tekst: string;
  /** A remark after a person's name and a colon. */
  omPerson?: true;
}

const AVSNITTSFILER = new Set(['txt', 'md', 'eml', 'emlx', 'mbox', 'msg', 'rtf']);

/** The document context of the sentence reader. */
export function radKontekst(ext: string, rader?: readonly (readonly Område[])[]): Radkontekst | undefined {
  if (AVSNITTSFILER.has(ext.toLowerCase())) return { avsnitt: true };
  if (rader && rader.length > 0) return { tabeller: rader };
  return undefined;
}

const ORDGRENSE_FØR = '(?<![\\p{L}\\p{N}])';
const ORDGRENSE_ETTER = '(?![\\p{L}\\p{N}])';
// In their fast form (raskmonster.ts): each candidate is asked for them, and JavaScriptCore
// interprets a pattern with a look-behind instead of compiling it.
const ordene = (ord: string) => raskt(new RegExp(`${ORDGRENSE_FØR}(?:${ord})${ORDGRENSE_ETTER}`, 'iu'));
const FØRSTE_PERSON = ordene('jeg|eg|meg|mitt|mine|(?<!\\d )min');
const PERSONORD = ordene(
  'han|hun|ho|henne|ham|hans|hennes|honom|jeg|eg|meg|min|mitt|mine|mi|du|deg|din|ditt|dine|mor|far|mora|faren|moren|mamma|pappa|' +
    'broren|søsteren|sønnen|datteren|dattera|kona|mannen|samboeren|barnet|barna|gutten|jenta|eleven|pasienten|brukeren|brukaren|' +
    'klienten|beboeren|kunden|den ansatte|medarbeideren|he|she|him|her|his|my|me',
);
const STORE_I = raskt(/(?<![\p{L}\p{N}])I(?![\p{L}\p{N}])/u);
const DOMSFORMEL = raskt(
  new RegExp(
    `${ORDGRENSE_FØR}(?:(?:dømmes|tilpliktes)(?:\\s+in\\s+solidum)?\\s+til\\s+å\\s+(?:betale|erstatte)|tilkjennes\\s+(?:sakskostnader|saksomkostninger|erstatning)${ORDGRENSE_ETTER}|tvisteloven\\s*§)`,
    'iu',
  ),
);
const FORKORTELSER = new Set(
  'ca kl f.eks bl.a dvs mht evt ev nr dr jf jfr pga ifm tlf mob osv mg ml offl fvl bvl aml ftrl hpl pasrl pbrl tvl strl'.split(
    ' ',
  ),
);
const LISTEMERKE = /^[ \t]*(?:[-•*–▪◦·]|\d{1,2}[.)])[ \t]*$/u;
const LISTEMERKE_TAB = /^[ \t]*(?:[-•*–▪◦·]|\d{1,2}[.)])\t/u;
const FORLØPER = /^[ \t]*(?:>[ \t]*)*(?:(?:[-•*–▪◦·]|\d{1,2}[.)])[ \t]+)?/u;
const MERKELAPP = /^(?:(\p{Lu}{1,4}\d{0,2})|(\p{Lu}\p{Ll}*)(?:[ ]\p{Ll}+){0,2}):[ ]+/u;
const PERSONLEDER = /^(?:(?:rom|r|beboer|pasient|bruker)\.?[ \t]*\d+[ \t]*[-–,:]?[ \t]*)?/iu;

const antallOrd = (s: string) => (s.match(/[\p{L}\p{N}]+/gu) ?? []).length;

function trimmet(tekst: string, start: number, end: number): Område | undefined {
  while (start < end && /\s/u.test(tekst[start])) start++;
  while (end > start && /\s/u.test(tekst[end - 1])) end--;
  return end > start ? { start, end } : undefined;
}

const BOKSTAV = /\p{L}/u;
const PUNKTUMSORD = /^(?:\p{L}+\.)*\p{L}+$/u;

/**
 * The word before a full stop at `i`, dotted inside ("f.eks", "bl.a"): the letters and dots
 * that end the line's text before `i`, if they are letter runs joined by single dots.
 */
function ordFørPunktum(linje: string, i: number): string | undefined {
  let a = i;
  while (a > 0) {
    const c = linje.charCodeAt(a - 1);
    if (c === 0x2e) {
      a--;
      continue;
    }
    // A letter outside the Basic Multilingual Plane is a pair of code units.
    const par =
      c >= 0xdc00 && c <= 0xdfff && a >= 2 && linje.charCodeAt(a - 2) >= 0xd800 && linje.charCodeAt(a - 2) <= 0xdbff;
    const b = par ? a - 2 : a - 1;
    if (!BOKSTAV.test(linje.slice(b, a))) break;
    a = b;
  }
  const ord = linje.slice(a, i);
  return PUNKTUMSORD.test(ord) ? ord : undefined;
}

/** Where the sentences of one line end (exclusive offsets into the line). */
function setningsslutter(linje: string): number[] {
  const ut: number[] = [];
  const re = /[.!?]+(?=\s+(?!\p{Ll})\S|\s*$)|<[^>\n]*>/gu;
  for (const m of linje.matchAll(re)) {
    const i = m.index!;
    if (m[0].startsWith('<')) {
      ut.push(i, i + m[0].length);
      continue;
    }
    if (m[0] === '.') {
      const før = ordFørPunktum(linje, i);
      if (før !== undefined && FORKORTELSER.has(før.toLowerCase())) continue;
    }
    ut.push(i + m[0].length);
  }
  return ut;
}

/**
 * Whether a range overlaps one of the persons: the persons by start, with the furthest end of
 * each run from the first, so a range is asked by halving instead of against every person.
 */
function personsøk(personer: readonly Område[]): (o: Område) => boolean {
  const etterStart = [...personer].sort((a, b) => a.start - b.start);
  const starter = etterStart.map((p) => p.start);
  const lengstTil: number[] = [];
  let lengst = -Infinity;
  for (const p of etterStart) lengstTil.push((lengst = Math.max(lengst, p.end)));
  return (o) => {
    // How many persons begin before the range ends.
    let lo = 0;
    let hi = starter.length;
    while (lo < hi) {
      const m = (lo + hi) >> 1;
      if (starter[m] < o.end) lo = m + 1;
      else hi = m;
    }
    return lo > 0 && lengstTil[lo - 1] > o.start;
  };
}

/** The candidate sentences of a document. */
export function kandidatsetninger(
  tekst: string,
  funn: readonly Funn[],
  kontekst?: Radkontekst | readonly (readonly Område[])[],
  alle = false,
): Kandidat[] {
  const runder: Kandidatrunder = alle ? { alle: [] } : { første: [] };
  kandidatrunder(tekst, funn, kontekst, runder);
  return (alle ? runder.alle : runder.første) ?? [];
}

/**
 * The candidates of the first round (sentences near a person, a person word or a personal
 * paragraph) and of the second (every sentence), each list as long as it is wanted, made in
 * one reading of the document: each list holds what `kandidatsetninger` gives for its round.
 */
interface Kandidatrunder {
  første?: Kandidat[];
  alle?: Kandidat[];
}

function kandidatrunder(
  tekst: string,
  funn: readonly Funn[],
  kontekst: Radkontekst | readonly (readonly Område[])[] | undefined,
  runder: Kandidatrunder,
): void {
  const personer = funn.filter((f) => f.type === 'person');
  if (personer.length === 0) return;
  const ktx: Radkontekst | undefined = Array.isArray(kontekst)
    ? { tabeller: kontekst as readonly (readonly Område[])[] }
    : (kontekst as Radkontekst | undefined);
  const setningsfunn = funn.filter((f) => f.type === 'merknad');
  const medPerson = personsøk(personer);
  // A long text holds paragraphs and sentence findings by the hundred thousand: each sentence asks an index of them.
  const iSetningsfunn = innenfortest(setningsfunn);
  // The first person (in the findings' order) that begins at each offset.
  const personVed = new Map<number, Funn>();
  for (const p of personer) if (!personVed.has(p.start)) personVed.set(p.start, p);
  const { første: runde1, alle: runde2 } = runder;
  const full = (l: Kandidat[] | undefined) => l === undefined || l.length >= MAKS_KANDIDATER;

  // Paragraphs of plain text and mail: a paragraph about the writer or a person is personal.
  const personlige: Område[] = [];
  if (ktx?.avsnitt) {
    let start = 0;
    for (const m of tekst.matchAll(/\n[ \t]*\n/g)) {
      personlige.push({ start, end: m.index! });
      start = m.index! + m[0].length;
    }
    personlige.push({ start, end: tekst.length });
    let beholdt = 0;
    for (const a of personlige)
      if (medPerson(a) || FØRSTE_PERSON.test(tekst.slice(a.start, a.end))) personlige[beholdt++] = a;
    personlige.length = beholdt;
  }
  const iPersonlig = innenfortest(personlige);

  // Table rows of more than one cell are read cell by cell, not as lines.
  const rader = (ktx?.tabeller ?? []).filter(
    (r) => r.length > 1 && !(r.length === 2 && LISTEMERKE.test(tekst.slice(r[0].start, r[0].end))),
  );
  const iCelle = overlappstest(rader.flat());

  // A candidate every round reads (a remark after a name, a cell about a person), or one of the second round only.
  const legg = (k: Kandidat, iFørste = true) => {
    if (runde2 && runde2.length < MAKS_KANDIDATER) runde2.push(k);
    if (iFørste && runde1 && runde1.length < MAKS_KANDIDATER) runde1.push(k);
  };
  const vurder = (deler: Område[]) => {
    if (deler.length === 0) return;
    const t = deler.map((d) => tekst.slice(d.start, d.end)).join(' ');
    if (t.length < 20 || t.length > LENGSTE || antallOrd(t) < 3) return;
    if (deler.every((d) => iSetningsfunn(d.start, d.end))) return;
    if (DOMSFORMEL.test(t)) return;
    const iFørste =
      !full(runde1) &&
      (deler.some(medPerson) || PERSONORD.test(t) || STORE_I.test(t) || deler.some((d) => iPersonlig(d.start, d.end)));
    if (iFørste || !full(runde2)) legg({ deler, tekst: t }, iFørste);
  };

  // Lines with their offsets.
  const linjer: Område[] = [];
  {
    let start = 0;
    for (;;) {
      const n = tekst.indexOf('\n', start);
      const end = n < 0 ? tekst.length : n;
      linjer.push({ start, end: end > start && tekst[end - 1] === '\r' ? end - 1 : end });
      if (n < 0) break;
      start = n + 1;
    }
  }
  let ventende: Område[] = [];
  const avslutt = () => {
    vurder(ventende);
    ventende = [];
  };
  for (let li = 0; li < linjer.length; li++) {
    // Once every list is full, what follows would be left out.
    if (full(runde1) && full(runde2)) break;
    const l = linjer[li];
    const linje = tekst.slice(l.start, l.end);
    const første = l.start + (linje.length - linje.trimStart().length);
    const avgrenset =
      (linje.match(/;/g) ?? []).length >= 2 ||
      (linje.includes('\t') && !(LISTEMERKE_TAB.test(linje) && linje.split('\t').length === 2));
    if (linje.trim() === '' || avgrenset || iCelle(første, første + 1)) {
      avslutt();
      continue;
    }
    // The line's prefix: quotation marks, a bullet or number, a short label.
    let fra = LISTEMERKE_TAB.test(linje) ? linje.indexOf('\t') + 1 : FORLØPER.exec(linje)![0].length;
    const merke = MERKELAPP.exec(linje.slice(fra));
    if (merke) {
      const førsteOrd = (merke[1] ?? merke[2]).toLowerCase();
      if (merke[1] || erVanligOrd(førsteOrd)) fra += merke[0].length;
    }
    // "Kari Nordmann: har vært urolig i natt" — a remark about the person named before the colon.
    const leder = PERSONLEDER.exec(linje.slice(fra))![0].length;
    const p = personVed.get(l.start + fra + leder);
    if (p && p.end <= l.end) {
      const etter = /^[ \t]*:[ \t]*/.exec(tekst.slice(p.end, l.end));
      if (etter) {
        avslutt();
        const del = trimmet(tekst, p.end + etter[0].length, l.end);
        if (del) {
          const t = tekst.slice(del.start, del.end);
          if (t.length >= 8 && t.length <= LENGSTE && antallOrd(t) >= 2)
            legg({ deler: [del], tekst: t, omPerson: true });
        }
        continue;
      }
    }
    // The line cut into sentences; the first joins what the line before left open.
    const kropp = linje.slice(fra);
    const slutter = setningsslutter(kropp);
    const deler: Område[] = [];
    let s = 0;
    for (const e of [...slutter, kropp.length]) {
      const d = trimmet(tekst, l.start + fra + s, l.start + fra + e);
      s = Math.max(s, e);
      if (d && !/^<[^>]*>$/.test(tekst.slice(d.start, d.end))) deler.push(d);
    }
    // Only "!", "?" and ":" close a line for good; after a full stop a line that goes on in
    // lower case is the same sentence (a wrapped line, an abbreviation at the break).
    const neste = linjer[li + 1] ? tekst.slice(linjer[li + 1].start, linjer[li + 1].end).trimStart() : '';
    const fortsetter = linje.trim().length >= 20 && !/[!?:]\s*$/.test(linje) && /^\p{Ll}/u.test(neste);
    for (let i = 0; i < deler.length; i++) {
      ventende.push(deler[i]);
      if (i === deler.length - 1 && fortsetter) break;
      avslutt();
    }
    if (!fortsetter) avslutt();
  }
  avslutt();

  // Cells of the rows that are about a person.
  const toCelle = rader.filter((r) => r.length === 2);
  const alleTo = toCelle.length >= 3 && toCelle.some((r) => medPerson(r[1]));
  for (const r of rader) {
    if (full(runde1) && full(runde2)) break;
    if (!((alleTo && r.length === 2) || r.some(medPerson))) continue;
    for (const c of r) {
      const d = trimmet(tekst, c.start, c.end);
      if (!d) continue;
      const t = tekst.slice(d.start, d.end);
      if (t.length < 8 || t.length > LENGSTE || antallOrd(t) < 2 || !/\p{L}{3}/u.test(t)) continue;
      if (medPerson(d) || iSetningsfunn(d.start, d.end)) continue;
      legg({ deler: [d], tekst: t });
    }
  }
}

// ---- Decision -----------------------------------------------------------------------------

export interface Setningsresultat {
  funn: Funn[];
  lest: number;
  privat: number;
  alle: boolean;
  medModell: number;
}

let leserteller = 0;

/** The word reader's scores by normal form, kept over the rounds of one document. */
type Poengbok = Map<string, number>;

function består(
  k: Kandidat,
  modell: ReadonlyMap<string, number> | undefined,
  andreRunde: boolean,
  bok: Poengbok,
): { består: boolean; medModell: boolean } {
  const form = setningsform(k.tekst);
  let s = bok.get(form);
  if (s === undefined) bok.set(form, (s = poengAvForm(form)));
  const m = modell?.get(form);
  const poeng = m === undefined ? s : VEKT_ORDLESER * s + VEKT_MODELL * m + SKJEVHET;
  const terskel = andreRunde && k.omPerson ? 0 : m === undefined ? ORDLESER_TERSKEL : KOMBINERT_TERSKEL;
  return { består: poeng > terskel, medModell: m !== undefined };
}

function avgjør(
  kandidater: Kandidat[],
  modell: ReadonlyMap<string, number> | undefined,
  alle: boolean,
  bok: Poengbok = new Map(),
): { kandidater: Kandidat[]; passerte: Kandidat[]; medModell: number } {
  let medModell = 0;
  const passerte: Kandidat[] = [];
  for (const k of kandidater) {
    const r = består(k, modell, alle, bok);
    if (r.medModell) medModell++;
    if (r.består) passerte.push(k);
  }
  return { kandidater, passerte, medModell };
}

function tilFunn(passerte: readonly Kandidat[], tekst: string, fileId: string): Funn[] {
  const ut: Funn[] = [];
  for (const k of passerte) {
    const deler = k.deler.filter((d) => {
      const t = tekst.slice(d.start, d.end);
      return k.deler.length === 1 || antallOrd(t) >= 4 || t.length >= 20;
    });
    const hel = deler.length > 1 ? entitetsnøkkel('merknad', k.tekst) : undefined;
    for (const d of deler) {
      const t = tekst.slice(d.start, d.end);
      const f: Funn = {
        id: `leser-${++leserteller}`,
        fileId,
        type: 'merknad',
        text: t,
        start: d.start,
        end: d.end,
        confidence: 0.55,
        source: 'modell',
        accepted: true,
        overTreff: true,
        entityKey: hel ?? entitetsnøkkel('merknad', t),
      };
      if (hel) f.fastNøkkel = true;
      ut.push(f);
    }
  }
  return ut;
}

/** The private sentences of one document, with model scores by normal form where there are any. */
export function finnPrivateSetninger(
  funn: Funn[],
  tekst: string,
  fileId: string,
  kontekst?: Radkontekst | readonly (readonly Område[])[],
  modell?: ReadonlyMap<string, number>,
): Setningsresultat {
  // Both rounds' candidates come from one reading; the second round scores the first
  // round's sentences again, and each is scored once.
  const runder = { første: [] as Kandidat[], alle: [] as Kandidat[] };
  kandidatrunder(tekst, funn, kontekst, runder);
  const bok: Poengbok = new Map();
  let r = avgjør(runder.første, modell, false, bok);
  let alle = false;
  if (r.passerte.length >= 2) {
    alle = true;
    r = avgjør(runder.alle, modell, true, bok);
  }
  const nye = tilFunn(r.passerte, tekst, fileId);
  return {
    funn: nye.length > 0 ? flettFunn(funn, nye) : funn,
    lest: r.kandidater.length,
    privat: r.passerte.length,
    alle,
    medModell: r.medModell,
  };
}

/** Scores the sentences of the list: one score per sentence, in the same order. */
export type Setningsscorer = (setninger: string[]) => Promise<number[]>;

/**
 * The sentence reader with the native model: the first round's candidates are scored (each
 * distinct normal form once), and the second round's new ones when it runs. A scorer that
 * fails, or answers with the wrong number of scores, leaves the word reader alone.
 */
export async function finnPrivateSetningerMedModell(
  funn: Funn[],
  tekst: string,
  fileId: string,
  kontekst: Radkontekst | readonly (readonly Område[])[] | undefined,
  scorer: Setningsscorer,
): Promise<Setningsresultat> {
  const poeng = new Map<string, number>();
  const scor = async (kandidater: readonly Kandidat[]) => {
    const nye = [...new Set(kandidater.map((k) => setningsform(k.tekst)))].filter((f) => !poeng.has(f));
    if (nye.length === 0) return;
    const svar = await scorer(nye);
    if (!Array.isArray(svar) || svar.length !== nye.length)
      throw new Error(`setningsmodellen ga ${svar?.length} poeng for ${nye.length} setninger`);
    nye.forEach((f, i) => poeng.set(f, svar[i]));
  };
  try {
    const første = kandidatsetninger(tekst, funn, kontekst, false);
    await scor(første);
    if (avgjør(første, poeng, false).passerte.length >= 2) await scor(kandidatsetninger(tekst, funn, kontekst, true));
    return finnPrivateSetninger(funn, tekst, fileId, kontekst, poeng);
  } catch (e) {
    console.error(SETNINGTEKST.svarteIkke, e);
    return finnPrivateSetninger(funn, tekst, fileId, kontekst);
  }
}
