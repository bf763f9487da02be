// The replacement engine: the accepted findings and their tokens become one ordered list
// of patterns, matched on the normal form of any text (notes, headers, package parts, file
// and folder names, messages) and replaced at the mapped source offsets. The earliest
// pattern (the longest finding) wins every conflict.
import { kategoritabell } from '../detect';
import { erOrdform, erVanligEngelskUtenNavn, kanVæreFornavn } from '../detect';
import { iAdresseKontekst, lagNavnekontekst, type Navnekontekst } from '../detect';
import { normaliserMedPosisjoner, normalform, normalTekst, raskt } from '../detect';
import type { Tokenkart } from '../detect';
import { finnSkrivemåter } from './erstatningsliste';
import { erTvetydigForkortelse, msFørNavn } from '../detect';
import {
  erBeløp, erKortTallEllerÅr, erMånedOgÅrIDato, erNavnStart, erTallEllerDato, erTallLikSak, iMerkelappKontekst, iStiEllerNettadresse, tallmønster,
} from './forekomster';

export type Vakt = (tekst: string, start: number, end: number, filnavnmodus: boolean, g: boolean) => boolean;
/** Lookup key of a pattern: the digits of a number behind a label, or the first letters of a word value. */
export interface Oppslag {
  tall?: string;
  ord?: string;
  /** The first word's leading letters and digits, up to six: a narrower key than `ord`. */
  lang?: string;
}
/** A pattern: what it matches, its token, its guard, its lookup key and the entity it stands for. */
/**
 * A pattern's regular expression by its source and flags. It is compiled only in the form a
 * text asks for (sticky at a word start, led by a consumed character, or not at all for bare
 * digits): the web view's engine builds the Unicode classes of a value's look-arounds anew for
 * every expression it makes, some 0.3 ms each, which for a long list cost more than the search.
 */
export interface Uttrykk {
  readonly source: string;
  readonly flags: string;
}
export type Mønster = [Uttrykk, string | ((kilde: string) => string), Vakt?, Oppslag?, string?];
/** One replacement a pattern made: the token it wrote, the text it took out and its entity. */
export type Mønsterbytte = (token: string, kilde: string, entityKey: string | undefined) => void;
export type Mønsterliste = Mønster[] & { beholdt?: readonly string[]; vedBytte?: Mønsterbytte };

export interface Mønsterfunn {
  text: string;
  type: string;
  entityKey: string;
  reserve?: string;
  alene?: boolean;
  medPerson?: boolean;
  kunIFilene?: unknown;
  bakMerkelapp?: boolean;
  stor?: boolean;
}

const esc = (s: string): string => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
// Between the words of a value: blanks, dots, hyphens and at most one line break, never a
// blank line (a paragraph or a CSV record ends there).
const SKILLE = '[ \\t\\u00a0._-]*(?:\\r?\\n[ \\t\\u00a0._-]*)?';
const INGEN_ALNUM_FØR = '(?<![\\p{L}\\p{N}])';
const INGEN_ALNUM_ETTER = '(?![\\p{L}\\p{N}])';

// Label vocabularies in normal form (no diacritics), looked for just before the value.
const SAKSMERKELAPP =
  `(?:(?:arkiv)?saks?(?:${SKILLE}(?:nr|nummer))?|(?:(?:var|deres)${SKILLE})?(?:saks?${SKILLE})?(?:ref|referanse)(?:${SKILLE}(?:nr|nummer))?` +
  `|journal(?:${SKILLE}(?:nr|nummer)|post(?:${SKILLE}(?:nr|id))?)|j\\.?${SKILLE}post|nav-sak|sf-sak` +
  `|(?:ansatt|personal|kunde|klient|medlem|pasient|bruker|elev|student|deltaker|beboer|leietaker|abonnent|forsikring|polise|adgangskort|kort|lane|lan|avtale|kontrakt|soker|arbeidstaker|mottaker|ressurs|malepunkt|maler|anlegg|kandidat|andel|skade|anmeldelse)s?[-\\s]?(?:nr|nummer|id))`;
const HEMMELIG_MERKELAPP = '(?:passord|api[_-]?(?:nokkel|key))';
const etterMerkelapp = (m: string): string => `(?<=${INGEN_ALNUM_FØR}${m}[\\s._:=-]*)`;

const PROTEKSJON = new RegExp(
  `\\[(?:${Object.values(kategoritabell).map((k) => esc(k.token)).join('|')})_[0-9A-Z]+(?:-[0-9A-Z]+)?\\]|\\[(?:BY|ÅR|ALDER)\\]`,
  'gu',
);

const DAG_OG_ÅR = /^\d{1,2}[^\p{L}\p{N}]+(?:19|20)\d{2}$/u;

