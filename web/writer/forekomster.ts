// The occurrence search: every place in a text where an entry of the replacement list
// occurs, compared in normal form and mapped back to source offsets, each place judged by
// the context tests before its characters are taken for the entity's token.
import { normaliserIVindu, normaliserMedPosisjoner, normalform, ocrFolding, ocrForm, type Normalisert } from '../detect';
import { tokenMønster, tokenSpenn, type Tokenkart, type Tokenspenn } from '../detect';
import { erEtternavn, erFornavn, erLitenVanligOrdform, erOrdform, erVanligFornavnOrd } from '../detect';
import { iAdresseKontekst, lagNavnekontekst, type Navnekontekst } from '../detect';
import { erEngelskFalskPerson, erEngelskOrd, erLitenEngelskForm } from '../detect';
import { erTvetydigForkortelse, iHeksløp, msFørNavn, raskt, stårSomOverskrift } from '../detect';
import type { Erstatning, Erstatningsliste } from './erstatningsliste';
import { csvKolonne, finnSkrivemåter } from './tekststeder';

export interface Søkevalg {
  ocr?: boolean;
  sti?: boolean;
  linjekant?: boolean;
  celle?: string;
  brutt?: Set<string>;
  /** Search every entry plainly, without the candidate index; the index must give the same spans. */
  utenIndeks?: boolean;
}

// Candidate index: long lists only try the entries whose first trigram occurs in the text.
const INDEKS_GRENSE = 256;
const TABELL_MIN = 4096;
const TABELL_MAKS = 8_000_000;

interface Kandidatindeks {
  lengde: number;
  /** Each entry's needle and, where it has one, its tight form, made once for every window. */
  nål: string[];
  tett: (string | undefined)[];
  alltid: number[];
  /** Eleven-digit numbers: found where their digits stand, or in a run of look-alike letters. */
  siffer: number[];
  ocr: number[];
  tre: Map<string, number[]>;
  tettTre: Map<string, number[]>;
}
const indekser = new WeakMap<object, Kandidatindeks>();

const harTettForm = (e: Erstatning, nål: string): boolean =>
  (e.type === 'person' || e.type === 'email' || e.type === 'virksomhet') && nål.replace(/ /g, '').length >= 6;

function kandidatindeks(liste: Erstatningsliste): Kandidatindeks {
  const kjent = indekser.get(liste);
  if (kjent && kjent.lengde === liste.length) return kjent;
  const ix: Kandidatindeks = { lengde: liste.length, nål: [], tett: [], alltid: [], siffer: [], ocr: [], tre: new Map(), tettTre: new Map() };
  const legg = (m: Map<string, number[]>, k: string, i: number): void => {
    const l = m.get(k);
    if (l) l.push(i);
    else m.set(k, [i]);
  };
  // Each entry is filed under the trigram of its needle that the fewest needles share: a
  // needle is found only where all its trigrams stand, and folders hold many values that
  // begin alike (case numbers of one year, names of one family, addresses of one domain).
  const nåler = liste.map((e) => normalform(e.text));
  const tette = liste.map((e, i) => (harTettForm(e, nåler[i]) ? normalform(e.text, true) : undefined));
  const telling = new Map<string, number>();
  const tell = (s: string | undefined): void => {
    if (s === undefined) return;
    for (const k of trigrammer(s)) telling.set(k, (telling.get(k) ?? 0) + 1);
  };
  nåler.forEach(tell);
  tette.forEach(tell);
  const sjeldnest = (s: string): string => {
    let best = s.slice(0, 3);
    let n = telling.get(best) ?? 0;
    for (let j = 1; j + 3 <= s.length; j++) {
      const k = s.slice(j, j + 3);
      const m = telling.get(k) ?? 0;
      if (m < n) {
        best = k;
        n = m;
      }
    }
    return best;
  };
  liste.forEach((e, i) => {
    const nål = nåler[i];
    ix.nål.push(nål);
    const tett = tette[i];
    ix.tett.push(tett);
    if ((e.type === 'fnr' || e.type === 'dnr' || e.type === 'kontonr') && /^\d{11}$/u.test(nål)) {
      ix.siffer.push(i);
      legg(ix.tre, sjeldnest(nål), i);
      return;
    }
    if (nål.length < 3 || (tett !== undefined && tett.length < 3)) {
      ix.alltid.push(i);
      return;
    }
    if (e.type === 'person' && nål.replace(/ /g, '').length >= 6) ix.ocr.push(i);
    legg(ix.tre, sjeldnest(nål), i);
    if (tett !== undefined) legg(ix.tettTre, sjeldnest(tett), i);
  });
  indekser.set(liste, ix);
  return ix;
}

// The words of the list's names, asked for every hyphenated neighbour in every file.
const personordAv = new WeakMap<object, { lengde: number; ord: Set<string> }>();
function personordFor(liste: Erstatningsliste): Set<string> {
  const kjent = personordAv.get(liste);
  if (kjent && kjent.lengde === liste.length) return kjent.ord;
  const ord = new Set<string>();
  for (const e of liste) if (e.type === 'person') for (const o of e.text.split(/[\s-]+/u)) if (o) ord.add(lower(o));
  personordAv.set(liste, { lengde: liste.length, ord });
  return ord;
}

/** The entries of `tre` under the keys the text holds. */
function iTeksten(tre: Map<string, number[]>, tekstensTre: { has(k: string): boolean }, valgt: Set<number>): void {
  for (const [k, l] of tre) if (tekstensTre.has(k)) for (const i of l) valgt.add(i);
}

function trigrammer(flat: string): Set<string> {
  const ut = new Set<string>();
  for (let i = 0; i + 3 <= flat.length; i++) ut.add(flat.slice(i, i + 3));
  return ut;
}

