// A pattern led by a negative look-behind of one character class, `(?<!C)X`, searched as
// `[^C]X`: the character before the match is consumed instead of looked back at. Both find
// the same matches, but JavaScriptCore's engine tries every alternative of X at every
// position under a look-behind, while a leading consumed class lets it skip positions fast
// (the health terms over a megabyte of text: 3.5 s against 0.36 s). Node is not slower.
//
// The pattern keeps its own source and flags, so everything that reads or copies it (split's
// sticky copy, matchAll's copy, lastIndex) behaves as before; only exec searches otherwise.
// A match at position 0 has no character before it: X is tried there by itself first.
//
// JavaScriptCore's own look-behind misreads a letter outside the Basic Multilingual Plane
// before the match (`/(?<![\p{L}])k/u` finds the k of "𝐀k"); the consumed class reads the
// pair as one letter, as Node does, so the web view now finds what the tests find there.

import { fanger, gruppe } from './monsterkilde';
import { Ordstartmønster, ordstartmønster, type Former } from './ordstart';

interface Plan {
  /**
   * X alone, sticky: a match at position 0, made when first needed. Each pattern made costs a
   * parse of its whole source, and each one run a parse and a compilation more; an engine makes
   * some hundred of these on its first text, which then costs more than its own detection.
   */
  vedStart: () => RegExp;
  /**
   * From a position: [^C]X searching when the pattern is not sticky, else [^C]X sticky (the
   * character before lastIndex, then X from lastIndex). From position 0 of a text that is not
   * long, the same pattern searches the text behind a character the class takes (`VAKT`),
   * where X sees at 1 what it sees at 0 of the text itself: no second pattern is made.
   */
  fraPosisjon: RegExp;
  /** Whether X looks at nothing before its own start (no `^`, no look-behind) and C leaves `VAKT` out. */
  vakt: boolean;
  unicode: boolean;
  global: boolean;
  sticky: boolean;
}

/** What stands in for the start of a text: a line break, which the engine's leading look-behinds do not hold. */
const VAKT = '\n';
/** Longer texts are searched from 0 with X alone: they are not copied for it. */
const VAKTGRENSE = 100_000;
let vaktTekst = '';
/**
 * The text behind `VAKT`, made once for all the patterns that search the same text in turn.
 * Only the copy is kept, never the text: a block is often a slice that keeps a whole document
 * alive, and the copy is a string of its own once searched.
 */
function medVakt(s: string): string {
  if (vaktTekst.length !== s.length + 1 || !vaktTekst.endsWith(s)) vaktTekst = VAKT + s;
  return vaktTekst;
}

// The engine's patterns share a handful of leading classes: each is asked once.
const vaktklasser = new Map<string, boolean>();
function tarVakt(motsatt: string, flagg: string): boolean {
  const nøkkel = flagg + '/' + motsatt;
  let svar = vaktklasser.get(nøkkel);
  if (svar === undefined) {
    svar = new RegExp(motsatt, flagg).test(VAKT);
    vaktklasser.set(nøkkel, svar);
  }
  return svar;
}

/** Whether a source has a `^` or a look-behind outside its classes: X would see the stand-in. */
function serBakover(kilde: string): boolean {
  for (let i = 0; i < kilde.length; i++) {
    const c = kilde[i];
    if (c === '\\') i++;
    else if (c === '[') {
      for (i++; i < kilde.length && kilde[i] !== ']'; i++) if (kilde[i] === '\\') i++;
    } else if (c === '^') return true;
    else if (
      c === '(' &&
      kilde[i + 1] === '?' &&
      kilde[i + 2] === '<' &&
      (kilde[i + 3] === '=' || kilde[i + 3] === '!')
    )
      return true;
  }
  return false;
}

const erHøy = (k: number): boolean => k >= 0xd800 && k <= 0xdbff;
const erLav = (k: number): boolean => k >= 0xdc00 && k <= 0xdfff;

