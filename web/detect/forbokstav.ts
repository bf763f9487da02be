// A long alternation of words written with each first letter once. The health and the
// special-category vocabularies are one pattern each, `(?<![C])(?:A1|A2|…)REST`, of about a
// thousand terms, and both engines try every term in turn at every place the leading class lets
// through (JavaScriptCore: 3 s over a megabyte of running text). Written as
// `(?:s(?:yk…|mert…)|f(?:eber|…)|…)`, a place is tried with the one group of its first letter.
//
// The matches are the same: at a place, a term whose first letter differs from the letter there
// fails at once, the terms of one letter keep their order in its group, and a term that does
// not begin with a plain letter (a class, an optional part, a look-around) stays where it stood,
// between the groups of the terms before and after it. Groups are made down to the third letter.
// A pattern with a capture is left as it is: leaving out terms would renumber them.

import { fanger, gruppe } from './monsterkilde';
import { kanVæreTom } from './raskmonster';

/** Plain characters a group may begin with: their case folds alike in both engines' rules. */
const ENKEL = /^[a-z0-9æøåéèêëóòôöäüàáâíìîïúùûç '.:/-]$/u;
const DYBDE = 3;

/** The longest alternative a group before the rest of its term is spread into. */
const MAKS_SPREDT = 4000;

/**
 * The alternatives of an alternative, in their order: a lone `(?:X|Y)` is its own X and Y, and
 * one that leads its term, `(?:X|Y)R` or `(?:X|Y)?R`, is `XR|YR` (then `R`). Both try the same
 * in the same order; an optional group whose alternatives may match nothing is left as it is
 * (an empty round of a quantifier counts as none).
 */
export function flat(alt: string, ut: string[]): void {
  if (alt.startsWith('(?:')) {
    const g = gruppe(alt, 0);
    if (g && g.slutt === alt.length) {
      for (const a of g.alternativer) flat(a, ut);
      return;
    }
    if (g) {
      const valgfri = alt[g.slutt] === '?' && alt[g.slutt + 1] !== '?';
      const rest = alt.slice(g.slutt + (valgfri ? 1 : 0));
      const spredt = g.alternativer.reduce((n, a) => n + a.length + rest.length, 0);
      if (!/^[*+?{]/.test(rest) && spredt <= MAKS_SPREDT && !(valgfri && g.alternativer.some((a) => kanVæreTom(a)))) {
        for (const a of g.alternativer) flat(a + rest, ut);
        if (valgfri) flat(rest, ut);
        return;
      }
    }
  }
  ut.push(alt);
}

/** An alternative's plain first character and the rest after it, or null. */
function førsteTegn(alt: string): { tegn: string; rest: string } | null {
  let tegn: string;
  let lengde: number;
  if (alt[0] === '\\') {
    tegn = alt[1] ?? '';
    if (tegn === '' || /[\p{L}\p{N}]/u.test(tegn)) return null;
    lengde = 2;
  } else {
    tegn = alt[0] ?? '';
    if (tegn === '' || '()[]{}|?*+^$.\\'.includes(tegn)) return null;
    lengde = 1;
  }
  const rest = alt.slice(lengde);
  // A quantifier would make the character optional or repeat it.
  if (/^[?*+{]/.test(rest)) return null;
  return { tegn, rest };
}

// Only the syntax characters (and the slash) may be escaped outside a class in unicode mode.
const skrevet = (tegn: string): string => ('^$\\.*+?()[]{}|/'.includes(tegn) ? '\\' + tegn : tegn);

/** The alternatives as one alternation, each first character written once. */
function samlet(alternativer: readonly string[], små: boolean, dybde: number): string {
  const flate: string[] = [];
  for (const a of alternativer) flat(a, flate);
  if (dybde > DYBDE || flate.length < 3) return flate.join('|');
  const deler: string[] = [];
  // The run of alternatives since the last one that stands alone, by first character in order.
  let løp = new Map<string, { tegn: string; rester: string[] }>();
  const tøm = (): void => {
    for (const { tegn, rester } of løp.values())
      deler.push(
        rester.length === 1 ? skrevet(tegn) + rester[0] : `${skrevet(tegn)}(?:${samlet(rester, små, dybde + 1)})`,
      );
    løp = new Map();
  };
  for (const alt of flate) {
    const f = førsteTegn(alt);
    const nøkkel = f && (små ? f.tegn.toLowerCase() : f.tegn);
    if (
      f === null ||
      nøkkel === null ||
      !ENKEL.test(små ? nøkkel : nøkkel.toLowerCase()) ||
      (små && nøkkel !== f.tegn.toLowerCase())
    ) {
      tøm();
      deler.push(alt);
      continue;
    }
    const gruppe = løp.get(nøkkel);
    if (gruppe) gruppe.rester.push(f.rest);
    else løp.set(nøkkel, { tegn: små ? nøkkel : f.tegn, rester: [f.rest] });
  }
  tøm();
  return deler.join('|');
}

/**
 * The source of `(?<![C])(?:A1|…|An)REST` (the look-behind may be left out) with its
 * alternation written by first characters; any other source as it is.
 */
export function forbokstaver(kilde: string, flagg: string): string {
  if (fanger(kilde) || /[my]/.test(flagg)) return kilde;
  let i = 0;
  if (kilde.startsWith('(?<!') || kilde.startsWith('(?<=')) {
    const g = gruppe(kilde, 0);
    if (!g) return kilde;
    i = g.slutt;
  }
  if (!kilde.startsWith('(?:', i)) return kilde;
  const g = gruppe(kilde, i);
  if (!g || /^[*+?{]/.test(kilde.slice(g.slutt))) return kilde;
  return `${kilde.slice(0, i)}(?:${samlet(g.alternativer, flagg.includes('i'), 1)})${kilde.slice(g.slutt)}`;
}
