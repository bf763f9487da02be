// The desk's undo and redo stacks and its toasts. A review state is never changed in place, so
// a step is simply the state as it was before one decision.

import type { Gjennomgangstilstand } from '../../gjennomgang';
import { esc } from './hjelpere';
import { MOD } from './taster';

export const ANGRE_MAKS = 200;

export const TOAST_MS = { kort: 2600, angre: 6000, lenge: 20000 } as const;

export interface Angrestakker {
  undo: Gjennomgangstilstand[];
  redo: Gjennomgangstilstand[];
}

/** Before a decision: the state now goes on the undo stack, and what was undone can no longer be redone. */
export function leggPå(st: Angrestakker, nå: Gjennomgangstilstand): void {
  st.undo.push(nå);
  if (st.undo.length > ANGRE_MAKS) st.undo.splice(0, st.undo.length - ANGRE_MAKS);
  st.redo = [];
}

/** One step back ("angre") or forward ("gjør om"): the state to go to, or null with nothing to take. */
export function ettSteg(st: Angrestakker, nå: Gjennomgangstilstand, retning: 'angre' | 'gjør om'): Gjennomgangstilstand | null {
  const fra = retning === 'angre' ? st.undo : st.redo;
  const til = retning === 'angre' ? st.redo : st.undo;
  const mål = fra.pop();
  if (!mål) return null;
  til.push(nå);
  return mål;
}

export interface Toastvalg {
  angre?: boolean;
  /** The entity the toast offers its "Valg" button for. */
  ent?: string | null;
  lenge?: boolean;
}

/** The toast element; the text is plain text and escaped here, values from documents included. */
export function toastHtml(tekst: string, v: Toastvalg = {}): string {
  if (v.lenge) {
    return `<div class="toast toast-lenge" role="alert"><span class="toast-t">${esc(tekst)}</span><button type="button" data-act="toast-lukk">Lukk</button></div>`;
  }
  const valg = v.ent ? '<button type="button" data-act="toast-menu">Valg</button>' : '';
  const angre = v.angre ? `<button type="button" data-act="undo">Angre <kbd class="toast-kbd">${esc(MOD)}+Z</kbd></button>` : '';
  return `<div class="toast" role="status"><span class="toast-t">${esc(tekst)}</span>${valg}${angre}<button type="button" class="toast-x" data-act="toast-lukk" aria-label="Lukk">×</button></div>`;
}

export function toastTid(v: Toastvalg = {}): number {
  return v.lenge ? TOAST_MS.lenge : v.angre ? TOAST_MS.angre : TOAST_MS.kort;
}
