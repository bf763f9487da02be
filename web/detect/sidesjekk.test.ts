import { test } from 'node:test';
import assert from 'node:assert/strict';
import { kjørDeteksjonssjekk } from './sidesjekk';

test('the self-check the in-window test page runs passes in Node too', () => {
  const r = kjørDeteksjonssjekk();
  assert.deepEqual(r.feil, []);
  assert.ok(r.ok && r.antall >= 12);
});
