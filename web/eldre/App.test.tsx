import { vent } from '../app/testside';
import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { settBro } from '../boot/bro';
import { testbakside } from '../writer/testbakside';
import GammelAppRot from './App';
const { act, cleanup, fireEvent, render } = await import('@testing-library/react');

afterEach(() => {
  cleanup();
  settBro(null);
  localStorage.clear();
});

const tekst = () => document.body.textContent ?? '';
const knapp = (start: string) =>
  [...document.querySelectorAll<HTMLButtonElement>('button')].find((b) => b.textContent?.trim().startsWith(start));
async function til(f: () => unknown, ms = 20000): Promise<void> {
  for (let i = 0; i < ms / 20; i++) {
    if (f()) return;
    await act(async () => void (await vent(20)));
  }
  throw new Error(`kom ikke fram: ${tekst().slice(0, 400)}`);
}

const BREV = 'Hei Kari Nordmann,\nKari Nordmann ringte. Kari Nordmann skrev.\nFødselsnummer: 15038512363\n';

test('a folder goes from the terms through preparation, scan and copies to the review, and «Rett» reads a correction', async () => {
  const kall: string[] = [];
  const b = await testbakside({ '/h/Saker/brev.txt': BREV, '/h/Saker/tomt.txt': 'Møtet er flyttet.\n' }, undefined, {
    'plugin:dialog|open': () => '/h/Saker',
    sikkerhetskopi_plass: () => ({ bytes: 100, ledig: 1e9 }),
    sikkerhetskopi_liste: () => [],
    vorle_stop: () => {
      kall.push('vorle_stop');
      return null;
    },
    engine_stop: () => {
      kall.push('engine_stop');
      return null;
    },
  });
  render(<GammelAppRot />);
  assert.match(tekst(), /Før du begynner/u);
  // jsdom lays nothing out, so the box counts as read to its end.
  fireEvent.click(document.querySelector('.gm-kryss input')!);
  fireEvent.click(knapp('Godta og fortsett')!);
  await til(() => knapp('Velg mappe…'));
  assert.match(tekst(), /Rens mange dokumenter på en gang\./u);
  fireEvent.click(knapp('Velg mappe…')!);
  await til(() => document.querySelector('.kopisjekk'));
  const bokser = [...document.querySelectorAll<HTMLInputElement>('.kopisjekk input[type=checkbox]')];
  fireEvent.click(bokser[0]);
  if (bokser[1]?.checked) fireEvent.click(bokser[1]);
  fireEvent.click(knapp('Godkjenn')!);
  await til(() => knapp('Rens 2 filer'));
  assert.match(tekst(), /2 av 2 valgt/u);
  fireEvent.click(knapp('Rens 2 filer')!);
  await til(() => knapp('Oppdater kopiene'), 60000);
  assert.deepEqual(kall, ['vorle_stop', 'engine_stop']);
  const kopi = b.tekst('/h/Saker-klar/brev.txt')!;
  assert.ok(!kopi.includes('Kari') && !kopi.includes('15038512363'), kopi);
  assert.match(document.querySelector('.gm-dokument')!.textContent!, /Hei \[Person 1\],/u);

  const felt = document.querySelector<HTMLTextAreaElement>('.gm-rett textarea')!;
  fireEvent.change(felt, { target: { value: 'Tredje Person 1 er By' } });
  fireEvent.click(knapp('Rett')!);
  await til(() => document.querySelector('.gm-svar'));
  assert.equal(
    document.querySelector('.gm-svar')!.textContent,
    'Lest av programmet: 3. [PERSON_1] → [BY] i brev.txt — trykk «Oppdater kopiene».',
  );
  assert.match(tekst(), /1 rettelse — oppdater kopiene/u);
  fireEvent.click(knapp('Oppdater kopiene')!);
  await til(() => b.tekst('/h/Saker-klar 2/brev.txt'), 60000);
  assert.ok(b.tekst('/h/Saker-klar 2/brev.txt')!.includes('[BY] skrev.'));
  await til(() => knapp('Ferdig'));
  fireEvent.click(knapp('Ferdig')!);
  await til(() => document.querySelector('.gm-ferdig'));
  assert.match(tekst(), /Behold originalene\. De rensede kopiene mangler opplysninger med vilje\./u);
});
