// A costly pattern searched only where a cheap one says a match can stand. Every match of
// such a pattern holds a short literal (an anchor: "år" in "34 år gammel", the month in
// "3. mars 2021"), a fixed distance at most from its start. Both engines try a long
// alternation behind a leading character class at every blank and stop of the text; a
// literal they find by a fast scan. So the anchor is searched through the text, and the
// pattern itself is tried, sticky, only at the few places before each anchor where a match
// that holds it could start.
//
// The matches are the same as the pattern's own search, in the same order: a match that
// starts at p holds an anchor that starts in [p, p + foran], so no match starts more than
// `foran` before the first anchor at or after the search's start, and the places are tried
// from left to right, each once.
//
// Node's engine stops optimising the patterns it compiles once it has made a megabyte of
// pattern code in a process (the engine's patterns pass that on their first text); a pattern
// compiled after that runs some ten times slower per character behind a leading class, but a
// literal is still found fast. JavaScriptCore, the web view's engine, has no such limit, and
// gains the same way, less.

import { lagRaskt } from './raskmonster';

/**
 * The earliest place a match can start that holds the anchor found at q. It must not fall as q
 * grows: the places are tried from left to right, and a later anchor must not reach back before
 * an earlier one's window (a word walk that a later anchor could cross must start at the word).
 */
export type Tidligst = (tekst: string, q: number) => number;

export interface Anker {
  /** What every match holds: a pattern with the same case flags, without `g` or `y`. */
  readonly finnes: RegExp;
  /**
   * The greatest distance from a match's start to the start of the anchor it holds, or, where
   * a word of any length may stand before the anchor, where the match can start at the earliest.
   */
  readonly foran: number | Tidligst;
}

/**
 * Where a run of characters that may be letters, or one of `også`, ends before q: every
 * character outside ASCII counts as one, so the run holds every letter the pattern may take.
 */
export function løpFør(også: string): Tidligst {
  const ekstra = new Set([...også].map((c) => c.charCodeAt(0)));
  return (tekst, q) => {
    let p = q;
    for (; p > 0; p--) {
      const k = tekst.charCodeAt(p - 1);
      if (k < 0x80 && !((k >= 0x41 && k <= 0x5a) || (k >= 0x61 && k <= 0x7a)) && !ekstra.has(k)) break;
    }
    return p;
  };
}

const ankermønstre = new Map<string, Ankermønster>();

/** The engine's anchored patterns, one of each source and flags (for the differential tests). */
export function kjenteAnkermønstre(): Ankermønster[] {
  return [...ankermønstre.values()];
}

export class Ankermønster extends RegExp {
  readonly #anker: Anker;
  readonly #finn: RegExp;
  #prøve: RegExp | undefined;

  // matchAll's and split's copies are plain patterns of the whole source: the same matches.
  static override get [Symbol.species](): RegExpConstructor {
    return RegExp;
  }

  constructor(mønster: RegExp | string, anker: Anker, flagg?: string) {
    super(mønster, flagg ?? (typeof mønster === 'string' ? '' : mønster.flags));
    const { finnes } = anker;
    if (finnes.global || finnes.sticky) throw new Error(`Ankeret ${finnes} må være uten g og y`);
    if (finnes.ignoreCase !== this.ignoreCase || finnes.unicode !== this.unicode)
      throw new Error(`Ankeret ${finnes} må ha mønsterets flagg for store bokstaver og unicode`);
    this.#anker = anker;
    this.#finn = new RegExp(finnes.source, finnes.flags + 'g');
    const nøkkel = this.flags + '/' + this.source;
    if (!ankermønstre.has(nøkkel)) ankermønstre.set(nøkkel, this);
  }

  get anker(): Anker {
    return this.#anker;
  }

  /** The same pattern and anchor with other flags. */
  medFlagg(flagg: string): Ankermønster {
    return new Ankermønster(this.source, this.#anker, flagg);
  }

  override exec(tekst: string): RegExpExecArray | null {
    // A sticky search tries one place: nothing to skip.
    if (this.sticky) return super.exec(tekst);
    const s = String(tekst);
    const flytter = this.global;
    let fra = flytter ? Math.max(0, Math.trunc(Number(this.lastIndex)) || 0) : 0;
    if (fra > s.length) {
      this.lastIndex = 0;
      return null;
    }
    // The pattern in its fast form, sticky: tried at one place at a time.
    const prøve = (this.#prøve ??= lagRaskt(this.source, this.flags.replace('g', '') + 'y'));
    const finn = this.#finn;
    const foran = this.#anker.foran;
    for (;;) {
      finn.lastIndex = fra;
      const a = finn.exec(s);
      if (a === null) break;
      const q = a.index;
      for (let p = Math.max(fra, typeof foran === 'number' ? q - foran : foran(s, q)); p <= q; p++) {
        prøve.lastIndex = p;
        const m = prøve.exec(s);
        if (m !== null) {
          if (flytter) this.lastIndex = prøve.lastIndex;
          return m;
        }
      }
      fra = q + 1;
      if (fra > s.length) break;
    }
    if (flytter) this.lastIndex = 0;
    return null;
  }
}

/** A pattern searched near its anchor. */
export function ankret(mønster: RegExp, finnes: RegExp, foran: number | Tidligst): Ankermønster {
  return new Ankermønster(mønster, { finnes, foran });
}
