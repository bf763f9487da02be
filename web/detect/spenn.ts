// Overlap tests against a fixed list of findings in logarithmic time: the passes that add
// findings to a document ask once per candidate, and a long document holds tens of thousands.

export interface Spenn {
  readonly start: number;
  readonly end: number;
}

/** The first index of a sorted list whose value is not below x (the list's length when none). */
export function førsteFra(sortert: ArrayLike<number>, x: number): number {
  let lo = 0;
  let hi = sortert.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (sortert[mid] < x) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

/** Whether the list is in order of start. */
function iStartrekke(spenn: readonly Spenn[]): boolean {
  for (let i = 1; i < spenn.length; i++) if (spenn[i].start < spenn[i - 1].start) return false;
  return true;
}

/** The list in order of start, equal starts in their order; the list itself when it is in order. */
export function etterStart<T extends Spenn>(liste: T[]): T[] {
  if (iStartrekke(liste)) return liste;
  return liste
    .map((f, i) => ({ f, i }))
    .sort((a, b) => a.f.start - b.f.start || a.i - b.i)
    .map((x) => x.f);
}

/**
 * `funn` followed by `nye`, in order of start with equal starts in that joined order: what a
 * stable sort of `[...funn, ...nye]` gives, made by merging two lists that are (almost always)
 * in order already, so a pass over a long document does not wrap and sort every finding.
 */
export function medNye<T extends Spenn>(funn: readonly T[], nye: readonly T[]): T[] {
  const a = etterStart(funn as T[]);
  const b = etterStart(nye as T[]);
  const ut: T[] = new Array(a.length + b.length);
  let i = 0;
  let j = 0;
  let k = 0;
  while (i < a.length && j < b.length) ut[k++] = b[j].start < a[i].start ? b[j++] : a[i++];
  while (i < a.length) ut[k++] = a[i++];
  while (j < b.length) ut[k++] = b[j++];
  return ut;
}

/**
 * The spans' starts in order with the greatest end so far beside each, in two typed lists (a
 * long document's findings would otherwise be copied and sorted as objects). `utenTomme`
 * leaves out spans that cover no character, and clamps the rest to [0, lengde).
 */
function startindeks(
  spenn: readonly Spenn[],
  utenTomme: boolean,
  lengde = Infinity,
): { starter: Float64Array; maksSlutt: Float64Array; orden: ArrayLike<number> } {
  const n = spenn.length;
  let orden: ArrayLike<number>;
  if (iStartrekke(spenn)) {
    const id = new Uint32Array(n);
    for (let i = 0; i < n; i++) id[i] = i;
    orden = id;
  } else {
    orden = Array.from({ length: n }, (_, i) => i).sort((x, y) => spenn[x].start - spenn[y].start || x - y);
  }
  const starter = new Float64Array(n);
  const maksSlutt = new Float64Array(n);
  let m = 0;
  let maks = -Infinity;
  const beholdt = utenTomme ? new Uint32Array(n) : null;
  for (let k = 0; k < n; k++) {
    const s = spenn[orden[k]];
    let a = s.start;
    let b = s.end;
    if (utenTomme) {
      a = Math.max(0, a);
      b = Math.min(lengde, b);
      if (!(a < b)) continue;
      beholdt![m] = orden[k];
    }
    starter[m] = a;
    maksSlutt[m] = maks = Math.max(maks, b);
    m++;
  }
  return {
    starter: starter.subarray(0, m),
    maksSlutt: maksSlutt.subarray(0, m),
    orden: beholdt ? beholdt.subarray(0, m) : orden,
  };
}

/** A test whether [a, b) overlaps any span of the list (the list is not changed). */
export function overlappstest(spenn: readonly Spenn[]): (a: number, b: number) => boolean {
  const { starter, maksSlutt } = startindeks(spenn, false);
  return (a, b) => {
    const lo = førsteFra(starter, b);
    return lo > 0 && maksSlutt[lo - 1] > a;
  };
}

/** A test whether one span of the list holds all of [a, b) (`start <= a && b <= end`). */
export function innenfortest(spenn: readonly Spenn[]): (a: number, b: number) => boolean {
  const { starter, maksSlutt } = startindeks(spenn, false);
  return (a, b) => {
    // The spans that start at a or before it; the one of them that ends last decides.
    let lo = 0;
    let hi = starter.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (starter[mid] <= a) lo = mid + 1;
      else hi = mid;
    }
    return lo > 0 && maksSlutt[lo - 1] >= b;
  };
}

/**
 * A test whether no span of the list covers a character of [a, b) of a text of `lengde`
 * characters: the answer of a mask of the covered characters, from an index of the spans.
 */
export function fritest(lengde: number, spenn: readonly Spenn[]): (a: number, b: number) => boolean {
  const { starter, maksSlutt } = startindeks(spenn, true, lengde);
  return (a, b) => {
    if (!(a < b)) return true;
    const lo = førsteFra(starter, b);
    return !(lo > 0 && maksSlutt[lo - 1] > a);
  };
}

/** The spans of the list that overlap [a, b) (`start < b && a < end`), in no set order. */
export function overlappende<T extends Spenn>(spenn: readonly T[]): (a: number, b: number) => T[] {
  const { starter, maksSlutt, orden } = startindeks(spenn, false);
  return (a, b) => {
    const ut: T[] = [];
    for (let i = førsteFra(starter, b) - 1; i >= 0 && maksSlutt[i] > a; i--) {
      const s = spenn[orden[i]];
      if (s.end > a) ut.push(s);
    }
    return ut;
  };
}

/** The positions taken by the findings a pass adds, so it never adds two that overlap: one bit a position. */
export class Dekning {
  private readonly tatt: Uint32Array;
  private readonly lengde: number;
  constructor(lengde: number) {
    this.lengde = lengde + 1;
    this.tatt = new Uint32Array((this.lengde + 31) >>> 5);
  }
  fri(a: number, b: number): boolean {
    const slutt = Math.min(b, this.lengde);
    for (let i = Math.max(0, a); i < slutt;) {
      const ord = this.tatt[i >>> 5];
      if (ord === 0) {
        i = (i | 31) + 1;
        continue;
      }
      if (ord & (1 << (i & 31))) return false;
      i++;
    }
    return true;
  }
  merk(a: number, b: number): void {
    const slutt = Math.min(b, this.lengde);
    for (let i = Math.max(0, a); i < slutt; i++) this.tatt[i >>> 5] |= 1 << (i & 31);
  }
}
