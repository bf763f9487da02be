// What the writer needs of the world, as one port: the files and folders it reads and writes,
// the pictures and pages the back end draws and paints, the keys, the sealed stores and the
// print road. The writer imports none of the bridge, the stores, the scan or the print window;
// its callers hand it this object, built once from them (runs/skriververden.ts), and the tests
// hand it a fake. The groups let a function ask for only the part it uses.
import type { Egenmerking, Funn } from '../detect';
import type { Bildeanalyse, ListedFile } from '../documents';
import type { Nøkkelobjekt } from '../keys';
import type { Bildeordre } from './bildegren';
import type { TegnetSide } from './pdfgren';
import type { Mottakerhistorikk } from './restrisiko';
import type { UferdigMappe } from './skriveplass';
import type { Svartskriver } from './svartgren';

/** Files on the machine, by full path. Reads and writes fail with the back end's text. */
export interface Filer {
  les(sti: string): Promise<Uint8Array>;
  lesB64(sti: string): Promise<string>;
  skrivTekst(sti: string, tekst: string): Promise<void>;
  skrivBytes(sti: string, bytes: Uint8Array): Promise<void>;
  listDokumenter(rot: string): Promise<ListedFile[]>;
  /** The files under `rot` no reader takes, each "path (reason)". */
  listUkjente(rot: string): Promise<string[]>;
}

/** Copy folders, made under a name that says they are unfinished, and a restored file's place. */
export interface Mapper {
  lagUferdig(rot: string, endelse: string, navn: string): Promise<UferdigMappe>;
  erUferdig(sti: string): Promise<boolean>;
  /** Gives the folder its final name; answers the path it got. */
  fullfør(sti: string): Promise<string>;
  forkast(sti: string): Promise<void>;
  lagArbeidsmappe(): Promise<string>;
  slippArbeidsmappe(sti: string): Promise<void>;
  /** Moves a written copy beside the original under a free name; answers the path it got. */
  leggVedSiden(kopi: string, original: string, merke: string, stamme: string): Promise<string>;
}

/** A picture painted anew by the back end: Base64, and what lay under the cut-out areas. */
export interface Maltbilde {
  data: string;
  bredde: number;
  hoyde: number;
  utsnitt?: { x: number; y: number; bredde: number; hoyde: number; data: string }[];
}

/** The back end's drawing: pictures read and painted, cut-outs pasted back, PDF pages drawn. */
export interface Tegning {
  /** With `ansikter` false the back end leaves out the face search (a reader of the text alone). */
  analyserBilde(b64: string, valg?: { ansikter?: boolean }): Promise<Bildeanalyse>;
  /** The picture as Base64, or a page picture the back end keeps (`TegnetSide.beholdt`). */
  sladdBilde(bilde: string | { side: string }, ordre: Bildeordre): Promise<Maltbilde>;
  limUtsnitt(oppdrag: {
    data: string;
    biter: { x: number; y: number; bredde: number; hoyde: number; data: string }[];
    format: 'png' | 'jpeg';
    kvalitet?: number;
  }): Promise<{ data: string; bredde: number; hoyde: number }>;
  pdfSider(sti: string): Promise<number>;
  /**
   * One page drawn at `skala`: its picture (`png`, Base64) and its characters. With `behold` a
   * back end that can keeps the picture for `sladdBilde` and answers its reference instead.
   */
  pdfSide(sti: string, side: number, skala: number, valg?: { behold?: boolean }): Promise<TegnetSide>;
}

/** The pseudonym keys: the one new copies are made with, and every one a copy may open with. */
export interface Nøkler {
  nøkkelIBruk(): Promise<Nøkkelobjekt>;
  pseudonymnøkler(): Promise<Nøkkelobjekt[]>;
  /** The ids of the keys the back end holds. */
  nøkkelIder(): Promise<string[]>;
}

/**
 * A recipient's book of earlier deliveries. The book is the store's own: the writer only
 * hands back what the log gave it, so to the writer it has no shape.
 */
export type Mottakerbok = unknown;

export interface Mottakerlogg {
  /** Whether a recipient of this name can have a log (its file-name part is long enough). */
  harLogg(navn: string): boolean;
  les(navn: string): Promise<Mottakerbok>;
  ny(navn: string): Mottakerbok;
  /** The keyed fingerprints of the tracked persons among the findings, by entity key. */
  avtrykk(funn: Funn[]): Promise<Map<string, string>>;
  historikk(bok: Mottakerbok, avtrykk: Map<string, string>): Mottakerhistorikk;
  tidligere(
    funn: Funn[],
    bok: Mottakerbok,
    avtrykk: Map<string, string>,
  ): { kjente: number; gangerMaks: number; filer: number };
  oppdater(bok: Mottakerbok, funn: Funn[], avtrykk: Map<string, string>): Mottakerbok;
  skriv(bok: Mottakerbok): Promise<void>;
}

/** The interface's own stores: sealed with its local key in the store folder, and its settings. */
export interface Lagre {
  /** The store folder. */
  rormappe(): Promise<string>;
  /** The value sealed in the file; null when the file is not a seal of this key. Fails when it cannot be read. */
  lesForseglet(sti: string): Promise<unknown>;
  skrivForseglet(sti: string, verdi: unknown): Promise<void>;
  innstillinger: { les(navn: string): string | null; skriv(navn: string, verdi: string): void };
  /** The user's own markings that are always hidden. */
  skjulesAlltid(): Promise<Egenmerking[]>;
  mottakerlogg: Mottakerlogg;
}

export interface Skriververden extends Filer, Mapper, Tegning, Nøkler, Lagre {
  /** The print road of black copies of text and Office files. */
  svartPdf: Svartskriver;
}