/** Neither neighbour of a number is a digit (a percent escape counts as the character it encodes). */
const sifferVakt: Vakt = (tekst, start, end) => {
  const esc = /%(?:25)*([0-9A-Fa-f]{2})$/u.exec(tekst.slice(Math.max(0, start - 12), start));
  const før = esc ? String.fromCharCode(parseInt(esc[1], 16)) : tekst[start - 1];
  return !/\d/u.test(før ?? '') && !/\d/u.test(tekst[end] ?? '');
};

/** A short number is no part of a longer number written with "-", "." or "/" (dates excepted). */
const kortTallVakt: Vakt = (tekst, start, end) => {
  const før = tekst.slice(Math.max(0, start - 12), start);
  if (/\d[-./]$/u.test(før) && !/(?:\d{4}-\d{2}-|\d{1,2}([-./])\d{1,2}\1)$/u.test(før)) return false;
  const etter = tekst.slice(end, end + 12);
  if (/^[-./]\d/u.test(etter) && !/^(?:[-./]\d{1,2}(?!\d)|-\d{2}-\d{2}(?!\d))/u.test(etter)) return false;
  return true;
};

/** One value to one pattern; none for a compact form under 3 characters or a short bare number. */
export function mønster(verdi: string, merkelapp: string | undefined, korteTall = false): Uttrykk | undefined {
  const n = normalform(verdi).trim();
  const kompakt = n.replace(/[\s._-]+/gu, '');
  if (kompakt.length < 3) return undefined;
  if (/^\d+$/u.test(kompakt)) {
    if (merkelapp) return { source: `${etterMerkelapp(merkelapp)}(?<!\\d)${kompakt}(?!\\d)`, flags: 'gu' };
    if (kompakt.length < (korteTall ? 4 : 6)) return undefined;
    return { source: kompakt, flags: 'gu' };
  }
  const ord = n.split(/[\s._-]+/u).filter(Boolean).map(esc).join(SKILLE);
  return { source: `${merkelapp ? etterMerkelapp(merkelapp) : ''}${INGEN_ALNUM_FØR}${ord}${INGEN_ALNUM_ETTER}`, flags: 'gu' };
}

let sisteKontekst: Navnekontekst | undefined;
const navnekontekst = (tekst: string): Navnekontekst =>
  sisteKontekst?.tekst === tekst ? sisteKontekst : (sisteKontekst = lagNavnekontekst(tekst));

function oppslagFor(verdi: string, merkelapp: string | undefined): Oppslag | undefined {
  const n = normalform(verdi).trim();
  const kompakt = n.replace(/[\s._-]+/gu, '');
  if (/^\d+$/u.test(kompakt)) return merkelapp ? { tall: kompakt } : undefined;
  const første = n.split(/[\s._-]+/u).filter(Boolean)[0] ?? '';
  if (!/^[\p{L}\p{N}]/u.test(første)) return undefined;
  // Where the match starts the text's run of letters and digits begins with the first word's;
  // the key is taken from that run, so "O'Brien" is found under "O", not under "O'B", which no
  // word start of a text ever is.
  const løp = /^[\p{L}\p{N}]*/u.exec(første)![0];
  const ord = løp.slice(0, 3);
  return løp.startsWith(ord) && løp.length > ord.length ? { ord, lang: løp.slice(0, ORDNØKKEL) } : { ord };
}

/** The patterns by what a text must hold for each to match: a digit run, a word start, a piece of a digit run. */
interface Mønsterindeks {
  lengde: number;
  tall: Map<string, number[]>;
  ord: Map<string, number[]>;
  biter: Map<string, number[]>;
  lengder: number[];
  alltid: number[];
}
const mønsterindekser = new WeakMap<Mønsterliste, Mønsterindeks>();

// A folder's list holds a pattern for every value of every file, and every file's text and
// name is cleaned with it: the patterns are looked up by the text's keys, not the other way.
function mønsterindeks(mønstre: Mønsterliste): Mønsterindeks {
  const kjent = mønsterindekser.get(mønstre);
  if (kjent && kjent.lengde === mønstre.length) return kjent;
  const ix: Mønsterindeks = { lengde: mønstre.length, tall: new Map(), ord: new Map(), biter: new Map(), lengder: [], alltid: [] };
  const legg = (m: Map<string, number[]>, k: string, i: number): void => {
    const l = m.get(k);
    if (l) l.push(i);
    else m.set(k, [i]);
  };
  const lengder = new Set<number>();
  mønstre.forEach(([re, , , k], i) => {
    if (k?.tall !== undefined) legg(ix.tall, k.tall, i);
    else if (k?.ord !== undefined) legg(ix.ord, k.lang ?? k.ord, i);
    else if (/^\d+$/u.test(re.source)) {
      legg(ix.biter, re.source, i);
      if (!k) lengder.add(re.source.length);
    } else ix.alltid.push(i);
  });
  ix.lengder = [...lengder];
  mønsterindekser.set(mønstre, ix);
  return ix;
}

