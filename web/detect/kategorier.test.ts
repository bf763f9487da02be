import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  alleTyper, gruppetabell, iValgteTyper, ingenGruppeValgt, ingentingÅBytte, kategoriIder,
  kategoritabell, leggTil, leggTilKort, metodelinjer, nyFunnId, settIdPrefiks, standardTyper,
  type RåttFunn,
} from './kategorier';

test('the category table has 22 distinct ranks and every category but annet sits in exactly one group', () => {
  assert.equal(kategoriIder.length, 22);
  assert.equal(new Set(kategoriIder.map((k) => kategoritabell[k].rank)).size, 22);
  assert.deepEqual(kategoriIder.slice(0, 3), ['fnr', 'dnr', 'idnr']);
  assert.equal(kategoriIder[kategoriIder.length - 1], 'annet');
  const iGrupper = gruppetabell.flatMap((g) => g.typer);
  assert.equal(iGrupper.length, new Set(iGrupper).size);
  assert.deepEqual([...iGrupper].sort(), kategoriIder.filter((k) => k !== 'annet').sort());
  assert.equal(gruppetabell.length, 14);
  assert.ok(!('dato' in kategoritabell), 'the date category is "date"; "dato" is only a group');
});

test('standard groups are the first nine', () => {
  const std = standardTyper();
  assert.ok(std.has('person') && std.has('postnr') && !std.has('date') && !std.has('saksnr'));
  assert.equal(alleTyper().size, 21);
});

test('birth dates travel with identity numbers and person references with idnr', () => {
  const fnrValgt = new Set(['fnr']);
  const tilfeller: Array<[Parameters<typeof iValgteTyper>[0], Set<string>, boolean]> = [
    [{ type: 'date', fødselsdato: true }, fnrValgt, true],
    [{ type: 'date' }, fnrValgt, false],
    [{ type: 'date', fødselsdato: true }, new Set(['dnr']), true],
    [{ type: 'date', fødselsdato: true }, new Set(['person']), false],
    [{ type: 'saksnr', personreferanse: true }, new Set(['idnr']), true],
    [{ type: 'saksnr', personreferanse: true }, fnrValgt, false],
    [{ type: 'saksnr' }, new Set(['saksnr']), true],
  ];
  for (const [funn, typer, svar] of tilfeller) assert.equal(iValgteTyper(funn, typer), svar, JSON.stringify(funn));
});

test('metodelinjer names unchosen groups in table order with their suffixes', () => {
  // Occupations and relations are searched now; only private sentences wait for the word reader.
  const usøkt = 'Ikke søkt etter i denne versjonen: Merknad. Slike opplysninger kan stå igjen i kopiene.';
  assert.deepEqual(metodelinjer(alleTyper()), ['Metode: Full rens.', usøkt]);
  assert.deepEqual(metodelinjer(standardTyper()).slice(-1), ['Ikke søkt etter i denne versjonen: Merknad. Slike opplysninger kan stå igjen i kopiene.']);
  const utenNavn = alleTyper();
  utenNavn.delete('person');
  assert.deepEqual(metodelinjer(utenNavn), [
    'Metode: Egendefinert. Ikke renset for: Navn.',
    'Det som hører til disse gruppene, er satt til «Beholdes» og er ikke kontrollert.',
    usøkt,
  ]);
  const søkt = new Set(alleTyper());
  for (const t of ['merknad', 'yrke', 'relasjon']) søkt.delete(t as never);
  assert.equal(metodelinjer(søkt).some((l) => l.startsWith('Ikke søkt')), false, 'unchosen categories are not named twice');
  // The caller's set order does not decide the order of the labels.
  const bare = new Set(['saksnr', 'person', 'fnr', 'dnr', 'idnr']);
  const linjer = metodelinjer(bare, ['phone'], ['date']);
  assert.equal(
    linjer[0],
    'Metode: Egendefinert. Ikke renset for: Telefon og e-post (også i mappe- og filnavn), Sensitiv, Private setninger, ' +
      'Bilskilt, Konto, Hemmeligheter, Adresse og sted, Datoer (enkelttreff satt til «Byttes»), Yrke og relasjon, Alder, Arbeidsplass.',
  );
  assert.equal(linjer[1], 'Det som hører til disse gruppene, er satt til «Beholdes» og er ikke kontrollert, utenom enkelttreffene som er satt til «Byttes».');
});

test('nothing to replace only when no group is chosen and nothing is accepted', () => {
  assert.ok(ingenGruppeValgt(new Set(['annet'])));
  assert.ok(ingentingÅBytte(new Set(), [{ accepted: false }]));
  assert.ok(!ingentingÅBytte(new Set(), [{ accepted: true }]), 'accepted annet findings still count');
  assert.ok(!ingentingÅBytte(new Set(['date']), []));
});

test('empty and reversed spans are dropped; the short form sets the end from the text', () => {
  const liste: RåttFunn[] = [];
  leggTil(liste, { type: 'person', text: '', start: 4, end: 4, confidence: 0.8, source: 'regel' });
  leggTil(liste, { type: 'person', text: 'x', start: 5, end: 4, confidence: 0.8, source: 'regel' });
  leggTilKort(liste, 'email', 'a@b.no', 10, 0.98);
  assert.equal(liste.length, 1);
  assert.equal(liste[0].end, 16);
});

test('ids count in base 36 and the worker prefix keeps them apart', () => {
  const ider = Array.from({ length: 36 }, () => nyFunnId());
  assert.equal(ider[0], 'f1');
  assert.equal(ider[29], 'fu');
  assert.equal(ider[35], 'f10');
  settIdPrefiks('t');
  assert.equal(nyFunnId(), 'ft11');
  settIdPrefiks('');
});
