import assert from 'node:assert/strict';
import { test } from 'node:test';

import { LAPP_UTEN_EKSEMPEL, lappEksempelFra, lappITekst } from './lappeksempel';
import { tilbakeføringsfeiltekst } from './tilbaketekster';

test("a run's example label is a person's in readable form, else the first accepted finding's", () => {
  const tilfeller: [string, Parameters<typeof lappEksempelFra>[0], string | undefined][] = [
    [
      'person først',
      {
        funn: [
          { type: 'phone', entityKey: 'phone:912', accepted: true },
          { type: 'person', entityKey: 'person:kari', accepted: true },
        ],
        tokens: { 'phone:912': '[TELEFON_2]', 'person:kari': '[PERSON_4]' },
      },
      '[Person 4]',
    ],
    [
      'uten person',
      { funn: [{ type: 'phone', entityKey: 'phone:912', accepted: true }], tokens: { 'phone:912': '[TELEFON_2]' } },
      '[Telefon 2]',
    ],
    [
      'en avvist person teller ikke',
      {
        funn: [
          { type: 'person', entityKey: 'person:ola', accepted: false },
          { type: 'email', entityKey: 'email:a@b.no', accepted: true },
        ],
        tokens: { 'person:ola': '[PERSON_1]', 'email:a@b.no': '[E-POST_3]' },
      },
      '[E-post 3]',
    ],
    ['ingenting merket', { funn: [], tokens: {} }, undefined],
  ];
  for (const [navn, ut, ventet] of tilfeller) assert.equal(lappEksempelFra(ut), ventet, navn);
});

test('the label of a copy is read from its text, a person first, and the refusal shows it', () => {
  assert.equal(lappITekst(['Ring [Telefon 2] i dag.', 'Til [Person 4b] og [Person 7].']), '[Person 4b]');
  assert.equal(lappITekst(['Ring [Telefon 12].']), '[Telefon 12]');
  assert.equal(lappITekst(['Til [PERSON_4] og [Noe 3].', 'Hei']), undefined, 'codes and unknown words are no labels');
  for (const art of ['mappe', 'dokument'] as const) {
    assert.ok(tilbakeføringsfeiltekst(art, [], art === 'mappe', '[Person 4]').includes('(«[Person 4]»)'), art);
    assert.ok(tilbakeføringsfeiltekst(art, [], art === 'mappe').includes(`(«${LAPP_UTEN_EKSEMPEL}»)`), art);
  }
});
