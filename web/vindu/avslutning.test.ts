import { test } from 'node:test';
import assert from 'node:assert/strict';
import { settBro } from '../boot/bro';
import { meny, svarPåAvslutning } from './avslutning';

function opptak(feiler: string[] = []) {
  const kalt: [string, unknown][] = [];
  settBro(async (navn, args) => {
    kalt.push([navn, args]);
    if (feiler.includes(navn)) throw new Error('nei');
    return null;
  });
  return kalt;
}

test('uten ulagret arbeid spørres ingen, lagringen ventes på og avslutningen bekreftes', async () => {
  const kalt = opptak();
  let lagret = false;
  const svar = await svarPåAvslutning({
    ulagret: () => false,
    spør: async () => assert.fail('skal ikke spørre'),
    lagreAlle: async () => {
      lagret = true;
    },
  });
  assert.equal(svar, 'klar');
  assert.ok(lagret);
  assert.deepEqual(kalt, [['klar_til_avslutning', {}]]);
});

test('med ulagret arbeid spør siden; «Bli» avbryter og «Gå ut» går videre', async () => {
  let kalt = opptak();
  const bli = await svarPåAvslutning({ ulagret: () => true, spør: async () => false, lagreAlle: async () => {} });
  assert.equal(bli, 'bli');
  assert.deepEqual(kalt.map((k) => k[0]), ['avslutning_spor', 'avslutning_avbrutt']);
  kalt = opptak();
  const gå = await svarPåAvslutning({
    ulagret: () => true,
    spør: async () => {
      throw new Error('spørsmålet feilet');
    },
    lagreAlle: async () => {},
  });
  assert.equal(gå, 'klar');
  assert.deepEqual(kalt, [
    ['avslutning_spor', { venter: true }],
    ['avslutning_spor', { venter: false }],
    ['klar_til_avslutning', {}],
  ]);
});

test('en lagring som henger holder ikke avslutningen lenger enn fristen', async () => {
  const kalt = opptak(['avslutning_spor']);
  const start = Date.now();
  const svar = await svarPåAvslutning({
    ulagret: () => true, // the back end does not hear the question: nobody is asked
    spør: async () => assert.fail('skal ikke spørre'),
    lagreAlle: () => new Promise(() => {}),
    fristMs: 50,
  });
  assert.equal(svar, 'klar');
  assert.ok(Date.now() - start < 1000);
  assert.deepEqual(kalt.at(-1), ['klar_til_avslutning', {}]);
});

test('menyens tilstand går til baksiden og feil svelges', async () => {
  const kalt = opptak(['meny_nylige']);
  assert.equal(await meny.mappeÅpen(true), true);
  assert.equal(await meny.nylige([['p1', 'Prosjekt']]), false);
  assert.deepEqual(kalt, [
    ['meny_tilstand', { mappeApen: true }],
    ['meny_nylige', { rader: [['p1', 'Prosjekt']] }],
  ]);
  settBro(null);
});
