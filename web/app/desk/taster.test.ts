import { side } from '../testside';
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { iFelt, tasterader, tastedialogHtml, tolkTast, type Tastekontekst } from './taster';

void side;

const ro: Tastekontekst = {
  felt: false, lagOver: false, modal: false, leser: false, tur: false, turFørst: false, pop: null, nyMerket: false,
  fokus: false, dok: true, tegnSlør: false, histÅpen: false, histPå: false, kopi: false,
};
const tast = (key: string, m: { ctrl?: boolean; shift?: boolean; alt?: boolean; code?: string } = {}) => ({
  key, code: m.code, ctrlKey: !!m.ctrl, metaKey: false, shiftKey: !!m.shift, altKey: !!m.alt,
});

test('the key table: precedence of fields, dialogs, the scan, the walk and the popovers', () => {
  const tilfeller: [string, ReturnType<typeof tast>, Partial<Tastekontekst>, string | null, boolean?][] = [
    ['Ctrl+S saves also in a text field', tast('s', { ctrl: true }), { felt: true }, 'lagre', true],
    ['other keys are the field\'s own', tast('z', { ctrl: true }), { felt: true }, null, false],
    ['a window layer above the desk takes every key', tast('j'), { lagOver: true }, null],
    ['undo', tast('z', { ctrl: true }), {}, 'angre', true],
    ['redo', tast('Z', { ctrl: true, shift: true }), {}, 'gjør om', true],
    ['search', tast('f', { ctrl: true }), {}, 'søk', true],
    ['both side panels', tast('\\', { ctrl: true }), {}, 'kanter', true],
    ['zoom up with =', tast('=', { ctrl: true }), {}, 'zoom-inn', true],
    ['zoom reset from the keypad', tast('Insert', { ctrl: true, code: 'Numpad0' }), {}, 'zoom-0', true],
    ['a desk dialog closes on Escape', tast('Escape'), { modal: true }, 'modal-lukk'],
    ['and ignores the rest', tast('j'), { modal: true }, null],
    ['Escape during a scan only takes over', tast('Escape'), { leser: true }, 'overta', true],
    ['in the walk J does nothing', tast('j'), { tur: true }, null],
    ['in the walk Enter hides', tast('Enter'), { tur: true }, 'tur-bytt', true],
    ['no step back from the first place', tast('ArrowLeft'), { tur: true, turFørst: true }, null, true],
    ['the new-marking popover swallows J', tast('j'), { pop: 'new' }, null],
    ['A commits an unmarked value', tast('a'), { pop: 'new' }, 'ny-alle'],
    ['but not a marked one', tast('a'), { pop: 'new', nyMerket: true }, null],
    ['the place popover lets J through', tast('j'), { pop: 'occ' }, 'neste', true],
    ['B in the place popover lets it stand', tast('b'), { pop: 'occ' }, 'sted-behold'],
    ['the key dialog', tast('?', { shift: true }), {}, 'taster', true],
    ['a digit shows that file', tast('3'), {}, 'fil:3'],
    ['arrows step a focused place', tast('ArrowDown'), { fokus: true }, 'neste'],
    ['arrows scroll without one', tast('ArrowDown'), {}, 'rull-ned'],
    ['Enter hides the focused place', tast('Enter'), { fokus: true }, 'fokus-bytt'],
    ['G walks', tast('g'), {}, 'gjennom'],
    ['discreet mode by the physical D', tast('D', { ctrl: true, shift: true, code: 'KeyD' }), {}, 'diskret'],
  ];
  for (const [navn, e, k, handling, hindre] of tilfeller) {
    const svar = tolkTast(e, { ...ro, ...k });
    assert.equal(svar.handling, handling, navn);
    if (hindre !== undefined) assert.equal(svar.hindre, hindre, navn);
  }
  // During a scan the first letter both takes over and acts; a modifier alone does nothing.
  assert.deepEqual(tolkTast(tast('j'), { ...ro, leser: true }), { handling: 'neste', hindre: true, overta: true });
  assert.equal(tolkTast(tast('Shift', { shift: true }), { ...ro, leser: true }).overta, undefined);
});

test('text fields and the key dialog', () => {
  document.body.innerHTML = '<input id="a"><input id="b" type="checkbox"><div contenteditable="true"><b id="c">x</b></div><button id="d"></button>';
  assert.deepEqual(['a', 'b', 'c', 'd'].map((id) => iFelt(document.getElementById(id))), [true, false, true, false]);
  document.body.innerHTML = tastedialogHtml();
  const dlg = document.querySelector('[role="dialog"]')!;
  assert.equal(dlg.getAttribute('aria-label'), 'Hurtigtaster');
  assert.equal(dlg.querySelector('h2')!.textContent, 'Mus og taster');
  const rader = [...dlg.querySelectorAll('dt')];
  assert.equal(rader.length, tasterader().length);
  // The modifier is Ctrl on this platform, nowhere the Mac's glyph.
  assert.ok(!dlg.textContent!.includes('⌘'));
  assert.equal(rader.at(-1)!.innerHTML, '<kbd>⇧</kbd> <kbd>Ctrl</kbd> <kbd>Z</kbd>');
  assert.deepEqual(tasterader()[0], ['Klikk', 'Skjul ordet i hele mappen. Angre med Ctrl+Z']);
  document.body.replaceChildren();
});
