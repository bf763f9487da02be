// A vocabulary searched from the word starts its terms' first letters can stand at. The health
// and special-category vocabularies are one case-insensitive pattern each,
// `(?<![\p{L}\p{N}])(?:T1|…|Tn)REST`, of some thousand terms; even written by first letters
// (forbokstav.ts) the engine enters the group of a word's first letter at every word start
// and tries its terms there. Most terms begin with a few plain letters ("syk", "diab"), so the
// words are walked once, their first letters folded and looked up in a set of the terms'
// beginnings, and the whole pattern is tried, sticky, only at the word starts the set lets
// through. The terms that begin otherwise (a class, an optional letter, a run of any letters)
// keep their own search: a pattern of only them, through the whole text.
//
// The matches are the same, in the same order. At a place whose folded letters begin no term
// of the first kind, none of those terms can match, so the whole pattern finds there what the
// pattern of the other terms finds; at a place they do begin, the whole pattern itself decides.
// The places are tried from left to right and a search goes on after its match, as the
// pattern's own search does.

import { gruppe } from './monsterkilde';

/** How the patterns this form searches by are made (raskmonster.ts, which gives this form out). */
export interface Former {
  /** A pattern in its fast form, never in this one. */
  form(kilde: string, flagg: string): RegExp;
  /** The same, with the terms led by a run of any letters tried near their literals however short the source. */
  løs(kilde: string, flagg: string): RegExp;
}

const erHøy = (k: number): boolean => k >= 0xd800 && k <= 0xdbff;
const erLav = (k: number): boolean => k >= 0xdc00 && k <= 0xdfff;

const VED_ORDSTART = '(?<![\\p{L}\\p{N}])';

/** Texts longer than this are searched by the pattern's own scan. */
const LANG_TEKST = 100_000;

/** The longest beginning looked up: longer ones let fewer places through but cost more keys. */
const MAKS_LENGDE = 4;

/**
 * The character a plain character folds to under the case-insensitive unicode flags, or -1 for
 * one no plain term character folds to. Beside the upper-case letters only the long s and the
 * Kelvin and Ångström signs fold to a plain letter (simple case folding), and nothing folds
 * to a mark of ASCII but the mark itself.
 */
function foldet(k: number): number {
  if (k >= 0x41 && k <= 0x5a) return k + 0x20;
  if ((k >= 0x61 && k <= 0x7a) || (k >= 0x30 && k <= 0x39)) return k;
  // No other character folds to a mark or a control character.
  if (k < 0x80) return k;
  if (k >= 0xc0 && k <= 0xde && k !== 0xd7) return k + 0x20;
  if (k >= 0xe0 && k <= 0xfe && k !== 0xf7) return k;
  if (k === 0x17f) return 0x73;
  if (k === 0x212a) return 0x6b;
  if (k === 0x212b) return 0xe5;
  return -1;
}

/** `foldet` up to U+024F, read from a table: the walk asks it of every word's first letters. */
const FOLDET = Int16Array.from({ length: 0x250 }, (_, k) => foldet(k));
const fold = (k: number): number => (k < 0x250 ? FOLDET[k] : foldet(k));

/**
 * The characters before a place that surely keep `VED_ORDSTART` from holding there: the
 * letters and digits up to U+024F. Any other character lets the place be tried.
 */
const ORDTEGN = Uint8Array.from({ length: 0x250 }, (_, k) => (/[\p{L}\p{N}]/u.test(String.fromCharCode(k)) ? 1 : 0));

/** A plain character at i of a source, folded, and how long it is written; null for anything else. */
function tegnVed(kilde: string, i: number): { f: number; lengde: number } | null {
  let tegn: string;
  let lengde: number;
  if (kilde[i] === '\\') {
    tegn = kilde[i + 1] ?? '';
    if (tegn === '' || /[\p{L}\p{N}]/u.test(tegn)) return null;
    lengde = 2;
  } else if (kilde[i] === '[' && kilde[i + 2] === ']' && !'^\\]['.includes(kilde[i + 1] ?? '^')) {
    // A class of one character (`[ ]`) is that character.
    tegn = kilde[i + 1];
    lengde = 3;
  } else {
    tegn = kilde[i];
    if ('()[]{}|?*+^$.\\'.includes(tegn)) return null;
    lengde = 1;
  }
  const f = foldet(tegn.charCodeAt(0));
  return f < 0 ? null : { f, lengde };
}

