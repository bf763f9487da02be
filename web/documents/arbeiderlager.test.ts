import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Arbeiderlager } from './arbeiderlager';
import { arbeiderTolker } from './regneark';

const falsk = () => {
  const laget: { nr: number; endt: boolean }[] = [];
  const lag = () => {
    const w = { nr: laget.length, endt: false, terminate: () => void (w.endt = true) };
    laget.push(w);
    return w;
  };
  return { laget, lag };
};

test('a worker that answered is kept for the next document, within its idle time and its share', async () => {
  const { laget, lag } = falsk();
  const lager = new Arbeiderlager(lag, { hvileMs: 30, maksOppdrag: 2 });
  const a = lager.ta();
  assert.equal(a.ny, true);
  lager.gi(a.w);
  const b = lager.ta();
  assert.deepEqual([b.ny, b.w.nr], [false, 0], 'the same worker again');
  // Two at once: the second is new, and only one is kept when both answer.
  const c = lager.ta();
  assert.equal(c.w.nr, 1);
  lager.gi(c.w);
  lager.gi(b.w);
  assert.equal(laget[0].endt, true, 'the first has read its share of two');
  assert.equal(laget[1].endt, false);
  // Idle past its time: ended, and the next document gets a fresh one.
  await new Promise((r) => setTimeout(r, 80));
  assert.equal(laget[1].endt, true);
  assert.equal(lager.ta().w.nr, 2);
});

test('a spreadsheet worker is kept after an answer and ended after a failure or its time limit', async () => {
  const laget: { endt: boolean; svar: (d: unknown) => void }[] = [];
  const tolk = arbeiderTolker(() => {
    const w = {
      endt: false,
      onmessage: null as ((e: { data: unknown }) => void) | null,
      onerror: null,
      svar: (d: unknown) => setTimeout(() => w.onmessage?.({ data: d }), 0),
      postMessage: (m: { bytes: Uint8Array }) => {
        if (m.bytes[0] === 1) w.svar({ ok: 'lest' });
        else if (m.bytes[0] === 2) w.svar({ feil: 'ødelagt' });
      },
      terminate: () => void (w.endt = true),
    };
    laget.push(w);
    return w;
  });
  const les = (b: number, grense = 1000) => tolk({ slag: 'les', bytes: Uint8Array.of(b) }, grense);
  assert.equal(await les(1), 'lest');
  assert.equal(await les(1), 'lest');
  assert.deepEqual(
    laget.map((w) => w.endt),
    [false],
    'one worker read both',
  );
  await assert.rejects(les(2), /ødelagt/);
  assert.equal(await les(1), 'lest');
  await assert.rejects(les(3, 30), /tok for lang tid/);
  assert.deepEqual(
    laget.map((w) => w.endt),
    [true, true],
    'the failed one and the silent one are ended; the next starts fresh',
  );
  // A legacy xls conversion leaves its number formats in SheetJS's table: that worker is ended.
  assert.equal(await tolk({ slag: 'xls', bytes: Uint8Array.of(1) }, 1000), 'lest');
  assert.equal(await les(1), 'lest');
  assert.deepEqual(
    laget.map((w) => w.endt),
    [true, true, true, false],
    'the conversion had a worker of its own, ended after it',
  );
});
