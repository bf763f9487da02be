// The document renderers of the review desk, in the order they are tried: the first whose
// `kan` accepts a file's extension draws it. Formats without a renderer of their own are
// shown from their reading.
import bilde from './bilde.gjengiver';
import eml from './eml.gjengiver';
import lesning from './lesning.gjengiver';
import { lagPdfGjengiver, type Sidetjeneste } from './pdf.gjengiver';
import pptx from './pptx.gjengiver';
import tekst from './tekst.gjengiver';
import word from './word.gjengiver';
import xlsx from './xlsx.gjengiver';
import type { Gjengiver } from './typer';

export type { Gjengiver, Visfil, Visning, Visningsdel } from './typer';
export { tekstposisjoner, løsForm, type Bitart, type Posisjonskart } from './posisjoner';
export { BITER_FRA, LINJER_PER_BIT } from './tekst.gjengiver';
export { LESNINGSMERKNAD } from './lesning.gjengiver';
export { ansiktslag, biterFraBilde, byggSide, byggTekstlag, ocrlag, rettStrekk, PDFTEKST, type Visningsekstra, type Sidekilde, type Sidetjeneste, type Sidetegn } from './pdf.gjengiver';
export { WORD_SIDER } from './word.gjengiver';
export { stilerSomArk } from './stilark';
export { finnSpeilpar, speil, visDelMed, type Speilpar } from './deler';

/** The world the renderers may reach: the program's page service, when there is one. */
export interface Visningsverden {
  sidetjeneste?: Sidetjeneste | null;
}

export function lagGjengivere(verden: Visningsverden = {}): readonly Gjengiver[] {
  return Object.freeze([bilde, eml, lagPdfGjengiver(verden), pptx, tekst, word, xlsx, lesning]);
}

export const gjengivere: readonly Gjengiver[] = lagGjengivere();

/** What the print page lays documents out with: the renderers of their own, not the reading. */
export const utskriftsgjengivere: readonly Gjengiver[] = Object.freeze([bilde, eml, lagPdfGjengiver(), pptx, tekst, word, xlsx]);

export function gjengiverFor(ext: string, liste: readonly Gjengiver[] = gjengivere): Gjengiver | undefined {
  return liste.find((g) => g.kan(ext));
}
