// The records the review desk shares with its host and its panels.
import type { Egenmerking } from '../../detect';
import type { Gjennomgangstilstand, Funn } from '../../projects/typer';
import type { Nummerbok } from '../../projects/gjennomgang';
import type { Gjengiver } from '../../viewer';
import type { Kodeform } from './hjelpere';

/** A read file as the folder reader hands it to the desk. */
export interface Bordfil {
  id: string;
  name: string;
  ext: string;
  text: string;
  relative?: string;
  path?: string;
  maskinlestFra?: number;
  [felt: string]: unknown;
}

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
  lagreNå?: () => unknown;
  /** Stores the project's own name; null: none, the folder's title is shown. */
  døp?: (navn: string | null) => unknown;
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
  prøvKopier?: (args: unknown, fremdrift?: (n: number) => void) => Promise<unknown[]>;
  lagKopier?: (args: unknown, fremdrift?: (n: number) => void) => Promise<unknown>;
  ansikterEndret?: (på: boolean) => void;
  grupperEndret?: (grupper: string[]) => void;
  tilbake?: () => void;
  hjem?: () => void;
  egneMerkinger?: () => void;
  egneOmfang?: (verdi: string, kilder?: string[]) => Promise<Egenmerking[]>;
  tilValg?: (bestemt: boolean, ulagret: boolean) => void;
  åpneKopier?: (sti: string) => void;
  lagreLogg?: (a: unknown) => Promise<unknown>;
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
