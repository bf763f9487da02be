// Growing what the user marks by hand into the whole value: a click rarely covers every digit
// group of a number or both words of a name. Positions are UTF-16 offsets, like every finding.

import type { KategoriId } from '../detect';
import { setningsstart, type Register } from './register';

const ORDTEGN = /[\p{L}\p{N}]/u;
const BINDER = new Set(['.', '_', '%', '+', '@', "'", '\u2019', '-']);
const SKILLE = new Set([' ', '.', '\u00a0']);

const ordtegn = (c: string | undefined): boolean => c !== undefined && c !== '' && ORDTEGN.test(c);
const kunSifre = (t: string): boolean => /^\d+$/.test(t);
/** An upper-case letter followed directly by a lower-case one. */
const storForbokstav = (t: string): boolean => /^\p{Lu}\p{Ll}/u.test(t);

/** The word around a position, joiners inside it included; null off a word character. */
export function ordGrenser(tekst: string, pos: number): [number, number] | null {
  if (!ordtegn(tekst[pos])) return null;
  let s = pos;
  while (s > 0 && (ordtegn(tekst[s - 1]) || (BINDER.has(tekst[s - 1]) && ordtegn(tekst[s - 2])))) s--;
  let e = pos;
  while (e < tekst.length && (ordtegn(tekst[e]) || (BINDER.has(tekst[e]) && ordtegn(tekst[e + 1])))) e++;
  // A joiner only belongs to a word between two word characters.
  while (s < e && !ordtegn(tekst[s])) s++;
  while (e > s && !ordtegn(tekst[e - 1])) e--;
  return [s, e];
}

/** Grows a selection over the rest of a grouped number or one neighbouring capitalised name. */
export function vokseMerking(tekst: string, start: number, end: number): [number, number] {
  const valgt = tekst.slice(start, end);
  if (valgt !== '' && kunSifre(valgt)) {
    let e = end;
    while (SKILLE.has(tekst[e]) && /\d/.test(tekst[e + 1] ?? '')) {
      const o = ordGrenser(tekst, e + 1);
      if (!o || !kunSifre(tekst.slice(o[0], o[1]))) break;
      e = o[1];
    }
    let s = start;
    while (s >= 2 && SKILLE.has(tekst[s - 1]) && /\d/.test(tekst[s - 2])) {
      const o = ordGrenser(tekst, s - 2);
      if (!o || !kunSifre(tekst.slice(o[0], o[1]))) break;
      s = o[0];
    }
    return [s, e];
  }
  if (!storForbokstav(valgt)) return [start, end];
  if (tekst[end] === ' ' && storForbokstav(tekst.slice(end + 1, end + 3))) {
    const o = ordGrenser(tekst, end + 1);
    if (o) return [start, o[1]];
  }
  if (start >= 2 && tekst[start - 1] === ' ') {
    const o = ordGrenser(tekst, start - 2);
    if (o && o[1] === start - 1 && storForbokstav(tekst.slice(o[0], o[1])) && !setningsstart(tekst, o[0])) return [o[0], end];
  }
  return [start, end];
}

function escRe(t: string): string {
  return t.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

/** Whole-word pattern: not touching a letter or digit on either side. */
function helOrd(kjerne: string, flagg = 'gu'): RegExp {
  return new RegExp(`(?<![\\p{L}\\p{N}])${kjerne}(?![\\p{L}\\p{N}])`, flagg);
}

/** Whether a word stands as a whole word in any of the texts. */
export function helOrdFinnes(ord: string, tekster: readonly string[]): boolean {
  const m = helOrd(escRe(ord), 'u');
  return tekster.some((t) => m.test(t));
}

/** The full name a single name stands for in the open documents, or the word itself. */
export function fulltNavn(
  ord: string,
  register: Pick<Register, 'opplysninger'>,
  dokumenter: readonly string[],
  erVanligOrd: (ord: string) => boolean = () => false,
): string {
  const tekst = dokumenter.join('\n');
  let w = ord;
  if (w.endsWith('s') && w.length > 1 && helOrd(escRe(w.slice(0, -1)), 'u').test(tekst)) w = w.slice(0, -1);
  for (const e of Object.values(register.opplysninger)) {
    if (e.type !== 'person') continue;
    const deler = e.verdi.trim().split(/\s+/);
    if (deler.length < 2) continue;
    if (w === deler[0] || w === deler[deler.length - 1]) return e.verdi;
  }
  const tall = new Map<string, number>();
  const ew = escRe(w);
  for (const m of tekst.matchAll(helOrd(`${ew} (\\p{Lu}\\p{Ll}+)`))) {
    const k = `${w} ${m[1]}`;
    tall.set(k, (tall.get(k) ?? 0) + 1);
  }
  for (const m of tekst.matchAll(helOrd(`(\\p{Lu}\\p{Ll}+) ${ew}`))) {
    if (setningsstart(tekst, m.index) && erVanligOrd(m[1].toLowerCase())) continue;
    const k = `${m[1]} ${w}`;
    tall.set(k, (tall.get(k) ?? 0) + 1);
  }
  let best = w;
  let n = 0;
  for (const [k, v] of tall) if (v > n) [best, n] = [k, v];
  return best;
}

/** A value the user marked by hand, not yet a finding: words a..b of a view, its place s..e. */
export interface Kandidat {
  kind: 'new';
  doc: string;
  a: number;
  b: number;
  s: number;
  e: number;
  type: KategoriId;
  canon: string;
  /** The file it was found in when it does not stand in the marked one. */
  fil?: string;
}