/** Whether a pattern has an alternation outside every group (it would leave the look-behind). */
function harToppnivåEller(kilde: string): boolean {
  let dybde = 0;
  for (let i = 0; i < kilde.length; i++) {
    const c = kilde[i];
    if (c === '\\') i++;
    else if (c === '[') {
      for (i++; i < kilde.length && kilde[i] !== ']'; i++) if (kilde[i] === '\\') i++;
    } else if (c === '(') dybde++;
    else if (c === ')') dybde--;
    else if (c === '|' && dybde === 0) return true;
  }
  return false;
}

/**
 * Whether a pattern can match the empty string somewhere (true where unsure). Both engines
 * let an empty match start inside a surrogate pair in unicode mode, where the consumed
 * character cannot stand; a pattern that consumes a character never starts there.
 * Read character by character: an engine asks this of some hundred patterns, the largest
 * of 13,000 characters, on its first text, and a sticky pattern per token took 90 ms of it.
 */
export function kanVæreTom(kilde: string): boolean {
  const n = kilde.length;
  let i = 0;
  const c = (j: number): number => (j < n ? kilde.charCodeAt(j) : -1);
  const siffer = (k: number): boolean => k >= 0x30 && k <= 0x39;
  const heks = (k: number): boolean => siffer(k) || (k >= 0x41 && k <= 0x46) || (k >= 0x61 && k <= 0x66);
  const bokstav = (k: number): boolean => (k >= 0x41 && k <= 0x5a) || (k >= 0x61 && k <= 0x7a);
  // One code point from j: a surrogate pair is one.
  const tegnlengde = (j: number): number => (erHøy(c(j)) && erLav(c(j + 1)) ? 2 : 1);
  // From j, the index just past the first `slutt`, or -1.
  const forbi = (j: number, slutt: number): number => {
    for (; j < n; j++) if (kilde.charCodeAt(j) === slutt) return j + 1;
    return -1;
  };
  // `*`, `?`, `+` or `{n}`, `{n,}`, `{n,m}` (then a lazy `?`): whether the term may be empty.
  const kvantor = (tom: boolean): boolean => {
    const k = c(i);
    let null_ = true;
    if (k === 0x2a || k === 0x3f || k === 0x2b) {
      i++;
      null_ = k !== 0x2b;
    } else if (k === 0x7b && siffer(c(i + 1))) {
      let j = i + 1;
      let tall = 0;
      while (siffer(c(j))) tall = tall * 10 + (c(j++) - 0x30);
      if (c(j) === 0x2c) for (j++; siffer(c(j)); j++);
      if (c(j) !== 0x7d) return tom;
      i = j + 1;
      null_ = tall === 0;
    } else return tom;
    if (c(i) === 0x3f) i++;
    return tom || null_;
  };
  const alternativer = (): boolean => {
    let tom = følge();
    while (c(i) === 0x7c) {
      i++;
      if (følge()) tom = true;
    }
    return tom;
  };
  // A sequence is empty-capable when each of its terms is.
  const følge = (): boolean => {
    let tom = true;
    while (i < n && kilde[i] !== '|' && kilde[i] !== ')') if (!kvantor(ledd())) tom = false;
    return tom;
  };
  const ledd = (): boolean => {
    const k = c(i);
    const neste = c(i + 1);
    // Assertions and back-references match without consuming.
    if (k === 0x24 || k === 0x5e) {
      i++;
      return true;
    }
    if (k === 0x5c) {
      if (neste === 0x62 || neste === 0x42) {
        i += 2;
        return true;
      }
      if (neste === 0x6b && c(i + 2) === 0x3c) {
        const j = forbi(i + 3, 0x3e);
        if (j >= 0) {
          i = j;
          return true;
        }
      }
      if (neste >= 0x31 && neste <= 0x39) {
        for (i += 2; siffer(c(i)); i++);
        return true;
      }
    }
    // One atom: a class, an escape, or one character.
    if (k === 0x5b) {
      let j = i + 1;
      while (j < n && kilde.charCodeAt(j) !== 0x5d) j += kilde.charCodeAt(j) === 0x5c ? 2 : 1;
      if (j < n) {
        i = j + 1;
        return false;
      }
      i += tegnlengde(i);
      return false;
    }
    if (k === 0x5c && i + 1 < n) {
      const lukk = (neste === 0x70 || neste === 0x50 || neste === 0x75) && c(i + 2) === 0x7b ? forbi(i + 3, 0x7d) : -1;
      if (lukk >= 0) i = lukk;
      else if (neste === 0x75 && heks(c(i + 2)) && heks(c(i + 3)) && heks(c(i + 4)) && heks(c(i + 5))) i += 6;
      else if (neste === 0x78 && heks(c(i + 2)) && heks(c(i + 3))) i += 4;
      else if (neste === 0x63 && bokstav(c(i + 2))) i += 3;
      else i += 1 + tegnlengde(i + 1);
      return false;
    }
    if (k !== 0x28) {
      i += tegnlengde(i);
      return false;
    }
    i++;
    // The group's head: `?:`, `?=`, `?!`, `?<=`, `?<!`, `?<name>`, `?flags:`, or none.
    let blikk = false;
    if (c(i) === 0x3f) {
      const h = c(i + 1);
      if (h === 0x3a || h === 0x3d || h === 0x21) {
        blikk = h !== 0x3a;
        i += 2;
      } else if (h === 0x3c && (c(i + 2) === 0x3d || c(i + 2) === 0x21)) {
        blikk = true;
        i += 3;
      } else if (h === 0x3c && forbi(i + 2, 0x3e) >= 0) i = forbi(i + 2, 0x3e);
      else {
        let j = i + 1;
        while ((c(j) >= 0x61 && c(j) <= 0x7a) || c(j) === 0x2d) j++;
        if (j > i + 1 && c(j) === 0x3a) i = j + 1;
      }
    }
    const innhold = alternativer();
    i++;
    return blikk || innhold;
  };
  const tom = alternativer();
  return tom || i < n;
}

