// Holds the page's typed command map against the back end's real command table, which the
// build writes to build/kommandonavn.txt (the program nivra-kommandonavn prints it).
// NIVRA_KOMMANDONAVN names another list; the test command sets it, so a missing list fails
// there instead of skipping.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { IKKE_BYGGET, KOMMANDOER } from './kommandoer';

const påkrevd = process.env.NIVRA_KOMMANDONAVN;
const sti = påkrevd || join(process.cwd(), '..', 'build', 'kommandonavn.txt');

test('every page command has a handler in the back end, except the explicit list of those not built yet', (t) => {
  if (!påkrevd && !existsSync(sti)) {
    t.skip(`ingen kommandoliste i ${sti}; bygg programmet først`);
    return;
  }
  const tabell = new Set(
    readFileSync(sti, 'utf8')
      .split('\n')
      .filter((l) => l !== ''),
  );
  assert.ok(tabell.size > 0, `tom kommandoliste i ${sti}`);
  const side = Object.keys(KOMMANDOER);
  const ikkeBygget = new Set<string>(IKKE_BYGGET);
  assert.equal(ikkeBygget.size, IKKE_BYGGET.length, 'a name twice in the not-built list');

  const medBehandler = side.filter((n) => !ikkeBygget.has(n));
  const mangler = medBehandler.filter((n) => !tabell.has(n));
  assert.deepEqual(mangler, [], 'page commands without a handler: add the handler, or the name to IKKE_BYGGET');
  const kommetTil = IKKE_BYGGET.filter((n) => tabell.has(n));
  assert.deepEqual(kommetTil, [], 'these have handlers now: take them out of IKKE_BYGGET');

  t.diagnostic(`med behandler (${medBehandler.length}): ${medBehandler.sort().join(' ')}`);
  t.diagnostic(`ikke bygget ennå (${IKKE_BYGGET.length}): ${[...IKKE_BYGGET].sort().join(' ')}`);
  const ubrukt = [...tabell].filter((n) => !(n in KOMMANDOER)).sort();
  t.diagnostic(`i bakdelen, ikke sendt av siden (${ubrukt.length}): ${ubrukt.join(' ')}`);
});
