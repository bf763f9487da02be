import assert from 'node:assert/strict';
import { test } from 'node:test';

import { lagreNå, lagringHtml, nyLagringsvisning, visLagring } from './lagring';

const TID = new Date(2026, 11, 15, 9, 5, 7).getTime();

test('the save status reads as the user needs it, and a quick save does not flicker', () => {
  const tilfeller: [Parameters<typeof lagringHtml>[0], string | null, string][] = [
    [null, null, ''],
    [{ s: 'venter' }, null, ''],
    [{ s: 'lagrer' }, 'lagring', 'Lagrer …. Nivra lagrer det du har gjort i denne mappen.'],
    [{ s: 'lagret', tid: TID, selv: true }, 'lagring ok', 'Lagret. Lagret av deg kl. 09:05:07'],
    [{ s: 'lagret', tid: TID }, 'lagring ok', 'Auto-lagret. Auto-lagret kl. 09:05:07'],
    [{ s: 'feil', tekst: 'Disken er full.' }, 'lagring feil', 'Ikke lagret. Nivra fikk ikke lagret: Disken er full.'],
    [
      { s: 'av', tekst: 'Mappen er åpen i Nivra akkurat nå.' },
      'lagring av',
      'Lagres ikke. Mappen er åpen i Nivra akkurat nå.',
    ],
  ];
  for (const [st, klasse, etikett] of tilfeller) {
    const html = lagringHtml(st);
    if (klasse === null) {
      assert.equal(html, '', JSON.stringify(st));
      continue;
    }
    assert.equal(/class="([^"]*)"/.exec(html)?.[1], klasse, JSON.stringify(st));
    assert.equal(/aria-label="([^"]*)"/.exec(html)?.[1].replace(/\u00a0/g, ' '), etikett);
  }
  assert.match(lagringHtml({ s: 'lagret', tid: TID }, true, true), /class="lagring ok fersk bekreftet"/);

  const v = nyLagringsvisning();
  visLagring(v, { s: 'lagret', tid: TID }, null, 100_000);
  visLagring(v, { s: 'lagrer' }, null, 100_500);
  assert.equal(v.st?.s, 'lagret');
  visLagring(v, { s: 'feil', tekst: 'x' }, null, 101_000);
  assert.equal(v.st?.s, 'feil');
});

test('saving at once says why it cannot, or what went wrong', async () => {
  const v = nyLagringsvisning();
  assert.equal(await lagreNå(v, null, () => null), 'Denne mappen lagres ikke.');
  v.st = { s: 'av', tekst: 'Mappen er åpen i Nivra akkurat nå.' };
  assert.equal(await lagreNå(v, { skrivbar: false }, () => null), 'Mappen er åpen i Nivra akkurat nå.');
  v.st = { s: 'venter' };
  assert.equal(await lagreNå(v, { skrivbar: true }, () => null), 'Lagres når skanningen er ferdig.');
  v.st = { s: 'lagret', tid: TID };
  const lenke = { skrivbar: true, lagreNå: async () => void (v.st = { s: 'feil', tekst: 'Disken er full.' }) };
  assert.equal(await lagreNå(v, lenke, () => null), 'Nivra fikk ikke lagret: Disken er full.');
  lenke.lagreNå = async () => void (v.st = { s: 'lagret', tid: TID, selv: true });
  assert.equal(await lagreNå(v, lenke, () => null), null);
  assert.ok(v.bekreftetTil > Date.now());
  clearTimeout(v.bekreftT);
});
