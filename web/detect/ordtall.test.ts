import { test } from 'node:test';
import assert from 'node:assert/strict';
import { ordtall } from './ordtall';

const medSplit = (t: string): number => t.split(/\s+/).filter(Boolean).length;

test('words are counted as splitting on white space counts them, for every character between two letters', () => {
  for (let k = 0; k < 0x10000; k++) {
    const t = `a${String.fromCharCode(k)}b`;
    if (ordtall(t) !== medSplit(t)) assert.fail(`U+${k.toString(16).padStart(4, '0')}: ${ordtall(t)} ord, split gir ${medSplit(t)}`);
  }
});

test('blanks at the ends and runs of blanks make no words', () => {
  for (const t of ['', ' ', '\n\n', '  Kari  Nordmann\t\tbor\u00a0i\u2003Oslo. \n', 'ett', '😀 😀', '\ufeffHei\u3000du '])
    assert.equal(ordtall(t), medSplit(t), JSON.stringify(t));
});
