// A desk over in-memory files for the desk's tests: files, findings at a text's n-th place, and
// an Arbeidsbord that reads their bytes from memory.

import { entitetsnøkkel, type KategoriId } from '../../detect';
import { gjengivere } from '../../viewer';
import { Arbeidsbord } from './arbeidsbord';
import type { Bordfil, Bordvalg } from './typer';
import type { Funn } from '../../detect';

export const kode = new TextEncoder();

export function funn(fil: Bordfil, tekst: string, type: KategoriId, n = 0): Funn {
  let start = -1;
  for (let i = 0; i <= n; i++) start = fil.text.indexOf(tekst, start + 1);
  return {
    id: `${fil.id}-${type}-${start}`, fileId: fil.id, type, text: tekst, start, end: start + tekst.length, confidence: 0.95,
    source: 'regel', accepted: true, entityKey: entitetsnøkkel(type, tekst),
  };
}

export const fil = (i: number, name: string, text: string): Bordfil => ({ id: `doc-${i}`, name, ext: name.split('.').pop()!, text, relative: name });

export function lagBord(filer: Bordfil[], ekstra: Partial<Bordvalg> = {}) {
  const rot = document.createElement('div');
  document.body.appendChild(rot);
  const bytes = new Map(filer.map((f) => [f.id, kode.encode(f.text)]));
  const endret: number[] = [];
  const b = new Arbeidsbord({
    rot,
    tittel: 'Saker',
    filer: filer.map((f) => ({ id: f.id, navn: f.name, ext: f.ext })),
    gjengivere,
    hentBytes: async (f) => bytes.get(f.id) ?? new Uint8Array(),
    skann: true,
    endret: () => endret.push(1),
    ...ekstra,
  });
  return { b, rot, endret };
}

