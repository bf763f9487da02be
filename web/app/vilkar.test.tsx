import './testside';
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { godtaVilkår, godtatteVilkår, VILKÅR_NØKKEL, VILKÅR_VERSJON, Vilkårstekst } from './vilkar';
// Loaded after the page exists: react-dom and Testing Library look for a DOM when they load.
const { cleanup, render } = await import('@testing-library/react');

test('vilkårene gjelder bare når posten er for denne versjonen og har en dato', () => {
  const tilfeller: [string | null, string | null][] = [
    [null, null],
    ['ikke json', null],
    ['null', null],
    ['"tekst"', null],
    [JSON.stringify({ versjon: '2026-11-09.1', dato: '2026-11-10T08:00:00.000Z' }), null],
    [JSON.stringify({ versjon: VILKÅR_VERSJON + ' ', dato: '2026-11-10T08:00:00.000Z' }), null],
    [JSON.stringify({ versjon: VILKÅR_VERSJON, dato: '' }), null],
    [JSON.stringify({ versjon: VILKÅR_VERSJON }), null],
    [JSON.stringify({ versjon: VILKÅR_VERSJON, dato: 5 }), null],
    [JSON.stringify({ versjon: VILKÅR_VERSJON, dato: '2026-11-10T08:00:00.000Z' }), '2026-11-10T08:00:00.000Z'],
  ];
  for (const [lagret, ventet] of tilfeller) {
    localStorage.clear();
    if (lagret !== null) localStorage.setItem(VILKÅR_NØKKEL, lagret);
    assert.equal(godtatteVilkår(), ventet, String(lagret));
  }
});

test('godtaVilkår skriver versjon og UTC-tid med millisekunder, og godtatteVilkår svarer det samme', () => {
  localStorage.clear();
  const dato = godtaVilkår(new Date(Date.UTC(2026, 10, 12, 9, 30, 5, 7)));
  assert.equal(dato, '2026-11-12T09:30:05.007Z');
  assert.deepEqual(JSON.parse(localStorage.getItem('nivra.vilkår')!), { versjon: '2026-11-09.2', dato });
  assert.equal(godtatteVilkår(), dato);
});

test('en lagring som nekter, gir ikke godtatt ved lesing og en dato ved skriving', () => {
  const ekte = Object.getOwnPropertyDescriptor(globalThis, 'localStorage')!;
  const nekter = {
    getItem() {
      throw new Error('SecurityError');
    },
    setItem() {
      throw new Error('QuotaExceededError');
    },
  };
  Object.defineProperty(globalThis, 'localStorage', { value: nekter, configurable: true });
  try {
    assert.equal(godtatteVilkår(), null);
    assert.match(godtaVilkår(), /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
  } finally {
    Object.defineProperty(globalThis, 'localStorage', ekte);
  }
});

test('vilkårsteksten har de åtte delene i rekkefølge og slutter med versjonen', () => {
  const { container } = render(<Vilkårstekst />);
  const overskrifter = [...container.querySelectorAll('h3')].map((h) => h.textContent);
  assert.deepEqual(overskrifter, [
    '1. Hva Nivra er',
    '2. Alt skjer på maskinen din',
    '3. Ingen garanti for resultatet',
    '4. Ditt ansvar',
    '5. Dine filer',
    '6. Ikke juridisk rådgivning',
    '7. Ansvarsbegrensning',
    '8. Endringer og lovvalg',
  ]);
  assert.match(container.querySelector('.vilkår-ingress')!.textContent!, /^Les dette nøye før du bruker Nivra\./);
  assert.equal(container.querySelector('.vilkår-lokalt strong')!.textContent, 'Nivra kjører bare på maskinen din.');
  assert.match(container.querySelector('.vilkår-tekst > :last-child.vilkår-versjon')!.textContent!, /^Versjon 2026-11-09\.2 /);
  cleanup();
});
