import { test } from 'node:test';
import assert from 'node:assert/strict';
import { kall, settBro } from './bro';

test('kall sender navn og argumenter og gir svaret tilbake', async () => {
  const sett: unknown[] = [];
  settBro(async (navn, args) => {
    sett.push([navn, args]);
    return { ok: true };
  });
  assert.deepEqual(await kall('list_documents', { root: '/a' }), { ok: true });
  assert.deepEqual(sett, [['list_documents', { root: '/a' }]]);
  settBro(async () => {
    throw new Error('Command x not found');
  });
  await assert.rejects(kall('x'), /Command x not found/);
  settBro(null);
  await assert.rejects(kall('x'), /skrivebordsprogrammet/);
});
