import assert from 'node:assert/strict';
import { afterEach, test } from 'node:test';

import { vent } from '../testside';
import { ENDE_HVILER_MS, forbi } from './forbi';
import { fil, lagBord } from './testbord';

afterEach(() => document.body.replaceChildren());

// The test page lays nothing out, so every document sits at its top and its bottom at once.
async function bord() {
  const filer = [
    fil(0, 'a.txt', 'Første brev.\n'),
    fil(1, 'b.txt', 'Andre brev.\n'),
    fil(2, 'c.txt', 'Tredje brev.\n'),
  ];
  const { b } = lagBord(filer);
  b.skanningStart();
  await b.skanningFerdig(filer, [], true);
  await vent(10);
  return b;
}

test('pushing on past the end moves to the next file on the fourth hard wheel, once the end has rested', async () => {
  const b = await bord();
  await b.visDok('doc-0');
  const t0 = Date.now() + 50;
  assert.equal(forbi(b, 0, t0), false, 'no vertical distance is no push');
  assert.equal(forbi(b, 500, t0), true, 'at the end the wheel is taken');
  assert.equal(b.$('#neste-fil'), null, 'but does nothing before the end has rested');
  const t = t0 + ENDE_HVILER_MS;
  for (const [n, pst] of [
    [1, 31],
    [2, 62],
    [3, 92],
  ] as const) {
    assert.equal(forbi(b, 500, t + n), true);
    const hint = b.$('#neste-fil')!;
    assert.equal(hint.className, 'neste-fil');
    assert.equal(hint.textContent, 'Neste: b.txt');
    assert.equal(hint.querySelector('i')!.style.width, `${pst}%`, 'one event counts at most 80 of the 260');
  }
  assert.equal(b.ui.doc, 'doc-0');
  forbi(b, 500, t + 4);
  await vent(5);
  assert.equal(b.ui.doc, 'doc-1');
  assert.equal(b.$('#neste-fil'), null);
  b.lukk();
});

test('going up leads to the previous file, a change of direction starts over, and the last file leads nowhere', async () => {
  const b = await bord();
  await b.visDok('doc-1');
  // Showing a document notes its top as reached, by the real clock.
  const t = Date.now() + 50;
  forbi(b, -80, t);
  forbi(b, -80, t + ENDE_HVILER_MS);
  assert.equal(b.$('#neste-fil')!.className, 'neste-fil opp');
  assert.equal(b.$('#neste-fil')!.textContent, 'Forrige: a.txt');
  forbi(b, 80, t + ENDE_HVILER_MS + 1);
  assert.equal(b.$('#neste-fil'), null, 'what was pushed up is forgotten');
  forbi(b, 80, t + 2 * ENDE_HVILER_MS + 1);
  assert.equal(b.$('#neste-fil')!.textContent, 'Neste: c.txt');
  assert.equal(b.$('#neste-fil i')!.style.width, '31%');
  for (let i = 0; i < 4; i++) forbi(b, -100, t + ENDE_HVILER_MS + 10 + i);
  await vent(5);
  assert.equal(b.ui.doc, 'doc-0');

  await b.visDok('doc-2');
  forbi(b, 100, t + 10_000);
  for (let i = 0; i < 6; i++) assert.equal(forbi(b, 100, t + 10_000 + ENDE_HVILER_MS + i), true);
  await vent(5);
  assert.equal(b.ui.doc, 'doc-2');
  assert.equal(b.$('#neste-fil'), null);
  b.lukk();
});

test('the wheel scrolls as usual during the review walk, under a dialog and while the scan holds the desk', async () => {
  const b = await bord();
  await b.visDok('doc-0');
  const tilfeller: [string, () => void, () => void][] = [
    ['gjennomgang', () => (b.tur = () => true), () => (b.tur = undefined)],
    ['dialog', () => (b.ui.modal = true), () => (b.ui.modal = false)],
    ['skanning', () => (b.ui.scanning = true), () => (b.ui.scanning = false)],
  ];
  for (const [navn, på, av] of tilfeller) {
    på();
    assert.equal(forbi(b, 500, Date.now()), false, navn);
    av();
  }
  b.ui.scanning = true;
  b.ui.skipScan = true;
  assert.equal(forbi(b, 500, Date.now()), true, 'a scan the user left to work does not hold the wheel');
  b.lukk();
});
