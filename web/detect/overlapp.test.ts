import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { KategoriId, RåttFunn } from './kategorier';
import { byggFunn, entitetsnøkkel, løsOverlapp, settGateadressetest } from './overlapp';

const r = (type: KategoriId, start: number, end: number, confidence = 0.9, ekstra: Partial<RåttFunn> = {}): RåttFunn => ({
  type, text: 'x'.repeat(end - start), start, end, confidence, source: 'regel', ...ekstra,
});

test('overlap resolution keeps the higher rank, then the longer, then the surer, then the earlier', () => {
  const tilfeller: Array<[string, RåttFunn[], Array<[string, number, number]>]> = [
    ['a national number inside a longer phone-like run wins', [r('phone', 0, 20), r('fnr', 4, 15)], [['fnr', 4, 15]]],
    ['same category and span: higher confidence', [r('email', 0, 5, 0.9), r('email', 0, 5, 0.98)], [['email', 0, 5]]],
    ['touching findings both stay', [r('person', 0, 5), r('date', 5, 9)], [['person', 0, 5], ['date', 5, 9]]],
    ['same rank: the longer wins', [r('person', 0, 3), r('person', 0, 8)], [['person', 0, 8]]],
    ['results sorted by start', [r('date', 30, 35), r('email', 0, 5)], [['email', 0, 5], ['date', 30, 35]]],
    ['findings far apart in other buckets', [r('date', 1000, 1300), r('fnr', 1290, 1301)], [['fnr', 1290, 1301]]],
  ];
  for (const [navn, inn, ut] of tilfeller) {
    assert.deepEqual(løsOverlapp(inn).map((f) => [f.type, f.start, f.end]), ut, navn);
  }
  const likt = løsOverlapp([r('email', 0, 5, 0.9, { text: 'først' }), r('email', 0, 5, 0.9, { text: 'siste' })]);
  assert.equal(likt[0].text, 'først', 'at equal confidence the earlier-made one');
});

test('a whole-name person hands its helhet to the kept person of the same span', () => {
  const kept = r('person', 0, 4, 0.9);
  const helhet = r('person', 0, 4, 0.8, { helhet: 'Ola Hansen' });
  const [f] = løsOverlapp([kept, helhet]);
  assert.equal(f.helhet, 'Ola Hansen');
  const [g] = løsOverlapp([r('person', 0, 4, 0.9, { alene: true }), helhet]);
  assert.equal(g.helhet, undefined, 'a lone first name does not take it');
});

test('an address overlapped by a person survives trimmed to the street address after it', () => {
  settGateadressetest((t) => {
    const m = /^[A-ZÆØÅ][a-zæøå]+(?:gata|gate|veien|vei) \d+[A-Za-z]?/.exec(t);
    return m ? { lengde: m[0].length } : undefined;
  });
  try {
    const tekst = 'Kari Nordmann, Storgata 5';
    const adresse: RåttFunn = { type: 'address', text: tekst, start: 0, end: tekst.length, confidence: 0.7, source: 'regel' };
    const person: RåttFunn = { type: 'person', text: 'Kari Nordmann', start: 0, end: 13, confidence: 0.88, source: 'regel' };
    const ut = løsOverlapp([adresse, person]);
    assert.deepEqual(ut.map((f) => [f.type, f.text, f.start, f.end]), [['person', 'Kari Nordmann', 0, 13], ['address', 'Storgata 5', 15, 25]]);
  } finally {
    settGateadressetest(undefined);
  }
});

test('non-finite offsets fall back to comparing every kept finding', () => {
  const ut = løsOverlapp([r('date', 0, 5), { ...r('person', 2, 4), end: Number.NaN }]);
  assert.equal(ut.length, 2);
});

test('entity keys are stable across spellings', () => {
  const like: Array<[KategoriId, string, string]> = [
    ['person', 'Hansen, Ola', 'Ola Hansen'],
    ['person', 'Ola  HANSEN', 'ola hansen'],
    ['person', 'Ola Hansens', 'Ola Hansen'],
    ['person', "Ola Hansen's", 'Ola Hansen'],
    ['phone', '+47 912 34 567', '91234567'],
    ['phone', '0047 91234567', '912 34 567'],
    ['fnr', '1503 1985 23462', '150385 23462'],
    ['fnr', '150385 234O2', '15038523462'],
    ['iban', 'N093 8601 1117 947', 'no9386011117947'],
    ['email', ' Ola.Hansen@Eksempel.NO ', 'ola.hansen@eksempel.no'],
    ['kjennemerke', 'ab 12345', 'AB12345'],
    ['idnr', '19811218-9876', '811218-9876'],
    ['kontonr', '8601.11.17947', '86011117947'],
  ];
  for (const [type, a, b] of like) assert.equal(entitetsnøkkel(type, a), entitetsnøkkel(type, b), `${type}: ${a} / ${b}`);
  assert.equal(entitetsnøkkel('person', 'Ola Hansen'), 'person:ola hansen');
  assert.equal(entitetsnøkkel('phone', '4791234567'), 'phone:91234567');
  assert.equal(entitetsnøkkel('phone', '471234567'), 'phone:471234567', 'nine digits keep their 47');
  assert.equal(entitetsnøkkel('saksnr', ' 21/1234 '), 'saksnr:21/1234');
});

test('records: organisations retyped, key from helhet, only true flags copied', () => {
  const funn = byggFunn([
    { type: 'address', text: 'Storgata 5 AS', start: 0, end: 13, confidence: 0.7, source: 'regel' },
    { type: 'person', text: 'Ola', start: 20, end: 23, confidence: 0.8, source: 'regel', helhet: 'Ola Hansen' },
    { type: 'person', text: 'Sykehjem Hansen', start: 30, end: 45, confidence: 0.8, source: 'regel' },
    { type: 'address', text: 'Bergen kommune', start: 50, end: 64, confidence: 0.7, source: 'regel' },
  ], 'doc-1');
  assert.deepEqual(funn.map((f) => f.type), ['virksomhet', 'person', 'virksomhet', 'virksomhet']);
  assert.equal(funn[1].entityKey, 'person:ola hansen');
  assert.equal(funn[1].helhet, 'Ola Hansen');
  assert.ok(funn.every((f) => f.accepted && f.fileId === 'doc-1' && /^f[0-9a-z]+$/.test(f.id)));
  assert.ok(!('alene' in funn[0]));
});
