// The review walk's rules: the order it visits places in, the clear places it hides without
// showing them, how answers count, and what it says at the end. The desk moves the view.

import type { Sted } from './register';
import type { Stedstatus } from './typer';

export type Turvar = 'bytt' | 'behold' | 'neste' | 'forrige' | 'stopp';

/** Reading order over the folder: files by their place in the list, then by offset. */
export function lesrekke<T extends Pick<Sted, 'fil' | 'start'>>(
  steder: readonly T[],
  rekke: (fil: string) => number,
): T[] {
  const nr = (s: T) => rekke(s.fil) * 1e9 + s.start;
  return [...steder].sort((a, b) => nr(a) - nr(b));
}

/** The places rotated to begin at index i (the first at or below the top of the view); as they are at 0 or none. */
export function fraHer<T>(steder: readonly T[], i: number): T[] {
  return i <= 0 ? [...steder] : [...steder.slice(i), ...steder.slice(0, i)];
}

/** The clear unresolved places, hidden at the start without being shown, and what is left to ask about. */
export function delTydelige<T extends Pick<Sted, 'nøkkel' | 'st' | 'vanskelig'>>(
  steder: readonly T[],
): { klare: T[]; igjen: T[] } {
  const klare = steder.filter((s) => s.st === 'sjekk' && !s.vanskelig);
  if (klare.length === 0) return { klare, igjen: [...steder] };
  const borte = new Set(klare.map((s) => s.nøkkel));
  return { klare, igjen: steder.filter((s) => !borte.has(s.nøkkel) && s.st === 'sjekk') };
}

export interface Turtall {
  bytt: number;
  behold: number;
}

/** Answers counted once per place (a later answer replaces an earlier), the places hidden unseen added. */
export function tellSvar(svar: ReadonlyMap<string, 'bytt' | 'behold'>, flydd: number): Turtall {
  const alle = [...svar.values()];
  return { bytt: flydd + alle.filter((v) => v === 'bytt').length, behold: alle.filter((v) => v === 'behold').length };
}

/** Where the walk stands after an answer: its next index, and whether the place was decided. */
export function etterSvar(
  i: number,
  svar: Turvar,
): { i: number; avgjort: Extract<Stedstatus, 'bytt' | 'behold'> | null } {
  if (svar === 'forrige') return { i: Math.max(0, i - 1), avgjort: null };
  return { i: i + 1, avgjort: svar === 'bytt' || svar === 'behold' ? svar : null };
}

/** The toast at the end of a walk. */
export function turSlutt(tittel: string, tall: Turtall, ikkeAvgjort: number, besøkt: boolean): string {
  const deler = [
    tall.bytt ? `${tall.bytt} skjules` : '',
    tall.behold ? `${tall.behold} får stå` : '',
    ikkeAvgjort ? `${ikkeAvgjort} ikke avgjort` : '',
  ].filter(Boolean);
  return `«${tittel}»: ${deler.length ? deler.join(', ') : 'ingen endringer'}.${besøkt ? ' Du er tilbake der du var.' : ''}`;
}

/** Where small print is enlarged during a walk: below `under` px a word grows to `til` px. */
export const TURLUPE = {
  ocr: { under: 18, til: 24 },
  pdf: { under: 10, til: 16 },
} as const;

/**
 * The zoom the walk wants for a word of the given height on screen: `null` when it stays as it
 * is. `før` is the zoom from before the walk when the walk has zoomed in already. Small print
 * is measured as it stands at the zoom from before the walk, and the walk never zooms out
 * within a file; a change of 5 % or less is not worth the jump.
 */
export function turZoom(a: {
  lag: keyof typeof TURLUPE | null;
  høyde: number;
  zoom: number;
  før: number | null;
}): { zoom: number; før: number | null } | null {
  const g = a.før ?? a.zoom;
  const regel = a.lag ? TURLUPE[a.lag] : null;
  const høydeG = (a.høyde * g) / a.zoom;
  let ønsket = regel && høydeG > 0 && høydeG < regel.under ? Math.min(3, (g * regel.til) / høydeG) : g;
  ønsket = Math.max(ønsket, a.zoom);
  if (Math.abs(ønsket - a.zoom) <= 0.05 * a.zoom) return null;
  return { zoom: ønsket, før: a.før ?? (ønsket > g ? g : null) };
}
