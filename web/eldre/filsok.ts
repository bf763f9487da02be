// The preparation screen's file search: every word of the query must match a word of the
// relative path, at its start, inside it, or, for longer words, with a small misspelling.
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

/** Damerau–Levenshtein distance (adjacent swaps count one), enough for short words. */
export function avstand(a: string, b: string): number {
  const d: number[][] = Array.from({ length: a.length + 1 }, (_, i) => [i, ...Array<number>(b.length).fill(0)]);
  for (let j = 1; j <= b.length; j++) d[0][j] = j;
  for (let i = 1; i <= a.length; i++) {
    for (let j = 1; j <= b.length; j++) {
      const k = a[i - 1] === b[j - 1] ? 0 : 1;
      d[i][j] = Math.min(d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + k);
      if (i > 1 && j > 1 && a[i - 1] === b[j - 2] && a[i - 2] === b[j - 1])
        d[i][j] = Math.min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.length][b.length];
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

/** The indexes of the matching paths, best first, in listing order among equals. */
export function søkFiler(spørring: string, stier: readonly string[]): number[] {
  const ord = normaliser(spørring).split(' ').filter(Boolean);
  if (!ord.length) return stier.map((_, i) => i);
  const treff: { i: number; p: number }[] = [];
  stier.forEach((s, i) => {
    const n = normaliser(s);
    const stiord = n.split(' ');
    let sum = 0;
    for (const o of ord) {
      const p = poengFor(o, stiord, n);
      if (!p) return;
      sum += p + 1;
    }
    treff.push({ i, p: sum });
  });
  return treff.sort((a, b) => b.p - a.p || a.i - b.i).map((t) => t.i);
}
