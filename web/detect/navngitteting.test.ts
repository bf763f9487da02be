// Things named like persons: the place of a trust, a ship, a club, a paper, a work's title, a
// route's place and a club as an opponent stay; a person in the same places stays found.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { finnFunn } from './pipeline';

const personer = (t: string): string[] =>
  finnFunn(t, 'n.txt')
    .filter((f) => f.type === 'person')
    .map((f) => f.text);

test('names of trusts, ships, clubs, papers, works, routes and teams are no persons', () => {
  for (const t of [
    'Helse Fonna har innført besøksstans ved sjukehusa.',
    'Sjukehuset i Lærdal og Universitetet i Agder får nye leiarar.',
    'Statsforvalteren i Nordland sier nei til hyttefeltet.',
    'Hurtigruteskipet MS Harald Jarl la til kai i Svolvær.',
    'Redningsskøyta RS Emil Robach slepte båten inn.',
    'Båten Margit ble funnet drivende ved Lista.',
    'Ferja Anda–Lote er innstilt i kveld.',
    'Klubben Lyn har fått ny trener.',
    'Selskapet Mustad flytter produksjonen til Gjøvik.',
    'Filmen «Anne Frank» vises på Cinemateket.',
    'Serien «Håkon og Haakon» går på NRK.',
    'Lillestrøm tapte 1–2 mot Odd på Åråsen.',
    'Kampen mellom Viking og Odd endte uavgjort.',
    'Han las det i Tid og Rom i fjor.',
    'Sámi Radio sender fra Karasjok.',
    'Dokumentaren ble nominert til Amanda i år.',
    'Regissøren fekk ein Amanda for filmen.',
    'Mustad har kjøpt en fabrikk i Portugal.',
    'Equinor og Aker BP deler lisensen.',
  ])
    assert.deepEqual(personer(t), [], t);
});

test('a person in the same places is still found', () => {
  for (const [t, navn] of [
    ['Direktør Kari Nordmann i Helse Vest går av.', 'Kari Nordmann'],
    ['Ms Jane Smith said the report was late.', 'Jane Smith'],
    ['Kapteinen Ola Hansen på MS Nordnorge ble hedret.', 'Ola Hansen'],
    ['Kunstneren Máret Ánne Sara stiller ut i Kassel.', 'Máret Ánne Sara'],
    ['Kari og Mamma gikk til butikken.', 'Kari'],
    ['Prisen gikk til Ingrid Bjørnov i fjor.', 'Ingrid Bjørnov'],
  ] as const)
    assert.ok(personer(t).includes(navn), `${t}: ${personer(t).join(', ')}`);
});
