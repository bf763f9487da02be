import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createHmac, hkdfSync } from 'node:crypto';
import { fraBase32, kodeAv } from './base32';
import { FEIL_NØKKELLENGDE, UTSNITT_MAGI, fraBase64, lagNøkkelobjekt, tilBase64 } from './nokkelobjekt';

const ROT = Uint8Array.from({ length: 32 }, (_, i) => i);
const ROT_B64 = tilBase64(ROT);

test('the twin derives its keys and key id as HKDF-SHA256 with no salt and the five labels say', async () => {
  const n = await lagNøkkelobjekt(ROT_B64);
  const hk = (info: string, l: number) => new Uint8Array(hkdfSync('sha256', ROT, new Uint8Array(0), info, l));
  assert.deepEqual(n.kode, hk('nivra:pseudonym:kode', 64));
  assert.deepEqual(n.siv, hk('nivra:pseudonym:siv', 64));
  const id = kodeAv(createHmac('sha256', hk('nivra:pseudonym:id', 64)).update('id').digest(), 8);
  assert.equal(n.id, `${id.slice(0, 4)}-${id.slice(4)}`);
  assert.match(n.id, /^[A-HJKMNP-TV-Z][0-9A-HJKMNP-TV-Z]{3}-[0-9A-HJKMNP-TV-Z]{4}$/);
  assert.equal((await lagNøkkelobjekt(ROT_B64)).id, n.id, 'same root, same id');
  assert.notEqual((await lagNøkkelobjekt(tilBase64(ROT.map((b) => b ^ 1)))).id, n.id);
});

test('a root key that is not 32 bytes, or not Base64, is refused', async () => {
  for (const tekst of [tilBase64(new Uint8Array(31)), tilBase64(new Uint8Array(33)), '', 'ikke base64!']) {
    await assert.rejects(lagNøkkelobjekt(tekst), { message: FEIL_NØKKELLENGDE });
  }
});

test('Base64 reading accepts only canonical padding', () => {
  assert.deepEqual(fraBase64('AAE='), Uint8Array.of(0, 1));
  for (const feil of ['AAE', 'AAF=', 'AA==AA==', 'A===', ' AAE=', 'AB==', 'AAB=', 'AA\u00e6=', 'A-B_']) assert.equal(fraBase64(feil), null, feil);
  assert.deepEqual(fraBase64(''), new Uint8Array(0));
  // The cut-outs of a long PDF come back as tens of megabytes of Base64: read in one pass.
  const stor = new Uint8Array(18_000_001).map((_, i) => (i * 7919) & 0xff);
  const tekst = tilBase64(stor);
  assert.ok(tekst.length > 16_000_000);
  assert.deepEqual(fraBase64(tekst), stor);
  assert.equal(fraBase64(`${tekst.slice(0, -4)}AA*=`), null);
});

test('entity codes: HMAC of the zero-separated parts, taken as given and never clamped', async () => {
  const n = await lagNøkkelobjekt(ROT_B64);
  const [k10, k16, ab, a_bc, k4, k3] = await n.koder([
    { type: 'person', entityKey: 'person:ola hansen' },
    { type: 'person', entityKey: 'person:ola hansen', lengde: 16 },
    { type: 'ab', entityKey: 'c' },
    { type: 'a', entityKey: 'bc' },
    { type: 'person', entityKey: 'person:ola hansen', lengde: 4 },
    { type: 'person', entityKey: 'person:ola hansen', lengde: 3 },
  ]);
  const forventet = kodeAv(
    createHmac('sha256', n.kode).update(Buffer.from('nivra-pseudonym-1\0person\0person:ola hansen')).digest(),
    10,
  );
  assert.equal(k10, forventet);
  assert.equal(k16.length, 16);
  assert.equal(k16.slice(0, 10), k10);
  assert.equal(k4, k10.slice(0, 4));
  assert.equal(k3.length, 3, 'the twin does not clamp');
  assert.notEqual(ab, a_bc);
  const [epost] = await n.koder([{ type: 'email', entityKey: 'person:ola hansen' }]);
  assert.notEqual(epost, k10, 'the type is part of the code');
});

