// A text cleaned for use: the label book and the number book are read, the text cleaned
// and both books written back while this home's book lock is held. Two cleanings at once
// (the text tool and «nivra tekst rens», or twenty runs of it) then never give one label to
// two values: each reads what the one before it wrote.
import { flettOgSkriv, medLåsteBøker, åpneNummerbok, type Nummerbokkall, type ÅpenNummerbok } from '../keys';
import {
  lesTekstrensbok,
  skrivTekstrensbok,
  type Nummerfunksjon,
  type Rensesvar,
  type Tekstrensbok,
} from './tekstrens';
import type { Lagre } from './verden';

export type Tekstrensing = (bok: Tekstrensbok, nummer?: Nummerfunksjon) => Rensesvar;

/** The number function of an open number book: its number for the entity, recorded. */
export function nummerFra(åpen: ÅpenNummerbok): Nummerfunksjon {
  return (type, nøkler, forsøk) => åpen.bok.tildel(type, nøkler, forsøk);
}

/**
 * Cleans with the books as they are now and keeps what the cleaning gave out. Without the
 * number-book key the labels take running numbers from the label book (logged with
 * "nummerbok:"); a lock not had in time fails with the back end's text and writes nothing.
 */
export async function rensOgHusk(
  verden: Pick<Lagre, 'rormappe' | 'lesForseglet' | 'skrivForseglet'>,
  kall: Nummerbokkall,
  rens: Tekstrensing,
): Promise<Rensesvar> {
  return medLåsteBøker(kall, async () => {
    const [bok, åpen] = await Promise.all([
      lesTekstrensbok(verden),
      åpneNummerbok(kall).catch((e: unknown) => {
        console.warn('nummerbok:', e);
        return null;
      }),
    ]);
    const r = rens(bok, åpen ? nummerFra(åpen) : undefined);
    if (r.steder.length > 0 && r.bok !== bok) await skrivTekstrensbok(verden, r.bok);
    // Read under the lock, so the file is as this book found it and the merge cannot clash.
    if (åpen?.bok.endret()) await flettOgSkriv(kall, åpen).catch((e: unknown) => console.warn('nummerbok:', e));
    return r;
  });
}

/** Replaces the label book (the text tool's «Glem dem») while no cleaning is writing it. */
export async function skrivTekstrensbokLåst(
  verden: Pick<Lagre, 'rormappe' | 'skrivForseglet'>,
  kall: Pick<Nummerbokkall, 'lås' | 'slipp'>,
  bok: Tekstrensbok,
): Promise<void> {
  await medLåsteBøker(kall, () => skrivTekstrensbok(verden, bok));
}
