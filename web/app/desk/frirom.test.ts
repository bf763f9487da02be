import assert from 'node:assert/strict';
import { afterEach, test } from 'node:test';

import '../testside';
import { oppdaterFrirom } from './dokvisning';

afterEach(() => document.body.replaceChildren());

/**
 * A scroller of 800 × 600 with one page of the given size, in a test page that lays nothing
 * out: the room the class adds is 200 px on each side.
 */
function oppsett(bredde: number, høyde: number, klasse = 'pdf-side') {
  const sc = document.createElement('div');
  const doc = document.createElement('div');
  const side = document.createElement(klasse === 'word' ? 'section' : 'div');
  if (klasse === 'word') {
    const omslag = document.createElement('div');
    omslag.className = 'vis-word-omslag';
    omslag.appendChild(side);
    doc.appendChild(omslag);
  } else side.className = klasse;
  side.getBoundingClientRect = () => ({ left: 0, top: 0, width: bredde, height: høyde, right: bredde, bottom: høyde, x: 0, y: 0, toJSON: () => ({}) }) as DOMRect;
  if (!side.parentNode) doc.appendChild(side);
  sc.appendChild(doc);
  document.body.appendChild(sc);
  const rom = () => (sc.classList.contains('frirom') ? 400 : 0);
  const mål = { clientWidth: 800, clientHeight: 600 };
  Object.defineProperty(sc, 'clientWidth', { get: () => mål.clientWidth });
  Object.defineProperty(sc, 'clientHeight', { get: () => mål.clientHeight });
  Object.defineProperty(sc, 'scrollWidth', { get: () => Math.max(800, bredde) + rom() });
  Object.defineProperty(sc, 'scrollHeight', { get: () => Math.max(600, høyde) + rom() });
  let l = 0;
  let t = 0;
  Object.defineProperty(sc, 'scrollLeft', { get: () => l, set: (v: number) => (l = Math.max(0, v)) });
  Object.defineProperty(sc, 'scrollTop', { get: () => t, set: (v: number) => (t = Math.max(0, v)) });
  const bord = {
    SC: sc,
    DOC: (id: string) => (id === 'doc-0' ? ({ el: doc } as never) : undefined),
    $$: <T extends Element = HTMLElement>(sel: string, el?: ParentNode) => [...(el ?? document).querySelectorAll<T>(sel)],
    ui: { doc: 'doc-0', tegnSlør: true },
  };
  return { sc, bord };
}

test('a page larger than the view gets room around it only while veils are drawn, and the view stays put', () => {
  const tilfeller: [string, number, number, string, boolean][] = [
    ['wider than the room', 900, 500, 'pdf-side', true],
    ['taller than the room', 700, 700, 'pdf-side', true],
    ['a page of a Word view', 100, 1200, 'word', true],
    ['an element that is no page', 2000, 2000, 'bilde-ramme', false],
    ['fits inside less 40', 760, 560, 'pdf-side', false],
  ];
  for (const [navn, b, h, klasse, på] of tilfeller) {
    const { sc, bord } = oppsett(b, h, klasse);
    oppdaterFrirom(bord);
    assert.equal(sc.classList.contains('frirom'), på, navn);
    document.body.replaceChildren();
  }

  const { sc, bord } = oppsett(1000, 1400);
  sc.scrollLeft = 50;
  sc.scrollTop = 300;
  oppdaterFrirom(bord);
  assert.ok(sc.classList.contains('frirom'));
  assert.deepEqual([sc.scrollLeft, sc.scrollTop], [250, 500], 'moved by half of what the room added');
  oppdaterFrirom(bord);
  assert.deepEqual([sc.scrollLeft, sc.scrollTop], [250, 500], 'no change, no move');
  bord.ui.tegnSlør = false;
  oppdaterFrirom(bord);
  assert.ok(!sc.classList.contains('frirom'), 'off without veil drawing');
  assert.deepEqual([sc.scrollLeft, sc.scrollTop], [50, 300]);
});
