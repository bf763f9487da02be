import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  bokstavsuffiks,
  etternavnFamilier,
  forekomstKart,
  generiskToken,
  høyesteNummer,
  lesbarToken,
  medBokstavsuffiks,
  merkelappMønster,
  settInnPseudonymer,
  slåSammenPersonnøkler,
  stavemåteregister,
  tildelPseudonymer,
  tokenMønster,
  tokenSpenn,
  type Tokenfunn,
  type Tokenvalg,
} from './tokens';

let pos = 0;
function f(type: string, text: string, ekstra: Partial<Tokenfunn> = {}): Tokenfunn {
  const start = pos;
  pos += text.length + 1;
  const nøkkel = `${type}:${(ekstra.helhet ?? text).replace(/\s+/g, ' ').trim().toLowerCase()}`;
  return { type, text, start, end: start + text.length, entityKey: nøkkel, accepted: true, ...ekstra };
}
const FORNAVN = new Set(['ola', 'kari', 'anne', 'per']);
const navn: Tokenvalg = { erFornavn: (o) => FORNAVN.has(o.toLowerCase()), erEtternavn: (o) => o.toLowerCase() === 'hansen' };

test('letter suffixes run b to z, then two letters, never "a" or "aa"', () => {
  const tilfeller: [number, string][] = [[-1, ''], [0, ''], [1, 'b'], [25, 'z'], [26, 'ba'], [27, 'bb'], [51, 'bz'], [52, 'ca'], [700, 'zy'], [1000, 'zm']];
  for (const [i, s] of tilfeller) assert.equal(bokstavsuffiks(i), s, String(i));
  assert.equal(medBokstavsuffiks('[PERSON_3]', 1), '[PERSON_3B]');
  assert.equal(medBokstavsuffiks('[Person 3]', 26), '[Person 3ba]');
  assert.equal(medBokstavsuffiks('[PERSON_3B]', 2), '[PERSON_3B]', 'no second suffix');
  assert.equal(medBokstavsuffiks('[ALDER]', 2), '[ALDER]');
  assert.equal(medBokstavsuffiks('[PERSON_3]', 0), '[PERSON_3]');
});

test('readable tokens keep number and suffix; unknown stems and other text stay as they are', () => {
  const tilfeller: [string, string][] = [
    ['[HELSE_2B]', '[Sensitiv 2b]'],
    ['[PERSON_1]', '[Person 1]'],
    ['[ORG.NR_4]', '[Org.nr 4]'],
    ['[E-POST_12]', '[E-post 12]'],
    ['[UKJENT_1]', '[UKJENT_1]'],
    ['[PERSON_1]x', '[PERSON_1]x'],
    ['[ALDER]', '[ALDER]'],
  ];
  for (const [inn, ut] of tilfeller) assert.equal(lesbarToken(inn), ut);
});

test('the token pattern matches code, generic and readable tokens; the label pattern only readable ones', () => {
  const tekst = 'A [PERSON_3] B [ÅR] C [Person 3b] D [Helse 2] E [ikke] F [E-POST_1A]';
  assert.deepEqual(
    [...tekst.matchAll(tokenMønster)].map((m) => m[0]),
    ['[PERSON_3]', '[ÅR]', '[Person 3b]', '[Helse 2]', '[E-POST_1A]'],
  );
  const lapp = new RegExp(merkelappMønster, 'g');
  assert.deepEqual([...tekst.matchAll(lapp)].map((m) => m[0]), ['[Person 3b]', '[Helse 2]']);
});

test('spellings of one token get suffixes in first-seen order and can be looked up again', () => {
  const reg = stavemåteregister();
  const kart = forekomstKart(new Map([['person:ola hansen', '[PERSON_1]'], ['alder:40', '[ALDER]']]), reg);
  assert.deepEqual(
    ['Ola Hansen', 'OLA HANSEN', 'Ola  Hansen', 'Ola Hansen'].map((s) => kart.forekomst!('[PERSON_1]', s)),
    ['[PERSON_1]', '[PERSON_1B]', '[PERSON_1C]', '[PERSON_1]'],
  );
  assert.equal(kart.forekomst!('[ALDER]', '40 år'), '[ALDER]');
  assert.deepEqual(reg.tekstFor('[Person 1b]'), { lapp: '[Person 1]', tekst: 'OLA HANSEN' });
  assert.equal(reg.tekstFor('[Person 1d]'), undefined);
});

