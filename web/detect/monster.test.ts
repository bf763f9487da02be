import { test } from 'node:test';
import assert from 'node:assert/strict';
import { treff } from './monster';

test('matches of one pattern searched inside another search of it stay apart', () => {
  const re = /\d+/g;
  const par: string[] = [];
  for (const a of treff(re, '1 2')) for (const b of treff(re, '3 4')) par.push(a[0] + b[0]);
  assert.deepEqual(par, ['13', '14', '23', '24']);
});

test('a caller moves the search on by setting lastIndex; empty matches do not loop', () => {
  const re = /aa/g;
  const sett: number[] = [];
  for (const m of treff(re, 'aaaa')) {
    sett.push(m.index);
    re.lastIndex = m.index + 1;
  }
  assert.deepEqual(sett, [0, 1, 2]);
  assert.equal([...treff(/x*/g, 'ab')].length, 3);
});
