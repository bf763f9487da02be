import { test } from 'node:test';
import assert from 'node:assert/strict';
import { settBro } from '../../boot/bro';
import { lagreEndringslogg } from './endringslogg';

test('the log travels as Base64 with its suggested name and type, and the answer comes back as it is', async () => {
  const kall: [string, Record<string, unknown>][] = [];
  let svar: unknown = '/hjem/kari/Endringslogg (delbar) 2026-12-15.csv';
  settBro(async (navn, args) => {
    kall.push([navn, args]);
    if (svar instanceof Error) throw svar;
    return svar;
  });
  const data = new TextEncoder().encode('når;hva\n2026-12-15;Godtatt «Ola»\n');
  assert.equal(await lagreEndringslogg('Endringslogg (delbar) 2026-12-15.csv', 'csv', data), svar);
  assert.deepEqual(kall, [
    ['logg_lagre', { forslag: 'Endringslogg (delbar) 2026-12-15.csv', filtype: 'csv', data: Buffer.from(data).toString('base64') }],
  ]);

  svar = null;
  assert.equal(await lagreEndringslogg('x.pdf', 'pdf', new Uint8Array(0)), null, 'a cancelled dialog saves nothing');
  assert.equal(kall[1][1].data, '');

  svar = new Error('Kunne ikke lagre /x.csv: Permission denied (os error 13)');
  await assert.rejects(lagreEndringslogg('x.csv', 'csv', data), { message: 'Kunne ikke lagre /x.csv: Permission denied (os error 13)' });
});
