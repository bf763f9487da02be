import './testside';
import { vent } from './testside';
import { test, afterEach, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { glemSkjulesAlltid, lesSkjulesAlltid } from '../projects/skjulesalltid';
import { EgneMerkingerSide, grupperEgne } from './egnemerkinger';
import { filbakside, type Filbakside } from './testfiler';
const { act, cleanup, fireEvent, render, screen } = await import('@testing-library/react');

let b: Filbakside;
beforeEach(() => {
  glemSkjulesAlltid();
  b = filbakside();
});
afterEach(cleanup);

const ferdig = async () => {
  for (let i = 0; i < 5; i++) await act(() => vent(5));
};
const verdier = async () => (await lesSkjulesAlltid()).map((e) => `${e.verdi}:${e.type}`).sort();

test('legg til renser verdien, tøm listen kan angres, og en endring etter angre tømmer gjør-om', async () => {
  render(<EgneMerkingerSide onLukk={() => undefined} />);
  await ferdig();
  assert.ok(screen.getByText('Ingenting ennå. Det du merker selv, havner her.'));
  const felt = screen.getByLabelText('Legg til') as HTMLInputElement;
  const knapp = screen.getByRole('button', { name: 'Legg til' }) as HTMLButtonElement;
  fireEvent.change(felt, { target: { value: ' «.,;» ' } });
  assert.equal(knapp.disabled, true, 'bare tegnsetting gir ingenting å legge til');
  fireEvent.change(felt, { target: { value: ' «Prosjekt Måke», ' } });
  fireEvent.change(screen.getByLabelText('Type'), { target: { value: 'virksomhet' } });
  fireEvent.click(knapp);
  await ferdig();
  assert.deepEqual(await verdier(), ['Prosjekt Måke:virksomhet']);
  fireEvent.change(felt, { target: { value: 'Ola' } });
  fireEvent.click(knapp);
  await ferdig();

  fireEvent.click(screen.getByText('Tøm listen'));
  assert.ok(screen.getByText('Ta bort alle 2?', { exact: false }));
  fireEvent.click(screen.getByText('Ja, tøm listen'));
  await ferdig();
  assert.deepEqual(await verdier(), []);
  fireEvent.keyDown(window, { key: 'z', ctrlKey: true });
  await ferdig();
  assert.deepEqual(await verdier(), ['Ola:virksomhet', 'Prosjekt Måke:virksomhet'], 'angre gir hele listen tilbake');
  fireEvent.click(screen.getByLabelText('Ta bort Ola'));
  await ferdig();
  fireEvent.keyDown(window, { key: 'z', ctrlKey: true, shiftKey: true });
  await ferdig();
  assert.deepEqual(await verdier(), ['Prosjekt Måke:virksomhet'], 'gjør om etter en ny endring gjør ingenting');
  assert.ok(b.filer.get('/hjem/ror/skjules-alltid.liste')?.startsWith('NIVRA-RAVIZ-1'), 'listen ligger forseglet');
  assert.doesNotMatch(b.filer.get('/hjem/ror/skjules-alltid.liste')!, /Måke/);
});

test('import: overskriftslinjen hoppes over, ukjent type blir annet, og det som finnes vises som «Finnes»', async () => {
  b.filer.set('/h/fra kollega.nivraord', 'verdi;type\nKari Nordmann;person\nHemmelig sak;ukjent\n');
  render(<EgneMerkingerSide onLukk={() => undefined} importSti={{ sti: '/h/fra kollega.nivraord' }} />);
  await ferdig();
  const dialog = screen.getByRole('dialog', { name: 'Importer fra fra kollega.nivraord' });
  assert.match(dialog.textContent!, /2 av 2 valgt · 2 nye/);
  assert.deepEqual(
    [...dialog.querySelectorAll('.sa-import-type')].map((e) => e.textContent),
    ['Person', 'Annet'],
  );
  fireEvent.click(screen.getByText('Legg til 2 nye'));
  await ferdig();
  assert.ok(screen.getByText('2 nye lagt til fra fra kollega.nivraord.'));

  cleanup();
  render(<EgneMerkingerSide onLukk={() => undefined} importSti={{ sti: '/h/fra kollega.nivraord' }} />);
  await ferdig();
  assert.deepEqual(
    [...document.querySelectorAll('.sa-import-st')].map((e) => e.textContent),
    ['Finnes', 'Finnes'],
  );
  assert.equal((screen.getByText('Ingen nye') as HTMLButtonElement).disabled, true);
  assert.equal((screen.getByText('Erstatt listen med 2') as HTMLButtonElement).disabled, false);
});

test('en fil som ikke kan leses eller ikke er en liste, gir meldingen med filnavnet', async () => {
  b.filer.set('/h/annet.nivraord', '{"format":"noe annet"}');
  for (const [sti, melding] of [
    ['/h/annet.nivraord', 'Kunne ikke lese annet.nivraord: Filen er ikke en liste over egne merkinger fra Nivra.'],
    ['/h/borte.nivraord', 'Kunne ikke lese borte.nivraord: Fant ikke filen.'],
  ]) {
    render(<EgneMerkingerSide onLukk={() => undefined} importSti={{ sti }} />);
    await ferdig();
    assert.equal(document.querySelector('.sa-melding')?.textContent, melding);
    cleanup();
  }
});

test('gruppene: skjermens typer først, så andre, sortert med norsk rekkefølge; søket filtrerer', () => {
  const e = (verdi: string, type: string) => ({ verdi, type, lagt: '2026-01-01', fra: 'liste' });
  const liste = [e('Øya', 'annet'), e('Arne', 'person'), e('Åsen', 'annet'), e('Berg', 'annet'), e('x', 'kjennemerke')];
  assert.deepEqual(
    grupperEgne(liste, '').map((g) => [g.type, g.rader.map((r) => r.verdi).join(',')]),
    [
      ['annet', 'Berg,Øya,Åsen'],
      ['person', 'Arne'],
      ['kjennemerke', 'x'],
    ],
  );
  assert.deepEqual(
    grupperEgne(liste, 'ER').map((g) => g.rader[0].verdi),
    ['Berg'],
  );
});
