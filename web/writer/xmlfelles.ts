// What the XML scrub and the modules it calls (payloads, formulas) share: the copy's finder and
// the character references of XML text, read once and written back escaped.
import type { Delspenn } from '../detect';

/**
 * A replacement span; with `delmerke` (a label of its own for each spelling) the span may be cut
 * where a tracked change begins or ends, each part getting the label of its own text.
 */
export type Kontorspenn = Delspenn & { delmerke?: (del: string) => string };
/** Finder of the copy: the replacement spans for a text (`celle` for a cell's column, `sti` for a link). */
export type Kontorfinner = (
  tekst: string,
  valg?: { celle?: string; sti?: boolean; linjekant?: boolean },
) => Kontorspenn[];

const NAVNGITTE: Record<string, string> = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };
export function dekod(s: string): string {
  if (!s.includes('&')) return s;
  return s.replace(/&(#[xX][0-9a-fA-F]+|#[0-9]+|amp|lt|gt|quot|apos);/gu, (hel, e: string) => {
    if (e[0] !== '#') return NAVNGITTE[e];
    const k = e[1] === 'x' || e[1] === 'X' ? parseInt(e.slice(2), 16) : parseInt(e.slice(1), 10);
    return Number.isFinite(k) && k <= 0x10ffff && !(k >= 0xd800 && k <= 0xdfff) ? String.fromCodePoint(k) : hel;
  });
}
export const escTekst = (s: string): string => s.replace(/&/gu, '&amp;').replace(/</gu, '&lt;').replace(/>/gu, '&gt;');
export const escAttr = (s: string): string => escTekst(s).replace(/"/gu, '&quot;');