/**
 * Positions per trigram of a long normalised text, so a needle is checked only where its
 * rarest trigram stands. The positions are grouped by a hash of the trigram's three units in
 * two typed lists (each group's start, and the positions group after group, ascending within
 * a group): about five bytes a character, where a map of strings to lists of numbers cost
 * tens. A group may hold the positions of other trigrams with the same hash, so a caller
 * checks the text at each position, as it does anyway.
 */
export class Trigramtabell {
  private readonly maske: number;
  private readonly fra: Uint32Array;
  private readonly pos: Uint32Array;
  constructor(private readonly flat: string) {
    const n = Math.max(0, flat.length - 2);
    let grupper = 1024;
    while (grupper < n >> 2) grupper <<= 1;
    this.maske = grupper - 1;
    const fra = new Uint32Array(grupper + 1);
    for (let i = 0; i < n; i++) fra[this.hashVed(i)]++;
    // Each group's end, then filled from the back so each group's positions ascend.
    for (let h = 1; h <= grupper; h++) fra[h] += fra[h - 1];
    const pos = new Uint32Array(n);
    for (let i = n - 1; i >= 0; i--) pos[--fra[this.hashVed(i)]] = i;
    this.fra = fra;
    this.pos = pos;
  }
  private hash(a: number, b: number, c: number): number {
    let h = Math.imul(a, 0x9e3779b1) ^ Math.imul(b, 0x85ebca77) ^ Math.imul(c, 0xc2b2ae3d);
    h ^= h >>> 15;
    return h & this.maske;
  }
  private hashVed(i: number): number {
    return this.hash(this.flat.charCodeAt(i), this.flat.charCodeAt(i + 1), this.flat.charCodeAt(i + 2));
  }
  /** The group of the trigram at `j` in `s`: the positions `posisjon(i)` for `start(g) <= i < slutt(g)`. */
  gruppe(s: string, j = 0): number {
    return this.hash(s.charCodeAt(j), s.charCodeAt(j + 1), s.charCodeAt(j + 2));
  }
  start(g: number): number {
    return this.fra[g];
  }
  slutt(g: number): number {
    return this.fra[g + 1];
  }
  posisjon(i: number): number {
    return this.pos[i];
  }
  /** The positions whose trigram has the hash of `k` (among them every position of `k`), ascending. */
  kandidater(k: string): Uint32Array {
    const g = this.gruppe(k);
    return this.pos.subarray(this.fra[g], this.fra[g + 1]);
  }
  /** Whether the trigram `k` stands anywhere in the text. */
  has(k: string): boolean {
    if (k.length !== 3) return false;
    const g = this.gruppe(k);
    for (let i = this.fra[g]; i < this.fra[g + 1]; i++) if (this.flat.startsWith(k, this.pos[i])) return true;
    return false;
  }
}

// The character tests run a few times for every place of a long text. A pattern written in a
// function is a new object each time the function runs; these are made once.
const BOKSTAV = /\p{L}/u;
const SIFFER = /\p{N}/u;
const STOR = /\p{Lu}/u;
const LITEN = /\p{Ll}/u;
const erBokstav = (c: string | undefined): boolean => c !== undefined && BOKSTAV.test(c);
const erSiffer = (c: string | undefined): boolean => c !== undefined && SIFFER.test(c);
const art = (c: string | undefined): number => (erBokstav(c) ? 1 : erSiffer(c) ? 2 : 0);
const erStor = (c: string | undefined): boolean => c !== undefined && STOR.test(c);
const erLiten = (c: string | undefined): boolean => c !== undefined && LITEN.test(c);
const lower = (s: string): string => s.toLowerCase();

const SKILLE = new Set(['\n', '\r', '\t', ';', ',', '|']);
const BLANK = new Set([' ', '\u00a0']);
const SITAT = new Set(['"', "'", '«', '»', '“', '”', '‘', '’']);

/** The place stands alone as a field value: only blanks, one quote and a separator or the text's edge around it. */
export function stårAlene(tekst: string, start: number, end: number): boolean {
  let i = start - 1;
  while (i >= 0 && BLANK.has(tekst[i])) i--;
  const sitert = i >= 0 && tekst[i] === '"';
  if (i >= 0 && SITAT.has(tekst[i])) i--;
  while (i >= 0 && BLANK.has(tekst[i])) i--;
  // The quoted value of a JSON member ("lastName": "Nordmann") is a field of its own.
  if (sitert && tekst[i] === ':' && /"[ \u00a0]*$/u.test(tekst.slice(Math.max(0, i - 4), i))) {
    const etter = /^"[ \u00a0]*(?:[,}\]\r\n]|$)/u.exec(tekst.slice(end, end + 8));
    if (etter) return true;
  }
  if (i >= 0 && !SKILLE.has(tekst[i])) {
    // A list number ("1.", "12a.") right after a separator is allowed in between.
    const m = /(^|[\n\r\t;,|])[ \u00a0]*\d+[a-z]?\.[ \u00a0]*$/u.exec(tekst.slice(Math.max(0, i - 12), i + 1));
    if (!m) return false;
  }
  let j = end;
  while (j < tekst.length && BLANK.has(tekst[j])) j++;
  if (j < tekst.length && SITAT.has(tekst[j])) j++;
  while (j < tekst.length && BLANK.has(tekst[j])) j++;
  return j >= tekst.length || SKILLE.has(tekst[j]);
}

const samlet = (t: string): string => lower(t).replace(/\s+/gu, ' ').trim();

