// The desk's toasts; the undo and redo stacks they offer are the review's own rules.

import { esc } from './hjelpere';
import { MOD } from './taster';

export const TOAST_MS = { kort: 2600, angre: 6000, lenge: 20000 } as const;

export interface Toastvalg {
  angre?: boolean;
  /** The entity the toast offers its "Valg" button for. */
  ent?: string | null;
  lenge?: boolean;
  /** Stays readable in discreet mode: the toast that says the mode changed. */
  åpen?: boolean;
}

/** The toast element; the text is plain text and escaped here, values from documents included. */
export function toastHtml(tekst: string, v: Toastvalg = {}): string {
  if (v.lenge) {
    return `<div class="toast toast-lenge" role="alert"><span class="toast-t">${esc(tekst)}</span><button type="button" data-act="toast-lukk">Lukk</button></div>`;
  }
  const valg = v.ent ? '<button type="button" data-act="toast-menu">Valg</button>' : '';
  const angre = v.angre ? `<button type="button" data-act="undo">Angre <kbd class="toast-kbd">${esc(MOD)}+Z</kbd></button>` : '';
  return `<div class="toast${v.åpen ? ' åpen' : ''}" role="status"><span class="toast-t">${esc(tekst)}</span>${valg}${angre}<button type="button" class="toast-x" data-act="toast-lukk" aria-label="Lukk">×</button></div>`;
}

export function toastTid(v: Toastvalg = {}): number {
  return v.lenge ? TOAST_MS.lenge : v.angre ? TOAST_MS.angre : TOAST_MS.kort;
}
