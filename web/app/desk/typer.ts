// The records the review desk shares with its host and its panels.
import type { Egenmerking } from '../../detect';
import type { Leseresultat } from '../../gjennomgang';
import type { Gjennomgangstilstand } from '../../gjennomgang';
import type { Funn } from '../../detect';
import type { Nummerbok } from '../../gjennomgang';
import type { Gjengiver } from '../../viewer';
import type { Kodeform } from './hjelpere';
import type { Kopiverter } from './kopier';

/**
 * A read file as the folder reader hands it to the desk: what its reader gave, and where it
 * lies. A type of its own (not an interface), so the viewer's open file record takes it as it is.
 */
export type Bordfil = Pick<Leseresultat, keyof Leseresultat> & {
  /** "doc-" and the file's index in the listing. */
  id: string;
  name: string;
  /** Lower-case extension without the dot. */
  ext: string;
  /** Path below the chosen folder, with "/" separators. */
  relative?: string;
  path?: string;
  size?: number;
};

export interface Listeoppføring {
  id: string;
  navn: string;
  ext: string;
}

export interface Policylås {
  grupper: Set<string>;
  typer: Set<string>;
  kodeform?: Kodeform | null;
  ansikter?: boolean;
  tekst: string;
}

export interface Lagrestatus {
  s: 'venter' | 'av' | 'lagrer' | 'lagret' | 'feil';
  tid?: number;
  selv?: boolean;
  tekst?: string;
}

export interface Prosjektlenke {
  navn?: string;
  skrivbar: boolean;
  /** Saves the project now; what it answers is not waited for. */
  lagreNå?: () => void | Promise<unknown>;
  /** Stores the project's own name; null: none, the folder's title is shown. */
  døp?: (navn: string | null) => void | Promise<unknown>;
}

/** The change log as the desk hands it over to be saved: the answer is the path it went to, or null. */
export interface Loggfil {
  forslag: string;
  filtype: 'csv' | 'pdf';
  data: Uint8Array;
  art: 'delbar' | 'sensitiv';
  /** How many entries it holds. */
  endringer: number;
}

/** The options the host hands the desk. */
export interface Bordvalg {
  rot: HTMLElement;
  tittel: string;
  filer: Listeoppføring[];
  gjengivere: readonly Gjengiver[];
  hentBytes: (fil: Listeoppføring) => Promise<Uint8Array>;
  skann: boolean;
  av?: string[];
  ansikter?: boolean;
  låst?: Policylås | null;
  live?: boolean;
  kilde?: string;
  /** The number book of the key in use (null until loaded); `lagre` writes what it gave out. */
  nummerbok?: { readonly bok: (Nummerbok & { endret(): boolean }) | null; lagre(): void };
  endret?: () => void;
  /** The copy dialog's trial run and writing of the copies; the host hands the dialog the same. */
  prøvKopier?: Kopiverter['prøvKopier'];
  lagKopier?: Kopiverter['lagKopier'];
  ansikterEndret?: (på: boolean) => void;
  grupperEndret?: (grupper: string[]) => void;
  tilbake?: () => void;
  hjem?: () => void;
  egneMerkinger?: () => void;
  egneOmfang?: (verdi: string, kilder?: string[]) => Promise<Egenmerking[]>;
  tilValg?: (bestemt: boolean, ulagret: boolean) => void;
  åpneKopier?: (sti: string) => void;
  lagreLogg?: (logg: Loggfil) => Promise<string | null>;
  /** Adds a value to the always-hide list; the desk's own marks go through here. */
  leggTilEgne?: (verdi: string, type: string, fra: string) => Promise<Egenmerking[]>;
  /** Puts an always-hide entry back as it was (null: takes it off the list); undo and redo use it. */
  endreEgne?: (verdi: string, ny: Egenmerking | null) => Promise<Egenmerking[]>;
}

export type Tilstand = Gjennomgangstilstand;
export type { Funn };

/** What the reading found in a file's pages and pictures, kept for drawing faces and veils. */
export interface Bildeekstra {
  sider?: unknown[];
  bilde?: { ansikter?: unknown[] };
  medier?: Record<string, { ansikter?: unknown[] }>;
}
