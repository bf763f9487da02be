// What the desk asks of a rendered document's parts beside painting them: showing the part a
// place lies in (a workbook shows one sheet at a time), and the mirrored parts (a header
// repeated on every page) that show the marks of their original.
import type { Visning } from './typer';

/** A mirrored part and the part it repeats. */
export type Speilpar = [kopi: HTMLElement, original: HTMLElement];

/**
 * Brings the part holding `el` into view when the document shows its parts one at a time;
 * true when another part had to be shown.
 */
export function visDelMed(visning: Visning, el: Element | null): boolean {
  if (!visning.enOmGangen || !el) return false;
  const del = visning.deler.find((d) => d.el.contains(el));
  if (!del || !del.el.hidden) return false;
  if (visning.visDel) visning.visDel(del.id);
  else for (const d of visning.deler) d.el.hidden = d !== del;
  return true;
}

/** Each repeated part (class "vis-word-kopi") with the part of the same kind and text it repeats. */
export function finnSpeilpar(rot: ParentNode): Speilpar[] {
  const originaler = [...rot.querySelectorAll<HTMLElement>('[data-del]:not(.vis-word-kopi)')];
  const ut: Speilpar[] = [];
  for (const kopi of rot.querySelectorAll<HTMLElement>('.vis-word-kopi')) {
    const tekst = kopi.textContent;
    const original = originaler.find((o) => o.dataset.del === kopi.dataset.del && o.textContent === tekst);
    if (original) ut.push([kopi, original]);
  }
  return ut;
}

/**
 * Copies each original's marks into its mirrors, when they changed since the last copy: the
 * mirror shows the same marks but is no second target for clicks or for assistive technology.
 */
export function speil(par: readonly Speilpar[]): void {
  for (const [kopi, original] of par) {
    const html = original.innerHTML;
    if (kopi.dataset.speil === html) continue;
    kopi.innerHTML = html;
    for (const el of kopi.querySelectorAll('*')) {
      el.removeAttribute('data-i');
      el.removeAttribute('data-d');
      el.removeAttribute('aria-description');
    }
    kopi.setAttribute('aria-hidden', 'true');
    kopi.dataset.speil = html;
  }
}
