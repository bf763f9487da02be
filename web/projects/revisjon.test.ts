import assert from 'node:assert/strict';
import { test } from 'node:test';

import { settBro } from '../boot/bro';
import { settRevisjonsgrunnlag, skrivRevisjon } from './revisjon';

test('the audit writer sends only when the policy asks, and never throws', async () => {
  const sendt: unknown[] = [];
  let svar: () => Promise<unknown> = async () => true;
  settBro(async (navn, args) => {
    sendt.push([navn, args]);
    return svar();
  });
  const hendelse = { hendelse: 'glem', via: 'appen', kilde: 'ukjent', grunn: 'bruker' };

  settRevisjonsgrunnlag(null);
  skrivRevisjon(hendelse);
  settRevisjonsgrunnlag(() => ({ revisjonslogg: false }));
  skrivRevisjon(hendelse);
  assert.deepEqual(sendt, [], 'no policy, or the trail switched off');

  settRevisjonsgrunnlag(() => ({ revisjonslogg: true }));
  skrivRevisjon(hendelse);
  assert.deepEqual(sendt, [['revisjon_skriv', { hendelse }]]);

  // A failing back end and a failing policy source only warn.
  const advarsler: unknown[] = [];
  const varsle = console.warn;
  console.warn = (...a: unknown[]) => void advarsler.push(a);
  try {
    svar = async () => {
      throw new Error('revisjon: Permission denied (os error 13)');
    };
    assert.doesNotThrow(() => skrivRevisjon(hendelse));
    settRevisjonsgrunnlag(() => {
      throw new Error('retningslinjene kan ikke leses');
    });
    assert.doesNotThrow(() => skrivRevisjon(hendelse));
    await new Promise((r) => setTimeout(r, 0));
  } finally {
    console.warn = varsle;
    settRevisjonsgrunnlag(null);
  }
  assert.equal(advarsler.length, 2);
  assert.equal((advarsler[0] as unknown[])[0], 'revisjonslogg:');
});
