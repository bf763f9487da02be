import assert from 'node:assert/strict';
import { afterEach, test } from 'node:test';

import { vent } from '../testside';
import { frihåndsboks, slørEtter } from './slorvirke';
import { fil, lagBord } from './testbord';

afterEach(() => document.body.replaceChildren());

test('a moved or resized veil stays on its page', () => {
  const v = { x: 0.6, y: 0.2, b: 0.3, h: 0.4 };
  const r = (k: { x: number; y: number; b: number; h: number }) => Object.values(k).map((n) => Math.round(n * 1000) / 1000);
  assert.deepEqual(r(slørEtter({ ...v, måte: 'flytt' }, 0.5, 0)), [0.7, 0.2, 0.3, 0.4]);
  assert.deepEqual(r(slørEtter({ ...v, måte: 'flytt' }, -0.9, -0.9)), [0, 0, 0.3, 0.4]);
  assert.deepEqual(r(slørEtter({ ...v, måte: 'størrelse' }, 0.5, 0.1)), [0.6, 0.2, 0.4, 0.5]);
  assert.deepEqual(r(slørEtter({ ...v, måte: 'størrelse' }, -1, -1)), [0.6, 0.2, 0.01, 0.01]);
  // Free-hand points become fractions of their bounding box; fewer than four make no veil.
  const f = frihåndsboks([[0.2, 0.2], [0.6, 0.2], [0.6, 0.4], [0.2, 0.4]]);
  assert.deepEqual([f.x, f.y, Math.round(f.b * 100) / 100, Math.round(f.h * 100) / 100], [0.2, 0.2, 0.4, 0.2]);
  assert.deepEqual(f.punkter, [[0, 0], [1, 0], [1, 1], [0, 1]]);
  assert.equal(frihåndsboks([[0.1, 0.1], [0.5, 0.5], [0.2, 0.9]]).b, 0);
});

/** A page of 400 × 500 px at (100, 50) on screen, in a test page that lays nothing out. */
function side(b: ReturnType<typeof lagBord>['b']): HTMLElement {
  const s = document.createElement('div');
  s.className = 'pdf-side';
  s.dataset.side = '2';
  s.getBoundingClientRect = () => ({ left: 100, top: 50, width: 400, height: 500, right: 500, bottom: 550, x: 100, y: 50, toJSON: () => ({}) }) as DOMRect;
  b.DOC('doc-0')!.el.appendChild(s);
  return s;
}

function mus(type: string, mål: EventTarget, x: number, y: number, ekstra: MouseEventInit = {}): void {
  mål.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true, clientX: x, clientY: y, button: 0, buttons: type === 'mouseup' ? 0 : 1, ...ekstra }));
}

test('a veil is drawn in veil mode, moved, resized, listed under «Sløret» and removed', async () => {
  // Shown as text, then taken for a PDF: the test page renders no PDF pages, the test lays one on.
  const f = fil(0, 'a.txt', 'Kari Nordmann skrev.');
  const { b } = lagBord([f]);
  b.o.skann = false;
  b.filKlar(f);
  await vent(10);
  b.infoAv('doc-0')!.ext = 'pdf';
  const s = side(b);
  // Without veil mode or Alt, a drag on the page draws nothing.
  mus('mousedown', s, 140, 100);
  mus('mouseup', s, 300, 300);
  assert.equal(b.lager.slør?.length ?? 0, 0);
  b.ui.tegnSlør = true;
  b.tegnDokket();
  assert.equal(b.$('#slorFormer')!.hidden, false);
  assert.ok(b.$('[data-form="firkant"]')!.classList.contains('on'));
  // A slip of the hand below 6 px makes no veil.
  mus('mousedown', s, 140, 100);
  mus('mouseup', document, 143, 200);
  assert.equal(b.lager.slør?.length ?? 0, 0);
  mus('mousedown', s, 140, 100);
  mus('mousemove', document, 200, 150);
  assert.ok(s.querySelector('.ansikt.manuelt.ny'));
  mus('mouseup', document, 300, 300);
  assert.equal(s.querySelector('.ny'), null);
  const neste = b.lager.neste;
  const [v] = b.lager.slør!;
  assert.deepEqual({ ...v, x: +v.x.toFixed(3), y: +v.y.toFixed(3), b: +v.b.toFixed(3), h: +v.h.toFixed(3) }, { id: `slør-${neste - 1}`, fil: 'doc-0', side: 2, x: 0.1, y: 0.1, b: 0.4, h: 0.4 });
  b.tegnRegister();
  assert.match(b.$('#pbody')!.textContent!, /^Sløret\s1\sområde\si\s1\sfila\.txtside\s2 · pikselert/);
  // Move it by 40 px to the right, then drag its handle by 40 px down.
  const boks = () => s.querySelector<HTMLElement>('[data-slor-id]')!;
  mus('mousedown', boks(), 200, 200);
  mus('mousemove', document, 240, 200);
  mus('mouseup', document, 240, 200);
  assert.equal(+b.lager.slør![0].x.toFixed(3), 0.2);
  mus('mousedown', boks().querySelector('.slor-h')!, 300, 250);
  mus('mousemove', document, 300, 300);
  mus('mouseup', document, 300, 300);
  assert.deepEqual([+b.lager.slør![0].x.toFixed(3), +b.lager.slør![0].b.toFixed(3), +b.lager.slør![0].h.toFixed(3)], [0.2, 0.4, 0.5]);
  b.angre();
  assert.equal(+b.lager.slør![0].h.toFixed(3), 0.4);
  // The shape chooser draws ovals from now on (the click right after a drag is the drag's own).
  await vent(1);
  (b.$('[data-form="oval"]') as HTMLElement).click();
  assert.equal(b.ui.slørForm, 'oval');
  mus('mousedown', s, 120, 400);
  mus('mouseup', document, 200, 500);
  assert.equal(b.lager.slør![1].form, 'oval');
  await vent(1);
  (boks().querySelector('[data-act="slor-fjern"]') as HTMLElement).click();
  assert.equal(b.lager.slør!.length, 1);
  b.lukk();
});
