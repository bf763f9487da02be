// The key objects' own parts that need no back end: the number-book code and the marking
// mode. The key in use is a thin client of the back end's code-key commands, which the
// projects' key bridge (projects/nokkelbro.ts) keeps for the page.
import { kodeAv } from './base32';
import { hmacSha256 } from './krypto';
import { kodemelding } from './nokkelobjekt';

export interface Nummerboknøkkel {
  id: string;
  kode(type: string, tekst: string): string;
}

/** The number-book code: the entity-code algorithm under the number-book key. */
export function nummerbokkoder(id: string, nøkkel: Uint8Array): Nummerboknøkkel {
  if (nøkkel.length !== 64) throw new Error('Nummerboknøkkelen har feil lengde.');
  return { id, kode: (type, tekst) => kodeAv(hmacSha256(nøkkel, kodemelding(type, tekst)), 10) };
}

export type Merkingsmodus = 'pseudonymer' | 'merkelapper';
const MERKING = 'nivra.merking';

function lager(): Storage | null {
  try {
    return (globalThis as { localStorage?: Storage }).localStorage ?? null;
  } catch {
    return null;
  }
}

export function merkingsmodus(): Merkingsmodus {
  try {
    return lager()?.getItem(MERKING) === 'pseudonymer' ? 'pseudonymer' : 'merkelapper';
  } catch {
    return 'merkelapper';
  }
}

export function settMerkingsmodus(verdi: Merkingsmodus): void {
  try {
    lager()?.setItem(MERKING, verdi);
  } catch {
    // A full or refused storage leaves the old choice in place.
  }
}
