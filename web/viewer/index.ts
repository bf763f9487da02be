// The document renderers of the review desk, in the order they are tried: the first whose
// `kan` accepts a file's extension draws it. Formats without a renderer of their own yet are
// shown from their reading.
import bilde from './bilde.gjengiver';
import eml from './eml.gjengiver';
import lesning from './lesning.gjengiver';
import tekst from './tekst.gjengiver';
import type { Gjengiver } from './typer';

export type { Gjengiver, Visfil, Visning, Visningsdel } from './typer';
export { tekstposisjoner, løsForm, type Bitart, type Posisjonskart } from './posisjoner';
export { BITER_FRA, LINJER_PER_BIT } from './tekst.gjengiver';
export { LESNINGSMERKNAD } from './lesning.gjengiver';

export const gjengivere: readonly Gjengiver[] = Object.freeze([bilde, eml, tekst, lesning]);

export function gjengiverFor(ext: string, liste: readonly Gjengiver[] = gjengivere): Gjengiver | undefined {
  return liste.find((g) => g.kan(ext));
}
