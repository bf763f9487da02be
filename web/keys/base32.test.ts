import { test } from 'node:test';
import assert from 'node:assert/strict';
import { FORBOKSTAVER, KODEALFABET, fraBase32, kodeAv, tilBase32 } from './base32';

// RFC 4648's base32 examples, carried over symbol by symbol into the code alphabet.
const RFC4648 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ234567';
const omsett = (s: string) => [...s].map((t) => KODEALFABET[RFC4648.indexOf(t)]).join('');
const eksempler: [string, string][] = [
  ['', ''],
  ['f', 'MY'],
  ['fo', 'MZXQ'],
  ['foo', 'MZXW6'],
  ['foob', 'MZXW6YQ'],
  ['fooba', 'MZXW6YTB'],
  ['foobar', 'MZXW6YTBOI'],
];

test('base32 encodes the RFC 4648 examples without padding and reads them back', () => {
  for (const [klar, rfc] of eksempler) {
    const bytes = new TextEncoder().encode(klar);
    assert.equal(tilBase32(bytes), omsett(rfc), klar);
    assert.deepEqual(fraBase32(omsett(rfc)), bytes, klar);
  }
});

test('base32 reading folds case and look-alikes and refuses everything else', () => {
  const data = Uint8Array.from({ length: 40 }, (_, i) => (i * 37) & 0xff);
  const tekst = tilBase32(data);
  assert.equal(tekst.length, 64);
  assert.deepEqual(fraBase32(tekst.toLowerCase()), data);
  assert.deepEqual(fraBase32('o1'), fraBase32('01'));
  assert.deepEqual(fraBase32('Il'), fraBase32('11'));
  assert.deepEqual(fraBase32('iL'), fraBase32('11'));
  for (const feil of ['MU', 'M-', 'M Y', 'MZ', 'MYA', 'ıı', 'MY=']) assert.equal(fraBase32(feil), null, feil);
});

test('code of a digest: a first letter of 22, then Crockford groups, shorter codes are prefixes', () => {
  const d = new Uint8Array(32);
  d[0] = 21;
  d[1] = 0b00001000; // groups 00001 00010 00011
  d[2] = 0b10000110;
  assert.equal(kodeAv(d, 4), 'Z123');
  d[0] = 22;
  assert.equal(kodeAv(d, 1), 'A');
  const full = kodeAv(Uint8Array.from({ length: 32 }, (_, i) => 255 - i * 3), 50);
  assert.equal(full.length, 50);
  for (let l = 4; l <= 32; l++) assert.equal(kodeAv(Uint8Array.from({ length: 32 }, (_, i) => 255 - i * 3), l), full.slice(0, l));
  for (let b = 0; b < 256; b++) {
    const kode = kodeAv(Uint8Array.from({ length: 32 }, (_, i) => (b + i * 11) & 0xff), 16);
    assert.ok(FORBOKSTAVER.includes(kode[0]), kode);
    assert.doesNotMatch(kode, /[ILOU]/);
  }
});