const ORDNØKKEL = 6;

// Whether a code point is a letter or a digit, kept per UTF-16 unit once asked (0: not yet).
const ORDTEGN = /[\p{L}\p{N}]/u;
const ordtegnkjent = new Uint8Array(0x10000);
function erOrdtegn(kp: number): boolean {
  if (kp > 0xffff) return ORDTEGN.test(String.fromCodePoint(kp));
  let v = ordtegnkjent[kp];
  if (v === 0) ordtegnkjent[kp] = v = ORDTEGN.test(String.fromCharCode(kp)) ? 1 : 2;
  return v === 1;
}

/**
 * Adds the run `flat[i, j)` of hash `h` to `løp` unless the first run seen with that hash is
 * the same text: the run is taken out of the text only when it may be new.
 */
function taUtEnGang(flat: string, i: number, j: number, h: number, løp: Set<string>, sett: Map<number, string>): void {
  const kjent = sett.get(h);
  if (kjent !== undefined && kjent.length === j - i && flat.startsWith(kjent, i)) return;
  const run = flat.slice(i, j);
  løp.add(run);
  if (kjent === undefined) sett.set(h, run);
}

/**
 * Every prefix of the first six letters and digits of each word of the text (a run no letter or
 * digit stands before). Read code point by code point, and each distinct run taken out once: a
 * pattern over a long text made a match and six strings a word, which the web view's engine
 * ran in its interpreter and left for its collector by the hundred megabytes.
 */
export function ordstarter(flat: string): Set<string> {
  const løp = new Set<string>();
  const sett = new Map<number, string>();
  const n = flat.length;
  let iOrd = false;
  for (let i = 0; i < n; ) {
    const kp = flat.codePointAt(i)!;
    const bredde = kp > 0xffff ? 2 : 1;
    if (!erOrdtegn(kp)) {
      iOrd = false;
      i += bredde;
      continue;
    }
    if (iOrd) {
      i += bredde;
      continue;
    }
    let j = i + bredde;
    let h = Math.imul(kp, 0x9e3779b1);
    for (let antall = 1; antall < ORDNØKKEL && j < n; antall++) {
      const k = flat.codePointAt(j)!;
      if (!erOrdtegn(k)) break;
      h = Math.imul(h ^ k, 0x01000193);
      j += k > 0xffff ? 2 : 1;
    }
    taUtEnGang(flat, i, j, h, løp, sett);
    iOrd = true;
    i = j;
  }
  const ut = new Set<string>();
  for (const ord of løp) for (let i = 1; i <= ord.length; i++) ut.add(ord.slice(0, i));
  return ut;
}

/**
 * The distinct runs of ASCII digits in a text. Each distinct run is taken out once: a long text
 * holds hundreds of thousands of runs, and an array of them all was garbage of its own size.
 */
export function sifferløp(flat: string): Set<string> {
  const løp = new Set<string>();
  const sett = new Map<number, string>();
  const n = flat.length;
  for (let i = 0; i < n; i++) {
    let k = flat.charCodeAt(i);
    if (k < 0x30 || k > 0x39) continue;
    let j = i;
    let h = 0x811c9dc5;
    do {
      h = Math.imul(h ^ k, 0x01000193);
      k = ++j < n ? flat.charCodeAt(j) : 0;
    } while (k >= 0x30 && k <= 0x39);
    taUtEnGang(flat, i, j, h, løp, sett);
    i = j;
  }
  return løp;
}

/** Which patterns can match at all, in the list's order: digit runs and word starts of the text, looked up once. */
function kandidater(flat: string, mønstre: Mønsterliste): Mønster[] {
  const ix = mønsterindeks(mønstre);
  const løp = sifferløp(flat);
  const valgt: number[] = [...ix.alltid];
  const ta = (l: number[] | undefined): void => {
    if (l) for (const i of l) valgt.push(i);
  };
  for (const t of løp) ta(ix.tall.get(t));
  if (ix.ord.size) for (const o of ordstarter(flat)) ta(ix.ord.get(o));
  const biter = new Set<string>();
  for (const l of løp) for (const n of ix.lengder) for (let i = 0; i + n <= l.length; i++) biter.add(l.slice(i, i + n));
  for (const b of biter) ta(ix.biter.get(b));
  valgt.sort((x, y) => x - y);
  return valgt.map((i) => mønstre[i]);
}

// A value's pattern in the form led by a consumed character instead of a look-behind, made the
// first time a text can match it: the web view's engine runs a look-behind in its interpreter,
// some 190 ms over ten million characters against 4, and a long text asks a pattern for each
// of its values. Both forms find the same matches.
const raske = new WeakMap<Uttrykk, RegExp>();
function rasktFor(re: Uttrykk): RegExp {
  let r = raske.get(re);
  if (r === undefined) raske.set(re, (r = raskt(new RegExp(re.source, re.flags))));
  return r;
}

