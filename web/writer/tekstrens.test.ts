import { test } from 'node:test';
import assert from 'node:assert/strict';
import { rensTekst, tilbakeførTekst, tomTekstrensbok } from './tekstrens';

test('et navn blir en merkelapp, og tilbakeføringen gir originalen', () => {
  const r = rensTekst('Kari Nordmann ringte.', tomTekstrensbok());
  assert.equal(r.tekst, '[Person 1] ringte.');
  assert.deepEqual(r.perType, { person: 1 });
  assert.deepEqual(r.steder, [{ start: 0, end: 10, lapp: '[Person 1]' }]);
  assert.equal(tilbakeførTekst(r.tekst, r.bok).tekst, 'Kari Nordmann ringte.');
});

test('samme person får samme merkelapp neste gang, en ny person neste nummer', () => {
  const første = rensTekst('Kari Nordmann ringte.', tomTekstrensbok());
  const andre = rensTekst('Ola Hansen og Kari Nordmann kom.', første.bok);
  assert.match(andre.tekst, /\[Person 2\] og \[Person 1\] kom\./);
  const tilbake = tilbakeførTekst('Svar til [person 1] og [Person 2].', andre.bok);
  assert.equal(tilbake.tekst, 'Svar til Kari Nordmann og Ola Hansen.');
});

test('ukjente merkelapper telles og blir stående', () => {
  const r = tilbakeførTekst('Hei [Person 7] og [PERSON_3], se [vedlegg].', tomTekstrensbok());
  assert.equal(r.tekst, 'Hei [Person 7] og [PERSON_3], se [vedlegg].');
  assert.deepEqual(r.ukjente, ['[Person 7]', '[PERSON_3]']);
});

test('en blank tekst gir boken uendret tilbake', () => {
  const bok = tomTekstrensbok();
  const r = rensTekst('   \n', bok);
  assert.equal(r.bok, bok);
  assert.equal(r.steder.length, 0);
});
