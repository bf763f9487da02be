import { vent } from '../testside';
import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { installerRegistertjenester } from '../../runs/registertjenester';
import { fil, funn, lagBord } from './testbord';

installerRegistertjenester();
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
    b.ui.multi.map((k) => k.canon),
    ['Bergen', 'Lyse'],
    'a second click takes a word out again',
  );
  assert.match(b.$('#multi')!.textContent!, /^2 valgt · «Bergen», «Lyse»/);
  b.ui.multi.push({ ...b.makeSel(a.id, 0, 0, true)! });
  assert.equal(b.ui.multi[2].canon, 'Kari Nordmann', 'a single first name stands for the full name');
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
