import { test } from 'node:test';
import assert from 'node:assert/strict';
import { regelfunn } from './regler';
import { finnFunn } from './pipeline';
import { gateadresseVedStart } from './adresse';

const steder = (tekst: string): string[] =>
  finnFunn(tekst, 't').filter((f) => f.type === 'address' || f.type === 'postnr').map((f) => `${f.type}:${f.text}`);

test('street addresses, post boxes, apartments and postcodes are found', () => {
  const tilfeller: Array<[string, string[]]> = [
    ['Storgata 12 B, 0155 Oslo', ['address:Storgata 12 B, 0155 Oslo']],
    ['Hun bor i Kongens gate 5, 0153 Oslo.', ['address:Kongens gate 5, 0153 Oslo']],
    ['Bjørnstjerne Bjørnsons gate 14', ['address:Bjørnstjerne Bjørnsons gate 14']],
    ['Adressen er Øvre Slottsgate 3A', ['address:Øvre Slottsgate 3A']],
    ['Fjellveien 5, H0201, 5019 Bergen', ['address:Fjellveien 5, H0201, 5019 Bergen']],
    ['Sendes til Lia 3, 2000 Lillestrøm', ['address:Lia 3, 2000 Lillestrøm']],
    ['Postadresse: Postboks 123 Sentrum, 0102 Oslo', ['address:Postboks 123 Sentrum', 'postnr:0102 Oslo']],
    ['Kari Nordmann, Postboks 123 Sentrum, 0102 Oslo', ['address:Postboks 123 Sentrum, 0102 Oslo']],
    ['Leilighet: H0301', ['address:H0301']],
    ['Post til N-0155 Oslo', ['postnr:0155 Oslo']],
    ['Gnr 12 Bnr 3 - Fjellveien 5', ['address:Gnr 12 Bnr 3', 'address:Fjellveien 5']],
    ['10 Downing Street, London SW1A 2AA', ['address:10 Downing Street, London SW1A 2AA']],
    ['ul. Długa 5/3, 00-238 Warszawa', ['address:ul. Długa 5/3, 00-238 Warszawa']],
    ['Vi møttes på Torget 2', ['address:Torget 2']],
    ['Han bor på Lillehammer nå', ['address:Lillehammer']],
    // A line break between the street and its number, as a wrapped letter has it: one address,
    // a finding on each line.
    ['Vi sender svaret til Kirkegata\n5, 7010 Trondheim i neste uke.', ['address:Kirkegata', 'address:5, 7010 Trondheim']],
    ['Brevet gikk til Fjellveien \n 65, 5019 Bergen.', ['address:Fjellveien', 'address:65, 5019 Bergen']],
  ];
  for (const [tekst, ventet] of tilfeller) assert.deepEqual(steder(tekst), ventet, tekst);
});

test('business addresses, lower-case street words, periods, dates and shop names give no address', () => {
  for (const tekst of [
    'Nordmann Bygg AS, Storgata 1, 0155 Oslo', 'Eksempel AS – Kongens gate 5, 0153 Oslo',
    'gikk ned bakken 3 ganger', 'X-0155 Oslo', 'Perioden 2019-2020 Oslo', 'Møtet 12.03.2024 Oslo',
    'Rema 1000 Storgata', 'Kjøpt på Rema 1000 Sentrum', 'Innlagt 15 dager', 'Navn 12 tegn', '0000 Oslo', 'Kampen endte 2-1000 Fans',
    // The Nynorsk verb of weighing after a pronoun.
    'Han veg 7,9 kg og er 67 cm lang.', 'Ho veg 64 kg no.',
  ]) assert.deepEqual(steder(tekst), [], tekst);
});

test('the start-of-text street test trims an address behind a name', () => {
  assert.deepEqual(gateadresseVedStart('Storgata 5, 0155 Oslo'), { lengde: 'Storgata 5'.length });
  assert.equal(gateadresseVedStart('Kari Nordmann'), undefined);
  const raa = regelfunn('Kari Nordmann Storgata 5').filter((f) => f.type === 'address');
  assert.ok(raa.some((f) => f.text === 'Storgata 5'));
});

test('the two lines of a wrapped street address are one address', () => {
  const f = finnFunn('Vi sender svaret til Kirkegata\n5, 7010 Trondheim i neste uke.', 't').filter((x) => x.type === 'address');
  assert.deepEqual(
    f.map((x) => x.helhet),
    ['Kirkegata 5, 7010 Trondheim', 'Kirkegata 5, 7010 Trondheim'],
  );
  assert.equal(new Set(f.map((x) => x.entityKey)).size, 1);
});
