// Overlap tests against a fixed list of findings in logarithmic time: the passes that add
// findings to a document ask once per candidate, and a long document holds tens of thousands.

export interface Spenn {
  readonly start: number;
  readonly end: number;
}

/** The first index of a sorted list whose value is not below x (the list's length when none). */
export function førsteFra(sortert: readonly number[], x: number): number {
  let lo = 0;
  let hi = sortert.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (sortert[mid] < x) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

/** A test whether [a, b) overlaps any span of the list (the list is not changed). */
export function overlappstest(spenn: readonly Spenn[]): (a: number, b: number) => boolean {
  const sortert = [...spenn].sort((x, y) => x.start - y.start);
  const starter = sortert.map((s) => s.start);
  // The greatest end among the spans that start at or before each index.
  const maksSlutt: number[] = [];
  let maks = -Infinity;
  for (const s of sortert) maksSlutt.push((maks = Math.max(maks, s.end)));
  return (a, b) => {
    const lo = førsteFra(starter, b);
    return lo > 0 && maksSlutt[lo - 1] > a;
  };
}

/** The positions taken by the findings a pass adds, so it never adds two that overlap. */
export class Dekning {
  private readonly tatt: Uint8Array;
  constructor(lengde: number) {
    this.tatt = new Uint8Array(lengde + 1);
  }
  fri(a: number, b: number): boolean {
    for (let i = Math.max(0, a); i < b && i < this.tatt.length; i++) if (this.tatt[i]) return false;
    return true;
  }
  merk(a: number, b: number): void {
    this.tatt.fill(1, Math.max(0, a), Math.min(b, this.tatt.length));
  }
}
