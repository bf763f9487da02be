// The text position map: ties every character of a rendered view's text nodes back to its
// offset in the read text, so that a finding at [start, end) can be marked where it stands.
// Both sides are compared in a loose form (white space, hyphen and apostrophe variants
// alike); a cursor walks the read text so that repeated text maps in reading order.

/** Per piece of the view: one offset per character (−1 where unmapped), and the share placed. */
export interface Posisjonskart {
  kart: Int32Array[];
  dekning: number;
}

/** "bilde": recognised text of a picture; true: text inside a part that may be out of order. */
export type Bitart = 'bilde' | boolean;

const VINDU = 4000;
const NÆR = 200;
const FORSØK = 200;

function løs(c: string): string {
  switch (c) {
    case ' ': case '\t': case '\u00a0': case '\u202f': case '\u2007': case '\r': case '\n': case '\u2028': case '\u2029':
      return ' ';
    case '\u2011': case '\u00ad':
      return '-';
    case '\u2019':
      return "'";
    default:
      return c;
  }
}

export function løsForm(s: string): string {
  let ut = '';
  for (let i = 0; i < s.length; i++) ut += løs(s[i]);
  return ut;
}

const erBlank = (c: string) => c === ' ';

export function tekstposisjoner(biter: readonly string[], tekst: string, arter?: readonly Bitart[], bildeStart?: number): Posisjonskart {
  const N = løsForm(tekst);
  const kart: Int32Array[] = [];
  const brukt = new Set<number>();
  let markør = 0;
  let bildeFra = bildeStart ?? 0;
  let alle = 0;
  let plassert = 0;

  // Maps the trimmed piece T (starting at `fra` in the piece) onto N at `i`, and the piece's
  // surrounding blanks onto blanks next to the match.
  const legg = (k: Int32Array, P: string, fra: number, lengde: number, i: number) => {
    for (let j = 0; j < lengde; j++) k[fra + j] = i + j;
    for (let j = 1; fra - j >= 0 && erBlank(P[fra - j]) && i - j >= 0 && erBlank(N[i - j]); j++) k[fra - j] = i - j;
    for (let j = 0; fra + lengde + j < P.length && erBlank(P[fra + lengde + j]) && erBlank(N[i + lengde + j] ?? ''); j++)
      k[fra + lengde + j] = i + lengde + j;
  };

  for (let b = 0; b < biter.length; b++) {
    const P = løsForm(biter[b]);
    const k = new Int32Array(P.length).fill(-1);
    kart.push(k);
    const lead = P.length - P.trimStart().length;
    const T = P.trim();
    const art = arter?.[b] ?? false;

    if (T === '') {
      if (P.length > 0 && N.startsWith(P, markør)) {
        for (let j = 0; j < P.length; j++) k[j] = markør + j;
        markør += P.length;
      }
      continue;
    }
    if (art === 'bilde' || art === true) {
      const i = art === 'bilde' ? N.indexOf(T, bildeFra) : N.lastIndexOf(T);
      if (i >= 0) {
        if (art === 'bilde') bildeFra = i + T.length;
        legg(k, P, lead, T.length, i);
      }
      continue;
    }

    const nær = N.indexOf(T, markør);
    if (nær >= 0 && nær - markør <= VINDU) {
      legg(k, P, lead, T.length, nær);
      brukt.add(nær);
      markør = nær + T.length;
      while (markør < N.length && erBlank(N[markør])) markør++;
      continue;
    }
    let funnet = -1;
    if (T.replace(/ /g, '').length >= 4) {
      // Further away: an occurrence not yet used after the cursor, else before it, else any.
      for (let i = nær, n = 0; i >= 0 && n < FORSØK; i = N.indexOf(T, i + 1), n++) if (!brukt.has(i)) { funnet = i; break; }
      if (funnet < 0) {
        for (let i = N.lastIndexOf(T, markør - 1), n = 0; i >= 0 && n < FORSØK; i = i > 0 ? N.lastIndexOf(T, i - 1) : -1, n++)
          if (!brukt.has(i)) { funnet = i; break; }
      }
      if (funnet < 0) funnet = N.indexOf(T);
    }
    if (funnet >= 0) {
      legg(k, P, lead, T.length, funnet);
      brukt.add(funnet);
      continue;
    }
    // Word by word: near the previous word, else in the window, else anywhere.
    let forrige = -1;
    const ordRe = /[^ ]+/g;
    for (let m = ordRe.exec(P); m; m = ordRe.exec(P)) {
      const w = m[0];
      let i = -1;
      if (forrige >= 0) {
        const j = N.indexOf(w, forrige);
        if (j >= 0 && j - forrige <= NÆR) i = j;
      }
      if (i < 0) {
        const j = N.indexOf(w, markør);
        if (j >= 0 && j - markør <= VINDU) {
          i = j;
          markør = j + w.length;
        }
      }
      if (i < 0) i = N.indexOf(w);
      if (i < 0) continue;
      for (let j = 0; j < w.length; j++) k[m.index + j] = i + j;
      forrige = i + w.length;
    }
  }

  for (let b = 0; b < biter.length; b++) {
    const P = biter[b];
    for (let j = 0; j < P.length; j++) {
      if (erBlank(løs(P[j]))) continue;
      alle++;
      if (kart[b][j] >= 0) plassert++;
    }
  }
  return { kart, dekning: alle === 0 ? 1 : plassert / alle };
}
