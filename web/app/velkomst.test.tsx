import './testside';
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { lagret } from '../boot/lagret';
import { merkNøkkelintro, nøkkelintroVist, retning, Velkomst } from './velkomst';
const { cleanup, fireEvent, render, screen } = await import('@testing-library/react');

const tast = (key: string) => fireEvent.keyDown(window, { key });
const tekster = (c: HTMLElement) => [...c.querySelectorAll('.vk-fot button')].map((b) => b.textContent);

test('the record of shown intros: "1" counts as the private one, and kinds are appended', () => {
  localStorage.clear();
  assert.equal(nøkkelintroVist('privat'), false);
  lagret.skriv('nokkel-intro', '1');
  assert.equal(nøkkelintroVist('privat'), true);
  assert.equal(nøkkelintroVist('jobb'), false);
  merkNøkkelintro('jobb');
  merkNøkkelintro('jobb');
  assert.equal(lagret.les('nokkel-intro'), '1,jobb');
  assert.equal(retning(false, 'sikre', 'koder'), 'tilbake');
  assert.equal(retning(true, 'hvem', 'senere'), 'fram');
});

test('the private intro walks koder, nøkkel, sikre by Enter and offers the two ways to secure the key', () => {
  const valgt: string[] = [];
  let senere = 0;
  const { container } = render(
    <Velkomst nøkkelId="K7Q2-AB3C" onGodtatt={async () => null} onSenere={() => senere++} onSikre={(h) => valgt.push(h)} />,
  );
  assert.ok(screen.getByText('Navn blir koder'));
  assert.equal(container.querySelectorAll('.vk-prikker i').length, 3);
  tast('Enter');
  assert.ok(screen.getByText('Nøkkelen'));
  tast('Enter');
  assert.ok(screen.getByText('Ta vare på nøkkelen'));
  tast('Enter');
  assert.ok(screen.getByText('Ta vare på nøkkelen'));
  assert.deepEqual(tekster(container), ['Tilbake', 'Senere']);
  assert.ok(screen.getByText('K7Q2-AB3C'));
  fireEvent.click(screen.getByText('24 ord på papir'));
  fireEvent.click(screen.getByText('En nøkkelfil'));
  assert.deepEqual(valgt, ['ord', 'eksport']);
  fireEvent.click(screen.getByText('Senere'));
  assert.equal(senere, 1);
  tast('ArrowLeft');
  assert.ok(screen.getByText('Nøkkelen'));
  cleanup();
});

test('at work there are four dots, no forward button on "hvem", and "Ingen av disse" leads to Start', () => {
  let senere = 0;
  const { container } = render(<Velkomst jobb onGodtatt={async () => null} onSenere={() => senere++} onSikre={() => undefined} />);
  assert.equal(container.querySelectorAll('.vk-prikker i').length, 4);
  for (let i = 0; i < 3; i++) tast('Enter');
  assert.ok(screen.getByText('Hvem har nøkkelen hos dere?'));
  assert.deepEqual(tekster(container), ['Tilbake']);
  fireEvent.click(screen.getByText('Ingen av disse'));
  assert.ok(screen.getByText('Du kan starte nå'));
  assert.deepEqual(tekster(container), ['Tilbake', 'Start']);
  const prikker = [...container.querySelectorAll('.vk-prikker i')].map((i) => i.className);
  assert.deepEqual(prikker, ['', '', '', 'på']);
  fireEvent.click(screen.getByText('Start'));
  assert.equal(senere, 1);
  cleanup();
});

test('the terms step goes on to the key intro only on a truthy answer', async () => {
  let svar: string | null = null;
  const { container } = render(<Velkomst vilkår onGodtatt={async () => svar} onSenere={() => undefined} onSikre={() => undefined} />);
  const boks = container.querySelector('input[type=checkbox]') as HTMLInputElement;
  // jsdom lays nothing out, so the box counts as read to the end at once.
  fireEvent.click(boks);
  fireEvent.click(screen.getByText('Godta og fortsett'));
  await new Promise((r) => setTimeout(r, 5));
  assert.ok(screen.getByText('Før du begynner'));
  svar = 'K7Q2-AB3C';
  fireEvent.click(screen.getByText('Godta og fortsett'));
  await screen.findByText('Navn blir koder');
  cleanup();
});
