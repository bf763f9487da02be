// The reading of a folder, or of a choice of documents, as the folder reader hands it on to
// the desk, the copy writer and the runs. The type is the readers', so that what takes a
// reading needs no part of the scan that made it.
import type { Funn, Typesett } from '../detect';
import type { LestDokument } from './leseresultat';

export type Filsteg = 'venter' | 'leser' | 'regler' | 'ferdig' | 'hoppet' | 'feilet';

export interface Filrad {
  relative: string;
  steg: Filsteg;
  treff: number;
  ms: number;
  fraBuffer?: boolean;
  grunn?: string;
  merknad?: string;
  feil?: string;
}

export interface Mappelesing {
  kilde: string;
  som: 'mappe' | 'dokument';
  typer: Typesett;
  mottaker: string;
  filer: LestDokument[];
  funn: Funn[];
  rader: Filrad[];
  stier: string[];
  kildenavn?: string;
  bildeanalyser: Record<string, unknown>;
  skannede: Record<string, unknown[]>;
  tiffsider: Record<string, unknown[]>;
  medieanalyser: Record<string, unknown>;
  medieFeil: Record<string, string>;
  lesefeil: Record<string, string>;
  bildeleserFeil: Set<string>;
  ocrSprak: Set<string>;
  ruteminne: Record<string, unknown>;
  rorTreff: unknown;
  leser: { lest: number; privat: number; medModell: number };
  setningsmodell: boolean;
  /** Warnings about the whole scan, in the order they arose. */
  varsler: string[];
}
