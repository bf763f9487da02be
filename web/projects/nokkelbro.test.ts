import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createHmac } from 'node:crypto';
import { settBro } from '../boot/bro';
import { kodeAv } from '../keys/base32';
import { tilBase64 } from '../keys/nokkelobjekt';
import { baksidensNøkkel, glemPseudonymnøkkel, nummerbokNøkkel, nøkkelIBruk, pseudonymnøkler } from './nokkelbro';

function fangBro(svar: (navn: string, args: Record<string, unknown>) => unknown) {
  const kall: [string, Record<string, unknown>][] = [];
  settBro(async (navn, args) => {
    kall.push([navn, args]);
    await new Promise((r) => setTimeout(r, 1));
    return svar(navn, args);
  });
  return kall;
}

test('the key in use is asked for once by concurrent callers, again after it is forgotten or fails', async () => {
  glemPseudonymnøkkel();
  let feil = true;
  const kall = fangBro(() => {
    if (feil) throw new Error('Fant ikke pseudonymnøkkelen.');
    return 'ABCD-EFGH';
  });
  await assert.rejects(nøkkelIBruk(), { message: 'Fant ikke pseudonymnøkkelen.' });
  feil = false;
  const [a, b] = await Promise.all([nøkkelIBruk(), nøkkelIBruk()]);
  assert.equal(a, b);
  assert.equal(a.id, 'ABCD-EFGH');
  assert.equal(kall.length, 2, 'one failed call, one shared call');
  assert.deepEqual(await pseudonymnøkler(), [a]);
  assert.equal(kall.length, 2);
  glemPseudonymnøkkel();
  await nøkkelIBruk();
  assert.deepEqual(kall.map(([n]) => n), ['kodenokkel_id', 'kodenokkel_id', 'kodenokkel_id']);
  settBro(null);
  glemPseudonymnøkkel();
});

test('the back-end key object sends stems, Base64 and null lengths, and empty lists stay local', async () => {
  const kall = fangBro((navn, args) => {
    const n = (args.sporsmal ?? args.data) as unknown[];
    if (navn === 'kodenokkel_apne') return [tilBase64(Uint8Array.of(9)), null];
    if (navn === 'kodenokkel_lukk') return n.map(() => tilBase64(Uint8Array.of(1, 2)));
    return n.map(() => 'X');
  });
  const k = baksidensNøkkel('ABCD-EFGH');
  assert.deepEqual(await k.koder([]), []);
  assert.deepEqual(await k.krypter([]), []);
  assert.deepEqual(await k.dekrypter([]), []);
  assert.deepEqual(await k.lukk([]), []);
  assert.deepEqual(await k.åpne([]), []);
  assert.equal(kall.length, 0);

  await k.koder([{ type: 'person', entityKey: 'person:ola' }, { type: 'email', entityKey: 'email:a@b.no', lengde: 12 }]);
  await k.krypter([{ type: 'health', kode: 'K123456789', tekst: 'diabetes' }]);
  await k.dekrypter([{ type: 'orgnr', kode: 'K123456789', chiffer: 'ABC' }]);
  assert.deepEqual(await k.lukk([Uint8Array.of(255, 0)]), [Uint8Array.of(1, 2)]);
  assert.deepEqual(await k.åpne([Uint8Array.of(7), Uint8Array.of(8)]), [Uint8Array.of(9), null]);
  assert.deepEqual(kall, [
    ['kodenokkel_koder', { sporsmal: [{ type: 'person', entityKey: 'person:ola', lengde: null }, { type: 'email', entityKey: 'email:a@b.no', lengde: 12 }] }],
    ['kodenokkel_krypter', { sporsmal: [{ token: 'HELSE', kode: 'K123456789', tekst: 'diabetes' }] }],
    ['kodenokkel_dekrypter', { sporsmal: [{ token: 'ORG.NR', kode: 'K123456789', chiffer: 'ABC' }] }],
    ['kodenokkel_lukk', { data: ['/wA='] }],
    ['kodenokkel_apne', { data: ['Bw==', 'CA=='] }],
  ]);
  settBro(async () => {
    throw new Error('Krypteringen feilet.');
  });
  await assert.rejects(k.krypter([{ type: 'person', kode: 'K', tekst: 'x' }]), { message: 'Krypteringen feilet.' });
  settBro(null);
});

test('the number-book key codes like an entity code under the number-book key, fetched for every use', async () => {
  const nøkkel = Uint8Array.from({ length: 64 }, (_, i) => i + 1);
  const kall = fangBro(() => ({ id: 'ABCD-EFGH', nokkel: tilBase64(nøkkel) }));
  const nb = await nummerbokNøkkel();
  await nummerbokNøkkel();
  assert.equal(kall.length, 2);
  assert.equal(nb.id, 'ABCD-EFGH');
  const forventet = kodeAv(createHmac('sha256', nøkkel).update(Buffer.from('nivra-pseudonym-1\0person\0Ola Hansen')).digest(), 10);
  assert.equal(nb.kode('person', 'Ola Hansen'), forventet);
  fangBro(() => ({ id: 'ABCD-EFGH', nokkel: tilBase64(new Uint8Array(32)) }));
  await assert.rejects(nummerbokNøkkel());
  settBro(null);
});