/** The place lies in a field whose text around it is that of a cell the value was found in. */
export function iCellekontekst(tekst: string, start: number, end: number, e: Erstatning, linjekant = false): boolean {
  const par = (e.celler ?? []).filter((c): c is [string, string] => Array.isArray(c) && c.length === 2 && c.every((x) => typeof x === 'string'));
  if (par.length === 0) return false;
  const rekkevidde = 2 * Math.max(...par.map((p) => p[0].length)) + 40;
  const grense = (c: string): boolean => c === '\t' || c === ';' || c === '|' || (linjekant && (c === '\n' || c === '\r'));
  let a = start;
  while (a > 0 && start - a < rekkevidde && !grense(tekst[a - 1])) a--;
  let b = end;
  while (b < tekst.length && b - end < rekkevidde && !grense(tekst[b])) b++;
  const før = samlet(tekst.slice(a, start));
  const etter = samlet(tekst.slice(end, b));
  if (!par.some(([x, y]) => samlet(x) === før && samlet(y) === etter)) return false;
  const s0 = a + (tekst.slice(a, b).length - tekst.slice(a, b).trimStart().length);
  const s1 = b - (tekst.slice(a, b).length - tekst.slice(a, b).trimEnd().length);
  return stårAlene(tekst, s0, s1) || (a === 0 || grense(tekst[a - 1])) && (b === tekst.length || grense(tekst[b]));
}

/** The place is an amount: followed by ",-" or by "kr", "kroner" or "NOK", or preceded by "kr" or "NOK". */
export function erBeløp(tekst: string, start: number, end: number): boolean {
  const etter = tekst.slice(end, end + 20);
  if (/^,[-–]/u.test(etter)) return true;
  if (/^,?(?:\d{1,2})?[ \u00a0]?(?:[kK](?:r|roner|R|RONER)|NOK)(?![\p{L}\p{N}]|-\p{L})/u.test(etter)) return true;
  const før = tekst.slice(Math.max(0, start - 6), start);
  const m = /(kr\.?|NOK)[ \u00a0]?$/iu.exec(før);
  if (!m) return false;
  const i = start - (før.length - m.index);
  return !/[\p{L}\p{N}]/u.test(tekst[i - 1] ?? '');
}

// The person texts a sentence is searched for, in lower case, made once for a list: a long
// text asks for every date or value that needs a person beside it.
const personteksterAv = new WeakMap<object, { lengde: number; tekster: string[] }>();
function persontekster(liste: readonly Erstatning[]): string[] {
  const kjent = personteksterAv.get(liste);
  if (kjent && kjent.lengde === liste.length) return kjent.tekster;
  const tekster: string[] = [];
  for (const e of liste) {
    if (e.type !== 'person' || e.alene || e.text.length < 3 || (e.stor && e.text.length <= 3)) continue;
    tekster.push(lower(e.text));
  }
  personteksterAv.set(liste, { lengde: liste.length, tekster });
  return tekster;
}

/** The sentence around the place names a person: a person token, or a person entry's text. */
export function nærPerson(tekst: string, start: number, end: number, liste: readonly Erstatning[]): boolean {
  let a = start;
  while (a > 0 && !/[.!?\n]/u.test(tekst[a - 1])) a--;
  let b = end;
  while (b < tekst.length && !/[.!?\n]/u.test(tekst[b])) b++;
  const del = tekst.slice(a, b);
  if (del.includes('[PERSON_')) return true;
  const l = lower(del);
  for (const t of persontekster(liste)) {
    for (let i = l.indexOf(t); i >= 0; i = l.indexOf(t, i + 1)) {
      const før = l[i - 1];
      let s = i + t.length;
      if (l[s] === 's') s++;
      if (art(før) !== 1 && art(l[s]) !== 1) return true;
    }
  }
  return false;
}

/** The shape of a number: letters and digits runs become "|", dashes "-", slashes "/". */
export function tallmønster(tekst: string): string {
  return tekst
    .replace(/\s+/gu, '')
    .replace(/[‐‑‒–—−]/gu, '-')
    .replace(/[⁄∕]/gu, '/')
    .replace(/[\p{L}\p{N}]+/gu, '|');
}

const DAG_OG_ÅR = /^\d{1,2}[^\p{L}\p{N}]+(19|20)\d{2}$/u;
export const erTallEllerDato = (t: string): boolean => /^\d+$/u.test(t) || DAG_OG_ÅR.test(t.trim());
export const erKortTallEllerÅr = (t: string): boolean =>
  t.replace(/[^\p{L}\p{N}]/gu, '').replace(/\D/g, '').length <= 5 || DAG_OG_ÅR.test(t.trim());

const MÅNED_OG_ÅR = /^(\d{1,2})([^\p{L}\p{N}]{1,3})((?:19|20)\d{2})$/u;

/** The place is a month and year that ends a full date ("12.03/2024", "12-03-2024", "12032024"). */
export function erMånedOgÅrIDato(tekst: string, start: number, end: number): boolean {
  const sted = tekst.slice(start, end);
  const før = tekst.slice(Math.max(0, start - 4), start);
  if (/^\d{6}$/u.test(sted) && /^(0[1-9]|1[0-2])(19|20)\d{2}$/u.test(sted)) return /(?<!\d)\d{2}$/u.test(før);
  const m = MÅNED_OG_ÅR.exec(sted);
  if (!m || Number(m[1]) < 1 || Number(m[1]) > 12) return false;
  const dag = /(?<![\d/\\])(\d{1,2})([^\p{L}\p{N}]{1,3})$/u.exec(før);
  if (!dag || Number(dag[1]) < 1 || Number(dag[1]) > 31) return false;
  return dag[2] === m[2] || dag[2] === '.' || dag[2] === '-';
}

/** The place lies in a file path or web address. */
export function iStiEllerNettadresse(tekst: string, start: number, end: number): boolean {
  if (erMånedOgÅrIDato(tekst, start, end)) return false;
  if (/[/\\]/u.test(tekst[start - 1] ?? '') || /[/\\]/u.test(tekst[end] ?? '')) return true;
  const før = /\S{0,300}$/u.exec(tekst.slice(Math.max(0, start - 300), start))?.[0] ?? '';
  const etter = /^\S{0,300}/u.exec(tekst.slice(end, end + 300))?.[0] ?? '';
  if (/%(?:25)*(?:2F|5C)$/iu.test(før) || /^%(?:25)*(?:2F|5C)/iu.test(etter)) return true;
  if (!/[/\\]/u.test(før)) return false;
  if (/[/\\]/u.test(etter)) return true;
  return /^(?:[A-Za-z]:\\|\/|\\|~|\.\.?\/)/u.test(før) || /[A-Za-z][A-Za-z0-9+.-]*:\/\//u.test(før);
}

