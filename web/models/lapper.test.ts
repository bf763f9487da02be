import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { handlingstekst, lesSvarliste, merkelappliste, normaliserLapp, type Lappforekomst } from './index';

const BY3 = { merke: 'PERSON_2', nr: 3, til: 'BY' };

describe('lesSvarliste', () => {
  it('reads well-formed, chatty and truncated answers', () => {
    const tilfeller: Array<[string, string, unknown[]]> = [
      ['bare objektet', '{"handlinger":[{"merke":"PERSON_2","nr":3,"til":"BY"}]}', [BY3]],
      [
        'prat rundt',
        'Her er svaret: {"handlinger":[{"merke":"PERSON_2","nr":3,"til":"BY"}]} Håper det hjelper!',
        [BY3],
      ],
      ['annen nøkkel', '{"svar":"ok","x":[{"merke":"PERSON_2","nr":3,"til":"BY"}]}', [BY3]],
      ['avkuttet', '{"handlinger":[{"merke":"PERSON_2","nr":3,"til":"BY"},{"merke":"PERSON_1","nr":1,"ti', [BY3]],
      ['uten [ ett objekt', '{"merke":"PERSON_2","nr":3,"til":"BY"}', [BY3]],
      ['uten [ under nøkkel', '{"svar":{"merke":"PERSON_2","nr":3,"til":"BY"}}', []],
      [
        'klammer og fnutter i strenger',
        '[{"merke":"PERSON_2","nr":1,"til":"BY","grunn":"} og \\" her"},{"merke":"ADRESSE_1","nr":0,"til":"BY"}]',
        [
          { merke: 'PERSON_2', nr: 1, til: 'BY' },
          { merke: 'ADRESSE_1', nr: 0, til: 'BY' },
        ],
      ],
      ['ødelagt objekt hoppes over', '[{"merke":"PERSON_2",,},{"merke":"PERSON_2","nr":3,"til":"BY"}]', [BY3]],
      ['tomt', 'Jeg vet ikke.', []],
    ];
    for (const [navn, svar, ventet] of tilfeller) assert.deepEqual(lesSvarliste(svar), ventet, navn);
  });

  it('reads nr leniently and drops actions that change nothing', () => {
    const med = (nr: unknown, merke = 'PERSON_2', til = 'BY') =>
      lesSvarliste(JSON.stringify({ handlinger: [nr === undefined ? { merke, til } : { merke, nr, til }] }));
    const tall: Array<[unknown, number | null]> = [
      ['3', 3],
      [-2, 0],
      [2.7, 2],
      ['', 0],
      [false, 0],
      [null, 0],
      [true, 1],
      [undefined, null],
      ['tre', null],
      [[1], null],
    ];
    for (const [nr, ventet] of tall)
      assert.deepEqual(
        med(nr).map((h) => h.nr),
        ventet === null ? [] : [ventet],
        String(nr),
      );
    assert.deepEqual(med(1, '[person 2]', 'Person-2'), []);
    assert.deepEqual(med(1, 'person.2', 'PERSON_2'), []);
    assert.deepEqual(med(1, '  ', 'BY'), []);
    assert.deepEqual(med(1, '[Navn 4]', 'sted'), [{ merke: 'PERSON_4', nr: 1, til: 'BY' }]);
  });
});

describe('normaliserLapp', () => {
  it('maps labels onto their canonical words and numbers', () => {
    const tilfeller: Array<[string, string]> = [
      ['[PERSON_2]', 'PERSON_2'],
      ['person 2', 'PERSON_2'],
      ['Person2', 'PERSON_2'],
      ['[e-post 1]', 'E-POST_1'],
      ['epost', 'E-POST'],
      ['Org.nr-3', 'ORG.NR_3'],
      ['tlf', 'TELEFON'],
      ['fødselsnr 12', 'FØDSELSNUMMER_12'],
      ['min egen lapp', 'MIN_EGEN_LAPP'],
      ['  [by] ', 'BY'],
      ['', ''],
    ];
    for (const [inn, ut] of tilfeller) assert.equal(normaliserLapp(inn), ut, inn);
  });
});

describe('merkelappliste', () => {
  const f = (relative: string, token: string, nr: number, text: string, utenTelling = false): Lappforekomst => ({
    fileId: relative,
    relative,
    token,
    nr,
    text,
    utenTelling,
  });

  it('lists numbered labels per file, the uncounted ones once, and cuts long files at the limit', () => {
    const mange = Array.from({ length: 45 }, (_, i) => f('b.txt', '[PERSON_1]', i + 1, `Kari\n  ${i + 1}`));
    const liste = [
      f('a.txt', '[PERSON_2]', 1, 'Ola  Nordmann'),
      f('a.txt', '[BY]', 0, 'Oslo', true),
      f('a.txt', '[by]', 0, 'Bergen', true),
      f('a.txt', '[Person 2]', 0, 'Ola i tabellen', true),
      ...mange,
    ];
    const linjer = merkelappliste(liste).split('\n');
    assert.deepEqual(linjer.slice(0, 4), [
      'Fil: a.txt',
      '  [PERSON_2] nr 1 = «Ola Nordmann»',
      '  [BY] uten nr, rettes bare med «alle» = «Oslo»',
      'Fil: b.txt',
    ]);
    assert.equal(linjer[4], '  [PERSON_1] nr 1 = «Kari 1»');
    assert.equal(linjer.length, 4 + 40 + 1);
    assert.equal(linjer.at(-1), '  … og 5 til');
    assert.equal(merkelappliste(liste, 'a.txt').split('\n').length, 3);
    assert.equal(merkelappliste(liste, 'c.txt'), '(ingen merkelapper)');
    assert.equal(merkelappliste(mange, null, 45).split('\n').length, 46);
  });
});

describe('handlingstekst', () => {
  it('names who read the actions and what changes', () => {
    assert.equal(handlingstekst(BY3, 'regel'), 'Lest av programmet: 3. [PERSON_2] → [BY]');
    assert.equal(
      handlingstekst([BY3, { merke: 'ADRESSE_1', nr: 0, til: 'BY' }], 'modell'),
      'Modellen: 3. [PERSON_2] → [BY], alle [ADRESSE_1] → [BY]',
    );
  });
});