function typeVakt(f: Mønsterfunn): Vakt | undefined {
  if (f.type === 'person') {
    const ettOrd = !/\s/u.test(f.text.trim());
    const fornavn = ettOrd && kanVæreFornavn(f.text.trim());
    const kort = f.stor && f.text.trim().length <= 3;
    return (tekst, start, end, filnavnmodus) => {
      if (iAdresseKontekst(navnekontekst(tekst), start, end)) return false;
      if (f.stor && !/^\p{Lu}/u.test(tekst[start] ?? '')) return false;
      // "Per 12" or "Mai 2024" in a short name's place is a word and a number, not a name.
      if (kort && erOrdform(tekst.slice(start, end)) && /^[ \u00a0]\d{1,4}(?:[ \u00a0]\d+)*(?!\d)(?![ \u00a0]*(?:år|mnd|måned|uke))/u.test(tekst.slice(end, end + 16)))
        return false;
      if (!fornavn) return true;
      if (erNavnStart(tekst, start, end)) return true;
      const før = tekst[start - 1];
      const etter = tekst[end];
      if (filnavnmodus) return (start === 0 && end === tekst.length) || /[_.\-\d]/u.test(før ?? '') || /[_.\-\d]/u.test(etter ?? '');
      return før === '_' || etter === '_';
    };
  }
  const t = f.text.trim();
  if (f.type === 'health') {
    return (tekst, start, end) => !msFørNavn(tekst, start, end) && !erTvetydigForkortelse(t, tekst.slice(start, end));
  }
  if (f.type === 'saksnr' && /^\d+$/u.test(t)) {
    return (tekst, start, end) => !/\d[^\d \u00a0]+\d/u.test(tekst.slice(start, end)) && !erBeløp(tekst, start, end);
  }
  const kort = erKortTallEllerÅr(t);
  if (f.type === 'saksnr' && (t.includes('/') || (kort && tallmønster(t).length > 1))) {
    return (tekst, start, end, _fm, g) => {
      if (kort && erMånedOgÅrIDato(tekst, start, end)) return false;
      if (tallmønster(tekst.slice(start, end)) === tallmønster(t)) return true;
      const sted = !t.includes('/') || g || iStiEllerNettadresse(tekst, start, end);
      const sak = !kort || !erTallLikSak(t, tekst.slice(Math.max(0, start - 40), start)) || iMerkelappKontekst(tekst, start, end);
      return sted && sak;
    };
  }
  return undefined;
}

const og = (a: Vakt | undefined, b: Vakt | undefined): Vakt | undefined =>
  a && b ? (t, s, e, fm, g) => a(t, s, e, fm, g) && b(t, s, e, fm, g) : a ?? b;

const engelskOrdperson = (f: Mønsterfunn): boolean => f.type === 'person' && erVanligEngelskUtenNavn(f.text.trim());

