import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spillIntro, type Introtider } from './intro';
import { lagSide, vent } from './testdom';

const tider: Introtider = { senest: 250, slipp: 130, fjern: 330, ikkeStartet: 200, hopp: 40 };
const side = '<!doctype html><body><div id="intro"><img id="intro-bilde"></div><div id="root"></div></body>';

async function tid(p: Promise<void>): Promise<number> {
  const t0 = Date.now();
  await p;
  return Date.now() - t0;
}

test('introen slipper grensesnittet senest etter den fastsatte tiden, også når bildet aldri dekodes', async () => {
  const dom = lagSide(side);
  const img = dom.window.document.getElementById('intro-bilde') as HTMLImageElement;
  img.decode = () => new Promise(() => {});
  const ms = await tid(spillIntro(dom.window.document, false, tider));
  assert.ok(ms >= 190 && ms < 320, `${ms}`);
  assert.equal(dom.window.document.getElementById('intro'), null, 'ikke startet etter 200 ms: fjernet');
});

test('introen spiller når bildet er dekodet, og et klikk slipper med en gang', async () => {
  const dom = lagSide(side);
  const d = dom.window.document;
  (d.getElementById('intro-bilde') as HTMLImageElement).decode = () => Promise.resolve();
  const sluppet = spillIntro(d, false, tider);
  await vent(10);
  assert.ok(d.getElementById('intro')!.classList.contains('spill'));
  d.getElementById('intro')!.dispatchEvent(new dom.window.MouseEvent('click'));
  assert.ok(d.getElementById('intro')!.classList.contains('hopp'));
  assert.ok((await tid(sluppet)) < 20);
  await vent(60);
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
    assert.ok((await tid(spillIntro(dom.window.document, gammel, tider))) < 20);
    assert.equal(dom.window.document.getElementById('intro'), null);
  }
});
