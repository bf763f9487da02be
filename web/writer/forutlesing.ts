// Recognition is the back end's slowest step and runs on its own threads, while the page
// only waits for it: a copy's page pictures are recognised from the moment they are painted,
// and the verifier takes the answers when it comes to them.
import { iKø } from '../documents';

const like = (a: Uint8Array, b: Uint8Array): boolean => {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
};

/**
 * Readings of pictures started before they are asked for (a copy's page pictures as soon as
 * they are painted). `les` of the same bytes takes the started reading, once; of other bytes,
 * or when the started one failed, it reads them then, as if nothing had been started. At
 * most `plass` readings wait to be taken: beyond that the oldest finished one nobody took
 * gives way, and while all are under way nothing more is started ahead.
 */
export class Forutlesing<A> {
  private readonly startet: { bytes: Uint8Array; svar: Promise<A>; ferdig: boolean }[] = [];
  private readonly kø: <R>(jobb: () => Promise<R>) => Promise<R>;

  constructor(
    private readonly lesNå: (bytes: Uint8Array) => Promise<A>,
    samtidig: number,
    private readonly plass = 32,
  ) {
    this.kø = iKø(samtidig);
  }

  /** Starts reading the bytes now (within the bound), unless the same bytes are already started. */
  start(bytes: Uint8Array): void {
    if (this.startet.some((s) => like(s.bytes, bytes))) return;
    if (this.startet.length >= this.plass) {
      // A reading nobody took (its copy was never verified) gives way; one still under way does not.
      const gammel = this.startet.findIndex((s) => s.ferdig);
      if (gammel < 0) return;
      this.startet.splice(gammel, 1);
    }
    const s = { bytes, svar: this.kø(() => this.lesNå(bytes)), ferdig: false };
    s.svar.then(
      () => (s.ferdig = true),
      () => (s.ferdig = true),
    );
    this.startet.push(s);
  }

  async les(bytes: Uint8Array): Promise<A> {
    const i = this.startet.findIndex((s) => like(s.bytes, bytes));
    if (i < 0) return this.lesNå(bytes);
    const [s] = this.startet.splice(i, 1);
    try {
      const svar = await s.svar;
      this.tatt++;
      return svar;
    } catch {
      return this.lesNå(bytes);
    }
  }

  /** Readings taken as started ahead. */
  tatt = 0;

  /** How many readings wait to be taken. */
  get ventende(): number {
    return this.startet.length;
  }
}
