// The preparation screen's file search: every word of the query must match a word of the
// relative path, at its start, inside it, or, for longer words, with a small misspelling.
import { avstand } from '../keys';

// The misspelling distance is the one the key phrase's word check uses.
export { avstand };

export function normaliser(t: string): string {
  return t
    .toLowerCase()
    .replace(/[æå]/gu, 'a')
    .replace(/ø/gu, 'o')
    .replace(/ß/gu, 's')
    .normalize('NFD')
    .replace(/\p{M}/gu, '')
    .replace(/[^\p{L}\p{N}]+/gu, ' ')
    .trim();
}

function poengFor(ord: string, stiord: readonly string[], sti: string): number {
  if (stiord.some((w) => w.startsWith(ord))) return 3;
  if (sti.includes(ord)) return 2;
  if (ord.length < 4) return 0;
  const grense = ord.length < 8 ? 1 : 2;
  for (const w of stiord) {
    if (avstand(ord, w) <= grense) return 1;
    if (avstand(ord, w.slice(0, ord.length + 1)) <= 1) return 1;
  }
  return 0;
}

/** The most of a file's text the content search keeps. */
export const INNHOLD_GRENSE = 400_000;

/** The text normalised character for character, so a place in it is the same place in the text. */
export function normaliserPlass(t: string): string {
  const deler: string[] = [];
  for (const c of t) {
    let tegn = TEGN.get(c);
    if (tegn === undefined) {
      const n = normaliser(c);
      tegn = (n.length === 1 ? n : ' ') + ' '.repeat(c.length - 1);
      TEGN.set(c, tegn);
    }
    deler.push(tegn);
  }
  return deler.join('');
}
// The normal form of each character met, so a long text costs one look-up a character.
const TEGN = new Map<string, string>();

/** A file's text as the content search keeps it. */
export interface Innhold {
  tekst: string;
  normal: string;
  ord: { ord: string; start: number }[];
}

export function lagInnhold(tekst: string): Innhold {
  const t = tekst.slice(0, INNHOLD_GRENSE);
  const normal = normaliserPlass(t);
  const ord = [...normal.matchAll(/\S+/gu)].map((m) => ({ ord: m[0], start: m.index }));
  return { tekst: t, normal, ord };
}

/** Where a query word matches a file's text, and how well; the first of the best kind. */
function iInnhold(o: string, inn: Innhold): { p: number; start: number } | null {
  const w = inn.ord.find((x) => x.ord.startsWith(o));
  if (w) return { p: 3, start: w.start };
  const i = inn.normal.indexOf(o);
  if (i >= 0) return { p: 2, start: i };
  if (o.length < 4) return null;
  const grense = o.length < 8 ? 1 : 2;
  for (const x of inn.ord) {
    if (Math.abs(x.ord.length - o.length) <= grense && avstand(o, x.ord) <= grense) return { p: 1, start: x.start };
    if (x.ord.length > o.length && avstand(o, x.ord.slice(0, o.length + 1)) <= 1) return { p: 1, start: x.start };
  }
  return null;
}

/** Up to 40 characters before the place and 60 after, cut at words, "…" where cut. */
export function utdrag(tekst: string, start: number, lengde: number): string {
  let a = Math.max(0, start - 40);
  let b = Math.min(tekst.length, start + lengde + 60);
  if (a > 0) {
    const m = /\s/u.exec(tekst.slice(a, start));
    a = m ? a + m.index + 1 : start;
  }
  if (b < tekst.length) {
    const bak = tekst.slice(start + lengde, b);
    const i = Math.max(bak.lastIndexOf(' '), bak.lastIndexOf('\n'));
    b = i >= 0 ? start + lengde + i : start + lengde;
  }
  const kjerne = tekst.slice(a, b).replace(/\s+/gu, ' ').trim();
  return `${a > 0 ? '…' : ''}${kjerne}${b < tekst.length ? '…' : ''}`;
}

export interface Søketreff {
  i: number;
  utdrag?: string;
}

/**
 * The matching files, best first, in listing order among equals: every query word must match
 * the path, or, when the file's text is indexed, the text (a path match counts one more).
 */
export function søkTreff(
  spørring: string,
  stier: readonly string[],
  innhold: readonly (Innhold | undefined)[] = [],
): Søketreff[] {
  const ord = normaliser(spørring).split(' ').filter(Boolean);
  if (!ord.length) return stier.map((_, i) => ({ i }));
  const treff: { i: number; p: number; utdrag?: string }[] = [];
  stier.forEach((s, i) => {
    const n = normaliser(s);
    const stiord = n.split(' ');
    let sum = 0;
    let første: string | undefined;
    for (const o of ord) {
      const p = poengFor(o, stiord, n);
      if (p) {
        sum += p + 1;
        continue;
      }
      const inn = innhold[i];
      const m = inn ? iInnhold(o, inn) : null;
      if (!m) return;
      sum += m.p;
      første ??= utdrag(inn!.tekst, m.start, o.length);
    }
    treff.push({ i, p: sum, ...(første !== undefined ? { utdrag: første } : {}) });
  });
  return treff
    .sort((a, b) => b.p - a.p || a.i - b.i)
    .map(({ i, utdrag }) => ({ i, ...(utdrag !== undefined ? { utdrag } : {}) }));
}

/** The indexes of the matching paths, best first, in listing order among equals. */
export function søkFiler(spørring: string, stier: readonly string[]): number[] {
  return søkTreff(spørring, stier).map((t) => t.i);
}
