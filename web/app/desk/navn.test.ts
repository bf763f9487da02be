import assert from 'node:assert/strict';
import { afterEach, test } from 'node:test';

import { vent } from '../testside';
import { nyttNavn } from './navn';
import { fil, lagBord } from './testbord';

afterEach(() => document.body.replaceChildren());

test('what is typed becomes the name, none for the folder title or an empty field, nothing when unchanged', () => {
  assert.deepEqual(
    [
      nyttNavn('  Saker   2026 ', 'Saker', 'Saker'),
      nyttNavn('Saker', 'Tilsyn', 'Saker'),
      nyttNavn('   ', 'Tilsyn', 'Saker'),
      nyttNavn(' Tilsyn ', 'Tilsyn', 'Saker'),
    ],
    ['Saker 2026', null, null, undefined],
  );
});

test('the project name is edited in the file list: Enter and leaving save, Escape keeps the old one, a failure says so', async () => {
  const a = fil(0, 'a.txt', 'Kari Nordmann ringte.\n');
  const { b } = lagBord([a]);
  const døpt: (string | null)[] = [];
  let feil = false;
  const lenke = {
    navn: undefined as string | undefined,
    skrivbar: true,
    døp: async (n: string | null) => {
      if (feil) throw new Error('disken er full');
      døpt.push(n);
    },
  };
  b.koblProsjekt(lenke);
  const navn = () => b.$('#files .mappenavn')!.textContent;
  const rediger = () => {
    (b.$('#files .navnknapp') as HTMLElement).click();
    return b.$('#files input.navnfelt') as HTMLInputElement;
  };
  const tast = (el: HTMLElement, key: string) =>
    el.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));

  let felt = rediger();
  assert.equal(felt.value, 'Saker');
  assert.equal(document.activeElement, felt);
  assert.equal(felt.maxLength, 80);
  assert.equal(felt.getAttribute('aria-label'), 'Navnet på prosjektet');
  assert.equal(b.$('#files .navnknapp'), null, 'the field stands in for the name');
  b.tegnFiler();
  assert.equal(b.$('#files input.navnfelt'), felt, 'a redraw meanwhile leaves the field');
  felt.value = ' Tilsyn   2026 ';
  tast(felt, 'Enter');
  await vent(5);
  assert.deepEqual(døpt, ['Tilsyn 2026']);
  assert.equal(navn(), 'Tilsyn 2026');
  assert.equal(b.$('#files input'), null);

  felt = rediger();
  felt.value = 'Noe annet';
  let nådde = false;
  const lytt = () => (nådde = true);
  document.addEventListener('keydown', lytt);
  tast(felt, 'Escape');
  document.removeEventListener('keydown', lytt);
  assert.equal(nådde, false, 'Escape is not passed on to the desk');
  assert.equal(navn(), 'Tilsyn 2026');

  // The folder's own title takes the project's name away.
  felt = rediger();
  felt.value = 'Saker';
  felt.blur();
  tast(felt, 'Enter');
  await vent(5);
  assert.deepEqual(døpt, ['Tilsyn 2026', null]);
  assert.equal(navn(), 'Saker');

  feil = true;
  felt = rediger();
  felt.value = 'Tilsyn';
  tast(felt, 'Enter');
  await vent(5);
  assert.equal(b.$('#toastRoot .toast-t')!.textContent, 'Navnet ble ikke lagret: disken er full');

  // A project held by another window has no name to edit.
  b.koblProsjekt({ ...lenke, skrivbar: false });
  assert.equal(b.$('#files .navnknapp'), null);
  b.lukk();
});
