import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spillIntro, type Introtider } from './intro';
import { lagSide, vent } from './testdom';

// Long enough apart that a loaded machine cannot blur "at once" into "after the wait".
const tider: Introtider = { senest: 1000, slipp: 600, fjern: 1200, ikkeStartet: 800, hopp: 40 };
// For the cases that must release at once: waits so long that "at once" has room on a busy machine.
const lange: Introtider = { senest: 6000, slipp: 4000, fjern: 6000, ikkeStartet: 5000, hopp: 40 };
const straks = 3000;
const side = '<!doctype html><body><div id="intro"><img id="intro-bilde"></div><div id="root"></div></body>';

// Milliseconds from the call (timers never fire early, so the lower bounds hold).
async function tid(f: () => Promise<void>): Promise<number> {
  const t0 = Date.now();
  await f();
  return Date.now() - t0;
}

test('introen slipper grensesnittet senest etter den fastsatte tiden, også når bildet aldri dekodes', async () => {
  const dom = lagSide(side);
  const img = dom.window.document.getElementById('intro-bilde') as HTMLImageElement;
  img.decode = () => new Promise(() => {});
  const ms = await tid(() => spillIntro(dom.window.document, false, tider));
  assert.ok(ms >= tider.ikkeStartet && ms < tider.senest + 5000, `${ms}`);
  assert.equal(dom.window.document.getElementById('intro'), null, 'ikke startet i tide: fjernet');
});

test('introen spiller når bildet er dekodet, og et klikk slipper med en gang', async () => {
  const dom = lagSide(side);
  const d = dom.window.document;
  (d.getElementById('intro-bilde') as HTMLImageElement).decode = () => Promise.resolve();
  const t0 = Date.now();
  const sluppet = spillIntro(d, false, lange);
  await vent(10);
  assert.ok(d.getElementById('intro')!.classList.contains('spill'));
  d.getElementById('intro')!.dispatchEvent(new dom.window.MouseEvent('click'));
  assert.ok(d.getElementById('intro')!.classList.contains('hopp'));
  await sluppet;
  assert.ok(Date.now() - t0 < straks);
  await vent(100);
  assert.equal(d.getElementById('intro'), null);
});

test('uten intro, med dekodingsfeil eller med det gamle grensesnittet slippes det straks', async () => {
  for (const [html, gammel, feiler] of [
    ['<!doctype html><body><div id="root"></div></body>', false, false],
    [side, false, true],
    [side, true, false],
  ] as const) {
    const dom = lagSide(html);
    const img = dom.window.document.getElementById('intro-bilde') as HTMLImageElement | null;
    if (img) img.decode = () => (feiler ? Promise.reject(new Error('x')) : Promise.resolve());
    assert.ok((await tid(() => spillIntro(dom.window.document, gammel, lange))) < straks);
    assert.equal(dom.window.document.getElementById('intro'), null);
  }
});