const KVANTOR = '?*+{';

/**
 * The beginnings every match of a term starts with, folded, at most `MAKS_LENGDE` long: its
 * plain characters from the start, into the alternatives of each group it meets (a group
 * written by first letters, `s(?:yk|mert)`, or one before the rest of its term) and on after
 * the group. A beginning stops before anything else: a class, a look-around, a character or a
 * group with a quantifier. An empty one: the term has no beginning to look up.
 */
export function begynnelserAv(term: string): string[] {
  const ut: string[] = [];
  // The place, the end of the alternative read, and where to go on after each group left.
  const gå = (i: number, slutt: number, etter: ReadonlyArray<readonly [number, number]>, før: string): void => {
    let ferdig = før;
    while (ferdig.length < MAKS_LENGDE) {
      if (i === slutt) {
        if (etter.length === 0) break;
        [i, slutt] = etter[etter.length - 1];
        etter = etter.slice(0, -1);
        continue;
      }
      if (term.startsWith('(?:', i)) {
        const g = gruppe(term, i);
        if (g === null || g.slutt > slutt || (g.slutt < term.length && KVANTOR.includes(term[g.slutt]))) break;
        const videre = [...etter, [g.slutt, slutt] as const];
        let fra = i + 3;
        for (const a of g.alternativer) {
          gå(fra, fra + a.length, videre, ferdig);
          fra += a.length + 1;
        }
        return;
      }
      const t = tegnVed(term, i);
      if (t === null || (i + t.lengde < slutt && KVANTOR.includes(term[i + t.lengde]))) break;
      ferdig += String.fromCharCode(t.f);
      i += t.lengde;
    }
    ut.push(ferdig);
  };
  gå(0, term.length, [], '');
  return ut;
}

interface Ordstartplan {
  /** The beginnings of the terms that have one, by length, each as its folded codes in base 256. */
  begynnelser: Array<Set<number> | undefined>;
  lengste: number;
  /** The source of the other terms alone, or null when there are none. */
  andre: string | null;
}

const planer = new Map<string, Ordstartplan | null>();

function planFor(kilde: string, flagg: string): Ordstartplan | null {
  const nøkkel = flagg.replace(/[gy]/g, '') + '/' + kilde;
  let plan = planer.get(nøkkel);
  if (plan === undefined) {
    plan = lagPlan(kilde, flagg);
    if (planer.size >= 200) planer.clear();
    planer.set(nøkkel, plan);
  }
  return plan;
}