/** The run's pattern list from the accepted findings and the token of each entity. */
export function lagMønstre(funn: readonly Mønsterfunn[], tokens: Tokenkart): Mønsterliste {
  const liste: Mønsterliste = [];
  const sett = new Set<string>();
  let nøkkel: string | undefined;
  const legg = (verdi: string, token: Mønster[1], vakt: Vakt | undefined, merkelapp?: string, korteTall = false): boolean => {
    const k = `${merkelapp ?? ''}\u0000${verdi}\u0000${korteTall}`;
    if (sett.has(k)) return true;
    const re = mønster(verdi, merkelapp, korteTall);
    if (!re) return false;
    sett.add(k);
    if (!merkelapp && /^\d+$/u.test(re.source)) {
      vakt = og(korteTall ? og(sifferVakt, kortTallVakt) : sifferVakt, vakt);
      if (DAG_OG_ÅR.test(verdi.trim()))
        vakt = og(vakt, (t, s, e) => erTallEllerDato(t.slice(s, e)) && !erMånedOgÅrIDato(t, s, e));
    }
    liste.push([re, token, vakt, oppslagFor(verdi, merkelapp), nøkkel]);
    return true;
  };
  const lokaldeler: Array<[string, Mønster[1], string | undefined]> = [];
  // A long text repeats its values by the thousand. Every pattern a finding adds is keyed by its
  // text, its type's label and nothing of its own, so a finding whose type, label choice and
  // text came before adds nothing: it is left out before the findings are sorted. Equal texts
  // are equally long and the sort is stable, so the first of them is the one the sorted list
  // would have met first.
  const møtt = { vanlig: new Map<string, Set<string>>(), merkelapp: new Map<string, Set<string>>() };
  const gjentatt = (f: Mønsterfunn): boolean => {
    const kart = f.bakMerkelapp ? møtt.merkelapp : møtt.vanlig;
    let typer = kart.get(f.text);
    if (!typer) kart.set(f.text, (typer = new Set()));
    if (typer.has(f.type)) return true;
    typer.add(f.type);
    return false;
  };
  const grunnFor = (f: Mønsterfunn): string | undefined =>
    tokens.get(f.entityKey) ?? (f.reserve !== undefined ? tokens.get(f.reserve) : undefined);
  const ordnet = funn
    // A person of one common English word ("Cell") is replaced by the occurrence search in its
    // own files alone: in every other file and name it is the word.
    .filter((f) => grunnFor(f) && !f.alene && !f.medPerson && !f.kunIFilene && !engelskOrdperson(f) && !gjentatt(f))
    .sort((a, b) => b.text.length - a.text.length);
  for (const f of ordnet) {
    const grunn = grunnFor(f)!;
    nøkkel = tokens.has(f.entityKey) ? f.entityKey : f.reserve;
    const forekomst = tokens.forekomst;
    const token: Mønster[1] = forekomst ? (kilde) => forekomst(grunn, kilde) : grunn;
    const ikkeBeløp: Vakt | undefined = /^\d+$/u.test(f.text.trim()) ? (t, s, e) => !erBeløp(t, s, e) : undefined;
    if (f.bakMerkelapp) {
      legg(f.text, token, f.type === 'secret' ? undefined : ikkeBeløp, f.type === 'secret' ? HEMMELIG_MERKELAPP : SAKSMERKELAPP);
      continue;
    }
    const lagt = legg(f.text, token, typeVakt(f));
    if (!lagt && f.type === 'saksnr') {
      legg(f.text, token, typeVakt(f), undefined, true);
      legg(f.text, token, ikkeBeløp, SAKSMERKELAPP);
    }
    if (f.type === 'email') {
      const lokal = f.text.split('@')[0];
      if (lokal.length >= 5 && /[._-]/u.test(lokal)) lokaldeler.push([lokal, token, nøkkel]);
    }
  }
  const utenBlank: Vakt = (t, s, e) => !/[\s\u00a0]/u.test(t.slice(s, e));
  for (const [lokal, token, n] of lokaldeler) {
    nøkkel = n;
    legg(lokal, token, utenBlank);
  }
  return liste;
}

/** A copy of the list that never replaces the spellings of the kept values. */
export function medBeholdt(mønstre: Mønsterliste, beholdt: readonly string[]): Mønsterliste {
  if (beholdt.length === 0) return mønstre;
  const kopi: Mønsterliste = [...mønstre];
  kopi.beholdt = beholdt;
  if (mønstre.vedBytte) kopi.vedBytte = mønstre.vedBytte;
  // The same patterns in the same order: the copy shares the list's index.
  mønsterindekser.set(kopi, mønsterindeks(mønstre));
  return kopi;
}

/** A copy of the list that tells `vedBytte` of every replacement it makes (a copy's count and code list). */
export function medBytteteller(mønstre: Mønsterliste, vedBytte: Mønsterbytte): Mønsterliste {
  const kopi: Mønsterliste = [...mønstre];
  if (mønstre.beholdt) kopi.beholdt = mønstre.beholdt;
  kopi.vedBytte = vedBytte;
  mønsterindekser.set(kopi, mønsterindeks(mønstre));
  return kopi;
}

const OVER_BLANK_LINJE = /\n[ \t\r\u00a0]*\n/;
const LANG_TEKST = 1 << 16;

/**
 * The word starts of a text (a letter or digit no letter or digit stands before) under each of
 * the given keys their text begins with, in order. A value's pattern starts with its first word,
 * so it can only match where that word's key begins a word.
 */
function ordstartsteder(flat: string, nøkler: ReadonlySet<string>): Map<string, number[]> {
  const steder = new Map<string, number[]>();
  if (nøkler.size === 0) return steder;
  const lengder = new Set<number>();
  for (const k of nøkler) lengder.add(k.length);
  const n = flat.length;
  let forrigeOrd = false;
  for (let i = 0; i < n; ) {
    const kp = flat.codePointAt(i)!;
    const bredde = kp > 0xffff ? 2 : 1;
    const ord = erOrdtegn(kp);
    if (ord && !forrigeOrd) {
      for (const l of lengder) {
        const k = flat.slice(i, i + l);
        if (!nøkler.has(k)) continue;
        const liste = steder.get(k);
        if (liste) liste.push(i);
        else steder.set(k, [i]);
      }
    }
    forrigeOrd = ord;
    i += bredde;
  }
  return steder;
}

