import { test } from 'node:test';
import assert from 'node:assert/strict';
import { oversettRettelser, type Lappstand } from './lappstand';

/** A label state from entity → label and each document's places as [label, start]. */
function stand(merker: Record<string, string>, steder: Record<string, [string, number][]>): Lappstand {
  return {
    tokens: new Map(),
    merker: new Map(Object.entries(merker)),
    verdier: new Map(),
    steder: new Map(
      Object.entries(steder).map(([id, l]) => [id, l.map(([merke, start]) => ({ merke, start, end: start + 4 }))]),
    ),
  };
}

test('corrections follow their entity and their place to the new labels, or are dropped', () => {
  const dok = [{ id: 'a' }, { id: 'b' }];
  // Kari was PERSON_1; a new person found before her takes that number.
  const gammel = stand(
    { kari: 'PERSON_1', oslo: 'BY_1' },
    {
      a: [
        ['PERSON_1', 10],
        ['PERSON_1', 30],
        ['BY_1', 50],
      ],
      b: [['PERSON_1', 0]],
    },
  );
  const ny = stand(
    { per: 'PERSON_1', kari: 'PERSON_2', oslo: 'BY_1' },
    {
      a: [
        ['PERSON_1', 0],
        ['PERSON_2', 10],
        ['PERSON_1', 20],
        ['PERSON_2', 30],
        ['BY_1', 50],
      ],
      b: [['PERSON_2', 1]],
    },
  );
  const tilfeller: Array<[string, object[], object[]]> = [
    [
      "all places: the entity's new label",
      [{ token: '[PERSON_1]', nr: 0, til: '[BY]' }],
      [{ token: '[PERSON_2]', nr: 0, til: '[BY]' }],
    ],
    [
      'a numbered place: the label and number standing there now',
      [{ token: '[PERSON_1]', nr: 2, til: '[BY]', fileId: 'a' }],
      [{ token: '[PERSON_2]', nr: 2, til: '[BY]', fileId: 'a' }],
    ],
    [
      'every file: located in each, the overlapping place where the place moved',
      [{ token: '[PERSON_1]', nr: 1, til: '[BY]' }],
      [
        { token: '[PERSON_2]', nr: 1, til: '[BY]', fileId: 'a' },
        { token: '[PERSON_2]', nr: 1, til: '[BY]', fileId: 'b' },
      ],
    ],
    ['a place that is not there: dropped', [{ token: '[PERSON_1]', nr: 3, til: '[BY]', fileId: 'a' }], []],
    [
      "a target naming an entity follows it; one of the user's own that now names an entity gets a fresh number",
      [
        { token: '[BY_1]', nr: 0, til: '[PERSON_1]' },
        { token: '[BY_1]', nr: 0, til: '[PERSON_2]' },
      ],
      [
        { token: '[BY_1]', nr: 0, til: '[PERSON_2]' },
        { token: '[BY_1]', nr: 0, til: '[PERSON_3]' },
      ],
    ],
    [
      'a later round counts the labels the earlier one left',
      [
        { token: '[BY_1]', nr: 0, til: '[PERSON_1]', runde: 1 },
        { token: '[PERSON_1]', nr: 3, til: '[HELSE]', fileId: 'a', runde: 2 },
      ],
      [
        { token: '[BY_1]', nr: 0, til: '[PERSON_2]', runde: 1 },
        { token: '[PERSON_2]', nr: 3, til: '[HELSE]', fileId: 'a', runde: 2 },
      ],
    ],
  ];
  for (const [hva, før, etter] of tilfeller)
    assert.deepEqual(oversettRettelser(før as never, dok, gammel, ny), etter, hva);
});

test('a new value is never numbered like a label the source already shows', async () => {
  const { lappstand } = await import('./lappstand');
  const { entitetsnøkkel } = await import('../detect');
  const tekst = 'Brevet nevner [Person 1] fra før. Kari Nordmann skrev.';
  const kari = {
    id: 'k',
    fileId: 'd',
    type: 'person' as const,
    text: 'Kari Nordmann',
    start: 34,
    end: 47,
    confidence: 0.9,
    source: 'regel' as const,
    accepted: true,
    entityKey: entitetsnøkkel('person', 'Kari Nordmann'),
  };
  const s = lappstand([kari], [{ id: 'd', text: tekst }]);
  assert.deepEqual(s.steder.get('d'), [{ merke: 'PERSON_2', start: 34, end: 47 }]);
  assert.equal(s.verdier.get('PERSON_2'), 'Kari Nordmann');
});
