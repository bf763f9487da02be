import { vent } from '../testside';
import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { fil, funn, lagBord } from './testbord';

afterEach(() => document.body.replaceChildren());

test('Ctrl-chosen words are hidden together, and the toast says which were marked already', async () => {
  const a = fil(0, 'a.txt', 'Kari Nordmann bor i Bergen og jobber i Lyse.\n');
  const { b } = lagBord([a]);
  b.skanningStart();
  await b.skanningFerdig([a], [funn(a, 'Kari Nordmann', 'person')], true);
  await vent(10);
  const klikk = (t: string) => {
    const w = b.$$('.doc .w').find((x) => x.textContent === t)!;
    for (const type of ['mousedown', 'mouseup'])
      w.dispatchEvent(new MouseEvent(type, { bubbles: true, button: 0, buttons: 1, ctrlKey: true }));
  };
  klikk('Bergen');
  klikk('Lyse');
  klikk('jobber');
  klikk('jobber');
  assert.deepEqual(
    b.ui.flervalg.valgt.map((k) => k.canon),
    ['Bergen', 'Lyse'],
    'a second click takes a word out again',
  );
  assert.match(b.$('#multi')!.textContent!, /^2 valgt · «Bergen», «Lyse»/);
  b.ui.flervalg = { ...b.ui.flervalg, valgt: [...b.ui.flervalg.valgt, { ...b.lagKandidat(a.id, 0, 0, true)! }] };
  assert.equal(b.ui.flervalg.valgt[2].canon, 'Kari Nordmann', 'a single first name stands for the full name');
  document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
  assert.equal(
    b.$('#toastRoot .toast-t')!.textContent,
    '2\u00a0opplysninger skjules på 2\u00a0steder i mappen. 1 var allerede merket.',
  );
  assert.equal(b.$('#multi'), null);
  b.angre();
  assert.ok(!b.lager.funn.some((f) => f.source === 'hånd'), 'one undo step takes both');
  b.lukk();
});

test('a right-click on a chosen word opens their popover; a chip gives them one type, Escape clears them', async () => {
  const a = fil(0, 'a.txt', 'Kari Nordmann bor i Bergen og jobber i Lyse.\n');
  const { b } = lagBord([a]);
  b.skanningStart();
  await b.skanningFerdig([a], [funn(a, 'Kari Nordmann', 'person')], true);
  await vent(10);
  const ord = (t: string) => b.$$('.doc .w').find((x) => x.textContent === t)!;
  const klikk = (t: string) => {
    for (const type of ['mousedown', 'mouseup'])
      ord(t).dispatchEvent(new MouseEvent(type, { bubbles: true, button: 0, buttons: 1, ctrlKey: true }));
  };
  const tast = (key: string) => document.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true }));
  klikk('Bergen');
  klikk('Lyse');
  // A word outside the choice still opens its own popover.
  ord('jobber').dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, button: 2 }));
  assert.ok(b.$('#popRoot .pop.ny'));
  await vent(5);
  (b.$('#popRoot .pop.ny [data-type="health"]') as HTMLElement).click();
  assert.equal(b.$('#popRoot .pop.ny .chip.on')!.getAttribute('data-type'), 'health', 'its chips change its type');
  ord('Lyse').dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, button: 2 }));
  const pop = () => b.$('#popRoot .pop.multi-pop')!;
  assert.equal(pop().getAttribute('aria-label'), '2 valgte');
  assert.equal(pop().querySelector('.pop-v')!.textContent, '2 valgt');
  assert.match(pop().querySelector('.multi-v')!.textContent!, /^«Bergen» \S+, «Lyse» \S+$/);
  assert.equal(pop().querySelector('.chip.on')!.textContent, 'Automatisk');

  (pop().querySelector('[data-type="address"]') as HTMLElement).click();
  assert.equal(b.ui.flervalg.type, 'address');
  assert.equal(pop().querySelector('.multi-v')!.textContent, '«Bergen», «Lyse»');
  assert.deepEqual(
    [...pop().querySelectorAll('.chip.on')].map((c) => c.getAttribute('data-type')),
    ['address'],
  );
  (pop().querySelector('[data-type="auto"]') as HTMLElement).click();
  assert.equal(b.ui.flervalg.type, null);

  // Escape with the popover open clears the choice and closes it; nothing was marked.
  tast('Escape');
  assert.deepEqual(b.ui.flervalg.valgt, []);
  assert.equal(b.$('#popRoot')!.children.length, 0);
  assert.ok(!b.lager.funn.some((f) => f.source === 'hånd'));

  // Chosen again, with one type: ↵ in the popover commits both under it.
  klikk('Bergen');
  klikk('Lyse');
  ord('Bergen').dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, button: 2 }));
  await vent(5);
  (pop().querySelector('[data-type="address"]') as HTMLElement).click();
  tast('Enter');
  assert.equal(b.$('#popRoot')!.children.length, 0);
  assert.deepEqual(
    b.lager.funn.filter((f) => f.source === 'hånd').map((f) => [f.text, f.type]),
    [
      ['Bergen', 'address'],
      ['Lyse', 'address'],
    ],
  );
  assert.equal(b.$('#toastRoot .toast-t')!.textContent, '2\u00a0opplysninger skjules på 2\u00a0steder i mappen.');
  b.lukk();
});