const MERKELAPP_HALE = /(?:sak|saksnr|saksnummer|arkivsaksnr|ref|referanse|vår ref|deres ref|journalnr|journalpost|journalpostid|j\.post|nav-sak|sf-sak|kundenr|ansattnummer|ansattnr|polise|portkode)[\s:.#=-]*$/iu;

/** The place stands where a case or reference number is written: after its label, or as a field of its own. */
export function iMerkelappKontekst(tekst: string, start: number, end: number): boolean {
  if (erMånedOgÅrIDato(tekst, start, end)) return false;
  const før = tekst.slice(Math.max(0, start - 40), start);
  if (MERKELAPP_HALE.test(før)) return true;
  let i = start;
  while (i > 0 && '<([{"\'«‹`*_“”‘’'.includes(tekst[i - 1])) i--;
  if (i === 0) return true;
  const c = tekst[i - 1];
  if ('\n\r/\\='.includes(c) || tekst.slice(Math.max(0, i - 2), i) === '](' || c === '>') return true;
  return /[\s;,|]/u.test(c) && !/\s/u.test(tekst.slice(start, end));
}

/** A number that reads like a case number rather than a date or a count. */
export function erTallLikSak(tekst: string, før = ''): boolean {
  const form = tallmønster(tekst);
  if (form.length <= 1) return false;
  const månedÅr = MÅNED_OG_ÅR.test(tekst.trim());
  if (tekst.replace(/\D/g, '').length <= 5 && (form.includes('/') || månedÅr)) return true;
  return månedÅr && /(?:uke|veke|week|wk)\W*$/iu.test(før.slice(-40));
}

// English phrases where a first name is an ordinary word.
const ENGELSK: Readonly<Record<string, string[]>> = {
  even: 'if though so when more less better worse after before now then with without still larger smaller higher lower'.split(' '),
  line: 'manager managers item items of break breaks number numbers no chart graph length spacing feed height width total totals amount description'.split(' '),
  tone: 'of down deaf setting settings'.split(' '),
  mark: 'as all each every read unread complete'.split(' '),
};

/** An ambiguous first name reads as a name here, not as an ordinary word. */
export function erNavnStart(tekst: string, start: number, end: number): boolean {
  if (!erStor(tekst[start])) return false;
  const ord = lower(tekst.slice(start, end));
  const neste = /^[ \u00a0]+(\p{L}+)/u.exec(tekst.slice(end, end + 40))?.[1];
  if (neste && ENGELSK[ord]?.includes(lower(neste))) return false;
  return true;
}

const VERB = new Set(
  'kom kommer var er har hadde ringte ringer sa sier skal vil kan må fikk får ble blir går gikk bor mener ønsker svarte svarer skrev skriver møtte forteller fortalte sto står jobber trenger bruker tok tar sendte sender'.split(' '),
);
const IKKE_ETTER_S = new Set(['kl', 'og', 'eller', 'fra', 'til']);
const IKKE_ETTER_TORS = new Set('i på etter før neste denne morgen formiddag ettermiddag kveld natt uke'.split(' '));

/** A short name reads as a name at this place. */
export function kortNavnOk(tekst: string, start: number, end: number, entry: string): boolean {
  const sted = tekst.slice(start, end);
  if (/^\p{Lu}{2,4}$/u.test(entry)) {
    if (sted !== entry) return false;
  } else if (lower(sted) !== lower(entry) || !erStor(sted[0]) || !erLiten(sted[1])) return false;
  const etter = tekst.slice(end, end + 16);
  if (erOrdform(sted) && (/^[ \u00a0]\d{1,4}(?!\d)(?![ \u00a0]*(?:år|mnd|måned|uke))/u.test(etter) || /^-\p{Ll}/u.test(etter))) {
    const etterLitenOrd = /\p{Ll}[ \u00a0]+$/u.test(tekst.slice(Math.max(0, start - 3), start));
    if (!(etterLitenOrd && /^[ \u00a0]\d{1,2}\.\d{1,2}(?!\d)/u.test(etter))) return false;
  }
  const l = lower(entry);
  if (l === 'jan' || l === 'tor' || l === 'ole') {
    const s = /^s[ \u00a0]+(\p{Ll}+)/u.exec(tekst.slice(end, end + 40));
    if (s && !IKKE_ETTER_S.has(s[1]) && !(l === 'tor' && IKKE_ETTER_TORS.has(s[1]))) return true;
    const v = /^[ \u00a0]+(\p{Ll}+)/u.exec(tekst.slice(end, end + 40));
    if (v && VERB.has(v[1])) return true;
    return /\p{Ll}[ \u00a0]+$/u.test(tekst.slice(Math.max(0, start - 3), start)) && !!v;
  }
  return true;
}

const MERKELAPP_FØR = /(?:sak|saksnr|saksnummer|arkivsaksnr|ref|referanse|vår ref|deres ref|journalnr|journalpost|journalpostid|j\.post|nav-sak|sf-sak|kundenr|ansattnummer|ansattnr|polise|portkode)[\s:.#=-]*$/iu;
const HEMMELIG_FØR = /(?:passord|password|pwd|pin|puk|kode|api[_-]?(?:nøkkel|key)|token)\s*(?::|=| - |\n|\t|\|)/iu;

/** The place sits behind a label: a secret's label, or a case, reference or identifier label. */
export function bakMerkelappOk(tekst: string, start: number, end: number, e: Erstatning, dokument?: string, celle?: string): boolean {
  const før = tekst.slice(Math.max(0, start - 400), start);
  if (e.type === 'secret') return HEMMELIG_FØR.test(før) || stårAlene(tekst, start, end);
  if (e.iRad && !e.medPerson && tekst.slice(start, end) === e.text && stårAlene(tekst, start, end)) {
    const iFilene = dokument !== undefined && !!e.filer?.includes(dokument);
    const kolonner = dokument !== undefined ? e.kolonner?.[dokument] : undefined;
    if (kolonner) {
      const kol = celle ?? csvKolonne(tekst, start);
      if (kol === '?' || (kol !== undefined ? kolonner.includes(kol) : iFilene)) return true;
    } else if (iFilene) return true;
  }
  const hale = før.trimEnd().slice(-40);
  return MERKELAPP_FØR.test(hale);
}

// Letters that text recognition reads in place of digits; "|" only in recognised text.
const LIKNER = 'OoDQIlSsBZzGgT';
interface Sifferløp {
  start: number;
  end: number;
  tegn: string[];
}

const IKKE_SIFFER_ELLER_SKILLE = /[^0-9 .\-\u00a0]/u;

// In its fast form: JavaScriptCore interprets a look-behind-led pattern and a counted group.
// Made once for each reading: the verifier searches a copy's short texts by the thousand, and
// the engine built the pattern's Unicode classes anew for every one of them.
const likSifferMønster = (ocr: boolean): RegExp => {
  const klasse = `[0-9${LIKNER}${ocr ? '|' : ''}]`;
  return raskt(new RegExp(`(?<![\\p{L}\\p{N}|])(?:${klasse}[ .\\-\u00a0]?){10}${klasse}(?![\\p{L}\\p{N}|])`, 'gu'));
};
const LIK_SIFFER = likSifferMønster(false);
const LIK_SIFFER_OCR = likSifferMønster(true);

/** Runs of 11 digits in which one or two characters are look-alike letters. */
function likSifferløp(tekst: string, ocr: boolean): Sifferløp[] {
  const re = ocr ? LIK_SIFFER_OCR : LIK_SIFFER;
  const ut: Sifferløp[] = [];
  for (const m of tekst.matchAll(re)) {
    // Most runs are digits alone: they hold no look-alike and need not be taken apart.
    if (!IKKE_SIFFER_ELLER_SKILLE.test(m[0])) continue;
    const tegn = [...m[0].replace(/[ .\-\u00a0]/gu, '')];
    const bokstaver = tegn.filter((c) => !/\d/u.test(c)).length;
    if (bokstaver >= 1 && bokstaver <= 2) ut.push({ start: m.index, end: m.index + m[0].length, tegn });
  }
  return ut;
}

const PARTIKKEL = /^(al|el|ul|abu|abd|ben|bin|ibn|bint|ait|ou)$/iu;
const BARE_SIFFER = /^\d+$/u;
const SIFFER_SKILT = /\d[^\d \u00a0]+\d/u;
const ORD_FØR = /[\p{L}[\]]{1,40}$/u;
const ORD_ETTER = /^[\p{L}[\]]{1,40}/u;
const KLAMME = /[[\]]/u;
const FINN_NO = /^\.no|^[ \u00a0]+(?:torget|annonse)/iu;
const FØR_KOLON = /^\s{0,7}[:|]/u;
const UNNTAK_S = new Set(['this', 'thus', 'his', 'has', 'was', 'yes', 'its', 'is', 'as', 'us']);
const ETTER_INITIAL = /^(?:$|[\s,;:)!?»"'’])/u;

/**
 * Texts longer than this are searched in windows of about this many characters, each with
 * `KANT` characters of the text on either side, so the search's own tables (normal forms,
 * trigram positions, taken marks) stay the size of a window however long the text is, and a
 * needle is looked up through a window's trigram table instead of scanning the whole text.
 * A window's tables (two normal forms with their maps, two trigram tables) and what its
 * search leaves for the collector lift JavaScriptCore's peak by some 200 bytes a character of
 * the window: measured over 1 MB of running text on an engine that never detected, as the
 * page cleans, the search peaked 56-67 MB above its start in windows of a quarter of a million
 * characters, 37-56 MB in windows of 131,072 in the same time, and 27-39 MB in windows of
 * 65,536 at a quarter more time (the fixed cost of each window and the wider share of context).
 */
export const BIT = 1 << 17;
/**
 * Context on either side of a window: more than any test looks (400 characters before a
 * label value, 300 each way around a path) and any place is long, so a place near a window's
 * edge is judged on the same characters as in the whole text.
 */
export const KANT = 4096;

/** Every place of the list's entries in the text, as token spans sorted by start. */
export function finnForekomster(
  tekst: string,
  liste: Erstatningsliste,
  tokens: Tokenkart,
  dokument?: string,
  valg: Søkevalg = {},
): Tokenspenn[] {
  if (tekst.length > BIT + 2 * KANT && kanDeles(liste, dokument)) return finnForekomsterIBiter(tekst, liste, tokens, dokument, valg);
  return iEttStykke(tekst, liste, tokens, dokument, valg);
}

/**
 * Whether the search may be cut into windows: not when a value's column is judged by the
 * document's header line, or kept e-mails are looked for over the whole document.
 */
export function kanDeles(liste: Erstatningsliste, dokument?: string): boolean {
  if (dokument === undefined) return true;
  if (liste.beholdt?.get(dokument)?.length) return false;
  return !liste.some((e) => e.kolonner?.[dokument] !== undefined);
}

/** Where a window may begin near `mål`: the start of its line, unless the line is very long. */
function vindusstart(tekst: string, mål: number, kant: number): number {
  if (mål <= 0) return 0;
  const l = tekst.lastIndexOf('\n', mål - 1) + 1;
  return mål - l <= kant ? l : mål;
}

/** Where a window may end near `mål`: after its line's break, unless the line is very long. */
function vindusslutt(tekst: string, mål: number, kant: number): number {
  if (mål >= tekst.length) return tekst.length;
  const l = tekst.indexOf('\n', mål);
  return l >= 0 && l - mål < kant ? l + 1 : Math.min(tekst.length, mål + kant);
}

/**
 * The search in windows: the text is cut into pieces of `bit` characters, each searched with
 * `kant` characters of context on either side (widened to whole lines), and a piece keeps
 * the spans that begin in it. A place across a cut lies whole in the window of the piece it
 * begins in, so the spans are those of the whole text.
 */
export function finnForekomsterIBiter(
  tekst: string,
  liste: Erstatningsliste,
  tokens: Tokenkart,
  dokument?: string,
  valg: Søkevalg = {},
  bit = BIT,
  kant = KANT,
): Tokenspenn[] {
  const ut: Tokenspenn[] = [];
  for (let a = 0; a < tekst.length; a += bit) {
    const b = Math.min(tekst.length, a + bit);
    const fra = vindusstart(tekst, a - kant, kant);
    const til = vindusslutt(tekst, b + kant, kant);
    for (const s of iEttStykke(tekst.slice(fra, til), liste, tokens, dokument, valg, true)) {
      const start = s.start + fra;
      if (start < a || start >= b) continue;
      // The window's spans are its own fresh records: moved to the text's offsets, not copied.
      s.start = start;
      s.end += fra;
      ut.push(s);
    }
  }
  return ut;
}

function iEttStykke(
  tekst: string,
  liste: Erstatningsliste,
  tokens: Tokenkart,
  dokument?: string,
  valg: Søkevalg = {},
  vindu = false,
): Tokenspenn[] {
  const tatt = new Uint8Array(tekst.length);
  for (const m of tekst.matchAll(new RegExp(tokenMønster.source, 'gu'))) tatt.fill(1, m.index, m.index + m[0].length);
  // A window's forms are dead once it is searched: they are written into the same lists window
  // after window, where a long text's windows would leave every window's for the collector.
  const tettForm = (): Normalisert => (vindu ? normaliserIVindu(tekst, true, 1) : normaliserMedPosisjoner(tekst, true));
  const norm = vindu ? normaliserIVindu(tekst, false, 0) : normaliserMedPosisjoner(tekst);
  let tett: Normalisert | undefined;
  let beholdtSteder: Array<[number, number, string, boolean]> | undefined;
  let heleTrimmet: string | undefined;
  let sifferløp: Sifferløp[] | undefined;
  let foldet: Normalisert | undefined;
  let navnekontekst: Navnekontekst | undefined;
  const beholdt = dokument !== undefined ? liste.beholdt?.get(dokument) : undefined;
  const personord = personordFor(liste);
  const spenn: Tokenspenn[] = [];
  // Ends run to the text's length; start × (length + 1) + end is exact below 2^53.
  const bredde = tekst.length < 2 ** 26 ? tekst.length + 1 : 0;

  let kandidater: Erstatning[] = liste;
  let tabell: Trigramtabell | undefined;
  // The tight form's table, where the text has one: its needles are looked up, not searched for.
  let tettTabell: Trigramtabell | undefined;
  // With the index, the needles it made for the list (the normal-form cache holds fewer
  // texts than a long list has entries, so asking it again in every window would miss).
  let nummer: number[] | undefined;
  let ix: Kandidatindeks | undefined;
  if (liste.length >= INDEKS_GRENSE && !valg.utenIndeks) {
    ix = kandidatindeks(liste);
    if (norm.flat.length >= TABELL_MIN && norm.flat.length <= TABELL_MAKS) tabell = new Trigramtabell(norm.flat);
    const valgt = new Set<number>(ix.alltid);
    if (valg.ocr) for (const i of ix.ocr) valgt.add(i);
    iTeksten(ix.tre, tabell ?? trigrammer(norm.flat), valgt);
    if (ix.siffer.length) {
      sifferløp = likSifferløp(tekst, !!valg.ocr);
      if (sifferløp.length) for (const i of ix.siffer) valgt.add(i);
    }
    if (ix.tettTre.size) {
      tett = tettForm();
      if (tett.flat.length >= TABELL_MIN && tett.flat.length <= TABELL_MAKS) tettTabell = new Trigramtabell(tett.flat);
      iTeksten(ix.tettTre, tettTabell ?? (tett.flat.length >= TABELL_MIN ? new Trigramtabell(tett.flat) : trigrammer(tett.flat)), valgt);
    }
    nummer = [...valgt].sort((a, b) => a - b);
    kandidater = nummer.map((i) => liste[i]);
  }

  for (let ki = 0; ki < kandidater.length; ki++) {
    const e = kandidater[ki];
    const token = tokens.get(e.entityKey) ?? (e.reserve !== undefined ? tokens.get(e.reserve) : undefined);
    if (!token || !e.text) continue;
    if (e.kunIFilene && (dokument === undefined || !e.kunIFilene.includes(dokument))) continue;
    if (e.type === 'health' && dokument !== undefined && liste.generelleFiler?.has(dokument)) continue;
    const nål = ix && nummer ? ix.nål[nummer[ki]] : normalform(e.text);
    if (!nål) continue;
    // The places found, as start and end in turn: a long text has hundreds of thousands.
    const steder: number[] = [];
    const søk = (n: Normalisert, s: string): void => {
      for (let i = n.flat.indexOf(s); i >= 0; i = n.flat.indexOf(s, i + 1)) steder.push(n.kart[i], n.kartSlutt[i + s.length - 1]);
    };
    // Every place of `s` in the form `n`, ascending, as `søk` finds them: only the positions of
    // the needle's trigram with the smallest group are tried; none at all where a group is empty.
    const slåOpp = (tab: Trigramtabell, n: Normalisert, s: string): void => {
      let fra = 0;
      let til = -1;
      let forskyvning = 0;
      for (let j = 0; j + 3 <= s.length; j++) {
        const g = tab.gruppe(s, j);
        const a = tab.start(g);
        const b = tab.slutt(g);
        if (til < 0 || b - a < til - fra) {
          fra = a;
          til = b;
          forskyvning = j;
        }
        if (a === b) break;
      }
      for (let x = fra; x < til; x++) {
        const i = tab.posisjon(x) - forskyvning;
        if (i >= 0 && n.flat.startsWith(s, i)) steder.push(n.kart[i], n.kartSlutt[i + s.length - 1]);
      }
    };
    if (tabell && nål.length >= 3) slåOpp(tabell, norm, nål);
    else søk(norm, nål);
    if (harTettForm(e, nål)) {
      tett ??= tettForm();
      const t = (ix && nummer ? ix.tett[nummer[ki]] : undefined) ?? normalform(e.text, true);
      if (t !== nål) {
        if (tettTabell && t.length >= 3) slåOpp(tettTabell, tett, t);
        else søk(tett, t);
      }
    }
    if (valg.ocr && e.type === 'person' && nål.replace(/ /g, '').length >= 6) {
      foldet ??= ocrFolding(norm);
      const før = steder.length;
      søk(foldet, ocrForm(e.text));
      if (erStor(e.text.trim()[0])) {
        let n = før;
        for (let i = før; i < steder.length; i += 2) {
          if (!erStor(tekst[steder[i]])) continue;
          steder[n++] = steder[i];
          steder[n++] = steder[i + 1];
        }
        steder.length = n;
      }
    }
    if ((e.type === 'fnr' || e.type === 'dnr' || e.type === 'kontonr') && /^\d{11}$/u.test(nål)) {
      sifferløp ??= likSifferløp(tekst, !!valg.ocr);
      for (const l of sifferløp) if (l.tegn.every((c, i) => !/\d/u.test(c) || c === nål[i])) steder.push(l.start, l.end);
    }
    const person = e.type === 'person';
    // The edges are judged on the normal form: a "+" or a blank the normal form drops is no edge.
    const førsteArt = art(nål[0]);
    const sisteArt = art(nål[nål.length - 1]);
    const settAv = new Set<number | string>();
    // What the place tests ask of the entry alone, asked once for all its places.
    const trimmet = e.text.trim();
    const dagOgÅr = DAG_OG_ÅR.test(trimmet);
    const bindestrek = e.text.includes('-');
    const ettOrd = person && !/\s/u.test(trimmet);
    const sifferEntry = /^\+?\d[\d \u00a0.\-/]*$/u.test(trimmet);
    const plussFørst = trimmet.startsWith('+');
    let vanligFornavnOrd: boolean | undefined;
    // A single English word ("With", "Footer") may be English where it stands: opening an
    // English sentence or a label. A name of several words is judged where it was found.
    let engelskOrd: boolean | undefined;
    for (let si = 0; si < steder.length; si += 2) {
      let start = steder[si];
      const baseEnd = steder[si + 1];
      // A place's start and end as one number where that is exact, so no key is made a place.
      const nøkkel = bredde ? start * bredde + baseEnd : `${start}:${baseEnd}`;
      if (settAv.has(nøkkel)) continue;
      settAv.add(nøkkel);
      let end = baseEnd;
      if (person) {
        const neste = tekst[end];
        if ((neste === 's' || neste === 'S') && art(tekst[end + 1]) === 0 && !UNNTAK_S.has(lower(tekst.slice(start, end) + neste))) end += 1;
        else if ((neste === "'" || neste === '’') && (tekst[end + 1] === 's' || tekst[end + 1] === 'S') && art(tekst[end + 2]) === 0) end += 2;
        else if (BLANK.has(neste ?? '') && erStor(tekst[end + 1]) && tekst[end + 2] === '.' && ETTER_INITIAL.test(tekst.slice(end + 3, end + 4)))
          end += 3;
      }
      // "+47 412 34 567": the normal form drops the "+", which belongs to the place all the same.
      if (plussFørst && tekst[start - 1] === '+' && !tatt[start - 1]) {
        start -= 1;
      }
      const før = tekst[start - 1];
      if (førsteArt !== 0 && art(før) === førsteArt) continue;
      if (end === baseEnd && sisteArt !== 0 && art(tekst[end]) === sisteArt) continue;
      if (e.alene && !stårAlene(tekst, start, end)) continue;
      if (e.stor && !erStor(tekst[start])) continue;
      if (e.stor && person && e.text.length <= 3 && !(e.iCelle && stårAlene(tekst, start, end)) && !kortNavnOk(tekst, start, baseEnd, e.text)) continue;
      if (e.medPerson && !nærPerson(tekst, start, end, liste) && !(e.iRad && (stårAlene(tekst, start, end) || iCellekontekst(tekst, start, end, e, valg.linjekant)))) continue;
      const sted = tekst.slice(start, end);
      if (e.type === 'saksnr') {
        const t = e.text.trim();
        if (tallmønster(t) !== tallmønster(sted)) {
          if (t.includes('/') && dokument !== '__stier__' && !iStiEllerNettadresse(tekst, start, end)) continue;
          if (erTallLikSak(t) && !iMerkelappKontekst(tekst, start, end)) continue;
        }
        if (BARE_SIFFER.test(t) && (SIFFER_SKILT.test(sted) || erBeløp(tekst, start, end))) continue;
        if (erKortTallEllerÅr(t) && erMånedOgÅrIDato(tekst, start, end)) continue;
      }
      if (dagOgÅr && !erTallEllerDato(sted)) continue;
      if (e.bakMerkelapp && !bakMerkelappOk(tekst, start, end, e, dokument, valg.celle)) continue;
      if (person && !bindestrek) {
        const fraVenstre = før === '-' && erBokstav(tekst[start - 2]);
        const tilHøyre = tekst[end] === '-' && erStor(tekst[end + 1]);
        if (fraVenstre || tilHøyre) {
          const annen = fraVenstre
            ? ORD_FØR.exec(tekst.slice(Math.max(0, start - 41), start - 1))?.[0] ?? ''
            : ORD_ETTER.exec(tekst.slice(end + 1, end + 41))?.[0] ?? '';
          if (!KLAMME.test(annen) && !PARTIKKEL.test(annen) && !personord.has(lower(annen))) continue;
        }
        if (lower(sted) === 'finn' && FINN_NO.test(tekst.slice(end, end + 12))) continue;
      }
      if (person && erLiten(tekst[start]) && sted !== e.text && !litenNavneform(sted, ettOrd)) continue;
      if (ettOrd && erStor(tekst[start]) && (engelskOrd ??= erEngelskOrd(trimmet)) && erEngelskFalskPerson(tekst, start, baseEnd)) continue;
      if (e.type !== 'person' && sifferEntry && iHeksløp(tekst, start, end)) continue;
      if (ettOrd) {
        navnekontekst ??= lagNavnekontekst(tekst);
        if (iAdresseKontekst(navnekontekst, start, baseEnd)) continue;
        if ((vanligFornavnOrd ??= erVanligFornavnOrd(trimmet)) && !erNavnStart(tekst, start, baseEnd)) continue;
      }
      if (e.type === 'health' && (msFørNavn(tekst, start, end) || erTvetydigForkortelse(e.text, sted) || (dokument !== '__stier__' && stårSomOverskrift(tekst, start, end))))
        continue;
      let opptatt = false;
      for (let i = start; i < end && !opptatt; i++) opptatt = tatt[i] === 1;
      if (opptatt) continue;
      if ((e.type === 'yrke' || e.type === 'relasjon') && (FØR_KOLON.test(tekst.slice(end, end + 9)) || (heleTrimmet ??= tekst.trim()) === sted.trim())) continue;
      if (beholdt?.length) {
        beholdtSteder ??= finnSkrivemåter(tekst, beholdt);
        if (beholdtSteder.some(([a, b]) => a <= start && end <= b)) continue;
        for (const [a, b, v, alene] of beholdtSteder) if (alene && a < end && start < b) valg.brutt?.add(`${dokument}${v}`);
      }
      tatt.fill(1, start, end);
      leggTilSpenn(spenn, tokens, token, tekst, start, end);
    }
  }
  return spenn.sort((a, b) => a.start - b.start);
}

/**
 * A name written in lower case at this place ("kari hansen" in a file name) is taken, an
 * ordinary word that looks like it is not: "store" for "Støre", "anna" for "Anna", "odd", or an
 * English word a name was mistaken for ("with" for the surname With, "styles"). A single word
 * must moreover be a name of the lists.
 */
function litenNavneform(sted: string, ettOrd: boolean): boolean {
  if (erLitenVanligOrdform(sted) || erLitenEngelskForm(sted)) return false;
  if (!ettOrd) return true;
  const o = sted.replace(/(?:'s|’s|s)$/u, '');
  return erFornavn(sted) || erEtternavn(sted) || erFornavn(o) || erEtternavn(o);
}

/**
 * Adds the spans of `tekst`'s range from `start` to `end` under `token`, as `tokenSpenn` makes
 * them of its slice: a long text has places by the hundred thousand, and a span without
 * spellings of its own is made without the slice or a list.
 */
export function leggTilSpenn(ut: Tokenspenn[], tokens: Tokenkart, token: string, tekst: string, start: number, end: number): void {
  if (tokens.forekomst) ut.push(...tokenSpenn(tokens, token, tekst.slice(start, end), start));
  else ut.push({ start, end: Math.max(start, Math.min(end, tekst.length)), token });
}

/** The text with every span's range replaced by its token. */
export function byttUt(tekst: string, spenn: readonly Tokenspenn[]): string {
  const s = [...spenn].sort((a, b) => a.start - b.start);
  const ryddig = s.every((x, i) => x.start >= 0 && x.end <= tekst.length && x.end >= x.start && (i + 1 >= s.length || x.end <= s[i + 1].start));
  if (ryddig) {
    let ut = '';
    let pos = 0;
    for (const x of s) {
      ut += tekst.slice(pos, x.start) + x.token;
      pos = x.end;
    }
    return ut + tekst.slice(pos);
  }
  let ut = tekst;
  for (let i = s.length - 1; i >= 0; i--) ut = ut.slice(0, s[i].start) + s[i].token + ut.slice(s[i].end);
  return ut;
}

const BASE64_LØP = /(?<![A-Za-z0-9+/=])[A-Za-z0-9+/]{16,}={0,2}(?![A-Za-z0-9+/=])/gu;

function fraBase64(s: string): Uint8Array {
  const bin = atob(s);
  const u = new Uint8Array(bin.length);
  for (let i = 0; i < bin.length; i++) u[i] = bin.charCodeAt(i);
  return u;
}
function tilBase64(u: Uint8Array): string {
  let bin = '';
  for (const b of u) bin += String.fromCharCode(b);
  return btoa(bin);
}

/** As `byttUt` over `finnForekomster`, and inside Base64 runs that hold UTF-8 text too. */
export function byttUtMedBase64(tekst: string, liste: Erstatningsliste, tokens: Tokenkart, dokument?: string, valg: Søkevalg = {}): string {
  const ut = byttUt(tekst, finnForekomster(tekst, liste, tokens, dokument, valg));
  if (!/[A-Za-z0-9+/]{16}/u.test(ut)) return ut;
  return ut.replace(BASE64_LØP, (løp) => {
    if (løp.length % 4 !== 0 || /^[0-9a-fA-F]+$/u.test(løp)) return løp;
    let bytes: Uint8Array;
    try {
      bytes = fraBase64(løp);
    } catch {
      return løp;
    }
    if (bytes.some((b) => b <= 0x08 || (b >= 0x0e && b <= 0x1f))) return løp;
    let indre: string;
    try {
      indre = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    } catch {
      return løp;
    }
    const spenn = finnForekomster(indre, liste, tokens, dokument);
    if (spenn.length === 0) return løp;
    return tilBase64(new TextEncoder().encode(byttUt(indre, spenn)));
  });
}
