import { test } from 'node:test';
import assert from 'node:assert/strict';
import { HELSE, ANDRE } from './data/saerligeord';
import { lagOrdstartsøk } from './ordstartsok';

const ETTER = '(?![\\p{L}\\p{N}])';
const globalt = (fraser: readonly string[], tekst: string): Array<[number, number]> => {
  const re = new RegExp(`(?<![\\p{L}\\p{N}])(?:${fraser.map((p) => `(?:${p})`).join('|')})${ETTER}`, 'giu');
  const ut: Array<[number, number]> = [];
  for (const m of tekst.matchAll(re)) ut.push([m.index, m.index + m[0].length]);
  return ut;
};

test('the search from word starts finds what one global search of the whole alternation finds', () => {
  const fraser = [
    'syk(?:e)?meld\\p{L}*', // a letter first
    '[Hh]jerte\\p{L}*', // a class first
    'a?stma', // an optional first letter: tried everywhere
    'kols|emfysem', // an alternative of its own
    '\\(hiv\\)', // an escape first
    ' ?diabetes', // an optional blank first
    'ms', 'ms-pasient', // the earlier phrase is tried first at a place, as in the whole pattern
    'å{2}r', // a repeated first letter
    'ſkade', // a letter whose case folds to an ASCII one
  ];
  const tekster = [
    'Hun er SYKMELDT og har Hjertesvikt, stma og astma. KOLS, emfysem (HIV) diabetes',
    'ms-pasient MS ms2 xms ååråår 𝔸astma 😀ms ſkade Skade skade',
    'sykemeldt sykemeldtsykemeldt -sykemelding- _kols_ 1kols kols1',
  ];
  const søk = lagOrdstartsøk(fraser, ETTER, 'iu')!;
  for (const t of tekster) assert.deepEqual([...søk.treff(t)], globalt(fraser, t), t);
  assert.equal(lagOrdstartsøk(['(a)\\1'], ETTER, 'iu'), undefined);
});

test('over the special-category vocabulary and a long text the matches are those of the whole pattern', () => {
  const ord = [...HELSE, ...ANDRE].slice(0, 400).map((p) => p.replace(/\\p\{L\}\*|\(\?[:!=<][^)]*\)|[\\[\]?*+{}()|^$.]/gu, ''));
  let tekst = '';
  for (let i = 0; tekst.length < 60000; i++) tekst += `${i % 3 ? ord[(i * 7) % ord.length] : 'Kari'}${[' ', ', ', '\n', 'x', '-', ' og '][i % 6]}`;
  const søk = lagOrdstartsøk([...HELSE, ...ANDRE], ETTER, 'iu')!;
  const fasit = globalt([...HELSE, ...ANDRE], tekst);
  assert.ok(fasit.length > 1000);
  assert.deepEqual([...søk.treff(tekst)], fasit);
});