// A value's pattern made sticky, to be tried at the places its value can start.
const faste = new WeakMap<Uttrykk, RegExp>();
function fastFor(re: Uttrykk): RegExp {
  let r = faste.get(re);
  if (r === undefined) faste.set(re, (r = new RegExp(re.source, `${re.flags.replace(/[gy]/gu, '')}y`)));
  return r;
}

/**
 * A word value's pattern as it is tried at a word start: sticky, and without the letter-or-digit
 * look-arounds of its ends where it has them. At a word start no letter or digit stands before,
 * and the character after a match is looked at by hand (`kantEtter`): the web view's engine
 * compiles the Unicode classes of the two look-arounds anew for every value's pattern, which
 * over a long list cost more than the matching. The words and separators between them cannot
 * match in more than one way, so the match is the one the whole pattern finds, or none.
 */
interface Ordform {
  re: RegExp;
  kantEtter: boolean;
}
const ordformer = new WeakMap<Uttrykk, Ordform>();
function ordformFor(re: Uttrykk): Ordform {
  let f = ordformer.get(re);
  if (f !== undefined) return f;
  let kilde = re.source;
  let kantEtter = false;
  if (kilde.startsWith(INGEN_ALNUM_FØR) && kilde.endsWith(INGEN_ALNUM_ETTER) && kilde.length > INGEN_ALNUM_FØR.length + INGEN_ALNUM_ETTER.length) {
    kilde = kilde.slice(INGEN_ALNUM_FØR.length, -INGEN_ALNUM_ETTER.length);
    kantEtter = true;
  }
  f = kantEtter ? { re: new RegExp(kilde, `${re.flags.replace(/[gy]/gu, '')}y`), kantEtter } : { re: fastFor(re), kantEtter };
  ordformer.set(re, f);
  return f;
}

/**
 * The non-empty matches of one pattern in a normal form, left to right, each after the one
 * before, as a global search finds them. A word value is tried only at the word starts of its
 * key and a number only where its digits stand, so a long text is not searched once for every
 * value it holds; only a free pattern searches the whole text.
 */
function* treffI(flat: string, [re, , , k]: Mønster, plan: Søkeplan): Generator<[number, number]> {
  if (k?.ord !== undefined) {
    // A match begins with the first word's leading letters and digits, of which `lang` is the
    // longer part: where they do not stand, the pattern is not asked (nor made sticky).
    let fast: Ordform | undefined;
    let fri = 0;
    for (const p of stederFor(flat, plan, k.ord, k.lang)) {
      if (p < fri) continue;
      fast ??= ordformFor(re);
      fast.re.lastIndex = p;
      const m = fast.re.exec(flat);
      if (m === null || m[0].length === 0) continue;
      const slutt = p + m[0].length;
      if (fast.kantEtter && slutt < flat.length && erOrdtegn(flat.codePointAt(slutt)!)) continue;
      fri = slutt;
      yield [p, fri];
    }
    return;
  }
  const siffer = k?.tall ?? (/^\d+$/u.test(re.source) ? re.source : undefined);
  if (siffer !== undefined) {
    // A bare number is its digits; a number behind a label starts with them after its look-behinds.
    const fast = k?.tall !== undefined ? fastFor(re) : undefined;
    for (let p = flat.indexOf(siffer); p >= 0; ) {
      let slutt = p + siffer.length;
      if (fast) {
        fast.lastIndex = p;
        const m = fast.exec(flat);
        slutt = m === null ? -1 : p + m[0].length;
      }
      if (slutt > p) {
        yield [p, slutt];
        p = flat.indexOf(siffer, slutt);
      } else p = flat.indexOf(siffer, p + 1);
    }
    return;
  }
  for (const m of flat.matchAll(rasktFor(re))) if (m[0].length) yield [m.index, m.index + m[0].length];
}

/**
 * The patterns that can match a normal form, with the word starts their matches are tried at:
 * under each key, and under each longer beginning a pattern asks for (`lang`), once.
 */
interface Søkeplan {
  liste: Mønster[];
  steder: Map<string, number[]>;
  lange: Map<string, number[]>;
}
function søkeplan(flat: string, mønstre: Mønsterliste): Søkeplan {
  const liste = kandidater(flat, mønstre);
  const nøkler = new Set<string>();
  for (const [, , , k] of liste) if (k?.ord !== undefined) nøkler.add(k.ord);
  return { liste, steder: ordstartsteder(flat, nøkler), lange: new Map() };
}

/**
 * The word starts under `ord` where the text begins with `lang` too. Many values of a long list
 * share a key ("and" for Anders, Andersen, Andrea…) and many share their beginning (every
 * spelling of one person): each beginning is looked for among its key's places once, not once
 * for every pattern that starts with it.
 */
