// Files and findings for the review's tests: a read file, and a finding at a text's n-th place.

import { entitetsnøkkel, type KategoriId } from '../detect';
import type { Funn } from '../detect';

export type Testfil = {
  id: string;
  name: string;
  ext: string;
  text: string;
  relative: string;
};

export function funn(fil: Pick<Testfil, 'id' | 'text'>, tekst: string, type: KategoriId, n = 0): Funn {
  let start = -1;
  for (let i = 0; i <= n; i++) start = fil.text.indexOf(tekst, start + 1);
  return {
    id: `${fil.id}-${type}-${start}`, fileId: fil.id, type, text: tekst, start, end: start + tekst.length, confidence: 0.95,
    source: 'regel', accepted: true, entityKey: entitetsnøkkel(type, tekst),
  };
}

export const fil = (i: number, name: string, text: string): Testfil => ({ id: `doc-${i}`, name, ext: name.split('.').pop()!, text, relative: name });
