import { test } from 'node:test';
import assert from 'node:assert/strict';
import { overlappstest } from './spenn';

test('the overlap test agrees with a plain scan', () => {
  const spenn = [{ start: 10, end: 20 }, { start: 0, end: 3 }, { start: 12, end: 40 }, { start: 50, end: 51 }];
  const treff = overlappstest(spenn);
  for (let a = 0; a < 60; a++) {
    for (let b = a + 1; b < 62; b++) assert.equal(treff(a, b), spenn.some((s) => s.start < b && a < s.end), `${a}-${b}`);
  }
  assert.equal(overlappstest([])(0, 5), false);
});
