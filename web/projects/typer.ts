// The records this folder shares with the detection engine, the reader and the desk.

import type { Blokk, Funn, KategoriId, Kilde } from '../detect';
import type { Tekstblokk } from '../documents';

// One finding type: the detection engine's. The desk and the projects keep their own
// decisions beside the findings, never as extra fields on them.
export type { Blokk, Funn, KategoriId, Kilde };
/** The fields a merge compares; the whole finding. */
export type FunnKjerne = Funn;

export type Stedstatus = 'bytt' | 'behold' | 'sjekk';
export type Nymerke = 'senere' | 'gjennom';

/** A blur mark as the desk makes it; `fil` is a fileId inside a scan. */
export interface Slør {
  id: string;
  fil: string;
  /** The drawn area, in the page's units. */
  x: number;
  y: number;
  b: number;
  h: number;
  [felt: string]: unknown;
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

/** What the projects read of a read document (the reader's `LestDokument` fits it). */
export interface Dokument {
  id: string;
  text: string;
  blocks?: readonly Tekstblokk[];
}

/** A listed file of the reader; `relative` is its path below the source. */
export interface Listefil {
  path?: string;
  name?: string;
  ext: string;
  size?: number;
  relative: string;
}
