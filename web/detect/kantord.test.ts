import { test } from 'node:test';
import assert from 'node:assert/strict';
import { finnFunn } from './pipeline';

const personer = (tekst: string): string[] => finnFunn(tekst, 't').filter((f) => f.type === 'person').map((f) => f.text);

test("a person's edges: a label before its colon stays out, a first name before the surname comes in", () => {
  const tabell: Array<[string, string[]]> = [
    ['Ansatt Kari Nordmann Telefon: 22 33 44 55', ['Kari Nordmann']],
    ['Saken gjelder Kari Nordmann Hansen Adresse: Storgata 1', ['Kari Nordmann Hansen']],
    ['Vi møtte Lee Hansen i går.', ['Lee Hansen']],
    ['Klage fra Thi Nguyen.', ['Thi Nguyen']],
    // A word of the lexicon that is no first name is no part of the name.
    ['Brev til Dette Hansen.', ['Hansen']],
  ];
  for (const [tekst, venter] of tabell) assert.deepEqual(personer(tekst), venter, tekst);
});
