// The renderer contract: what the review desk and the print page call to show a document.

/** The read file as a renderer sees it (the folder reader's record). */
export interface Visfil {
  id?: string;
  ext: string;
  name?: string;
  path?: string;
  text: string;
  rader?: { start: number; end: number }[][];
  maskinlestFra?: number;
  [felt: string]: unknown;
}

export interface Visningsdel {
  id: string;
  navn: string;
  el: HTMLElement;
  skjult?: boolean;
}

/** A rendered document: its root, optional side strip, parts, and what to release. */
export interface Visning {
  art: 'pdf' | 'bilde' | 'eml' | 'tekst' | 'word' | 'xlsx' | 'pptx';
  rot: HTMLElement;
  stripe?: HTMLElement;
  deler: Visningsdel[];
  enOmGangen?: boolean;
  /** Shows one of the parts shown one at a time, as its own control (a sheet's tab) does. */
  visDel?(id: string): void;
  /**
   * Flows content that runs past its page onto new pages now, for a caller that measures the
   * pages at once (the print page) rather than waiting for the view's own later pass.
   */
  flyt?(): void;
  lukk?(): void;
}

export interface Gjengiver {
  kan(ext: string): boolean;
  gjengi(bytes: Uint8Array, fil: Visfil, dok: Document, ekstra?: unknown): Promise<Visning>;
}