/** The complement of the leading look-behind's class and the rest of the pattern, or null. */
export function delOpp(kilde: string): { motsatt: string; rest: string } | null {
  if (!kilde.startsWith('(?<!')) return null;
  let motsatt: string;
  let rest: string;
  if (kilde.startsWith('\\d)', 4)) {
    motsatt = '\\D';
    rest = kilde.slice(7);
  } else if (kilde[4] === '[' && kilde[5] !== '^') {
    let j = 5;
    while (j < kilde.length && kilde[j] !== ']') j += kilde[j] === '\\' ? 2 : 1;
    if (j >= kilde.length || kilde[j + 1] !== ')') return null;
    motsatt = '[^' + kilde.slice(5, j) + ']';
    rest = kilde.slice(j + 2);
  } else return null;
  // A quantifier straight after the look-behind would bind to the consumed class instead.
  if (/^[*+?{]/.test(rest) || harToppnivåEller(rest)) return null;
  return { motsatt, rest };
}

/** Longest written-out repetition: a pattern stays a pattern, not a page of copies. */
const MAKS_UTSKREVET = 4000;

/**
 * A non-capturing group repeated a fixed number of times, `(?:X){3}`, or at least twice,
 * `(?:X){2,5}` and `(?:X){2,}`, written out as `(?:X)(?:X)(?:X)`, `(?:X)(?:X){1,4}` and
 * `(?:X)(?:X)+` (a lazy quantifier stays lazy). Both forms match the same at every place: the
 * group holds no capture, so no iteration leaves anything behind, and the copies are tried in
 * the order the count would try them. JavaScriptCore compiles such a count only for its
 * interpreter, and then the whole pattern runs there: the national-number label pattern over a
 * megabyte of text took 150 ms against 5 ms.
 */
export function utskrevet(kilde: string): string {
  let ut = '';
  // Each open group: where it began in `ut`, whether it is `(?:`, whether it holds a capture.
  const åpne: { fra: number; enkel: boolean; fanger: boolean }[] = [];
  for (let i = 0; i < kilde.length; i++) {
    const c = kilde[i];
    if (c === '\\') {
      ut += c + (kilde[i + 1] ?? '');
      i++;
    } else if (c === '[') {
      let j = i + 1;
      while (j < kilde.length && kilde[j] !== ']') j += kilde[j] === '\\' ? 2 : 1;
      ut += kilde.slice(i, j + 1);
      i = j;
    } else if (c === '(') {
      const fanger = kilde[i + 1] !== '?' || (kilde[i + 2] === '<' && kilde[i + 3] !== '=' && kilde[i + 3] !== '!');
      if (fanger) for (const g of åpne) g.fanger = true;
      åpne.push({ fra: ut.length, enkel: kilde.startsWith('(?:', i), fanger: false });
      ut += c;
    } else if (c === ')') {
      ut += c;
      const g = åpne.pop();
      const q = /\{(\d+)(?:(,)(\d*))?\}(\??)/y;
      q.lastIndex = i + 1;
      const m = g && g.enkel && !g.fanger ? q.exec(kilde) : null;
      if (!g || !m) continue;
      const n = Number(m[1]);
      const maks = m[2] === undefined ? n : m[3] === '' ? Infinity : Number(m[3]);
      const gruppe = ut.slice(g.fra);
      if (n < 2 || maks < n || gruppe.length * n > MAKS_UTSKREVET) continue;
      const hale =
        maks === n ? gruppe : gruppe + (maks === Infinity ? '+' : `{1,${maks - n + 1}}`) + (maks === n ? '' : m[4]);
      ut = ut.slice(0, g.fra) + gruppe.repeat(n - 1) + hale;
      i += m[0].length;
    } else ut += c;
  }
  return ut;
}

const planer = new Map<string, Plan | null>();

function lagPlan(kilde: string, flagg: string): Plan | null {
  const nøkkel = flagg + '/' + kilde;
  let plan = planer.get(nøkkel);
  if (plan !== undefined) return plan;
  plan = null;
  // Multiline anchors, match indices and set notation's class complements are left alone.
  const deler = /[mdv]/.test(flagg) ? null : delOpp(kilde);
  if (deler && !(flagg.includes('u') && kanVæreTom(deler.rest))) {
    const felles = [...flagg].filter((f) => 'ius'.includes(f)).join('');
    try {
      const rest = utskrevet(deler.rest);
      const fraPosisjon = new RegExp(deler.motsatt + rest, felles + (flagg.includes('y') ? 'y' : 'g'));
      let vedStart: RegExp | null = null;
      plan = {
        vedStart: () => (vedStart ??= new RegExp(rest, felles + 'y')),
        fraPosisjon,
        vakt: !serBakover(rest) && tarVakt(deler.motsatt, felles),
        unicode: flagg.includes('u'),
        global: flagg.includes('g'),
        sticky: flagg.includes('y'),
      };
    } catch {
      plan = null;
    }
  }
  // Patterns built per found value come and go; the cache stays bounded.
  if (planer.size >= 2000) planer.clear();
  planer.set(nøkkel, plan);
  return plan;
}

function tilLengde(x: unknown): number {
  const n = Math.trunc(Number(x));
  return n > 0 ? n : 0;
}

export class RasktMønster extends RegExp {
  readonly #plan: Plan | null;

  constructor(mønster: string | RegExp, flagg?: string) {
    super(mønster, flagg);
    this.#plan = lagPlan(this.source, this.flags);
  }

  override exec(tekst: string): RegExpExecArray | null {
    const plan = this.#plan;
    if (plan === null) return super.exec(tekst);
    const s = String(tekst);
    const flytter = plan.global || plan.sticky;
    const start = flytter ? tilLengde(this.lastIndex) : 0;
    if (start > s.length) {
      if (flytter) this.lastIndex = 0;
      return null;
    }
    // The text searched, and how far its positions stand from the text's own.
    let søkt = s;
    let forskyvning = 0;
    let fra: number;
    if (start === 0 && plan.vakt && s.length <= VAKTGRENSE) {
      // The stand-in is taken by the class and X searched from 1, as from the text's start.
      søkt = medVakt(s);
      forskyvning = 1;
      fra = 0;
    } else if (start === 0) {
      const x = plan.vedStart();
      x.lastIndex = 0;
      const m = x.exec(s);
      if (m !== null || plan.sticky) {
        if (flytter) this.lastIndex = m === null ? 0 : x.lastIndex;
        return m;
      }
      fra = 0;
    } else {
      const før = s.charCodeAt(start - 1);
      if (plan.unicode && erHøy(før) && erLav(s.charCodeAt(start))) return super.exec(s);
      fra = plan.unicode && erLav(før) && start >= 2 && erHøy(s.charCodeAt(start - 2)) ? start - 2 : start - 1;
    }
    const re = plan.fraPosisjon;
    re.lastIndex = fra;
    const m = re.exec(søkt);
    if (m === null) {
      if (flytter) this.lastIndex = 0;
      return null;
    }
    const q = m.index;
    const bredde = plan.unicode && erHøy(søkt.charCodeAt(q)) && erLav(søkt.charCodeAt(q + 1)) ? 2 : 1;
    m.index = q + bredde - forskyvning;
    m[0] = m[0].slice(bredde);
    if (forskyvning) m.input = s;
    if (flytter) this.lastIndex = re.lastIndex - forskyvning;
    return m;
  }
}

// ---- Alternatives led by a run of any letters ----------------------------------------------

// A vocabulary of terms `(?<![C])(?:T1|…|Tn)REST` may hold terms that begin with a bounded run
// of any letters before a literal (`\p{L}{2,30}betennelse`, `\p{L}{0,20}infeksjon\p{L}*`). No
// first letter keeps such a term from being tried: both engines take the run and give it back
// letter by letter at every word start of the text, and the few such terms of the health
// vocabulary cost half of its search over running text. A match by one of them holds its
// literal at most twice the run's bound in code units from its start.
//
// So the pattern without those terms is searched, and the whole pattern is tried, sticky, only
// at the places before each of their literals that come before that match. The matches are the
// same, in the same order: at a place where no such term matches, the whole pattern tries the
// other alternatives in their order and finds what the pattern without them finds there, and
// a place where one matches lies in the window before one of their literals.

interface Løsplan {
  /** The source without the terms led by a run of any letters, or null when it has no others. */
  uten: string | null;
  /** The source with only those terms. */
  bare: string;
  /** Their literals, one pattern with the source's case flags. */
  finnes: string;
  /** How far, in code units, a match's start can stand before its literal. */
  foran: number;
}

const LØST_LEDD = /^\\p\{L\}\{(\d+),(\d+)\}([a-zæøåA-ZÆØÅ]{3,})/;

const løsplaner = new Map<string, Løsplan | null>();

/** Sources searched without their letter-led terms however short they are (a vocabulary's rest). */
const løsTillatt = new Set<string>();

/** Lets a short source take the letter-led form too: the rest of a vocabulary split elsewhere. */
export function tillatLøs(kilde: string): void {
  løsTillatt.add(kilde);
}

function lagLøsplan(kilde: string, flagg: string): Løsplan | null {
  const nøkkel = flagg + '/' + kilde;
  let plan = løsplaner.get(nøkkel);
  if (plan !== undefined) return plan;
  plan = null;
  // Only a long vocabulary gains; multiline anchors and set notation are left alone.
  if ((kilde.length >= 1000 || løsTillatt.has(kilde)) && !/[mvy]/.test(flagg) && !fanger(kilde)) {
    let i = 0;
    if (kilde.startsWith('(?<!') || kilde.startsWith('(?<=')) i = gruppe(kilde, 0)?.slutt ?? -1;
    const g = i >= 0 && kilde.startsWith('(?:', i) ? gruppe(kilde, i) : null;
    if (g && !/^[*+?{]/.test(kilde.slice(g.slutt))) {
      const andre: string[] = [];
      const løse: string[] = [];
      const bokstaver = new Set<string>();
      let foran = 0;
      for (const a of g.alternativer) {
        // A negative look-ahead before the run only narrows where such a term matches.
        const foranSyn = a.startsWith('(?!') ? gruppe(a, 0) : null;
        const m = LØST_LEDD.exec(foranSyn ? a.slice(foranSyn.slutt) : a);
        if (m === null) andre.push(a);
        else {
          løse.push(a);
          bokstaver.add(m[3]);
          foran = Math.max(foran, 2 * Number(m[2]));
        }
      }
      if (bokstaver.size > 0 && (andre.length > 0 || løsTillatt.has(kilde)))
        plan = {
          uten: andre.length === 0 ? null : `${kilde.slice(0, i)}(?:${andre.join('|')})${kilde.slice(g.slutt)}`,
          bare: `${kilde.slice(0, i)}(?:${løse.join('|')})${kilde.slice(g.slutt)}`,
          finnes: [...bokstaver].join('|'),
          foran,
        };
    }
  }
  if (løsplaner.size >= 2000) løsplaner.clear();
  løsplaner.set(nøkkel, plan);
  return plan;
}

const løsmønstre = new Map<string, Løsmønster>();

/** The engine's patterns searched without their letter-led terms (for the differential tests). */
export function kjenteLøsmønstre(): Løsmønster[] {
  return [...løsmønstre.values()];
}

export class Løsmønster extends RegExp {
  readonly #uten: RegExp | null;
  readonly #finn: RegExp;
  readonly #foran: number;
  readonly #bare: string;
  #løse: RegExp | undefined;
  #prøve: RegExp | undefined;
  // What the last search of a text found: the text (only while a search goes on), the
  // match of the pattern without the terms still ahead and where it ends, the next literal.
  #tekst: string | undefined;
  #utenTreff: RegExpExecArray | null = null;
  #utenFra = 0;
  #utenSlutt = 0;
  #anker = -2;
  #ankerSøkt = 0;
  #hel: RegExp | undefined;

  // matchAll's and split's copies are plain patterns of the whole source: the same matches.
  static override get [Symbol.species](): RegExpConstructor {
    return RegExp;
  }

  constructor(kilde: string, flagg: string) {
    super(kilde, flagg);
    const plan = lagLøsplan(this.source, this.flags);
    if (plan === null || this.sticky) throw new Error(`/${kilde}/${flagg} har ingen ledd som leder med bokstaver`);
    const bare = this.flags.replace(/[gy]/g, '');
    this.#uten = plan.uten === null ? null : rasktEllerSlik(plan.uten, bare + 'g');
    this.#finn = new RegExp(plan.finnes, bare + 'g');
    this.#foran = plan.foran;
    this.#bare = plan.bare;
    const nøkkel = this.flags + '/' + this.source;
    if (!løsmønstre.has(nøkkel)) løsmønstre.set(nøkkel, this);
  }

  /** The same pattern with other flags. */
  medFlagg(flagg: string): RegExp {
    return lagRaskt(this.source, flagg);
  }

  override exec(tekst: string): RegExpExecArray | null {
    const s = String(tekst);
    const flytter = this.global;
    const fra = flytter ? tilLengde(this.lastIndex) : 0;
    if (fra > s.length) {
      if (flytter) this.lastIndex = 0;
      return null;
    }
    const bare = this.flags.replace(/[gy]/g, '');
    // A start inside a surrogate pair is left to the whole pattern, as the engine reads it.
    if (this.unicode && fra > 0 && erHøy(s.charCodeAt(fra - 1)) && erLav(s.charCodeAt(fra))) {
      const hel = (this.#hel ??= rasktEllerSlik(this.source, bare + 'g'));
      hel.lastIndex = fra;
      const m = hel.exec(s);
      if (flytter) this.lastIndex = m === null ? 0 : hel.lastIndex;
      return m;
    }
    // A search through a text goes on from where the last match ended: the pattern without the
    // terms and the literals are searched on only past what the last call found of them.
    if (this.#tekst !== s || !flytter) {
      this.#tekst = s;
      this.#utenTreff = null;
      this.#anker = -2;
    }
    let mu = this.#utenTreff;
    this.#utenTreff = null;
    const uten = this.#uten;
    if (uten !== null && (mu === null || mu.index < fra || this.#utenFra > fra)) {
      uten.lastIndex = fra;
      mu = uten.exec(s);
      this.#utenFra = fra;
      this.#utenSlutt = uten.lastIndex;
    }
    const grense = mu === null ? s.length + 1 : mu.index;
    // Where the pattern without the terms finds nothing, the whole pattern can match only by
    // one of them, and tries them in their order: the terms alone, a small pattern, find the same.
    const løse = (this.#løse ??= rasktEllerSlik(this.#bare, bare + 'y'));
    const foran = this.#foran;
    let neste = fra;
    let nærGrensen = false;
    for (let q = this.#ankerFra(s, fra); q >= 0 && q - foran <= grense; q = this.#ankerFra(s, q + 1)) {
      for (let p = Math.max(neste, q - foran); p <= q && p < grense; p++) {
        // The search steps over a surrogate pair whole: no place inside one is tried.
        if (this.unicode && p > 0 && erLav(s.charCodeAt(p)) && erHøy(s.charCodeAt(p - 1))) continue;
        løse.lastIndex = p;
        const m = løse.exec(s);
        if (m !== null) {
          if (flytter) this.lastIndex = løse.lastIndex;
          this.#utenTreff = mu;
          return m;
        }
      }
      // A later literal's places before the match lie in this one's window.
      if (q >= grense) {
        nærGrensen = true;
        break;
      }
      neste = q + 1;
    }
    if (mu === null) {
      if (flytter) this.lastIndex = 0;
      this.#tekst = undefined;
      return null;
    }
    // Where it matches, the whole pattern matches too: by the same alternative unless one of
    // the terms comes first there, which only a literal in reach makes possible.
    if (nærGrensen) {
      løse.lastIndex = grense;
      const ml = løse.exec(s);
      if (ml !== null && !(ml[0] === mu[0] && ml.length === mu.length)) {
        const prøve = (this.#prøve ??= rasktEllerSlik(this.source, bare + 'y'));
        prøve.lastIndex = grense;
        const m = prøve.exec(s);
        if (m !== null) {
          if (flytter) this.lastIndex = prøve.lastIndex;
          return m;
        }
      }
    }
    if (flytter) this.lastIndex = this.#utenSlutt;
    return mu;
  }

  /** The first place at or after x where one of the terms' literals begins, or -1. */
  #ankerFra(s: string, x: number): number {
    if (this.#anker === -1 && this.#ankerSøkt <= x) return -1;
    if (this.#anker >= x && this.#ankerSøkt <= x) return this.#anker;
    const finn = this.#finn;
    finn.lastIndex = x;
    const a = finn.exec(s);
    this.#ankerSøkt = x;
    this.#anker = a === null ? -1 : a.index;
    return this.#anker;
  }
}

/** The patterns made fast so far, as source and flags (for the differential tests). */
export function kjenteMønstre(): Array<[kilde: string, flagg: string]> {
  const ut: Array<[string, string]> = [];
  for (const [nøkkel, plan] of planer) {
    const skille = nøkkel.indexOf('/');
    if (plan !== null) ut.push([nøkkel.slice(skille + 1), nøkkel.slice(0, skille)]);
  }
  return ut;
}

/** The fast form of a pattern led by a one-class look-behind; any other pattern as it is. */
export function raskt(mønster: RegExp): RegExp {
  if (mønster instanceof RasktMønster || harEgenKopi(mønster)) return mønster;
  if (!mønster.sticky && lagLøsplan(mønster.source, mønster.flags) !== null)
    return new Løsmønster(mønster.source, mønster.flags);
  if (lagPlan(mønster.source, mønster.flags) === null) return mønster;
  return new RasktMønster(mønster.source, mønster.flags);
}

/** A pattern made from source and flags, in its fast form where it has one. */
export function lagRaskt(kilde: string, flagg: string): RegExp {
  return ordstartmønster(kilde, flagg, FORMER) ?? lagRasktForm(kilde, flagg);
}

const FORMER: Former = {
  form: (kilde, flagg) => lagRasktForm(kilde, flagg),
  løs: (kilde, flagg) => {
    tillatLøs(kilde);
    return lagRasktForm(kilde, flagg);
  },
};

/** A vocabulary `(?<![\p{L}\p{N}])(?:T1|…|Tn)REST` tried only at its terms' beginnings (ordstart.ts). */
export function ordstartform(kilde: string, flagg: string): RegExp {
  return new Ordstartmønster(kilde, flagg, FORMER);
}

/** `lagRaskt` without the word-start form of a long vocabulary (ordstart.ts, which searches by these). */
export function lagRasktForm(kilde: string, flagg: string): RegExp {
  if (!flagg.includes('y') && lagLøsplan(kilde, flagg) !== null) return new Løsmønster(kilde, flagg);
  return rasktEllerSlik(kilde, flagg);
}

function rasktEllerSlik(kilde: string, flagg: string): RegExp {
  return lagPlan(kilde, flagg) === null ? new RegExp(kilde, flagg) : new RasktMønster(kilde, flagg);
}

/**
 * A part of a pattern that can change its matches only where the searched text holds what
 * `finnes` finds: a look-behind of literal text (`(?<!sten)` before "gt" differs from no
 * look-behind only where "stengt" stands), or an alternative that consumes a literal
 * ("(Delta)") or looks back at one ("Vurdering:"). Where the text holds nothing of the kind,
 * the part is left out (JavaScriptCore compiles no pattern with a look-behind anywhere, and
 * runs it in its interpreter) and the pattern finds the same matches.
 */
export type Vilkår = readonly [del: string, finnes: RegExp];

const vilkårsmønstre = new Map<string, Vilkårsmønster>();

/** The engine's conditional patterns, one of each source and flags (for the differential tests). */
export function kjenteVilkårsmønstre(): Vilkårsmønster[] {
  return [...vilkårsmønstre.values()];
}

export class Vilkårsmønster extends RegExp {
  readonly #kilde: string;
  readonly #vilkår: readonly Vilkår[];
  readonly #former = new Map<number, RegExp>();
  #sistTekst: string | undefined;
  #sistForm: RegExp | undefined;

  // matchAll, split and replace's copies are plain patterns of the whole source: the same matches.
  static override get [Symbol.species](): RegExpConstructor {
    return RegExp;
  }

  constructor(kilde: string, vilkår: readonly Vilkår[], flagg: string) {
    super(kilde, flagg);
    for (const [del, finnes] of vilkår) {
      if (!kilde.includes(del)) throw new Error(`Delen ${del} står ikke i mønsteret`);
      if (finnes.global || finnes.sticky) throw new Error(`Vilkåret ${finnes} må være uten g og y`);
    }
    this.#kilde = kilde;
    this.#vilkår = vilkår;
    const nøkkel = this.flags + '/' + kilde;
    if (!vilkårsmønstre.has(nøkkel)) vilkårsmønstre.set(nøkkel, this);
  }

  /** The same pattern with other flags. */
  medFlagg(flagg: string): Vilkårsmønster {
    return new Vilkårsmønster(this.#kilde, this.#vilkår, flagg);
  }

  /** The form that searches this text: without every part whose condition the text lacks. */
  formFor(tekst: string): RegExp {
    if (this.#sistForm !== undefined && this.#sistTekst === tekst) return this.#sistForm;
    let nøkkel = 0;
    this.#vilkår.forEach(([, finnes], i) => {
      if (finnes.test(tekst)) nøkkel |= 1 << i;
    });
    let form = this.#former.get(nøkkel);
    if (form === undefined) {
      let kilde = this.#kilde;
      this.#vilkår.forEach(([del], i) => {
        if ((nøkkel & (1 << i)) === 0) kilde = kilde.split(del).join('');
      });
      form = lagRaskt(kilde, this.flags);
      this.#former.set(nøkkel, form);
    }
    this.#sistTekst = tekst;
    this.#sistForm = form;
    return form;
  }

  override exec(tekst: string): RegExpExecArray | null {
    const s = String(tekst);
    const form = this.formFor(s);
    const flytter = this.global || this.sticky;
    if (flytter) form.lastIndex = this.lastIndex;
    const m = form.exec(s);
    if (flytter) this.lastIndex = form.lastIndex;
    // The text is remembered only while a search through it goes on: a block is often a
    // slice that keeps the whole document alive.
    if (m === null || !flytter) {
      this.#sistTekst = undefined;
      this.#sistForm = undefined;
    }
    return m;
  }
}

/** A pattern that searches in its own way (conditional, anchored) and copies itself. */
type EgenKopi = RegExp & { medFlagg(flagg: string): RegExp };
const harEgenKopi = (m: RegExp): m is EgenKopi => typeof (m as Partial<EgenKopi>).medFlagg === 'function';

/** A fresh copy of a pattern with these flags, in its fast form where it has one. */
export function kopiMedFlagg(mønster: RegExp, flagg: string): RegExp {
  return harEgenKopi(mønster) ? mønster.medFlagg(flagg) : lagRaskt(mønster.source, flagg);
}
