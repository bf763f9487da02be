// A worker kept between documents. Starting a reader's worker means loading and compiling its
// whole library (SheetJS, pdf.js) again, which in the web view cost more than most documents'
// reading; so a worker that answered is kept for the next document. One that fails, runs out of
// time or answers nonsense is ended as before, and the next document gets a fresh one; an idle
// worker is ended after a while, and none reads more than a bounded number of documents, so
// neither a stuck parse nor what a library keeps between documents outlives its bounds.

export interface Lagerarbeider {
  terminate(): void;
}

export interface Lagervalg {
  /** How long a worker may stand idle before it is ended. */
  hvileMs?: number;
  /** How many documents one worker reads before it is ended. */
  maksOppdrag?: number;
}

export class Arbeiderlager<W extends Lagerarbeider> {
  private ledig: { w: W; klokke: ReturnType<typeof setTimeout> } | null = null;
  private brukt = new WeakMap<W, number>();
  private readonly hvileMs: number;
  private readonly maksOppdrag: number;

  constructor(
    private readonly lag: () => W,
    valg: Lagervalg = {},
  ) {
    this.hvileMs = valg.hvileMs ?? 20_000;
    this.maksOppdrag = valg.maksOppdrag ?? 100;
  }

  /** The idle worker, or a new one (`ny`); a new one may throw where workers cannot start. */
  ta(): { w: W; ny: boolean } {
    const l = this.ledig;
    if (l) {
      this.ledig = null;
      clearTimeout(l.klokke);
      return { w: l.w, ny: false };
    }
    return { w: this.lag(), ny: true };
  }

  /** A worker that answered: kept for the next document, unless one is kept already or it has read its share. */
  gi(w: W): void {
    const n = (this.brukt.get(w) ?? 0) + 1;
    this.brukt.set(w, n);
    if (this.ledig || n >= this.maksOppdrag) {
      w.terminate();
      return;
    }
    const klokke = setTimeout(() => {
      if (this.ledig?.w !== w) return;
      this.ledig = null;
      w.terminate();
    }, this.hvileMs);
    // In Node an idle worker's clock must not keep the process alive.
    (klokke as { unref?: () => void }).unref?.();
    this.ledig = { w, klokke };
  }

  /** Ends the idle worker now. */
  tøm(): void {
    const l = this.ledig;
    this.ledig = null;
    if (l) {
      clearTimeout(l.klokke);
      l.w.terminate();
    }
  }
}
