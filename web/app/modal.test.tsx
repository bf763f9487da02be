import './testside';
import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { erØverst, escLukker, modalÅpen, Modalramme, underToppStil } from './modal';
const { cleanup, fireEvent, render } = await import('@testing-library/react');

afterEach(() => {
  cleanup();
  document.body.replaceChildren();
});

function lag(html: string) {
  document.body.innerHTML = html;
  return (s: string) => document.querySelector(s);
}

test('bare det øverste laget er øverst; spørsmål går alltid foran, og lag under en side aldri', () => {
  const q = lag('<div class="app-vindu"><div class="slor" id="a"></div><div class="slor under-side" id="u"></div><div class="slor" id="b"></div></div>');
  assert.equal(erØverst(q('#b')), true);
  assert.equal(erØverst(q('#a')), false);
  assert.equal(erØverst(q('#u')), false);
  assert.equal(erØverst(null), false);
  assert.equal(modalÅpen(), true);
  document.body.insertAdjacentHTML('beforeend', '<div class="spør-lag" id="s"></div>');
  assert.equal(erØverst(q('#b')), false);
  assert.equal(erØverst(q('#s')), true);
  lag('<div class="app-vindu"><div class="slor under-side"></div></div>');
  assert.equal(modalÅpen(), false);
});

test('escLukker: bare Escape, bare når ingen har tatt tasten, og da avbrytes standardhandlingen', () => {
  const q = lag('<div class="slor" id="a"></div>');
  const tast = (key: string, tatt = false) => {
    const e = new KeyboardEvent('keydown', { key, cancelable: true });
    if (tatt) e.preventDefault();
    return [escLukker(e, q('#a')), e.defaultPrevented];
  };
  assert.deepEqual(tast('Escape'), [true, true]);
  assert.deepEqual(tast('Enter'), [false, false]);
  assert.deepEqual(tast('Escape', true), [false, true]);
});

test('to modaler over hverandre: Esc lukker bare den øverste', () => {
  const lukket: string[] = [];
  render(
    <>
      <Modalramme tittel="Nederst" onLukk={() => lukket.push('nederst')} />
      <Modalramme tittel="Øverst" onLukk={() => lukket.push('øverst')} />
    </>,
  );
  fireEvent.keyDown(document, { key: 'Escape' });
  assert.deepEqual(lukket, ['øverst']);
  fireEvent.click(document.querySelectorAll('.modal')[0]);
  assert.deepEqual(lukket, ['øverst'], 'et klikk inne i dialogen lukker ikke');
});

test('et lag under tittelstripen følger stripen og vinduskortet; uten stripe dekker det hele vinduet', () => {
  const rute = (el: Element | null, r: { top: number; bottom: number; left: number; right: number }) =>
    Object.defineProperty(el, 'getBoundingClientRect', { configurable: true, value: () => ({ ...r, width: r.right - r.left, height: r.bottom - r.top }) });
  Object.assign(window, { innerWidth: 1296, innerHeight: 787 });
  assert.equal(underToppStil(), undefined);
  const q = lag('<div class="win"><header class="chrome"></header></div>');
  rute(q('.chrome'), { top: 22.4, bottom: 80.4, left: 16, right: 1280 });
  rute(q('.win'), { top: 22, bottom: 765, left: 16, right: 1280 });
  assert.deepEqual(underToppStil(), { top: 80, left: 16, right: 16, bottom: 22, borderRadius: '0 0 12px 12px' });
  rute(q('.win'), { top: 22, bottom: 900, left: 16, right: 1280 });
  assert.equal(underToppStil()!.bottom, 0, 'aldri negativ');
  rute(q('.chrome'), { top: -80, bottom: -20, left: 0, right: 1296 });
  assert.equal(underToppStil(), undefined, 'en stripe over vinduet gir et lag over hele vinduet');
});
