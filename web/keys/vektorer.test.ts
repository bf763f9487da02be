// The key vectors shared with the native side: both must give the same bytes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import vektorer from '../../tests/vectors/nokler.json';
import { TOKENTABELL } from '../detect/tokens';
import { fraBase32, tilBase32 } from './base32';
import { nummerbokkoder } from './kilder';
import { sivDekrypter, sivKrypter } from './krypto';
import { fraBase64, lagNøkkelobjekt, verditillegg } from './nokkelobjekt';

const hex = (s: string) => Uint8Array.from(Buffer.from(s, 'hex'));
const tilHex = (b: Uint8Array) => Buffer.from(b).toString('hex');
const utf8 = new TextEncoder();
const typeAv = new Map(Object.entries(TOKENTABELL).map(([id, r]) => [r.stamme, id]));

test('shared vectors: base32 texts', () => {
  for (const v of vektorer.base32) {
    assert.equal(tilBase32(hex(v.bytes)), v.tekst);
    assert.equal(tilHex(fraBase32(v.tekst)!), v.bytes);
  }
});

test('shared vectors: AES-SIV with the three associated-data strings', () => {
  for (const v of vektorer.siv) {
    const ad = v.ad.map(hex);
    assert.equal(tilHex(sivKrypter(hex(v.nokkel), ad, hex(v.klartekst))), v.ut, v.klartekst);
    assert.equal(tilHex(sivDekrypter(hex(v.nokkel), ad, hex(v.ut))!), v.klartekst);
  }
});

for (const r of vektorer.rotnokler) {
  test(`shared vectors: key set, id and codes of root ${r.rotHex.slice(0, 8)}…`, async () => {
    const n = await lagNøkkelobjekt(r.rot);
    assert.equal(n.id, r.id);
    assert.equal(tilHex(n.kode), r.kode);
    assert.equal(tilHex(n.siv), r.siv);
    assert.deepEqual(await n.koder(r.koder.map(({ type, entityKey, lengde }) => ({ type, entityKey, lengde }))), r.koder.map((k) => k.kode));
    const nb = nummerbokkoder(r.id, fraBase64(r.nummerbokBase64)!);
    assert.equal(tilHex(fraBase64(r.nummerbokBase64)!), r.nummerbok);
    for (const k of r.nummerbokkoder) assert.equal(nb.kode(k.type, k.tekst), k.kode, k.tekst);
  });

  test(`shared vectors: reversible values and the cut-out envelope of root ${r.rotHex.slice(0, 8)}…`, async () => {
    const n = await lagNøkkelobjekt(r.rot);
    for (const v of r.reversible) {
      const ut = tilBase32(sivKrypter(n.siv, verditillegg(v.token, v.kode), utf8.encode(v.tekst)));
      assert.equal(ut, v.chiffer, `${v.token} ${v.kode} ${v.tekst}`);
      const type = typeAv.get(v.token);
      if (type) {
        assert.deepEqual(await n.krypter([{ type, kode: v.kode, tekst: v.tekst }]), [v.chiffer]);
        assert.deepEqual(await n.dekrypter([{ type, kode: v.kode, chiffer: v.chiffer.toLowerCase() }]), [v.tekst]);
      }
    }
    const konvolutt = fraBase64(r.utsnitt_konvolutt.konvolutt)!;
    assert.deepEqual(await n.åpne([konvolutt]), [hex(r.utsnitt_konvolutt.klartekst)]);
  });
}
