import { test } from 'node:test';
import assert from 'node:assert/strict';
import { finnFunn } from './pipeline';

const personer = (t: string): string[] => finnFunn(t, 'd').filter((f) => f.type === 'person').map((f) => f.text);

test('context shows a capitalised word to be no person: the ads site, a car, a place, a verb opening a sentence', () => {
  const tilfeller: Array<[string, string[]]> = [
    ['Sykkelen ble lagt ut på Finn.', []],
    ['Jeg fant den på Finn.no i går.', []],
    ['I går kom Finn hjem.', ['Finn']],
    ['Hun kjørte en Renault Zoe til Bergen.', []],
    ['Han bur i Førde no.', []],
    ['Ring Hansen i morgen.', ['Hansen']],
    ['Ring meg i morgen, Per.', ['Per']],
  ];
  for (const [t, forventet] of tilfeller) assert.deepEqual(personer(t), forventet, t);
});
