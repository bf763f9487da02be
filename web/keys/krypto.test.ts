import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createHmac } from 'node:crypto';
import { FEIL_AES_NØKKEL, FEIL_SIV_NØKKEL, aesCmac, aesNøkkel, heks, hmacSha256, sha256, sivDekrypter, sivKrypter } from './krypto';

const hex = (s: string) => Uint8Array.from(Buffer.from(s.replace(/\s+/g, ''), 'hex'));
const tilHex = (b: Uint8Array | null) => (b === null ? null : Buffer.from(b).toString('hex'));

test('SHA-256 and its hexadecimal fingerprint match FIPS 180-4 examples', () => {
  assert.equal(tilHex(sha256(new TextEncoder().encode('abc'))), 'ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad');
  assert.equal(heks(new Uint8Array(0)), 'e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855');
});

test('HMAC-SHA256 follows RFC 4231 and hashes keys longer than one block', () => {
  assert.equal(
    tilHex(hmacSha256(hex('0b'.repeat(20)), new TextEncoder().encode('Hi There'))),
    'b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7',
  );
  assert.equal(
    tilHex(hmacSha256(hex('aa'.repeat(131)), new TextEncoder().encode('Test Using Larger Than Block-Size Key - Hash Key First'))),
    '60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54',
  );
  const melding = new TextEncoder().encode('nivra');
  for (const lengde of [64, 65]) {
    const nøkkel = Uint8Array.from({ length: lengde }, (_, i) => i * 7);
    const forventet = createHmac('sha256', nøkkel).update(melding).digest('hex');
    assert.equal(tilHex(hmacSha256(nøkkel, melding)), forventet, `nøkkel på ${lengde} byte`);
  }
  const lang = Uint8Array.from({ length: 65 }, (_, i) => i);
  assert.deepEqual(hmacSha256(lang, melding), hmacSha256(sha256(lang), melding));
});

test('AES-CMAC matches RFC 4493, the empty message included', () => {
  const k = hex('2b7e151628aed2a6abf7158809cf4f3c');
  const m = hex(
    '6bc1bee22e409f96e93d7e117393172a ae2d8a571e03ac9c9eb76fac45af8e51 30c81c46a35ce411e5fbc1191a0a52ef f69f2445df4f9b17ad2b417be66c3710',
  );
  const tilfeller: [number, string][] = [
    [0, 'bb1d6929e95937287fa37d129b756746'],
    [16, '070a16b46b4d4144f79bdd9dd04a287c'],
    [40, 'dfa66747de9ae63030ca32611497c827'],
    [64, '51f0bebf7e3b9d92fc49741779363cfe'],
  ];
  for (const [n, mac] of tilfeller) assert.equal(tilHex(aesCmac(k, m.subarray(0, n))), mac, `${n} byte`);
});

test('AES block cipher matches FIPS 197 and refuses other key lengths', () => {
  const blokk = hex('00112233445566778899aabbccddeeff');
  assert.equal(tilHex(aesNøkkel(hex('000102030405060708090a0b0c0d0e0f')).krypterBlokk(blokk)), '69c4e0d86a7b0430d8cdb78070b4c55a');
  assert.equal(
    tilHex(aesNøkkel(hex('000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f')).krypterBlokk(blokk)),
    '8ea2b7ca516745bfeafc49904b496089',
  );
  for (const n of [0, 15, 24, 33]) {
    assert.throws(() => aesNøkkel(new Uint8Array(n)), { message: FEIL_AES_NØKKEL });
    assert.throws(() => aesCmac(new Uint8Array(n), new Uint8Array(0)), { message: FEIL_AES_NØKKEL });
  }
});

test('AES-SIV matches both RFC 5297 examples and opens its own output', () => {
  const k1 = hex('fffefdfcfbfaf9f8f7f6f5f4f3f2f1f0f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff');
  const ad1 = hex('101112131415161718191a1b1c1d1e1f2021222324252627');
  const p1 = hex('112233445566778899aabbccddee');
  const c1 = '85632d07c6e8f37f950acd320a2ecc9340c02b9690c4dc04daef7f6afe5c';
  assert.equal(tilHex(sivKrypter(k1, [ad1], p1)), c1);
  assert.equal(tilHex(sivDekrypter(k1, [ad1], hex(c1))), tilHex(p1));

  const k2 = hex('7f7e7d7c7b7a79787776757473727170404142434445464748494a4b4c4d4e4f');
  const ad = [
    hex('00112233445566778899aabbccddeeffdeaddadadeaddadaffeeddccbbaa99887766554433221100'),
    hex('102030405060708090a0'),
    hex('09f911029d74e35bd84156c5635688c0'),
  ];
  const p2 = hex('7468697320697320736f6d6520706c61696e7465787420746f20656e6372797074207573696e67205349562d414553');
  const c2 =
    '7bdb6e3b432667eb06f4d14bff2fbd0fcb900f2fddbe404326601965c889bf17dba77ceb094fa663b7a3f748ba8af829ea64ad544a272e9c485b62a3fd5c0d';
  assert.equal(tilHex(sivKrypter(k2, ad, p2)), c2);
  assert.equal(tilHex(sivDekrypter(k2, ad, hex(c2))), tilHex(p2));
});

test('AES-SIV with a 64-byte key handles the empty, 16- and 17-byte plaintexts and refuses tampering', () => {
  const k = Uint8Array.from({ length: 64 }, (_, i) => 255 - i);
  const ad = [new TextEncoder().encode('a'), new TextEncoder().encode('b')];
  for (const n of [0, 1, 15, 16, 17, 33]) {
    const p = Uint8Array.from({ length: n }, (_, i) => i);
    const c = sivKrypter(k, ad, p);
    assert.equal(c.length, 16 + n);
    assert.deepEqual(sivDekrypter(k, ad, c), p);
    assert.deepEqual(sivKrypter(k, ad, p), c, 'deterministic');
    assert.equal(sivDekrypter(k, [ad[0], new TextEncoder().encode('c')], c), null, 'other associated data');
    assert.equal(sivDekrypter(k, [ad[0]], c), null, 'associated data left out');
    const rørt = Uint8Array.from(c);
    rørt[rørt.length - 1] ^= 1;
    assert.equal(sivDekrypter(k, ad, rørt), null, 'tampered');
  }
  assert.equal(sivDekrypter(k, ad, new Uint8Array(15)), null);
  for (const n of [16, 48, 65]) {
    assert.throws(() => sivKrypter(new Uint8Array(n), [], new Uint8Array(0)), { message: FEIL_SIV_NØKKEL });
    assert.throws(() => sivDekrypter(new Uint8Array(n), [], new Uint8Array(16)), { message: FEIL_SIV_NØKKEL });
  }
});
