import { vent } from '../testside';
import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { toastTid } from './angre';
import { fil, funn, lagBord } from './testbord';

afterEach(() => document.body.replaceChildren());

test('toasts with undo stay longer than plain ones, and long ones longest', () => {
  assert.deepEqual([toastTid({ angre: true }), toastTid(), toastTid({ lenge: true })], [6000, 2600, 20000]);
});

const tast = (key: string, m: { ctrl?: boolean; shift?: boolean } = {}) =>
  document.dispatchEvent(new KeyboardEvent('keydown', { key, ctrlKey: !!m.ctrl, shiftKey: !!m.shift, bubbles: true, cancelable: true }));

test('a click hides a value everywhere, Ctrl+Z takes it back and keeps what the scan found later, Ctrl+Shift+Z redoes it', async () => {
  const a = fil(0, 'a.txt', 'Kari Nordmann ringte Ola Hansen.\n');
  const c = fil(1, 'b.txt', 'Ola Hansen svarte. 912 34 567.\n');
  const { b } = lagBord([a, c]);
  b.skanningStart();
  b.filLest(a, [funn(a, 'Kari Nordmann', 'person')], false);
  b.overta();
  await vent(10);
  const ned = (el: Element, type: string) => el.dispatchEvent(new MouseEvent(type, { bubbles: true, button: 0, buttons: 1 }));
  const ola = b.$$('.doc .w').find((w) => w.textContent === 'Ola')!;
  ned(ola, 'mousedown');
  ned(ola, 'mouseup');
  // The first name grows over the surname; only the file read so far has it yet.
  assert.equal(b.$('#toastRoot .toast-t')!.textContent, '«Ola Hansen» skjules på 1\u00a0sted i mappen.');
  assert.match(b.$('#toastRoot [data-act="undo"]')!.textContent!, /^Angre Ctrl\+Z$/);
  assert.ok(b.lager.funn.some((f) => f.source === 'hånd' && f.text === 'Ola Hansen'));

  // The scan goes on meanwhile and finds the phone number in the other file.
  const fc = [funn(c, '912 34 567', 'phone')];
  b.filLest(c, fc, false);
  await b.skanningFerdig([a, c], [funn(a, 'Kari Nordmann', 'person'), ...fc], true);
  await vent(5);
  tast('z', { ctrl: true });
  assert.equal(b.$('#toastRoot .toast-t')!.textContent, 'Angret.');
  assert.ok(!b.lager.funn.some((f) => f.source === 'hånd'));
  assert.ok(b.lager.funn.some((f) => f.type === 'phone'), 'the later finding stays');
  tast('Z', { ctrl: true, shift: true });
  assert.equal(b.$('#toastRoot .toast-t')!.textContent, 'Gjort om.');
  assert.ok(b.lager.funn.some((f) => f.source === 'hånd' && f.text === 'Ola Hansen'));
  // Nothing left to redo: nothing happens and nothing is said.
  b.$('#toastRoot')!.replaceChildren();
  tast('Z', { ctrl: true, shift: true });
  assert.equal(b.$('#toastRoot')!.textContent, '');

  // J with no focus starts at the first place of the file shown; ? opens the key dialog, Escape closes it.
  tast('j');
  await vent(5);
  assert.equal(b.ui.focus, b.iLesrekke(b.ut.steder.filter((s) => s.fil === b.ui.doc))[0].nøkkel);
  tast('?');
  assert.ok(b.$('#modalRoot [aria-label="Hurtigtaster"]'));
  tast('Escape');
  assert.equal(b.$('#modalRoot')!.children.length, 0);
  b.lukk();
});
