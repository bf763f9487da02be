// Several words chosen with Ctrl held, committed together. The rules of the choice: which words
// are chosen, the one type for all of them, and what the commit says it did.

import { erKategori } from '../detect';
import type { Sted } from './register';
import type { Kandidat } from './bord-merking';
import { antall } from './bord-tall';

export interface Flervalg {
  readonly valgt: readonly Kandidat[];
  /** One type for every chosen value; null lets each keep its own. */
  readonly type: Kandidat['type'] | null;
}

export const tomtFlervalg = (): Flervalg => ({ valgt: [], type: null });

/** The chosen candidate words a..b of a file overlap, if any. */
export function overlapper(f: Flervalg, fil: string, a: number, b: number): number {
  return f.valgt.findIndex((k) => k.doc === fil && k.a <= b && a <= k.b);
}

/** Adds words a..b of a file as a candidate (`lag` makes it), or takes out the chosen one they overlap. */
export function vekslValg(f: Flervalg, fil: string, a: number, b: number, lag: () => Kandidat | null): Flervalg {
  const i = overlapper(f, fil, a, b);
  if (i >= 0) return { ...f, valgt: f.valgt.filter((_, j) => j !== i) };
  const k = lag();
  return k ? { ...f, valgt: [...f.valgt, k] } : f;
}

/** Whether word i of a file lies in one of the chosen candidates. */
export const iFlervalg = (f: Flervalg, fil: string, i: number): boolean => overlapper(f, fil, i, i) >= 0;

/** A chip of the popover: "auto" lets each candidate keep its own type; anything else unknown is ignored. */
export function velgFellesType(f: Flervalg, type: string | undefined): Flervalg {
  if (type === 'auto') return { ...f, type: null };
  if (type && erKategori(type)) return { ...f, type };
  return f;
}

/** The candidates to commit, each with the common type when one is chosen. */
export const tilCommit = (f: Flervalg): Kandidat[] => f.valgt.map((k) => (f.type ? { ...k, type: f.type } : k));

const opplysninger = (n: number) => antall(n, 'opplysning', 'opplysninger');

/** What the commit did, for its toast: `lagt` the values added, `allerede` those marked before. */
export function flervalgTekst(
  hvordan: 'alle' | 'senere',
  lagt: readonly { re: number }[],
  allerede: number,
  steder: readonly Pick<Sted, 'st'>[],
): string {
  if (lagt.length === 0)
    return allerede === 1 ? 'Det valgte er allerede merket.' : 'Alt det valgte er allerede merket.';
  const hale = allerede > 0 ? ` ${allerede} var allerede merket.` : '';
  const k = lagt.length;
  if (hvordan === 'senere') return `${opplysninger(k)} ligger under «Uavklart».${hale}`;
  const uavklart = steder.filter((s) => s.st === 'sjekk').length + lagt.reduce((n, x) => n + x.re, 0);
  const skjules = steder.filter((s) => s.st !== 'sjekk').length;
  return `${opplysninger(k)} skjules på ${antall(skjules, 'sted', 'steder')} i mappen.${uavklart > 0 ? ` ${uavklart} uavklart.` : ''}${hale}`;
}

/** The walk's title over the chosen values. */
export const flervalgTittel = (k: number): string => (k === 1 ? '1 valgt opplysning' : `${k} valgte opplysninger`);
