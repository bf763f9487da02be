import { test } from 'node:test';
import assert from 'node:assert/strict';
import { normaliser, søkFiler } from './filsok';

const STIER = ['saker/Søknad Kari Nordmann.docx', 'Referat fra møtet.txt', 'vedlegg/Arbeidskontrakt.pdf', 'notat.md'];

test('the file search matches word starts, inner parts and small misspellings', () => {
  assert.equal(normaliser('Søknad – Ærlig Straße.docx'), 'soknad arlig strase docx');
  const tilfeller: Array<[string, number[]]> = [
    ['', [0, 1, 2, 3]],
    ['søk', [0]],
    ['kari nordmann', [0]],
    ['kontrakt', [2]],
    ['mote', [1]],
    // One edit in a short word, two in a word of eight characters or more.
    ['notta', [3]],
    ['Arbeidskontrakt'.replace('ei', 'ie').replace('kt', 'tk'), [2]],
    ['referat kari', []],
  ];
  for (const [q, ventet] of tilfeller) assert.deepEqual(søkFiler(q, STIER), ventet, q);
});