function lagPlan(kilde: string, flagg: string): Ordstartplan | null {
  if (!flagg.includes('i') || !flagg.includes('u') || /[mvy]/.test(flagg) || !kilde.startsWith(VED_ORDSTART))
    return null;
  const i = VED_ORDSTART.length;
  const g = kilde.startsWith('(?:', i) ? gruppe(kilde, i) : null;
  if (g === null || /^[*+?{]/.test(kilde.slice(g.slutt))) return null;
  const begynnelser: Array<Set<number> | undefined> = [];
  const andre: string[] = [];
  for (const term of g.alternativer) {
    const b = begynnelserAv(`(?:${term})`);
    if (b.some((x) => x === '')) {
      andre.push(term);
      continue;
    }
    for (const x of b) {
      let nøkkel = 0;
      for (const c of x) nøkkel = nøkkel * 256 + c.charCodeAt(0);
      (begynnelser[x.length] ??= new Set()).add(nøkkel);
    }
  }
  if (begynnelser.length === 0) return null;
  const rest = kilde.slice(g.slutt);
  const andreKilde = `${VED_ORDSTART}(?:${andre.join('|')})${rest}`;
  return {
    begynnelser,
    lengste: begynnelser.length - 1,
    andre: andre.length === 0 ? null : andreKilde,
  };
}

/**
 * A long vocabulary pattern in its word-start form (already written by first letters, as the
 * engine's fast forms are), or null where its terms have no beginnings to look up.
 */
export function ordstartmønster(kilde: string, flagg: string, former: Former): Ordstartmønster | null {
  if (kilde.length < 1000 || /[ymv]/.test(flagg) || !kilde.startsWith(VED_ORDSTART)) return null;
  return planFor(kilde, flagg) === null ? null : new Ordstartmønster(kilde, flagg, former);
}

export class Ordstartmønster extends RegExp {
  readonly #former: Former;
  readonly #plan: Ordstartplan | null;
  /** The other terms alone, searching. */
  readonly #andre: RegExp | null;
  /** The pattern in its fast form, sticky: tried at one place at a time. */
  #prøve: RegExp | undefined;
  /** The pattern in its fast form with this pattern's own flags. */
  #hel: RegExp | undefined;
  // The other terms' last search: the text (only while a search through it goes on), where it
  // began and what it found. A search from a later place finds the same match while it lies ahead.
  #sistTekst: string | undefined;
  #sistFra = 0;
  #sistAnnen: RegExpExecArray | null = null;

  // matchAll's and split's copies are plain patterns of the whole source: the same matches.
  static override get [Symbol.species](): RegExpConstructor {
    return RegExp;
  }

  /** The source as it stands (written by first letters or not: its beginnings are read through its groups). */
  constructor(kilde: string, flagg: string, former: Former) {
    super(kilde, flagg);
    this.#former = former;
    this.#plan = planFor(kilde, this.flags);
    const andre = this.#plan?.andre;
    // Terms led by a run of any letters are tried near their literals, as in the whole vocabulary.
    this.#andre = andre == null ? null : former.løs(andre, this.flags.includes('g') ? this.flags : this.flags + 'g');
  }

  /** The same pattern with other flags. */
  medFlagg(flagg: string): Ordstartmønster {
    return new Ordstartmønster(this.source, flagg, this.#former);
  }

  /** The first place from `fra` on, before `til`, whose folded letters begin a term of the first kind, or -1. */
  #nesteSted(s: string, fra: number, til: number): number {
    const { begynnelser, lengste } = this.#plan!;
    for (let p = fra; p < til; p++) {
      if (p > 0) {
        const k = s.charCodeAt(p - 1);
        if (k < 0x250 && ORDTEGN[k] === 1) continue;
      }
      let nøkkel = 0;
      for (let j = 0; j < lengste && p + j < s.length; j++) {
        const f = fold(s.charCodeAt(p + j));
        if (f < 0) break;
        nøkkel = nøkkel * 256 + f;
        if (begynnelser[j + 1]?.has(nøkkel)) return p;
      }
    }
    return -1;
  }

  override exec(tekst: string): RegExpExecArray | null {
    const plan = this.#plan;
    const s = String(tekst);
    const flytter = this.global;
    let fra = flytter ? Math.max(0, Math.trunc(Number(this.lastIndex)) || 0) : 0;
    // One place, no beginnings to look up, a long text (the engine's own scan through a whole
    // document was faster than the walk in JavaScriptCore), or a start inside a surrogate pair
    // (left to the engine's own reading): the pattern in its fast form as it is.
    if (
      plan === null ||
      this.sticky ||
      s.length > LANG_TEKST ||
      (fra > 0 && fra < s.length && erLav(s.charCodeAt(fra)) && erHøy(s.charCodeAt(fra - 1)))
    ) {
      const re = (this.#hel ??= this.#former.form(this.source, this.flags));
      re.lastIndex = this.lastIndex;
      const m = re.exec(s);
      this.lastIndex = re.lastIndex;
      return m;
    }
    if (fra > s.length) {
      this.lastIndex = 0;
      return null;
    }
    const prøve = (this.#prøve ??= this.#former.form(this.source, this.flags.replace('g', '') + 'y'));
    for (;;) {
      // The other terms' first match from here; a place before it is decided by the whole pattern.
      const annen = this.#annen(s, fra);
      const grense = annen === null ? s.length : annen.index;
      const p = this.#nesteSted(s, fra, grense);
      const sted = p >= 0 ? p : annen === null ? -1 : annen.index;
      if (sted < 0) break;
      prøve.lastIndex = sted;
      const m = prøve.exec(s);
      if (m !== null) {
        if (flytter) this.lastIndex = prøve.lastIndex;
        else this.#sistTekst = undefined;
        return m;
      }
      fra = sted + 1;
    }
    this.#sistTekst = undefined;
    if (flytter) this.lastIndex = 0;
    return null;
  }

  #annen(s: string, fra: number): RegExpExecArray | null {
    const andre = this.#andre;
    if (andre === null) return null;
    const sist = this.#sistAnnen;
    if (this.#sistTekst === s && this.#sistFra <= fra && (sist === null || sist.index >= fra)) return sist;
    andre.lastIndex = fra;
    const m = andre.exec(s);
    this.#sistTekst = s;
    this.#sistFra = fra;
    this.#sistAnnen = m;
    return m;
  }
}
