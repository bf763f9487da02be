import { test } from 'node:test';
import assert from 'node:assert/strict';
import { draflater, erBlokkertTast, overDraomrade } from './side';
import { lagSide } from './testdom';

test('sperrede taster: oppfrisking og inspektør, ikke vanlige snarveier', () => {
  const t = (key: string, m: Partial<{ metaKey: boolean; ctrlKey: boolean; altKey: boolean }> = {}) =>
    erBlokkertTast({ key, metaKey: false, ctrlKey: false, altKey: false, ...m });
  assert.ok(t('F5') && t('F12'));
  assert.ok(t('r', { ctrlKey: true }) && t('R', { metaKey: true }));
  assert.ok(t('i', { ctrlKey: true, altKey: true }) && t('J', { metaKey: true, altKey: true }));
  assert.ok(t('c', { ctrlKey: true, altKey: true }));
  assert.ok(!t('r') && !t('c', { ctrlKey: true }) && !t('i', { ctrlKey: true }) && !t('F4'));
});

test('draflater: kontroller i et draområde meldes som unntak, skjulte områder ikke', () => {
  const dom = lagSide(
    '<!doctype html><body><header data-dra-vindu id="a"><button id="k">x</button><span id="s">t</span></header>' +
      '<div data-dra-vindu id="skjult" hidden></div></body>',
  );
  const d = dom.window.document;
  const P = dom.window.Element.prototype as unknown as Record<string, unknown>;
  P.getClientRects = function (this: Element) {
    return this.id === 'skjult' ? [] : [{}];
  };
  P.getBoundingClientRect = function (this: Element) {
    return this.id === 'a' ? { left: 0, top: 0, width: 1100.04, height: 52.25 } : { left: 10.16, top: 8, width: 30, height: 20 };
  };
  assert.deepEqual(draflater(d), { dra: [[0, 0, 1100, 52.3]], ikke: [[10.2, 8, 30, 20]] });
  assert.equal(overDraomrade(d.getElementById('s')), true);
  assert.equal(overDraomrade(d.getElementById('k')), false);
  assert.equal(overDraomrade(d.body), false);
});
