// The read result: one plain text per document with the positions of its units.
// Detection, the review desk, the renderers and the copy writer all work on offsets
// into `text`, counted in UTF-16 code units with the end exclusive, so every reader
// records a block's range at the moment it appends the block's text.

/** Where a block sits in a workbook (spreadsheets only). */
export interface Cellested {
  /** Sheet index from 0, in workbook order. */
  ark: number;
  rad: number;
  kol: number;
  /** The block holds the string literals of the cell's formula, not its value. */
  formel?: boolean;
}

/** Which reading of a Word paragraph with tracked changes a block belongs to. */
export interface Sporingsmerke {
  /** Paragraph number from 0, counted over the whole document. */
  avsnitt: number;
  /** 0 visible, 1 all changes rejected, 2 all text, 3 + k the k-th later reading. */
  lesning: number;
  /** The reading's marked source text, as long as the block. */
  kilde?: string;
}

export interface Tekstblokk {
  start: number;
  end: number;
  /** Text of an embedded object or another package part: replaced, never numbered or merged. */
  utenTelling?: boolean;
  celle?: Cellested;
  sporet?: Sporingsmerke;
}

/**
 * A table row or a run of lines: the same block records as in `blocks`, never copies,
 * so rows and blocks cannot disagree. A run of plain-text lines carries `avsnitt`.
 */
export type Rad = Tekstblokk[] & { avsnitt?: boolean };

/** Links the visible reading of a tracked-change paragraph to its other readings. */
export interface Sporingsledd {
  andre: Tekstblokk[];
  synlig: Tekstblokk[];
}

export interface Leseresultat {
  text: string;
  /** Units in text order, never overlapping; absent means one block over the whole text. */
  blocks?: Tekstblokk[];
  /** Present only when non-empty. */
  rader?: Rad[];
  /** Present only when non-empty. */
  sporet?: Sporingsledd[];
  /** For the run report: how the file was read, what the copy leaves out. */
  notat?: string;
  /** The file was not readable as a whole; with an empty text the file is skipped. */
  warning?: string;
  /** The copy is written as UTF-8 with a byte-order mark. */
  utf8Merke?: boolean;
  /** E-mail only: the copy keeps the message's line ends. */
  linjeskift?: 'crlf' | 'lf';
  /** Offset from which the text is machine-read; 0 means all of it. */
  maskinlestFra?: number;
  /** JSON only: the source as written, when its escapes make it differ from the text. */
  kildetekst?: string;
}

/** A file as the back end lists it. */
export interface ListedFile {
  path: string;
  name: string;
  /** Lower-case extension without the dot; "" when there is none. */
  ext: string;
  size: number;
  /** Path below the chosen folder, with "/" separators. */
  relative: string;
}

/** The path part of an unreadable-file line of a listing, without its reason in brackets. */
export function utenGrunn(linje: string): string {
  return linje.replace(/ \([^()]*\)$/, '');
}

/** The unit detection, the desk, the renderers and the copy writer share per file. */
export interface LestDokument extends ListedFile, Leseresultat {
  /** "doc-" and the file's index in the listing, from 0. */
  id: string;
}

/** The blocks a consumer works on: the whole text as one block when a reader gave none. */
export function blokkerAv(r: Leseresultat): Tekstblokk[] {
  return r.blocks ?? [{ start: 0, end: r.text.length }];
}

/** Builds the per-file record; `size` becomes the number of bytes actually read. */
export function lestDokument(fil: ListedFile, indeks: number, lestBytes: number, r: Leseresultat): LestDokument {
  const d: LestDokument = {
    path: fil.path,
    name: fil.name,
    ext: fil.ext,
    size: lestBytes,
    relative: fil.relative,
    id: `doc-${indeks}`,
    text: r.text,
  };
  // Copied field by field so that nothing a reader kept for itself travels along.
  if (r.blocks !== undefined) d.blocks = r.blocks;
  if (r.rader !== undefined) d.rader = r.rader;
  if (r.warning !== undefined) d.warning = r.warning;
  if (r.notat !== undefined) d.notat = r.notat;
  if (r.utf8Merke !== undefined) d.utf8Merke = r.utf8Merke;
  if (r.linjeskift !== undefined) d.linjeskift = r.linjeskift;
  if (r.maskinlestFra !== undefined) d.maskinlestFra = r.maskinlestFra;
  if (r.sporet !== undefined) d.sporet = r.sporet;
  if (r.kildetekst !== undefined) d.kildetekst = r.kildetekst;
  return d;
}

/**
 * Builds a text piece by piece and records each block's range as it is appended,
 * the one way readers are meant to assign offsets.
 */
export class Tekstbygger {
  private deler: string[] = [];
  private lengde = 0;
  readonly blokker: Tekstblokk[] = [];

  get length(): number {
    return this.lengde;
  }

  /** Appends text that is not a block of its own (separators). */
  skriv(tekst: string): void {
    if (tekst.length === 0) return;
    this.deler.push(tekst);
    this.lengde += tekst.length;
  }

  /** Appends a block and returns its record (the same record rows should hold). */
  blokk(tekst: string, ekstra: Omit<Tekstblokk, 'start' | 'end'> = {}): Tekstblokk {
    const b: Tekstblokk = { start: this.lengde, end: this.lengde + tekst.length, ...ekstra };
    this.skriv(tekst);
    this.blokker.push(b);
    return b;
  }

  tekst(): string {
    if (this.deler.length > 1) this.deler = [this.deler.join('')];
    return this.deler[0] ?? '';
  }
}
