import assert from 'node:assert/strict';
import { test } from 'node:test';

import { settBro } from '../boot/bro';
import { brukRetningslinjer, type Retningslinjer } from './retningslinjer';
import { skrivRevisjon } from './revisjon';

test('the audit writer sends only when the policy asks, and never throws', async () => {
  const sendt: unknown[] = [];
  let svar: () => Promise<unknown> = async () => true;
  settBro(async (navn, args) => {
    sendt.push([navn, args]);
    return svar();
  });
  const hendelse = { hendelse: 'glem', via: 'appen', kilde: 'ukjent', grunn: 'bruker' };
  const politikk = (revisjonslogg: boolean) =>
    ({ versjon: 1, alltidSkjult: [], standardGrupper: null, revisjonslogg }) as unknown as Retningslinjer;

  brukRetningslinjer(null);
  skrivRevisjon(hendelse);
  brukRetningslinjer(politikk(false));
  skrivRevisjon(hendelse);
  assert.deepEqual(sendt, [], 'no policy, or the trail switched off');

  brukRetningslinjer(politikk(true));
  skrivRevisjon(hendelse);
  assert.deepEqual(sendt, [['revisjon_skriv', { hendelse }]]);

  // A failing back end only warns.
  const advarsler: unknown[] = [];
  const varsle = console.warn;
  console.warn = (...a: unknown[]) => void advarsler.push(a);
  try {
    svar = async () => {
      throw new Error('revisjon: Permission denied (os error 13)');
    };
    assert.doesNotThrow(() => skrivRevisjon(hendelse));
    await new Promise((r) => setTimeout(r, 0));
  } finally {
    console.warn = varsle;
    brukRetningslinjer(null);
  }
  assert.equal(advarsler.length, 1);
  assert.equal((advarsler[0] as unknown[])[0], 'revisjonslogg:');
});
