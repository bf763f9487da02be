// The records of a review: the user's decisions beside one scan's findings.

import type { Funn } from '../detect';
import type { Tekstblokk } from '../documents';

export type Stedstatus = 'bytt' | 'behold' | 'sjekk';
export type Nymerke = 'senere' | 'gjennom';

/** A veil as the desk draws it; `fil` is a fileId inside a scan, the box a fraction of the page. */
export interface Slør {
  id: string;
  fil: string;
  x: number;
  y: number;
  b: number;
  h: number;
  /** The page it lies on (from 1), or the embedded picture by its part name. */
  side?: number;
  medie?: string;
  form?: string;
  punkter?: [number, number][];
  stil?: string;
}

export interface Gjennomgangstilstand {
  funn: Funn[];
  fjernet: string[];
  nye: Record<string, Nymerke>;
  steder: Record<string, { st: Stedstatus }>;
  av: string[];
  neste: number;
  slør?: Slør[];
  ansiktUt?: string[];
}

/** What the register reads of a read document (the reader's `LestDokument` fits it). */
export interface Dokument {
  id: string;
  text: string;
  blocks?: readonly Tekstblokk[];
}
