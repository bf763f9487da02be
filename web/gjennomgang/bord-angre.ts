// The desk's undo and redo stacks. A review state is never changed in place, so a step is simply
// the state as it was before one decision; the stacks themselves are replaced, never changed.

import type { Gjennomgangstilstand } from './typer';

export const ANGRE_MAKS = 200;

export interface Angrestakker {
  readonly undo: readonly Gjennomgangstilstand[];
  readonly redo: readonly Gjennomgangstilstand[];
}

export const tommeStakker = (): Angrestakker => ({ undo: [], redo: [] });

/** Before a decision: the state now goes on the undo stack, and what was undone can no longer be redone. */
export function leggPå(st: Angrestakker, nå: Gjennomgangstilstand): Angrestakker {
  const undo = [...st.undo, nå];
  return { undo: undo.length > ANGRE_MAKS ? undo.slice(undo.length - ANGRE_MAKS) : undo, redo: [] };
}

/** A gesture that changed nothing: the snapshot it laid on goes again. */
export function taTilbakeSiste(st: Angrestakker): Angrestakker {
  return { undo: st.undo.slice(0, -1), redo: st.redo };
}

/**
 * One step back ("angre") or forward ("gjør om"): the state to go to and the stacks after it,
 * or null with nothing to take.
 */
export function ettSteg(
  st: Angrestakker,
  nå: Gjennomgangstilstand,
  retning: 'angre' | 'gjør om',
): { mål: Gjennomgangstilstand; stakker: Angrestakker } | null {
  const fra = retning === 'angre' ? st.undo : st.redo;
  const mål = fra[fra.length - 1];
  if (!mål) return null;
  const rest = fra.slice(0, -1);
  const til = [...(retning === 'angre' ? st.redo : st.undo), nå];
  return { mål, stakker: retning === 'angre' ? { undo: rest, redo: til } : { undo: til, redo: rest } };
}

/** The snapshot the last gesture laid on, to tie what it did outside the state to. */
export const sisteSteg = (st: Angrestakker): Gjennomgangstilstand | undefined => st.undo[st.undo.length - 1];
