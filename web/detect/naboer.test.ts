import { test } from 'node:test';
import assert from 'node:assert/strict';
import { finnFunn } from './pipeline';

const funn = (t: string): string[] => finnFunn(t, 'n').map((f) => `${f.type}:${f.text}`);

test('a value on the line after its label is found, the label stays', () => {
  const tilfeller: Array<[string, string[]]> = [
    ['Portkode:\n4711\n', ['secret:4711']],
    ['Inngangsdøra er i bakgården.\nKoden er 4711\n', ['secret:4711']],
    ['Faste medisiner:\nParacet ved behov\n', ['health:Paracet ved behov']],
    ['Allergier:\nNøtter og skalldyr\n', ['health:Nøtter og skalldyr']],
    ['Allergier:\nIngen kjente\n', []],
    ['Kundenummer:\nAB-12345\n', ['saksnr:AB-12345']],
    ['Kundenummer:\n12.03.2024\n', []],
    ['Med vennlig hilsen\nKari\n', ['person:Kari']],
    ['Med vennlig hilsen\nSaksbehandler\n', []],
  ];
  for (const [t, forventet] of tilfeller) assert.deepEqual(funn(t).filter((f) => !f.startsWith('date')), forventet, t);
});
