// Page-wide behaviours every screen relies on: the keyboard class, blocked reload and
// inspector keys, the window-drag areas reported to the back end, and where the title strip ends.
import { kall } from './bro';

export const INTERAKTIV =
  'a, button, input, select, textarea, label, summary, [role=button], [role=link], [role=menuitem], [role=tab], [role=checkbox], [role=radio], [role=switch], [role=option], [contenteditable=true], .sok, .fargelab';

export function erBlokkertTast(e: Pick<KeyboardEvent, 'key' | 'metaKey' | 'ctrlKey' | 'altKey'>): boolean {
  const k = e.key.length === 1 ? e.key.toLowerCase() : e.key;
  if (k === 'F5' || k === 'F12') return true;
  if ((e.metaKey || e.ctrlKey) && !e.altKey && k === 'r') return true;
  if ((e.metaKey || e.ctrlKey) && e.altKey && (k === 'i' || k === 'j' || k === 'c')) return true;
  return false;
}

export function installerTaster(dok: Document): void {
  const rot = dok.documentElement;
  rot.classList.add('lesbar');
  dok.addEventListener(
    'keydown',
    (e) => {
      if (e.key === 'Tab') rot.classList.add('tastatur');
      if (erBlokkertTast(e)) {
        e.preventDefault();
        e.stopImmediatePropagation();
      }
    },
    true,
  );
  dok.addEventListener('mousedown', () => rot.classList.remove('tastatur'), true);
  dok.addEventListener('contextmenu', (e) => e.preventDefault(), true);
}

const rund = (x: number) => Math.round(x * 10) / 10;
type Rute = [number, number, number, number];

function rute(el: Element): Rute {
  const r = el.getBoundingClientRect();
  return [rund(r.left), rund(r.top), rund(r.width), rund(r.height)];
}

const synlig = (el: Element) => el.getClientRects().length > 0;

/** The drag-area message: the visible drag areas and the visible controls inside them. */
export function draflater(dok: Document): { dra: Rute[]; ikke: Rute[] } {
  const dra: Rute[] = [];
  const ikke: Rute[] = [];
  dok.querySelectorAll('[data-dra-vindu]').forEach((el) => {
    if (!synlig(el)) return;
    dra.push(rute(el));
    el.querySelectorAll(INTERAKTIV).forEach((i) => {
      if (synlig(i)) ikke.push(rute(i));
    });
  });
  return { dra, ikke };
}

export function overDraomrade(el: Element | null): boolean {
  if (!el) return false;
  return el.closest('[data-dra-vindu]') !== null && el.closest(INTERAKTIV) === null;
}

export function installerDraomrader(vindu: Window, dok: Document): void {
  let sistPaa: boolean | null = null;
  const sendPaa = (paa: boolean) => {
    if (paa === sistPaa) return;
    sistPaa = paa;
    kall('dra_omraade', { paa }).catch(() => {});
  };
  dok.addEventListener('mousemove', (e) => {
    if (e.buttons !== 0) return;
    sendPaa(overDraomrade(e.target instanceof Element ? e.target : null));
  });
  dok.addEventListener('mouseleave', () => sendPaa(false));
  vindu.addEventListener('blur', () => sendPaa(false));

  let sistFlater = '';
  const mal = () => {
    const tekst = JSON.stringify(draflater(dok));
    if (tekst === sistFlater) return;
    sistFlater = tekst;
    kall('dra_flater', JSON.parse(tekst)).catch(() => {});
  };
  let tidtaker: ReturnType<typeof setTimeout> | null = null;
  const senere = () => {
    if (tidtaker !== null) return;
    tidtaker = setTimeout(() => {
      tidtaker = null;
      mal();
    }, 150);
  };
  vindu.addEventListener('resize', senere);
  vindu.addEventListener('blur', mal);
  new MutationObserver(senere).observe(dok.documentElement, {
    subtree: true,
    childList: true,
    attributes: true,
    attributeFilter: ['class', 'hidden', 'style'],
  });
  mal();
}

/** Keeps `--topp`: the distance from the window's top to the bottom of the first `.chrome`. */
export function installerTopp(vindu: Window, dok: Document): void {
  let sist: string | null = null;
  let venter = false;
  const regn = () => {
    venter = false;
    const el = dok.querySelector('.chrome');
    const b = el ? Math.max(0, Math.round(el.getBoundingClientRect().bottom)) : 0;
    const v = `${b}px`;
    if (v !== sist) {
      sist = v;
      dok.documentElement.style.setProperty('--topp', v);
    }
  };
  const planlegg = () => {
    if (venter) return;
    venter = true;
    vindu.requestAnimationFrame(regn);
  };
  vindu.addEventListener('resize', planlegg);
  new MutationObserver(planlegg).observe(dok.documentElement, { subtree: true, childList: true });
  planlegg();
}

/** Other modules rely on Promise.withResolvers, which older web views lack. */
export function sikreWithResolvers(): void {
  // Older lib types and older web views both lack the method: look at the constructor as a plain bag.
  const P = Promise as unknown as { withResolvers?: unknown };
  if (typeof P.withResolvers === 'function') return;
  P.withResolvers = function <T>() {
    let resolve!: (v: T | PromiseLike<T>) => void;
    let reject!: (e?: unknown) => void;
    const promise = new Promise<T>((a, b) => {
      resolve = a;
      reject = b;
    });
    return { promise, resolve, reject };
  };
}

// The page's own timeline: a mark for each step of the start road, read by a run that was
// asked for its step times. Times are from the page's start (performance.now()).
const merkeliste: [string, number][] = [];

/** Marks that the page has come to a step of its start (or of a run). */
export function merk(steg: string): void {
  merkeliste.push([steg, performance.now()]);
}

/** The marks so far, in order, and the page's start on the wall clock (ms since 1970). */
export function merker(): { opphav: number; merker: readonly (readonly [string, number])[] } {
  return { opphav: performance.timeOrigin, merker: merkeliste };
}
