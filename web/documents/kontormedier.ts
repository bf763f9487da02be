// The pictures inside an Office package: the parts in a media folder of a Word document,
// workbook or presentation. The folder reader recognises their text and faces; the copy
// writer paints them over. Read within the package reader's limits.
import { Pakke } from './pakke';

export type Medieformat = 'image/png' | 'image/jpeg';

export interface Medie {
  navn: string;
  bytes: Uint8Array;
  /** How the picture is painted back; none for a format Nivra does not paint (vector pictures and the like). */
  format?: Medieformat;
  /** A picture painted back as PNG from another format gets this name (the stem with ".png"). */
  nyttNavn?: string;
}

/** A media part: the first folder word, ppt or xl, the last folder media. */
export const erMediedel = (navn: string): boolean => /^(?:word|ppt|xl)\/(?:[^/]+\/)*media\/[^/]+$/iu.test(navn);

const SOM_PNG = new Set(['bmp', 'gif', 'webp', 'tif', 'tiff']);

/** The painting format of a media part by its extension, and its new name when it changes kind. */
export function medieformat(navn: string): Pick<Medie, 'format' | 'nyttNavn'> {
  const ext = /\.([^./]+)$/u.exec(navn)?.[1]?.toLowerCase() ?? '';
  if (ext === 'png') return { format: 'image/png' };
  if (ext === 'jpg' || ext === 'jpeg') return { format: 'image/jpeg' };
  if (SOM_PNG.has(ext)) return { format: 'image/png', nyttNavn: navn.replace(/\.[^./]+$/u, '.png') };
  return {};
}

/** Every media part of the package, sorted by name. */
export async function mediefiler(bytes: Uint8Array): Promise<Medie[]> {
  const p = await Pakke.åpne(bytes);
  const ut: Medie[] = [];
  for (const navn of p.navn.filter(erMediedel).sort())
    ut.push({ navn, bytes: await p.bytes(navn), ...medieformat(navn) });
  return ut;
}
