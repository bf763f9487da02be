// The records this folder shares with the detection engine and the reader.

import type { Blokk, Funn, KategoriId, Kilde } from '../detect';
import type { Tekstblokk } from '../documents';

// One finding type: the detection engine's; the review keeps its decisions beside the
// findings (web/gjennomgang), never as extra fields on them.
export type { Blokk, Funn, KategoriId, Kilde };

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
