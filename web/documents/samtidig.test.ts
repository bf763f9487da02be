import { test } from 'node:test';
import assert from 'node:assert/strict';
import { iFlukt } from './samtidig';

const vent = (ms: number) => new Promise((ok) => setTimeout(ok, ms));

test('several in flight, never more than the bound, the answers in the items’ order whatever order they finish in', async () => {
  let iGang = 0;
  let flest = 0;
  const startet: number[] = [];
  const svar = iFlukt([40, 10, 30, 0, 20, 5], 3, async (ms, i) => {
    startet.push(i);
    flest = Math.max(flest, ++iGang);
    await vent(ms);
    iGang--;
    if (i === 2) throw new Error('side 3 feilet');
    return `svar ${i}`;
  });
  const utfall = await Promise.allSettled(svar);
  assert.deepEqual(startet, [0, 1, 2, 3, 4, 5], 'started in order');
  assert.equal(flest, 3);
  assert.deepEqual(
    utfall.map((u) => (u.status === 'fulfilled' ? u.value : (u.reason as Error).message)),
    ['svar 0', 'svar 1', 'side 3 feilet', 'svar 3', 'svar 4', 'svar 5'],
    'a failure fails its own item only',
  );
});
