import { test } from 'node:test';
import assert from 'node:assert/strict';
import { testbakside } from '../writer/testbakside';
import { BREV, lesingAv, NØYTRAL } from '../writer/testlesing';
import { ferdigtekster, skrivEldre } from './skriving';

test('the older interface writes verified copies with the corrections, refuses one with a remnant, and says so when done', async () => {
  const b = await testbakside();
  const { lesing, funn } = lesingAv('/h/Saker', [
    { relative: 'brev.txt', text: BREV },
    { relative: 'møte.txt', text: 'Kari Nordmann kom. Kari Nordmann gikk.\n' },
    { relative: 'annet.txt', text: NØYTRAL },
  ]);
  lesing.filer[0].text = `${BREV}Kopi: =6Bari.nordmann=40eksempel.no\n`;
  const s = await skrivEldre(lesing, {
    funn,
    merking: 'merkelapper',
    rettelser: [{ token: '[PERSON_1]', til: '[BY]', nr: 2, fileId: 'doc-1' }],
    ansikter: true,
  });
  assert.equal(s.resultat.mappe, '/h/Saker-klar');
  assert.equal(b.tekst('/h/Saker-klar/brev.txt'), undefined);
  assert.equal(b.tekst('/h/Saker-klar/møte.txt'), '[Person 1] kom. [BY] gikk.\n');
  assert.deepEqual(
    s.forekomster.map((f) => `${f.relative}:${f.merke}#${f.nr}`),
    ['møte.txt:PERSON_1#1', 'møte.txt:BY#1'],
  );
  assert.ok(b.tekst('/h/Saker-klar/rapport.txt')!.includes('Ikke skrevet (noe sto igjen):'));
  const tekster = ferdigtekster(s.resultat).map((t) => t.tekst);
  // The in-memory back end lists no source folder, so its check after the write speaks of it.
  assert.match(tekster[0], /^2 filer\. ADVARSEL: originalmappen er ikke som før/u);
  assert.match(
    tekster[1],
    /^1 fil ble ikke skrevet\. Nivra leste kopien før den ble lagret og fant at noe sto igjen\. Da lagres den ikke\. Detaljene står i «rapport\.txt»\.$/u,
  );
  assert.equal(tekster.at(-1), 'Behold originalene. De rensede kopiene mangler opplysninger med vilje.');
  assert.deepEqual(ferdigtekster(s.resultat)[1].liste, [s.resultat.ikkeRene[0]]);
});
