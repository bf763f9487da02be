import { test } from 'node:test';
import assert from 'node:assert/strict';
import { finnFunn, type Funn } from '../detect';
import { varmOppMotoren, varmOppTallene } from './varmstart';

// Names, a date, a number and an address: anything the warm-up left behind in the engine
// would show in these findings.
const REFERAT =
  'Referat\n\nKari Hansen og Per Nordmann møttes 4. april på rådhuset. Kari ringer tilbake på 22 33 44 55 ' +
  'eller skriver til per.nordmann@eksempel.no.\n';

const utenId = (funn: Funn[]) => funn.map(({ id: _id, ...resten }) => resten);

test('oppvarmingene endrer ingen funn i tekstene etter dem', () => {
  const kald = utenId(finnFunn(REFERAT, 'referat'));
  assert.ok(kald.some((f) => f.type === 'person') && kald.some((f) => f.type === 'phone'), JSON.stringify(kald));
  varmOppTallene();
  assert.deepEqual(utenId(finnFunn(REFERAT, 'referat')), kald);
  varmOppMotoren();
  assert.deepEqual(utenId(finnFunn(REFERAT, 'referat')), kald);
});
