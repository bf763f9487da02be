import { test } from 'node:test';
import assert from 'node:assert/strict';
import { finnFunn } from './pipeline';

const personer = (tekst: string): string[] =>
  finnFunn(tekst, 't')
    .filter((f) => f.type === 'person')
    .map((f) => (f.helhet ? `${f.text}{${f.helhet}}` : f.text));

test('a name no list knows is found by the list, chat or enumeration it stands in', () => {
  const tabell: Array<[string, string[]]> = [
    ['Til stede var Kari Hansen, Ola Dahl og Zbigwe Trantor.', ['Kari Hansen', 'Ola Dahl', 'Zbigwe Trantor']],
    ['Kari Hansen\nOla Nordmann\nZbigwe Trantor\nPer Olsen\n', ['Kari Hansen', 'Ola Nordmann', 'Zbigwe Trantor', 'Per Olsen']],
    ['Hansen, Kari\nDahl, Ola\nTrantor, Zbigwe\n', ['Hansen, Kari{Kari Hansen}', 'Dahl, Ola{Ola Dahl}', 'Trantor, Zbigwe{Zbigwe Trantor}']],
    ['Kari: hei, kommer du?\nOla: ja\nZbigwe: jeg også\n', ['Kari', 'Ola', 'Zbigwe']],
    ['Vi møtte Kari, Ola og Zbig i går.', ['Kari', 'Ola', 'Zbig']],
    ['Ses i morgen! -Zbig', ['Zbig']],
  ];
  for (const [tekst, venter] of tabell) assert.deepEqual(personer(tekst), venter, tekst);
});

test('the words beside listed names stay when they are ordinary words, places, labels or firms', () => {
  const tabell: Array<[string, string[]]> = [
    ['Kari: hei\nOla: ja\nMerknad: ingen\nMob: 99 88 77 66\nFnr: ukjent\nVedr: møtet\n', ['Kari', 'Ola']],
    ['Vi kjøpte Epler, Pærer og Bananer.', []],
    ['Kari Hansen\nOla Nordmann\nHansen Bygg AS\n', ['Kari Hansen', 'Ola Nordmann']],
    ['Kari Hansen og Ola Dahl, Bergen.', ['Kari Hansen', 'Ola Dahl']],
    ['Møtet var kort. -Referat', []],
  ];
  for (const [tekst, venter] of tabell) assert.deepEqual(personer(tekst), venter, tekst);
});
