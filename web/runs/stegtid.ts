// Where a run's time goes: the sum of each step's time over the run, and how often it ran,
// printed on standard error at the run's end. Only when the program was started with
// NIVRA_STEGTID set; a line names a step and its count, never a file or what it holds.
import { kall } from '../boot/bro';
import { merk, merker } from '../boot/side';

// A benchmark's look at each step as it ends (the live heap, say); none in the program.
let stegvakt: ((steg: string, ms: number) => void) | null = null;
export function settStegvakt(f: typeof stegvakt): void {
  stegvakt = f;
}

export class Stegur {
  private readonly sum = new Map<string, { ms: number; n: number }>();
  private readonly start = performance.now();

  constructor() {
    // The page's clock starts when the page does: this is the start road up to the run.
    this.legg('kjøring: fra sidens start til kjøringen', this.start);
  }

  /** Adds one run of a step. */
  readonly legg = (steg: string, ms: number): void => {
    stegvakt?.(steg, ms);
    const s = this.sum.get(steg);
    if (s) {
      s.ms += ms;
      s.n++;
    } else {
      this.sum.set(steg, { ms, n: 1 });
      // The first end of each step on the timeline, so a bench can name the step memory peaked in.
      merk(`${steg} (ferdig)`);
    }
  };

  /** Times one step. */
  async mål<T>(steg: string, f: () => Promise<T> | T): Promise<T> {
    const t0 = performance.now();
    try {
      return await f();
    } finally {
      this.legg(steg, performance.now() - t0);
    }
  }

  /** One line a step, in the order the steps first ran, with the time since the run began. */
  linjer(): string[] {
    const ut = [...this.sum].map(([steg, { ms, n }]) =>
      n > 1
        ? `${steg}: ${ms.toFixed(1)} ms over ${n} (${(ms / n).toFixed(2)} ms hver)`
        : `${steg}: ${ms.toFixed(1)} ms`,
    );
    ut.push(`hele kjøringen i siden: ${(performance.now() - this.start).toFixed(1)} ms`);
    return ut.map((l) => `Nivra stegtid: ${l}`);
  }

  async skrivUt(): Promise<void> {
    for (const linje of this.linjer()) await kall('integrasjon_stegtid', { linje }).catch(() => undefined);
  }
}

// Whether the program was asked for step times: asked of the back end once a page.
let bedt: Promise<boolean> | null = null;
const stegtidBedt = (): Promise<boolean> =>
  (bedt ??= kall('integrasjon_stegtid', {}).then(
    (på) => på === true,
    () => false,
  ));

/** A step clock for this run when the program was asked for one, else null. */
export async function stegurForKjøring(): Promise<Stegur | null> {
  return (await stegtidBedt()) ? new Stegur() : null;
}

/**
 * The page's timeline of this job, when the program was asked for step times: one line a
 * mark, its time from the page's start and on the wall clock (ms since 1970), so a bench can
 * place the page's steps between the process's start and its end.
 */
export async function skrivTidslinje(): Promise<void> {
  if (!(await stegtidBedt())) return;
  const { opphav, merker: egne } = merker();
  // The browser's own marks of the page's load: when the page was asked for, when its HTML came.
  const nett: (readonly [string, number])[] = [];
  const side = performance.getEntriesByType?.('navigation')[0] as PerformanceNavigationTiming | undefined;
  if (side) {
    nett.push(['siden: henting begynner', side.fetchStart], ['siden: html mottatt', side.responseEnd]);
    nett.push(['siden: html lest', side.domInteractive], ['siden: DOMContentLoaded', side.domContentLoadedEventEnd]);
  }
  const liste = [...egne, ...nett].sort((a, b) => a[1] - b[1]);
  for (const [steg, ms] of liste) {
    const linje = `tidslinje: ${steg}: ${ms.toFixed(1)} ms (veggur ${Math.round(opphav + ms)})`;
    await kall('integrasjon_stegtid', { linje: `Nivra stegtid: ${linje}` }).catch(() => undefined);
  }
}