function stederFor(flat: string, plan: Søkeplan, ord: string, lang: string | undefined): readonly number[] {
  const alle = plan.steder.get(ord) ?? [];
  if (lang === undefined) return alle;
  let ut = plan.lange.get(lang);
  if (ut === undefined) plan.lange.set(lang, (ut = alle.filter((p) => flat.startsWith(lang, p))));
  return ut;
}

/** Whether a source range [start, end) overlaps one of the sorted, disjoint ranges. */
function overlapper(områder: ReadonlyArray<readonly [number, number]>, start: number, end: number): boolean {
  let lo = 0;
  let hi = områder.length;
  while (lo < hi) {
    const m = (lo + hi) >> 1;
    if (områder[m][1] <= start) lo = m + 1;
    else hi = m;
  }
  return lo < områder.length && områder[lo][0] < end;
}

/** The text with every pattern's occurrences replaced; the same text when nothing matched. */
export function byttMedMønstre(tekst: string, mønstre: Mønsterliste, filnavnmodus = false, g = filnavnmodus): string {
  if (!tekst || mønstre.length === 0) return tekst;
  // A long text's maps cost eight bytes a character: they are made only when a pattern matches
  // its normal form at all, which in a copy already cleaned is seldom.
  let forsøkt: { flat: string; plan: Søkeplan } | undefined;
  if (tekst.length >= LANG_TEKST) {
    const flat = normalTekst(tekst);
    const plan = søkeplan(flat, mønstre);
    if (!plan.liste.some((m) => !treffI(flat, m, plan).next().done)) return tekst;
    forsøkt = { flat, plan };
  }
  const norm = normaliserMedPosisjoner(tekst);
  // In the order found, so disjoint and sorted by start.
  const beskyttet = [...tekst.matchAll(PROTEKSJON)].map((m) => [m.index, m.index + m[0].length] as const);
  const beholdt = mønstre.beholdt?.length ? finnSkrivemåter(tekst, mønstre.beholdt) : [];
  const bruktN = new Uint8Array(norm.flat.length);
  const bruktK = new Uint8Array(tekst.length);
  const bytter: Array<{ start: number; end: number; token: string; nøkkel: string | undefined }> = [];
  // The plan the first look made holds for the same normal form.
  const plan = forsøkt && forsøkt.flat === norm.flat ? forsøkt.plan : søkeplan(norm.flat, mønstre);
  for (const m of plan.liste) {
    const [, token, vakt, , nøkkel] = m;
    for (const [ns, ne] of treffI(norm.flat, m, plan)) {
      if (bruktN.subarray(ns, ne).some((x) => x === 1)) continue;
      const start = norm.kart[ns];
      const end = norm.kartSlutt[ne - 1];
      if (overlapper(beskyttet, start, end)) continue;
      if (OVER_BLANK_LINJE.test(tekst.slice(start, end))) continue;
      if (vakt && !vakt(tekst, start, end, filnavnmodus, g)) continue;
      if (beholdt.some(([a, b]) => a <= start && end <= b)) continue;
      if (bruktK.subarray(start, end).some((x) => x === 1)) continue;
      bruktN.fill(1, ns, ne);
      bruktK.fill(1, start, end);
      bytter.push({ start, end, token: typeof token === 'function' ? token(tekst.slice(start, end)) : token, nøkkel });
    }
  }
  if (bytter.length === 0) return tekst;
  bytter.sort((a, b) => a.start - b.start);
  if (mønstre.vedBytte) for (const b of bytter) mønstre.vedBytte(b.token, tekst.slice(b.start, b.end), b.nøkkel);
  const deler: string[] = [];
  let pos = 0;
  for (const b of bytter) {
    // A value written over two lines keeps its line break after the token: lines, paragraphs
    // and CSV records stay as many as they were.
    const brudd = tekst.slice(b.start, b.end).match(/\r?\n/g);
    deler.push(tekst.slice(pos, b.start), b.token);
    if (brudd) deler.push(brudd.join(''));
    pos = b.end;
  }
  deler.push(tekst.slice(pos));
  return deler.join('');
}

/** A cleaned file or folder name; a file keeps its extension, and a stem of nothing becomes "fil". */
export function rensNavn(navn: string, mønstre: Mønsterliste, erMappe = false): string {
  let stamme = navn;
  let endelse = '';
  if (!erMappe) {
    const p = navn.lastIndexOf('.');
    if (p > 0 && p < navn.length - 1 && !/\s/u.test(navn.slice(p)) && navn.length - p <= 8) {
      stamme = navn.slice(0, p);
      endelse = navn.slice(p);
    }
  }
  let renset = byttMedMønstre(stamme, mønstre, true);
  if (renset !== stamme && /^[\s._-]*$/u.test(renset)) renset = 'fil';
  return renset + endelse;
}

