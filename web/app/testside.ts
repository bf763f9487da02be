// A page for the screens' tests: jsdom with the globals React and Testing Library use.
// Imported before React so that react-dom sees a DOM when it loads.
import { JSDOM } from 'jsdom';

const dom = new JSDOM('<!doctype html><html lang="nb"><body></body></html>', {
  url: 'https://nivra.test/index.html',
  pretendToBeVisual: true,
});
const w = dom.window as unknown as Record<string, unknown>;
const g = globalThis as Record<string, unknown>;
for (const navn of [
  'window', 'document', 'navigator', 'localStorage', 'MutationObserver', 'HTMLElement', 'HTMLInputElement',
  'HTMLButtonElement', 'Element', 'Node', 'Event', 'KeyboardEvent', 'MouseEvent', 'FocusEvent', 'InputEvent',
  'CustomEvent', 'getComputedStyle', 'requestAnimationFrame', 'cancelAnimationFrame', 'DocumentFragment',
]) {
  Object.defineProperty(g, navn, { value: w[navn], configurable: true, writable: true });
}
g.IS_REACT_ACT_ENVIRONMENT = true;
// Window events are sent on the page's own window; the screens listen there too.
g.addEventListener = (dom.window.addEventListener as (...a: unknown[]) => void).bind(dom.window);
g.removeEventListener = (dom.window.removeEventListener as (...a: unknown[]) => void).bind(dom.window);
g.dispatchEvent = (dom.window.dispatchEvent as (e: unknown) => boolean).bind(dom.window);

export const side = dom;
export const vent = (ms = 0) => new Promise((r) => setTimeout(r, ms));
