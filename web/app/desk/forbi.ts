// Scrolling on past the end of a document moves to the next listed file, and past the top to the
// previous one. The wheel must rest at the end a moment first, and then push on for a while, so
// reading to the bottom of a letter never throws the reader into the next one by accident.

import type { Forbipanel } from './flate';
import type { Forbitilstand } from './visningstilstand';
import { esc } from './hjelpere';

/** The wheel distance past the end that moves to the next file. */
export const FORBI = 260;
/** At most this much of one wheel event counts, so one hard flick cannot move on alone. */
export const FORBI_PER_HJUL = 80;
/** How long the end must have been reached before pushing on counts. */
export const ENDE_HVILER_MS = 300;
/** A pause this long in pushing forgets what was pushed. */
export const FORBI_GLEMMES_MS = 900;

export type { Forbitilstand };

export const nyForbitilstand = (): Forbitilstand => ({ forbi: 0, forbiT: 0, bunnNådd: 0, toppNådd: 0 });

/** The scroll listener's part: when the view reached an end, and forgetting it when it left both. */
export function noterEnde(b: Forbipanel, nå = Date.now()): void {
  const sc = b.SC;
  const f = b.ui.forbiSt;
  const bunn = sc.scrollHeight - sc.clientHeight - sc.scrollTop <= 2;
  const topp = sc.scrollTop <= 1;
  if (bunn) f.bunnNådd ||= nå;
  else f.bunnNådd = 0;
  if (topp) f.toppNådd ||= nå;
  else f.toppNådd = 0;
}

/** Showing a document from its start: its top counts as reached now. */
export function noterTopp(b: Forbipanel, nå = Date.now()): void {
  b.ui.forbiSt.toppNådd = nå;
  b.ui.forbiSt.bunnNådd = 0;
}

function naboFil(b: Forbipanel, ned: boolean): { id: string; navn: string } | undefined {
  const i = b.info.findIndex((f) => f.id === b.ui.doc);
  if (i < 0) return undefined;
  return b.info[ned ? i + 1 : i - 1];
}

/** A wheel event's vertical distance; true when the desk took the wheel from the scroller. */
export function forbi(b: Forbipanel, dy: number, nå = Date.now()): boolean {
  const f = b.ui.forbiSt;
  if (!dy || b.tur?.() || b.ui.modal || (b.ui.scanning && !b.ui.skipScan)) return false;
  const ned = dy > 0;
  if (f.forbi !== 0 && f.forbi > 0 !== ned) nullstillForbi(b);
  const sc = b.SC;
  const ved = ned ? sc.scrollHeight - sc.clientHeight - sc.scrollTop <= 2 : sc.scrollTop <= 1;
  if (!ved) return false;
  // A document that fits the view never scrolls, so no scroll event noted its end: note it here.
  const nådd = ned ? (f.bunnNådd ||= nå) : (f.toppNådd ||= nå);
  if (nå - nådd < ENDE_HVILER_MS) return true;
  const nabo = naboFil(b, ned);
  if (!nabo) return true;
  f.forbi += Math.sign(dy) * Math.min(Math.abs(dy), FORBI_PER_HJUL);
  if (f.forbiT) clearTimeout(f.forbiT);
  f.forbiT = setTimeout(() => nullstillForbi(b), FORBI_GLEMMES_MS);
  if (Math.abs(f.forbi) < FORBI) {
    visForbi(b, nabo.navn, Math.abs(f.forbi) / FORBI, ned);
    return true;
  }
  nullstillForbi(b);
  f.bunnNådd = 0;
  f.toppNådd = 0;
  b.ui.focus = null;
  void b.visDok(nabo.id).then(() => {
    if (ned || b.ui.doc !== nabo.id) return;
    b.SC.scrollTop = b.SC.scrollHeight;
    f.toppNådd = 0;
    f.bunnNådd = Date.now();
  });
  return true;
}

/** The hint over the viewer that says where pushing on leads, with how far it has come. */
export function visForbi(b: Forbipanel, navn: string, brøk: number, ned = true): void {
  const viewer = b.$('#viewer');
  if (!viewer) return;
  let el = b.$('#neste-fil');
  if (!el) {
    el = document.createElement('div');
    el.id = 'neste-fil';
    el.setAttribute('role', 'status');
    viewer.appendChild(el);
  }
  el.className = ned ? 'neste-fil' : 'neste-fil opp';
  const pst = Math.round(Math.min(1, Math.max(0, brøk)) * 100);
  b.skriv(el, `${ned ? 'Neste' : 'Forrige'}: <b>${esc(navn)}</b><i></i>`);
  // Set through the style object: the page's policy refuses style attributes in markup.
  el.querySelector('i')!.style.width = `${pst}%`;
}

export function nullstillForbi(b: Forbipanel): void {
  const f = b.ui.forbiSt;
  f.forbi = 0;
  if (f.forbiT) clearTimeout(f.forbiT);
  f.forbiT = 0;
  b.$('#neste-fil')?.remove();
}

/** The desk's wheel listener's part: a wheel without modifier keys may move on past the end. */
export function rullForbi(b: Forbipanel, e: WheelEvent): boolean {
  if (e.metaKey || e.ctrlKey || e.shiftKey) return false;
  const dy = e.deltaMode === 1 ? e.deltaY * 40 : e.deltaMode === 2 ? e.deltaY * b.SC.clientHeight : e.deltaY;
  const tatt = forbi(b, dy);
  if (tatt) e.preventDefault();
  return tatt;
}