test('a finding over a line break is replaced part by part, each part with its own token', () => {
  const tekst = 'Til Ola\n  Hansen i dag';
  const funn: Tokenfunn = { type: 'person', text: 'Ola\n  Hansen', start: 4, end: 16, entityKey: 'person:ola hansen', accepted: true };
  const kart = forekomstKart(new Map([['person:ola hansen', '[PERSON_1]']]), stavemåteregister());
  const spenn = tokenSpenn(kart, '[PERSON_1]', funn.text, 4);
  assert.deepEqual(spenn.map((s) => [s.start, s.end, s.token]), [[4, 7, '[PERSON_1]'], [10, 16, '[PERSON_1B]']]);
  assert.equal(spenn[0].delmerke!('Hansen'), '[PERSON_1B]');
  assert.equal(settInnPseudonymer(tekst, [funn], kart), 'Til [PERSON_1]\n  [PERSON_1B] i dag');
  assert.deepEqual(tokenSpenn(new Map(), '[X_1]', 'a\nb', 3), [{ start: 3, end: 6, token: '[X_1]' }]);
});

test('inserting tokens keeps the longer of two spans at one start and skips overlaps and unaccepted findings', () => {
  const tekst = 'Ola Hansen bor i Storgata 5';
  const funn: Tokenfunn[] = [
    { type: 'person', text: 'Ola', start: 0, end: 3, entityKey: 'person:ola' },
    { type: 'person', text: 'Ola Hansen', start: 0, end: 10, entityKey: 'person:ola hansen' },
    { type: 'person', text: 'Hansen', start: 4, end: 10, entityKey: 'person:hansen' },
    { type: 'address', text: 'Storgata 5', start: 17, end: 27, entityKey: 'address:storgata 5', accepted: false },
  ];
  const kart = new Map([['person:ola', '[PERSON_2]'], ['person:ola hansen', '[PERSON_1]'], ['person:hansen', '[PERSON_3]'], ['address:storgata 5', '[ADRESSE_1]']]);
  assert.equal(settInnPseudonymer(tekst, funn, kart), '[PERSON_1] bor i Storgata 5');
});

test('the highest numbers already in use count unsuffixed code tokens per stem', () => {
  assert.deepEqual(
    [...høyesteNummer(['[PERSON_4] og [PERSON_2]', '[PERSON_9B] [E-POST_3] [Person 12]'])],
    [['PERSON', 4], ['E-POST', 3]],
  );
});

test('generic tokens of the "rent" mode', () => {
  const tilfeller: [string, string, string | undefined][] = [
    ['alder', '42 år', '[ALDER]'],
    ['date', ' 1987 ', '[ÅR]'],
    ['date', 'Født 3. mai', '[ÅR]'],
    ['date', '3. mai 1987', undefined],
    ['date', '2187', undefined],
    ['address', 'Trondheim', '[BY]'],
    ['address', 'Storgata 5', undefined],
    ['address', 'Kirkevn 12', undefined],
    ['address', 'Storgata', '[BY]'],
    ['person', 'Ola', undefined],
  ];
  for (const [type, text, ut] of tilfeller) assert.equal(generiskToken({ type, text }), ut, text);
});

test('person keys of one person merge into the fullest; capitals written surname first are turned round', () => {
  pos = 0;
  const funn = [f('person', 'Ola Hansen'), f('person', 'Ola K. Hansen'), f('person', 'Ola Kristian Hansen'), f('person', 'HANSEN OLA'), f('person', 'Kari Hansen')];
  const A = slåSammenPersonnøkler(funn);
  assert.deepEqual(
    [...A].sort(),
    [
      ['person:hansen ola', 'person:ola kristian hansen'],
      ['person:ola hansen', 'person:ola kristian hansen'],
      ['person:ola k. hansen', 'person:ola kristian hansen'],
    ],
  );
  pos = 0;
  const strid = slåSammenPersonnøkler([f('person', 'Ola Per Hansen'), f('person', 'Ola Kristian Hansen')]);
  assert.equal(strid.size, 0, 'middle names that do not fit keep the keys apart');
  pos = 0;
  assert.equal(slåSammenPersonnøkler([f('person', 'Ola Hansen jr'), f('person', 'Ola Hansen')]).size, 0, 'a generation mark is never merged');
});

