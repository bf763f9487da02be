// The page's one pair of sealing and fingerprint keys, made on first use from the
// local key the back end hands out. Where that key comes from is a seam: the shell's
// `ror_nokkel` by default, something else in tests.

import { kall } from '../boot/bro';
import { type BokNøkler, bokNøkler } from './forsegling';

type Kilde = () => Promise<string>;

let kilde: Kilde = () => kall('ror_nokkel');
let hurtig: Promise<BokNøkler> | null = null;

export function lokalNøkkel(): Promise<BokNøkler> {
  if (!hurtig) {
    const p = kilde().then(bokNøkler);
    // A failed fetch is not kept, so the next use asks again.
    p.catch(() => {
      if (hurtig === p) hurtig = null;
    });
    hurtig = p;
  }
  return hurtig;
}

/** Replaces where the local key comes from and drops the cached pair. */
export function settLokalNøkkelKilde(ny: Kilde | null): void {
  kilde = ny ?? (() => kall('ror_nokkel'));
  hurtig = null;
}
