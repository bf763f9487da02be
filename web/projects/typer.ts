// The records this folder shares with the detection engine, the reader and the desk.
// Only the fields used here are named; the rest travels along unchanged.

export interface FunnKjerne {
  id: string;
  fileId: string;
  type: string;
  text: string;
  start: number;
  end: number;
  confidence: number;
  source: string;
  accepted: boolean;
  entityKey: string;
  helhet?: string;
  egenVirksomhet?: boolean;
  fødselsdato?: boolean;
  personreferanse?: boolean;
}

export interface Funn extends FunnKjerne {
  [felt: string]: unknown;
}

export type Stedstatus = 'bytt' | 'behold' | 'sjekk';
export type Nymerke = 'senere' | 'gjennom';

/** A blur mark as the desk makes it; `fil` is a fileId inside a scan. */
export interface Slør {
  id: string;
  fil: string;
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

export interface Dokument {
  id: string;
  text: string;
  blocks?: unknown[];
  [felt: string]: unknown;
}

/** A listed file of the reader; `relative` is its path below the source. */
export interface Listefil {
  path?: string;
  name?: string;
  ext: string;
  size?: number;
  relative: string;
}