test('numbering follows the text, continues after earlier maxima and gives aliases the same token', () => {
  pos = 0;
  const funn = [f('person', 'Ola Hansen'), f('email', 'ola@x.no'), f('person', 'Per Olsen'), f('person', 'Ola K. Hansen'), f('email', 'per@x.no')];
  const kart = tildelPseudonymer(funn, 'nivra', new Map([['PERSON', 4]]));
  assert.equal(kart.get('person:ola hansen'), '[PERSON_5]');
  assert.equal(kart.get('person:ola k. hansen'), '[PERSON_5]');
  assert.equal(kart.get('person:per olsen'), '[PERSON_6]');
  assert.equal(kart.get('email:ola@x.no'), '[E-POST_1]');
  assert.equal(kart.get('email:per@x.no'), '[E-POST_2]');
});

test('short forms share the full name\'s token only when one full name fits', () => {
  pos = 0;
  const kart = tildelPseudonymer([f('person', 'Kari Anne Hansen'), f('person', 'Kari Anne'), f('person', 'Ola H.'), f('person', 'Ola Nilsen'), f('person', 'O. Nilsen')], 'nivra', null, navn);
  assert.equal(kart.get('person:kari anne'), kart.get('person:kari anne hansen'));
  assert.equal(kart.get('person:ola h.'), kart.get('person:ola nilsen'));
  assert.notEqual(kart.get('person:o. nilsen'), kart.get('person:ola nilsen'));
  pos = 0;
  const egne = tildelPseudonymer([f('person', 'Kari Anne Hansen'), f('person', 'Kari Anne')]);
  assert.equal(egne.get('person:kari anne'), egne.get('person:kari anne hansen'), "the engine's own name lists");
  pos = 0;
  const to = tildelPseudonymer([f('person', 'Ola Hansen'), f('person', 'Ola Nilsen'), f('person', 'Ola')], 'nivra', null, navn);
  assert.equal(to.get('person:ola'), '[PERSON_3]', 'two full names begin "Ola"');
});

test('a surname shared by a family gets the next person number after all findings', () => {
  pos = 0;
  const funn = [f('person', 'Ola Hansen'), f('person', 'Kari Hansen'), f('email', 'a@b.no')];
  assert.deepEqual([...etternavnFamilier(funn)], [['hansen', 'person:hansen']]);
  const kart = tildelPseudonymer(funn);
  assert.deepEqual([...kart], [
    ['person:ola hansen', '[PERSON_1]'],
    ['person:kari hansen', '[PERSON_2]'],
    ['email:a@b.no', '[E-POST_1]'],
    ['person:hansen', '[PERSON_3]'],
  ]);
  pos = 0;
  assert.equal(etternavnFamilier([f('person', 'Ola Hansen'), f('person', 'O. Hansen')]).size, 0, 'an initial of a known first name does not count');
  pos = 0;
  assert.deepEqual([...etternavnFamilier([f('person', 'Hansen, Ola'), f('person', 'Kari Hansen')])], [['hansen', 'person:hansen']]);
});

test('the "rent" mode keeps generic tokens and numbers the rest', () => {
  pos = 0;
  const kart = tildelPseudonymer([f('alder', '42 år'), f('date', 'født 1987'), f('address', 'Trondheim'), f('address', 'Storgata 5'), f('date', '3. mai 2020')], 'rent');
  assert.deepEqual([...kart.values()], ['[ALDER]', '[ÅR]', '[BY]', '[ADRESSE_1]', '[DATO_1]']);
});

test('a long text that names the same people again and again gets the tokens and families of one mention each', () => {
  const én = [f('person', 'Kari Hansen'), f('person', 'Ola Hansen'), f('person', 'Kari', { helhet: 'Kari Berg' }), f('person', 'Kari Berg'), f('phone', '22 33 44 55')];
  // Each mention again, later and interleaved; the lone "Kari" of another whole name too.
  const mange = [...én, ...én.map((x) => ({ ...x, start: x.start + 1000, end: x.end + 1000 })), f('person', 'Kari', { helhet: 'Kari Hansen' })];
  assert.deepEqual([...tildelPseudonymer(mange, 'nivra', null, navn)], [...tildelPseudonymer([...én, mange[mange.length - 1]], 'nivra', null, navn)]);
  assert.deepEqual([...etternavnFamilier(mange)], [...etternavnFamilier([...én, mange[mange.length - 1]])]);
  assert.deepEqual([...etternavnFamilier(mange)], [['hansen', 'person:hansen'], ['kari', 'person:kari']]);
});
