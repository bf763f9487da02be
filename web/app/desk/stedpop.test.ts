import assert from 'node:assert/strict';
import { afterEach, beforeEach, test } from 'node:test';

import type { Egenmerking } from '../../detect';
import { vent } from '../testside';
import type { Arbeidsbord } from './arbeidsbord';
import { egneliste, fil, funn, lagBord } from './testbord';

beforeEach(() => localStorage.clear());
afterEach(() => document.body.replaceChildren());

const tekst = 'Kari Nordmann klaget. Ola Hansen svarte Kari. Per Berg er saksbehandler. Ring 912 34 567.\n';

async function bord(ekstra: Parameters<typeof lagBord>[1] = {}, egne: Egenmerking[] = []) {
  const a = fil(0, 'a.txt', tekst);
  const { b } = lagBord([a], ekstra);
  if (egne.length) b.brukEgne(egne);
  b.skanningStart();
  const kontor = { ...funn(a, 'Per Berg', 'person'), egenVirksomhet: true as const };
  await b.skanningFerdig(
    [a],
    [funn(a, 'Kari Nordmann', 'person'), funn(a, 'Kari', 'person', 1), funn(a, 'Ola Hansen', 'person'), kontor, funn(a, '912 34 567', 'phone')],
    true,
  );
  await vent(10);
  return b;
}

/** Opens the place popover over the word, as a right click does. */
function popOver(b: Arbeidsbord, ord: string): HTMLElement {
  const w = b.$$('.doc .w').find((x) => x.textContent === ord)!;
  w.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, button: 2 }));
  const pop = b.$('#popRoot .pop.occ');
  assert.ok(pop, `a place popover over «${ord}»`);
  return pop;
}

const status = (b: Arbeidsbord) =>
  Object.fromEntries(
    Object.values(b.ut.opplysninger).map((e) => [e.verdi, [...new Set(b.ut.steder.filter((s) => s.ent === e.id).map((s) => s.st))].join('/')]),
  );

test('letting only one person stand hides the other persons, leaves the office and the numbers, and undoes in one step', async () => {
  const b = await bord();
  const før = status(b);
  assert.equal(før['Per Berg'], 'behold', "the office's own stand");
  const lenke = popOver(b, 'Kari').querySelector('[data-act="o-barehenne"]') as HTMLElement;
  assert.equal(lenke.textContent, 'La bare denne personen stå');
  assert.equal(lenke.title, 'Til innsyn i egne opplysninger: denne personen står, alle andre skjules');
  lenke.click();
  assert.equal(b.ui.pop, null);
  assert.deepEqual(status(b), { ...før, 'Kari Nordmann': 'behold', 'Ola Hansen': 'bytt' });
  assert.equal(
    b.$('#toastRoot .toast-t')!.textContent,
    '«Kari Nordmann» står, og 1 annen person skjules. Fødselsnummer, telefon og liknende står som før: se over dem selv.',
  );
  (b.$('#toastRoot [data-act="undo"]') as HTMLElement).click();
  assert.deepEqual(status(b), før);

  // Not for another type, nor when every other person left is the office's own.
  assert.equal(popOver(b, '912').querySelector('[data-act="o-barehenne"]'), null);
  (popOver(b, 'Ola').querySelector('[data-act="o-fjern"]') as HTMLElement).click();
  assert.equal(popOver(b, 'Kari').querySelector('[data-act="o-barehenne"]'), null);
  b.lukk();
});

test('taking a value off the own markings removes the entry and the marking, and undo puts both back', async () => {
  const { l, valg } = egneliste([{ verdi: 'ola hansen', type: 'person', fra: 'liste', lagt: '2025-05-05' }], 5);
  const b = await bord(valg, l.liste);
  l.bord = b;
  // A value the scan found is not on the list: no such link.
  assert.equal(popOver(b, 'Kari').querySelector('[data-act="o-glemalltid"]'), null);
  const ola = Object.values(b.ut.opplysninger).find((e) => e.verdi.toLowerCase() === 'ola hansen')!;
  assert.equal(ola.kilde, 'liste');
  const lenke = popOver(b, 'Ola').querySelector('[data-act="o-glemalltid"]') as HTMLElement;
  assert.equal(lenke.textContent, 'Ta bort fra egne merkinger');
  assert.equal(lenke.title, 'Skjules ikke lenger i nye tekster og mapper');
  assert.ok(lenke.classList.contains('fare'));
  lenke.click();
  assert.equal(b.ui.pop, null);
  assert.equal(b.ui.focus, null);
  assert.equal(b.$('#toastRoot .toast-t')!.textContent, `«${ola.verdi}» er tatt bort fra egne merkinger.`);
  assert.equal(b.ut.opplysninger[ola.id], undefined, 'the marking is gone at once');
  await vent(30);
  assert.deepEqual(l.kall, [['ola hansen', null]], 'the entry as the list spells it');
  assert.deepEqual(l.liste, []);
  assert.ok(!Object.values(b.ut.opplysninger).some((e) => e.verdi.toLowerCase() === 'ola hansen'), 'and stays gone');

  (b.$('#toastRoot [data-act="undo"]') as HTMLElement).click();
  await vent(30);
  assert.deepEqual(
    (l.liste as Egenmerking[]).map((e) => [e.verdi, e.fra]),
    [['ola hansen', 'liste']],
    'the entry comes back as it was',
  );
  assert.ok(Object.values(b.ut.opplysninger).some((e) => e.verdi.toLowerCase() === 'ola hansen' && e.kilde === 'liste'));
  b.lukk();
});
