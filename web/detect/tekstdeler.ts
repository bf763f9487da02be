// Replacement spans over a text that is stored in pieces (runs of a paragraph, the literals of a
// formula): the spans are found in the joined text, then each piece gets its share back.

export interface Delspenn {
  start: number;
  end: number;
  token: string;
}

/**
 * Applies token spans (offsets into the parts laid end to end) to the parts themselves. The
 * characters a span covers are removed from every part they lie in, and the token goes into the
 * part where the span starts, so formatting that belongs to a part stays with its text. The list
 * keeps its length; spans are expected not to overlap.
 */
export function byttITekstdeler(deler: readonly string[], spenn: readonly Delspenn[]): string[] {
  const ut = [...deler];
  if (ut.length === 0 || spenn.length === 0) return ut;
  const starter: number[] = [];
  let n = 0;
  for (const d of deler) {
    starter.push(n);
    n += d.length;
  }
  // The part a span starts in: the first one whose range holds the offset; a span at the very end
  // (or past empty parts at the end) goes to the last part.
  const delFor = (pos: number): number => {
    for (let i = 0; i < deler.length; i++) if (pos < starter[i] + deler[i].length) return i;
    return deler.length - 1;
  };
  // Last to first, so the offsets of earlier spans still hold inside each part.
  const ordnet = spenn
    .map((s, i) => ({ s, i }))
    .sort((a, b) => b.s.start - a.s.start || b.i - a.i)
    .map((x) => x.s);
  for (const s of ordnet) {
    const start = Math.max(0, Math.min(s.start, n));
    const end = Math.max(start, Math.min(s.end, n));
    const første = delFor(start);
    for (let i = deler.length - 1; i >= første; i--) {
      const a = starter[i];
      const b = a + deler[i].length;
      if (i !== første && (end <= a || start >= b)) continue;
      const fra = Math.max(start, a) - a;
      const til = Math.min(end, b) - a;
      const del = ut[i];
      ut[i] = del.slice(0, fra) + (i === første ? s.token : '') + del.slice(Math.max(fra, til));
    }
  }
  return ut;
}
