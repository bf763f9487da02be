// A page for tests: jsdom with the globals the boot modules use.
import { JSDOM } from 'jsdom';

export function lagSide(html = '<!doctype html><html><body><div id="root"></div></body></html>'): JSDOM {
  const dom = new JSDOM(html, { url: 'https://nivra.test/index.html', pretendToBeVisual: true });
  const g = globalThis as Record<string, unknown>;
  for (const navn of ['window', 'document', 'localStorage', 'MutationObserver', 'HTMLElement', 'Element', 'Node']) {
    Object.defineProperty(g, navn, { value: (dom.window as unknown as Record<string, unknown>)[navn], configurable: true, writable: true });
  }
  return dom;
}

export const vent = (ms = 0) => new Promise((r) => setTimeout(r, ms));
