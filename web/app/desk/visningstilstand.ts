// The desk's view-state records that the panel interfaces name: kept apart from the modules that
// act on them, so the interfaces and the panels never import each other.
import type { Stedstatus, Turvar } from '../../gjennomgang';

export type Slørform = 'firkant' | 'oval' | 'frihånd';

/** A veil being drawn. */
export interface Slørdrag {
  side: HTMLElement;
  fil: string;
  nr: number;
  medie: string | null;
  x0: number;
  y0: number;
  boks: HTMLElement;
  form: Slørform;
  punkter: [number, number][];
  linje: SVGPolylineElement | null;
}

/** A drawn veil being moved or resized. */
export interface Slørflytt {
  id: string;
  flate: HTMLElement;
  boks: HTMLElement;
  måte: 'flytt' | 'størrelse';
  mx: number;
  my: number;
  x: number;
  y: number;
  b: number;
  h: number;
  flyttet: boolean;
}

export interface Tur {
  list: string[];
  title: string;
  ent: string | null;
  i: number;
  resolve: ((svar: Turvar) => void) | null;
  stopped: boolean;
  stats: { bytt: number; behold: number };
  moving: string | null;
  dec: Map<string, 'bytt' | 'behold'>;
  before: Map<string, Stedstatus>;
  linjeH: number;
  /** Places hidden at the start without being shown. */
  flydd: number;
  /** Every entity whose places the walk was given, to lose their new-marks at the end. */
  enter: Set<string>;
  /** The zoom from before the walk, while the walk has zoomed in to read small print. */
  zoomFør?: number | null;
  /** The file the walk zoomed in for. */
  zoomFil?: string | null;
}

export interface Forbitilstand {
  forbi: number;
  forbiT: ReturnType<typeof setTimeout> | 0;
  bunnNådd: number;
  toppNådd: number;
}
