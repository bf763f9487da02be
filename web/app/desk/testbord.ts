// A desk over in-memory files for the desk's tests: files, findings at a text's n-th place, and
// an Arbeidsbord that reads their bytes from memory.

import { gjengivere } from '../../viewer';
import { Arbeidsbord } from './arbeidsbord';
import type { Egenmerking } from '../../detect';
import type { Bordfil, Bordvalg } from './typer';
import type { Funn } from '../../detect';
import { fil as testfil } from '../../gjennomgang/testfunn';

export { funn } from '../../gjennomgang/testfunn';

export const kode = new TextEncoder();

export const fil = (i: number, name: string, text: string): Bordfil => testfil(i, name, text);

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

/** A desk that has read its files with these findings, as a finished scan leaves it. */
export async function lestBord(filer: Bordfil[], funn: Funn[], ekstra: Partial<Bordvalg> = {}) {
  const bord = lagBord(filer, ekstra);
  bord.b.skanningStart();
  for (const f of filer)
    bord.b.filLest(
      f,
      funn.filter((x) => x.fileId === f.id),
      false,
    );
  await bord.b.skanningFerdig(filer, funn, true);
  return bord;
}

/**
 * An always-hide list the desk writes through its host, answering after `ms` and handing the
 * new list back to the desk as the host does; `kall` keeps what `endreEgne` was asked.
 */
export function egneliste(start: Egenmerking[], ms: number) {
  const l = { liste: [...start], kall: [] as [string, Egenmerking | null][], bord: null as Arbeidsbord | null };
  const svar = (ny: Egenmerking[]) =>
    new Promise<Egenmerking[]>((ok) =>
      setTimeout(() => {
        l.liste = ny;
        l.bord?.brukEgne(ny);
        ok(ny);
      }, ms),
    );
  const valg: Partial<Bordvalg> = {
    leggTilEgne: (verdi, type, fra) => svar([...l.liste.filter((e) => e.verdi !== verdi), { verdi, type, fra, lagt: '2026-01-01' }]),
    endreEgne: (verdi, ny) => {
      l.kall.push([verdi, ny]);
      return svar([...l.liste.filter((e) => e.verdi !== verdi), ...(ny ? [ny] : [])]);
    },
  };
  return { l, valg };
}
