// The copy writer's branches, one file a format, in the order a file's kind is decided:
// the first branch whose kinds hold the file's extension writes its copy. Each branch gets
// what it needs of the run handed in as a port of its own, never the writer's scope.
import { filtypeFor } from '../../documents';

export type Grennavn = 'kontor' | 'xls' | 'pdf' | 'bilde' | 'tekst';

/** The result of one branch: a copy written, or the reason it was not. */
export type Grenutfall =
  | { skrevet: true; rørt: boolean; beholdt: number }
  | {
      skrevet: false;
      grunn: string;
      /** The skipped list's line after the name, when it says more than the reason. */
      linje?: string;
    };

const BILDER = new Set(['png', 'jpg', 'jpeg', 'tif', 'tiff']);

/** The branches by kind, in order; the text branch takes whatever no other one does. */
export const GRENER: ReadonlyArray<{ navn: Grennavn; gjelder: (ext: string) => boolean }> = [
  { navn: 'kontor', gjelder: (ext) => filtypeFor(ext) !== undefined },
  { navn: 'xls', gjelder: (ext) => ext === 'xls' },
  { navn: 'pdf', gjelder: (ext) => ext === 'pdf' },
  { navn: 'bilde', gjelder: (ext) => BILDER.has(ext) },
  { navn: 'tekst', gjelder: () => true },
];

/** The branch a file's kind belongs to. */
export function grenFor(f: { ext: string }): Grennavn {
  const ext = f.ext.toLowerCase();
  return GRENER.find((g) => g.gjelder(ext))!.navn;
}
