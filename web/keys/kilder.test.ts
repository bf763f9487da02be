import { test } from 'node:test';
import assert from 'node:assert/strict';
import { merkingsmodus, settMerkingsmodus } from './kilder';

test('marking mode: only a stored "pseudonymer" counts, a missing or failing storage means labels', () => {
  const lagret = new Map<string, string>();
  const g = globalThis as { localStorage?: unknown };
  g.localStorage = { getItem: (k: string) => lagret.get(k) ?? null, setItem: (k: string, v: string) => void lagret.set(k, v) };
  assert.equal(merkingsmodus(), 'merkelapper');
  settMerkingsmodus('pseudonymer');
  assert.equal(lagret.get('nivra.merking'), 'pseudonymer');
  assert.equal(merkingsmodus(), 'pseudonymer');
  lagret.set('nivra.merking', 'Pseudonymer');
  assert.equal(merkingsmodus(), 'merkelapper');
  g.localStorage = {
    getItem: () => {
      throw new Error('nektet');
    },
    setItem: () => {
      throw new Error('full');
    },
  };
  assert.equal(merkingsmodus(), 'merkelapper');
  settMerkingsmodus('pseudonymer');
  delete g.localStorage;
  assert.equal(merkingsmodus(), 'merkelapper');
});
