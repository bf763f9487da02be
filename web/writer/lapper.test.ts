import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  BEHOLD,
  hakeparentesLapp,
  harLapp,
  lappeforekomster,
  lappOversetter,
  normaliserLapp,
  oversettLapper,
  rettelsesmål,
  type Lapprettelse,
} from './lapper';

test('labels are normalised through the synonyms, numbers kept after "_"', () => {
  for (const [inn, ut] of [
    ['[Person 2]', 'PERSON_2'],
    ['PERSON_2', 'PERSON_2'],
    ['navn 3', 'PERSON_3'],
    ['bynavn 4', 'BY_4'],
    ['fnr', 'FØDSELSNUMMER'],
    ['[E-post 1]', 'E-POST_1'],
    ['epost', 'E-POST'],
    ['Org.nr 2', 'ORG.NR_2'],
    ['person2', 'PERSON_2'],
    ['  [klient]  ', 'KLIENT'],
    ['god venn', 'GOD_VENN'],
    ['Sensitiv 5', 'SENSITIV_5'],
  ]) {
    assert.equal(normaliserLapp(inn), ut, inn);
  }
  assert.equal(hakeparentesLapp('bynavn 1'), '[BY_1]');
});

const TEKST = 'A [Person 2] møtte [Person 1]. [Person 2] ringte. Så kom [Person 2] igjen.';

test('a correction renames every place of a label, or only its n-th place in the file', () => {
  const tilfeller: Array<[string, Lapprettelse[], string]> = [
    [
      'alle',
      [{ token: '[PERSON_2]', til: 'Klient', nr: 0 }],
      'A [KLIENT] møtte [Person 1]. [KLIENT] ringte. Så kom [KLIENT] igjen.',
    ],
    [
      'andre',
      [{ token: '[PERSON_2]', til: 'Klient', nr: 2 }],
      'A [Person 2] møtte [Person 1]. [KLIENT] ringte. Så kom [Person 2] igjen.',
    ],
    ['annen fil', [{ token: '[PERSON_2]', til: 'By', nr: 0, fileId: 'doc-9' }], TEKST],
    ['synonym', [{ token: 'navn 1', til: 'bynavn 7', nr: 0, fileId: 'doc-0' }], TEKST.replace('[Person 1]', '[BY_7]')],
    [
      'bytte i én runde',
      [
        { token: '[PERSON_1]', til: '[PERSON_2]', nr: 0, runde: 1 },
        { token: '[PERSON_2]', til: '[PERSON_1]', nr: 0, runde: 1 },
      ],
      'A [PERSON_1] møtte [PERSON_2]. [PERSON_1] ringte. Så kom [PERSON_1] igjen.',
    ],
    [
      'to runder: det nye navnet rettes igjen',
      [
        { token: '[PERSON_2]', til: 'Klient', nr: 0, runde: 1 },
        { token: '[KLIENT]', til: 'Pasient', nr: 3, runde: 2 },
      ],
      'A [KLIENT] møtte [Person 1]. [KLIENT] ringte. Så kom [PASIENT] igjen.',
    ],
    ['beholdes: står som den sto', [{ token: '[PERSON_2]', til: '', behold: true, nr: 1 }], TEKST],
  ];
  for (const [navn, rettelser, ventet] of tilfeller)
    assert.equal(oversettLapper(TEKST, rettelser, 'doc-0'), ventet, navn);
});

test('the translator keeps the keep marker through later rounds and counts only when asked', () => {
  const o = lappOversetter(
    [
      { token: '[PERSON_1]', til: '', behold: true, nr: 1, runde: 1 },
      { token: '[PERSON_1]', til: 'By', nr: 0, runde: 2 },
    ],
    'doc-0',
  )!;
  assert.equal(o('[Person 1]'), BEHOLD);
  assert.equal(o('[Person 1]'), '[BY]');
  assert.equal(o('[Person 1]', false), '[BY]');
  assert.equal(lappOversetter([{ token: '[PERSON_1]', til: 'By', nr: 0, fileId: 'doc-1' }], 'doc-0'), null);
});

test('the places of the labels in a copy are numbered per label, and the corrections find them', () => {
  const f = lappeforekomster(TEKST + ' [NIVRA-BEHOLDT_0] [BY]', 'doc-0', 'a.txt');
  assert.deepEqual(
    f.map((x) => `${x.merke}#${x.nr}`),
    ['PERSON_2#1', 'PERSON_1#1', 'PERSON_2#2', 'PERSON_2#3', 'BY#1'],
  );
  assert.equal(harLapp(f, { token: '[PERSON_2]', nr: 3, fileId: 'doc-0' }), true);
  assert.equal(harLapp(f, { token: '[PERSON_2]', nr: 4, fileId: 'doc-0' }), false);
  assert.equal(harLapp(f, { token: '[PERSON_2]', nr: 0, fileId: 'doc-1' }), false);
  assert.deepEqual(
    rettelsesmål(
      [
        { token: '[PERSON_2]', til: 'klient', nr: 0 },
        { token: '[PERSON_1]', til: 'Klient', nr: 2, fileId: 'doc-0' },
        { token: '[PERSON_3]', til: 'By', nr: 0, fileId: 'doc-1' },
      ],
      'doc-0',
    ),
    ['[KLIENT]'],
  );
});
