import { test } from 'node:test';
import assert from 'node:assert/strict';
import { leggTilEgenskaper, leggTilDeler, tekstlisteTilResultat } from './sammenslaing';
import type { Leseresultat, Rad } from './leseresultat';

const skiver = (r: Leseresultat) => (r.blocks ?? []).map((b) => [r.text.slice(b.start, b.end), b.utenTelling === true]);

test('properties are counted, other-part texts are not, and a repeated property comes once', () => {
  const hoved: Leseresultat = { text: 'Brødtekst', notat: 'n' };
  const andre = tekstlisteTilResultat(['Kari  Nordmann', ' ', 'Vedlegg fra Ola']);
  const r = leggTilEgenskaper(hoved, ['Kari Nordmann', ''], andre);
  assert.equal(r.text, 'Brødtekst\n\nKari Nordmann\nVedlegg fra Ola');
  assert.deepEqual(skiver(r), [['Brødtekst', false], ['Kari Nordmann', false], ['Vedlegg fra Ola', true]]);
  assert.equal(r.notat, 'n');
  assert.equal(leggTilEgenskaper(hoved, [' '], { text: '' }), hoved);
});

test('other parts are appended after a blank line with their blocks and rows moved', () => {
  const a = { start: 0, end: 3 };
  const b = { start: 4, end: 7 };
  const rad: Rad = [a, b];
  const hoved: Leseresultat = { text: 'ark', blocks: [{ start: 0, end: 3, celle: { ark: 0, rad: 0, kol: 0 } }] };
  const r = leggTilDeler(hoved, { text: 'Ola Kari', blocks: [a, b], rader: [rad] });
  assert.equal(r.text, 'ark\n\nOla Kari');
  assert.deepEqual(skiver(r), [['ark', false], ['Ola', false], ['Kar', false]]);
  assert.equal(r.rader![0][0], r.blocks![1], 'rows hold the moved block records themselves');
  assert.equal(leggTilDeler(hoved, { text: '' }), hoved);
});

test('a text list drops exact duplicates only', () => {
  const r = tekstlisteTilResultat(['a', 'b', 'a', 'A']);
  assert.equal(r.text, 'a\nb\nA');
  assert.deepEqual(r.blocks, [{ start: 0, end: 1 }, { start: 2, end: 3 }, { start: 4, end: 5 }]);
});