/** Every component of a relative path cleaned, all but the last as folders. */
export function rensSti(sti: string, mønstre: Mønsterliste): string {
  const deler = sti.split('/');
  return deler.map((d, i) => (d ? rensNavn(d, mønstre, i < deler.length - 1) : d)).join('/');
}

export interface Navneresultat {
  navn: string;
  holdtTilbake: boolean;
  grunn?: 'verdi' | 'ugyldig' | 'lengde';
  renset: boolean;
}

/** The export folder's name, held back as "kopi" when it cannot be used or still shows a value. */
export function rensFilnavn(navn: string, mønstre: Mønsterliste, harFunn: (renset: string) => boolean): Navneresultat {
  const renset = byttMedMønstre(navn, mønstre, true).trim();
  const holdt = (grunn: Navneresultat['grunn']): Navneresultat => ({ navn: 'kopi', holdtTilbake: true, grunn, renset: renset !== navn });
  if (harFunn(renset)) return holdt('verdi');
  if (/^[\s._-]*$/u.test(renset) || renset === '.' || renset === '..' || /[/\\]/u.test(renset)) return holdt('ugyldig');
  if (new TextEncoder().encode(renset).length > 230) return holdt('lengde');
  return { navn: renset, holdtTilbake: false, renset: renset !== navn };
}

export const erRensetNavn = (r: Navneresultat): boolean => r.grunn === 'verdi' || r.renset;

const GRUNNTEKST: Record<NonNullable<Navneresultat['grunn']>, string> = {
  lengde: 'det ble for langt for en mappe',
  ugyldig: 'det kunne ikke brukes som mappenavn',
  verdi: 'det inneholdt en opplysning',
};

/** The report's "Kilde:" line. */
export function kildelinje(r: Navneresultat): string {
  return r.holdtTilbake && r.grunn ? `Kilde: (navnet er holdt tilbake: ${GRUNNTEKST[r.grunn]})` : `Kilde: ${r.navn}`;
}

/**
 * A test of whether a value shows in a file or folder name of the run. Without paths: whether
 * cleaning the value as a file name changes it.
 */
export function holdtTilbakeNavn(
  stier: readonly string[],
  kildenavn: string,
  harFunn: (renset: string) => boolean = () => false,
): (verdi: string, funn: readonly Mønsterfunn[] & { helt?: unknown }) => boolean {
  const nul = (funn: readonly Mønsterfunn[]): Mønsterliste =>
    lagMønstre(funn, new Map(funn.map((f) => [f.entityKey, '\u0000'] as [string, string])));
  const små = stier.map((s) => s.normalize('NFC').toLowerCase());
  const kilde = kildenavn.normalize('NFC').toLowerCase();
  const husk = new WeakMap<object, boolean>();
  return (verdi, funn) => {
    const mønstre = nul(funn);
    if (stier.length === 0) return rensNavn(verdi, mønstre) !== verdi;
    const ord = verdi.normalize('NFC').toLowerCase().split(/[\s._-]+/u).filter(Boolean).map(esc);
    const re = new RegExp(`(?<![\\p{L}\\p{N}])${ord.join('[\\s._-]*')}(?![\\p{L}\\p{N}])`, 'u');
    const med = stier.filter((_, i) => ord.length && re.test(små[i]));
    for (const sti of med.length ? med : stier) {
      const lik = sti.normalize('NFC').toLowerCase();
      if (lik === kilde && funn.helt) {
        let svar = husk.get(funn);
        if (svar === undefined) {
          const merket = lagMønstre(funn, new Map(funn.map((f) => [f.entityKey, f.type === 'person' ? '[PERSON_1]' : '[VERDI_1]'] as [string, string])));
          svar = rensFilnavn(kildenavn, merket, harFunn).grunn === 'verdi';
          husk.set(funn, svar);
        }
        if (svar) return true;
      }
      const mappe = sti.endsWith('/');
      const deler = sti.replace(/\/+$/u, '').split('/');
      if (deler.some((d, i) => d && rensNavn(d, mønstre, mappe || i < deler.length - 1) !== d)) return true;
    }
    return false;
  };
}

/** A message with the given values and every user's home folder hidden. */
export function hjemmeStier(tekst: string, verdier: readonly string[]): string {
  const former = [...new Set(verdier.filter((v) => v.length > 3).flatMap((v) => [v, v.normalize('NFC'), v.normalize('NFD')]))].sort(
    (a, b) => b.length - a.length,
  );
  let ut = tekst;
  for (const v of former) ut = ut.split(v).join('…');
  return ut.replace(/(?:\/(?:users|home)|[a-z]:[\\/]users)[\\/][^\\/\s]+/giu, '~');
}

export function foreldermappe(sti: string): string {
  const p = sti.replace(/\/+$/u, '').lastIndexOf('/');
  return p <= 0 ? (p === 0 ? '/' : '') : sti.slice(0, p);
}
