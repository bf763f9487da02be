// An in-memory store folder for the screens' tests: the sealed stores read and write their
// files through the same commands as on the machine.
import { falskBakside, type FalskBakside } from '../projects/falsk-bakside';

export interface Filbakside extends FalskBakside {
  filer: Map<string, string>;
}

export const ROR = '/hjem/ror';

/** Files are kept as text; `read_file_b64` answers them as Base64, a missing one fails. */
export function filbakside(): Filbakside {
  const b = falskBakside() as Filbakside;
  b.filer = new Map();
  b.ekstra.ror_mappe = () => ROR;
  b.ekstra.read_file_b64 = (a) => {
    const t = b.filer.get(a.path as string);
    if (t === undefined) throw new Error('Fant ikke filen.');
    return Buffer.from(t, 'utf8').toString('base64');
  };
  b.ekstra.write_text_file = (a) => {
    b.filer.set(a.path as string, a.text as string);
    return null;
  };
  // The books' lock, always free here (a page of its own in a home of its own).
  b.ekstra.nummerbok_laas = () => 1;
  b.ekstra.nummerbok_slipp = () => null;
  return b;
}
