import { test } from 'node:test';
import assert from 'node:assert/strict';
import { nyGjennomgang } from './register';
import { ANGRE_MAKS, ettSteg, leggPå, sisteSteg, taTilbakeSiste, tommeStakker, type Angrestakker } from './bord-angre';

test('the stacks keep the last 200 steps, and a new decision empties redo', () => {
  let st: Angrestakker = tommeStakker();
  const tilstander = Array.from({ length: ANGRE_MAKS + 2 }, () => nyGjennomgang([], []));
  for (let i = 0; i <= ANGRE_MAKS; i++) st = leggPå(st, tilstander[i]);
  assert.equal(st.undo.length, ANGRE_MAKS);
  assert.equal(st.undo[0], tilstander[1]);
  const nå = tilstander[ANGRE_MAKS + 1];
  const tilbake = ettSteg(st, nå, 'angre')!;
  assert.equal(tilbake.mål, tilstander[ANGRE_MAKS]);
  assert.deepEqual(tilbake.stakker.redo, [nå]);
  assert.equal(st.undo.length, ANGRE_MAKS, 'the stacks it was given stay as they were');
  st = tilbake.stakker;
  const fram = ettSteg(st, tilstander[ANGRE_MAKS], 'gjør om')!;
  assert.equal(fram.mål, nå);
  st = ettSteg(fram.stakker, nå, 'angre')!.stakker;
  st = leggPå(st, tilstander[0]);
  assert.equal(st.redo.length, 0);
  assert.equal(ettSteg(st, nå, 'gjør om'), null);
  assert.equal(sisteSteg(st), tilstander[0]);
  assert.equal(sisteSteg(taTilbakeSiste(st)), tilstander[ANGRE_MAKS - 1]);
});
