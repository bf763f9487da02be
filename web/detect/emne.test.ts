import { test } from 'node:test';
import assert from 'node:assert/strict';
import { finnFunn } from './pipeline';

const personer = (emne: string): string[] =>
  finnFunn(`Emne: ${emne}\n\nHei, se vedlegg.\n`, 't')
    .filter((f) => f.type === 'person')
    .map((f) => f.text);

test('a name in a subject line: said by an absence label or a forwarding prefix, not by capitals alone', () => {
  const tabell: Array<[string, string[]]> = [
    // A first name that is also a word, where the subject says it is a name.
    ['SYKMELDING - PER', ['PER']],
    ['FRAVÆR PER 3A', ['PER']],
    ['FW: PER SYK', ['PER']],
    ['FRAVÆR LIV HANSEN', ['LIV HANSEN']],
    ['Fravær - Mona 3a', ['Mona']],
    ['Vedr. Mona', ['Mona']],
    // Words in capitals that only look like names.
    ['KLAGE PÅ STEIN I VEIEN', []],
    ['ROSE TIL PERSONALET', []],
    ['FW: LIV', []],
    ['Sykemelding - Per', []],
  ];
  for (const [emne, venter] of tabell) assert.deepEqual(personer(emne), venter, emne);
});