test('reversible values open only with the same stem and code, and every failure is null', async () => {
  const n = await lagNøkkelobjekt(ROT_B64);
  const [tom, ola, æøå] = await n.krypter([
    { type: 'person', kode: 'K1234567AB', tekst: '' },
    { type: 'person', kode: 'K1234567AB', tekst: 'Ola Hansen' },
    { type: 'address', kode: 'K1234567AB', tekst: 'Ærøgata 5, Å' },
  ]);
  assert.equal(tom.length, 26);
  assert.equal(ola.length, Math.ceil((8 * (16 + 10)) / 5));
  assert.deepEqual(await n.krypter([{ type: 'person', kode: 'K1234567AB', tekst: 'Ola Hansen' }]), [ola], 'deterministic');
  const endret = ola.slice(0, -1) + (ola.endsWith('0') ? '2' : '0');
  const svar = await n.dekrypter([
    { type: 'person', kode: 'K1234567AB', chiffer: tom },
    { type: 'person', kode: 'K1234567AB', chiffer: ola.toLowerCase() },
    { type: 'address', kode: 'K1234567AB', chiffer: æøå },
    { type: 'email', kode: 'K1234567AB', chiffer: ola },
    { type: 'person', kode: 'K1234567AC', chiffer: ola },
    { type: 'person', kode: 'K1234567AB', chiffer: ola.slice(0, 5) + 'U' + ola.slice(6) },
    { type: 'person', kode: 'K1234567AB', chiffer: endret },
    { type: 'person', kode: 'K1234567AB', chiffer: ola.slice(0, 5) + '-' + ola.slice(5) },
  ]);
  assert.deepEqual(svar, ['', 'Ola Hansen', 'Ærøgata 5, Å', null, null, null, null, null]);
  // The key of another root does not open it either.
  const annen = await lagNøkkelobjekt(tilBase64(ROT.map((b) => b + 1)));
  assert.deepEqual(await annen.dekrypter([{ type: 'person', kode: 'K1234567AB', chiffer: ola }]), [null]);
  assert.ok(fraBase32(ola));
});

test('a value that opens but is not UTF-8 text is null', async () => {
  const { sivKrypter } = await import('./krypto');
  const { tilBase32 } = await import('./base32');
  const n = await lagNøkkelobjekt(ROT_B64);
  const enc = new TextEncoder();
  const ikkeTekst = tilBase32(
    sivKrypter(n.siv, [enc.encode('nivra-pseudonym-2'), enc.encode('PERSON'), enc.encode('KODE')], Uint8Array.of(0xff, 0xfe)),
  );
  assert.deepEqual(await n.dekrypter([{ type: 'person', kode: 'KODE', chiffer: ikkeTekst }]), [null]);
});

test('cut-out envelopes: magic, fresh nonce, open with their own key only, any flipped byte refuses', async () => {
  const n = await lagNøkkelobjekt(ROT_B64);
  const annen = await lagNøkkelobjekt(tilBase64(ROT.map((b) => b ^ 0x80)));
  const bilde = Uint8Array.from({ length: 40 }, (_, i) => i * 3);
  const [a, b, tom] = await n.lukk([bilde, bilde, new Uint8Array(0)]);
  assert.deepEqual(a.subarray(0, 16), UTSNITT_MAGI);
  assert.equal(a.length, 16 + 12 + 40 + 16);
  assert.notDeepEqual(a, b, 'fresh nonce each time');
  assert.deepEqual(await n.åpne([a, b, tom]), [bilde, bilde, new Uint8Array(0)]);
  assert.deepEqual(await annen.åpne([a]), [null]);
  const rørte: Uint8Array[] = [];
  for (let i = 16; i < a.length; i++) {
    const r = Uint8Array.from(a);
    r[i] ^= 0x01;
    rørte.push(r);
  }
  assert.ok((await n.åpne(rørte)).every((x) => x === null));
  const feilMagi = Uint8Array.from(a);
  feilMagi[3] ^= 1;
  assert.deepEqual(await n.åpne([feilMagi, a.subarray(0, 28), new Uint8Array(0)]), [null, null, null]);
});
