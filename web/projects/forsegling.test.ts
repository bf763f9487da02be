import assert from 'node:assert/strict';
import { createDecipheriv, createHmac, hkdfSync } from 'node:crypto';
import { test } from 'node:test';

import { fraBase64, tilBase64 } from './base64';
import { bokAvtrykk, bokNøkler, forsegl, åpneForseglet } from './forsegling';
import { lokalNøkkelFra } from './falsk-bakside';

const LOKAL = lokalNøkkelFra(7);

test('a seal is three lines, fresh each time, and opens to the same value', async () => {
  const n = await bokNøkler(LOKAL);
  const verdi = { versjon: 1, navn: 'Åse Berg', liste: [1, 2] };
  const a = await forsegl(n, verdi);
  const b = await forsegl(n, verdi);
  assert.notEqual(a, b);
  for (const t of [a, b]) {
    const linjer = t.split('\n');
    assert.equal(linjer.length, 4);
    assert.equal(linjer[0], 'NIVRA-RAVIZ-1');
    assert.equal(linjer[1].length, 16);
    assert.equal(linjer[3], '');
    assert.deepEqual(await åpneForseglet(n, t), verdi);
  }
});

test('the seal and the fingerprint follow the published construction', async () => {
  // Recomputed with Node's own primitives: HKDF-SHA256 with an empty salt and the two
  // info strings, AES-256-GCM with the tag appended, HMAC-SHA256 cut to 16 bytes.
  const n = await bokNøkler(LOKAL);
  const rå = Buffer.from(LOKAL, 'base64');
  const aes = Buffer.from(hkdfSync('sha256', rå, Buffer.alloc(0), 'nivra:bok:aes', 32));
  const mac = Buffer.from(hkdfSync('sha256', rå, Buffer.alloc(0), 'nivra:bok:avtrykk', 64));
  const [, iv, data] = (await forsegl(n, { a: 'ø' })).split('\n');
  const bytes = Buffer.from(data, 'base64');
  const d = createDecipheriv('aes-256-gcm', aes, Buffer.from(iv, 'base64'));
  d.setAuthTag(bytes.subarray(bytes.length - 16));
  const klar = Buffer.concat([d.update(bytes.subarray(0, bytes.length - 16)), d.final()]).toString('utf8');
  assert.equal(klar, '{"a":"ø"}');

  const avtrykk = await bokAvtrykk(n, 'prosjekt|mappe|/home/kari');
  assert.equal(avtrykk.length, 24);
  assert.ok(avtrykk.endsWith('=='));
  assert.equal(avtrykk, createHmac('sha256', mac).update('prosjekt|mappe|/home/kari').digest().subarray(0, 16).toString('base64'));
  assert.equal(await bokAvtrykk(await bokNøkler(LOKAL), 'prosjekt|mappe|/home/kari'), avtrykk, 'stable across derivations');
});

test('anything but a whole seal of this key opens as null', async () => {
  const n = await bokNøkler(LOKAL);
  const t = await forsegl(n, { x: 1 });
  const [magi, iv, data] = t.split('\n');
  const byttTegn = (s: string, i: number) => s.slice(0, i) + (s[i] === 'A' ? 'B' : 'A') + s.slice(i + 1);
  const tilfeller: [string, unknown][] = [
    ['one character of line 3 changed', `${magi}\n${iv}\n${byttTegn(data, 3)}\n`],
    ['last line cut', `${magi}\n${iv}\n`],
    ['other magic line', `NIVRA-RAVIZ-2\n${iv}\n${data}\n`],
    ['carriage returns', t.replace(/\n/g, '\r\n')],
    ['not Base64', `${magi}\n${iv}\n${data.slice(0, -2)}*=\n`],
    ['not a text', 42],
    ['empty', ''],
  ];
  for (const [navn, tekst] of tilfeller) assert.equal(await åpneForseglet(n, tekst), null, navn);
  assert.equal(await åpneForseglet(await bokNøkler(lokalNøkkelFra(8)), t), null, 'another local key');
  // Whitespace inside the Base64 is forgiven.
  assert.deepEqual(await åpneForseglet(n, `${magi}\n${iv}\n${data.slice(0, 8)} ${data.slice(8)}\n`), { x: 1 });
});

test('forgiving Base64 takes missing padding and refuses stray characters', () => {
  assert.deepEqual(fraBase64('aGk'), new Uint8Array([104, 105]));
  assert.deepEqual(fraBase64(' aG\nk= '), new Uint8Array([104, 105]));
  assert.equal(fraBase64('a'), null);
  assert.equal(fraBase64('aG=k'), null);
  assert.equal(fraBase64('aGk-'), null);
  assert.equal(tilBase64(new Uint8Array([255, 254, 253, 1])), '//79AQ==');
});

test('a local key of the wrong size is refused', async () => {
  await assert.rejects(bokNøkler(Buffer.alloc(16).toString('base64')), /lokale nøkkelen/);
});
