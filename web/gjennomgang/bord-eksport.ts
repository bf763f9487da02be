// Which files the copies dialog opens on: every file, the ones chosen in the file list, or only
// the open one. The make button, the selection bar and the menu each open it their own way.

export type Eksportmodus = 'alle' | 'valgte' | 'denne';

/** Where the dialog was opened from. */
export type Eksportkilde =
  | { fra: 'lag' }
  | { fra: 'utvalg' }
  /** The File menu or its keys: "Eksporter …" asks for all files, "Eksporter denne filen …" for the open one. */
  | { fra: 'meny'; detalj: 'alle' | 'denne' };

export interface Eksportstand {
  /** Files chosen in the file list. */
  valgte: number;
  /** A review walk is under way. */
  tur: boolean;
  /** The folder is being read. */
  leser: boolean;
  /** The folder is still opening. */
  åpnes: boolean;
}

/** The scope the dialog opens with, or null when it must not open now. */
export function eksportmodusFor(k: Eksportkilde, s: Eksportstand): Eksportmodus | null {
  if (s.tur) return null;
  switch (k.fra) {
    case 'lag':
      return s.valgte > 0 ? 'valgte' : 'alle';
    case 'utvalg':
      return s.leser ? null : 'valgte';
    case 'meny':
      if (s.leser || s.åpnes) return null;
      // Chosen files win: the menu's label says "Eksporter de … valgte filene" while they are chosen.
      return s.valgte > 0 ? 'valgte' : k.detalj;
  }
}
