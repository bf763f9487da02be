import { test } from 'node:test';
import assert from 'node:assert/strict';
import { finnKodeetiketter, kodeetikett, koderIEtiketter, kortKode } from './etiketter';

const V = 'ABCDEFGHJKMNPQRSTVWXYZ0123'; // 26 characters: the shortest value there is

test('labels are written as stem, code and, in the full form, the value', () => {
  assert.equal(kodeetikett('person', 'K123456789'), '[PERSON_K123456789]');
  assert.equal(kodeetikett('email', 'K123456789', V), `[E-POST_K123456789-${V}]`);
  assert.equal(kodeetikett('orgnr', 'K123456789', null), '[ORG.NR_K123456789]');
});

test('kortKode drops the value and spelling suffixes, nothing else', () => {
  const tilfeller: [string, string][] = [
    [`[PERSON_K123456789-${V}]`, '[PERSON_K123456789]'],
    [`[E-POST_K123456789-${V}]`, '[E-POST_K123456789]'],
    ['[PERSON_3B]', '[PERSON_3]'],
    ['[PERSON_3BA]', '[PERSON_3]'],
    ['[Person 3b]', '[Person 3]'],
    ['[Sensitiv 12ab]', '[Sensitiv 12]'],
    ['[PERSON_3]', '[PERSON_3]'],
    ['[PERSON_K123456789]', '[PERSON_K123456789]'],
    ['[ALDER]', '[ALDER]'],
  ];
  for (const [inn, ut] of tilfeller) assert.equal(kortKode(inn), ut, inn);
});

test('the short-label length is the least that keeps the set apart', () => {
  assert.equal(koderIEtiketter(['[PERSON_K123456789]']).lengde, 4);
  assert.equal(koderIEtiketter(['[PERSON_K123456789]', '[PERSON_K124456789]']).lengde, 4);
  assert.equal(koderIEtiketter(['[PERSON_K123456789]', `[PERSON_K123556789-${V}]`]).lengde, 5);
  assert.equal(koderIEtiketter(['[PERSON_K123456789]', '[E-POST_K123456788]']).lengde, 10);
  assert.equal(koderIEtiketter(['[PERSON_K123456789]', '[PERSON_K123456789]']).lengde, 4, 'one code twice is one code');
  assert.equal(koderIEtiketter(['[PERSON_K123456789]', '[PERSON_K123456789AB]']).lengde, 11, 'a lengthened code');
  const lik32 = 'K'.repeat(32);
  assert.equal(koderIEtiketter([`[PERSON_${lik32}]`, `[PERSON_${lik32}A]`]).lengde, 32);
  const { kort } = koderIEtiketter(['[PERSON_K123456789]', `[PERSON_K123556789-${V}]`, '[PERSON_3]']);
  assert.equal(kort(`[PERSON_K123556789-${V}]`), '[PERSON_K1235]');
  assert.equal(kort('[PERSON_K12]'), '[PERSON_K12]');
  assert.equal(kort('[PERSON_3B]'), '[PERSON_3]');
});

test('labels are found bracketed or bare, with normalised codes and exact offsets', () => {
  const tekst = `Til [PERSON_k1234567o9-${V}] og [E-POST_KI23456789], fil rapport_PERSON_K123456789_${V}.pdf, [person_K123456789].`;
  const funn = finnKodeetiketter(tekst);
  assert.deepEqual(
    funn.map((f) => [f.type, f.kode, f.verdi ?? null, f.tekst]),
    [
      ['person', 'K123456709', V, `[PERSON_k1234567o9-${V}]`],
      ['email', 'K123456789', null, '[E-POST_KI23456789]'],
      ['person', 'K123456789', V, `PERSON_K123456789_${V}`],
    ],
  );
  for (const f of funn) assert.equal(tekst.slice(f.start, f.end), f.tekst);
  assert.equal(funn[2].start, tekst.indexOf('PERSON_K123456789_'));
});

test('lower-case stems count only with a value; unknown stems and wrong code lengths never', () => {
  assert.equal(finnKodeetiketter(`[person_K123456789-${V}]`).length, 1);
  assert.equal(finnKodeetiketter('[person_K123456789] person_K123456789').length, 0);
  assert.equal(finnKodeetiketter(`[e-post_K123456789-${V}]`)[0]?.type, 'email');
  assert.equal(finnKodeetiketter('[UKJENT_K123456789]').length, 0);
  assert.equal(finnKodeetiketter('[PERSON_K12345678]').length, 0, '9 characters');
  assert.equal(finnKodeetiketter('[PERSON_K123456789012345]').length, 1, '16 characters');
  assert.equal(finnKodeetiketter('[PERSON_K1234567890123456]').length, 0, '17 characters');
  assert.equal(finnKodeetiketter('[PERSON_1234567890]').length, 0, 'a code begins with a letter');
  assert.equal(finnKodeetiketter('xPERSON_K123456789 PERSON_K123456789æ').length, 0, 'bare labels need word bounds');
});

test('a long hostile run does not make the label search run away', () => {
  const start = Date.now();
  finnKodeetiketter('a-'.repeat(200_000) + 'a_'.repeat(200_000));
  assert.ok(Date.now() - start < 2000);
});
