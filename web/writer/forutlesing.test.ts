import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Forutlesing } from './forutlesing';

test('a reading started ahead is taken once for the same bytes; other bytes, a second ask and a failed start read anew', async () => {
  const lest: string[] = [];
  let feilFørst = true;
  const f = new Forutlesing(async (b: Uint8Array) => {
    const navn = new TextDecoder().decode(b);
    lest.push(navn);
    if (navn === 'feiler' && feilFørst) {
      feilFørst = false;
      throw new Error('bildeleseren svarte ikke');
    }
    return `lest ${navn}`;
  }, 2);
  const b = (t: string) => new TextEncoder().encode(t);
  f.start(b('side 1'));
  f.start(b('side 1'));
  f.start(b('feiler'));
  assert.equal(f.ventende, 2, 'the same bytes are started once');
  // An equal copy of the bytes, not the same array: the verifier reads them out of the finished PDF.
  assert.equal(await f.les(b('side 1')), 'lest side 1');
  assert.equal(await f.les(b('side 1')), 'lest side 1');
  assert.equal(await f.les(b('feiler')), 'lest feiler');
  assert.equal(await f.les(b('side 2')), 'lest side 2');
  assert.deepEqual(lest, ['side 1', 'feiler', 'side 1', 'feiler', 'side 2']);
  assert.equal(f.ventende, 0);
});

test('no more readings are started ahead than there is room for', async () => {
  const lest: string[] = [];
  const f = new Forutlesing(async (b: Uint8Array) => lest.push(new TextDecoder().decode(b)), 1, 2);
  for (const t of ['a', 'b', 'c']) f.start(new TextEncoder().encode(t));
  assert.equal(f.ventende, 2);
  await f.les(new TextEncoder().encode('c'));
  await f.les(new TextEncoder().encode('b'));
  assert.deepEqual([...lest].sort(), ['a', 'b', 'c'], 'the one left out is read when asked for, each once');
  assert.equal(f.ventende, 1);
});

test('a finished reading nobody took gives way to a new one; one under way does not', async () => {
  let slipp = (): void => undefined;
  const lest: string[] = [];
  const f = new Forutlesing(
    async (b: Uint8Array) => {
      const t = new TextDecoder().decode(b);
      lest.push(t);
      if (t === 'treg') await new Promise<void>((ok) => (slipp = ok));
      return t;
    },
    2,
    2,
  );
  const b = (t: string) => new TextEncoder().encode(t);
  f.start(b('treg'));
  f.start(b('glemt'));
  await new Promise((ok) => setTimeout(ok, 0));
  f.start(b('ny'));
  f.start(b('for mange'));
  assert.equal(f.ventende, 2);
  slipp();
  assert.equal(await f.les(b('treg')), 'treg');
  assert.equal(await f.les(b('ny')), 'ny');
  assert.deepEqual(
    lest,
    ['treg', 'glemt', 'ny'],
    'the forgotten one gave way, and nothing was started while both were under way',
  );
});
