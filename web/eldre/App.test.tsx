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
  // The intro film is not in this build: its error takes the intro away at once.
  assert.equal(document.querySelector('.gm-intro video')?.getAttribute('src'), '/lasting.mp4');
  fireEvent.error(document.querySelector('.gm-intro video')!);
  assert.equal(document.querySelector('.gm-intro'), null);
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

  // The group toggles of the review: names off keeps every name, on replaces them again.
  const fot = () =>
    /(\d+) av (\d+) byttes ut/u.exec(document.querySelector('.gm-fot')!.textContent!)!.slice(1).map(Number);
  const navn = () =>
    [...document.querySelectorAll<HTMLButtonElement>('.gm-hva button')].find((b) => b.textContent === 'Navn')!;
  const [byttes, alle] = fot();
  fireEvent.click(navn());
  assert.equal(navn().getAttribute('aria-pressed'), 'false');
  assert.deepEqual(fot(), [byttes - 3, alle]);
  fireEvent.click(navn());
  assert.deepEqual(fot(), [byttes, alle]);
  // Each finding with the label its copy carries; one kept while the same value goes elsewhere is replaced anyway.
  const treffrader = () => [...document.querySelectorAll('.gm-treffrad')].map((r) => r.textContent);
  assert.equal(treffrader()[0], 'Kari Nordmann [PERSON_1] Byttes');
  fireEvent.click(document.querySelector('.gm-treffrad')!);
  assert.equal(treffrader()[0], 'Kari Nordmann [PERSON_1] Byttes likevel');
  assert.equal(
    document.querySelector('.gm-treffrad small')!.getAttribute('title'),
    'Samme verdi skal byttes et annet sted i filen, eller den er en del av en verdi som byttes.',
  );
  fireEvent.click(document.querySelector('.gm-treffrad')!);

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

test('the file chooser: dragging and shift-click select ranges, a key toggles one, and the search reads the contents', async () => {
  await testbakside(
    {
      '/h/M/a.txt': 'Første fil.\n',
      '/h/M/b.txt': 'Saken gjelder en beboer på Tøyen som ba om innsyn.\n',
      '/h/M/c.txt': 'Tredje fil.\n',
      '/h/M/d.txt': 'Fjerde fil.\n',
    },
    undefined,
    {
      'plugin:dialog|open': () => '/h/M',
      sikkerhetskopi_plass: () => ({ bytes: 100, ledig: 1e9 }),
      sikkerhetskopi_liste: () => [],
    },
  );
  render(<GammelAppRot />);
  fireEvent.error(document.querySelector('.gm-intro video')!);
  if (document.querySelector('.gm-kryss input')) {
    fireEvent.click(document.querySelector('.gm-kryss input')!);
    fireEvent.click(knapp('Godta og fortsett')!);
  }
  await til(() => knapp('Velg mappe…'));
  fireEvent.click(knapp('Velg mappe…')!);
  await til(() => document.querySelector('.kopisjekk'));
  fireEvent.click(document.querySelector<HTMLInputElement>('.kopisjekk input[type=checkbox]')!);
  fireEvent.click(knapp('Godkjenn')!);
  await til(() => knapp('Rens 4 filer'));
  const rader = () => [...document.querySelectorAll<HTMLLIElement>('.gm-filer li')];
  const valgt = () =>
    rader()
      .map((r) => (r.getAttribute('aria-checked') === 'true' ? 1 : 0))
      .join('');
  // A drag from the first row over the third clears all three.
  fireEvent.mouseDown(rader()[0]);
  fireEvent.mouseEnter(rader()[1]);
  fireEvent.mouseEnter(rader()[2]);
  fireEvent.mouseUp(window);
  assert.equal(valgt(), '0001');
  fireEvent.mouseEnter(rader()[1]);
  assert.equal(valgt(), '0001', 'the drag ended with the button');
  fireEvent.keyDown(rader()[1], { key: ' ' });
  assert.equal(valgt(), '0101');
  fireEvent.click(knapp('Ingen')!);
  fireEvent.mouseDown(rader()[3]);
  fireEvent.mouseUp(window);
  fireEvent.mouseDown(rader()[1], { shiftKey: true });
  fireEvent.mouseUp(window);
  assert.equal(valgt(), '0111');
  assert.match(tekst(), /3 av 4 valgt/u);

  const søk = document.querySelector<HTMLInputElement>('.gm-søk')!;
  fireEvent.change(søk, { target: { value: 'toyen' } });
  assert.match(tekst(), /Ingen filer passer «toyen»\. Prøv «Søk i innholdet» for å lete inne i dokumentene\./u);
  fireEvent.click(document.querySelector<HTMLInputElement>('.gm-innholdsbryter input')!);
  await til(() => rader().length === 1);
  assert.equal(rader()[0].textContent, ' b.txtSaken gjelder en beboer på Tøyen som ba om innsyn.');
  assert.match(tekst(), /3 av 4 valgt · viser 1/u);
  fireEvent.change(søk, { target: { value: 'ukjent' } });
  assert.match(tekst(), /Ingen filer passer «ukjent»\.(?! Prøv)/u);
});

test('a folder scan whose backup fails starts no scan and says why', async () => {
  const kall: string[] = [];
  await testbakside({ '/h/S/brev.txt': BREV }, undefined, {
    'plugin:dialog|open': () => '/h/S',
    sikkerhetskopi_plass: () => ({ bytes: 100, ledig: 1e9 }),
    sikkerhetskopi_liste: () => [],
    sikkerhetskopi_lag: () => {
      throw new Error('Disken er full.');
    },
    read_file_b64: () => {
      kall.push('read_file_b64');
      return '';
    },
  });
  render(<GammelAppRot />);
  fireEvent.error(document.querySelector('.gm-intro video')!);
  if (document.querySelector('.gm-kryss input')) {
    fireEvent.click(document.querySelector('.gm-kryss input')!);
    fireEvent.click(knapp('Godta og fortsett')!);
  }
  await til(() => knapp('Velg mappe…'));
  fireEvent.click(knapp('Velg mappe…')!);
  await til(() => document.querySelector('.kopisjekk'));
  const bokser = [...document.querySelectorAll<HTMLInputElement>('.kopisjekk input[type=checkbox]')];
  fireEvent.click(bokser[0]);
  if (!bokser[1].checked) fireEvent.click(bokser[1]);
  fireEvent.click(knapp('Godkjenn')!);
  await til(() => knapp('Rens 1 fil'));
  fireEvent.click(knapp('Rens 1 fil')!);
  await til(() => /Sikkerhetskopien ble ikke laget/u.test(tekst()));
  assert.match(tekst(), /Sikkerhetskopien ble ikke laget, så skanningen er ikke startet: Disken er full\./u);
  assert.equal(document.querySelector('.gm-skann'), null);
  assert.deepEqual(kall, []);
});
