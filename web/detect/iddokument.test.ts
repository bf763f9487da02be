import { test } from 'node:test';
import assert from 'node:assert/strict';
import { finnFunn, type Blokk } from './pipeline';
import type { Funn } from './kategorier';
import { erFørerkortTittel } from './iddokument';

// A picture's recognised text as the reader gives it: one block per line.
function kortfunn(linjer: string[], valg: { ansikter?: number; foto?: boolean } = {}, maskinlest = true): Funn[] {
  const tekst = linjer.join('\n');
  const blokker: Blokk[] = [];
  let s = 0;
  for (const l of linjer) {
    blokker.push({ start: s, end: s + l.length });
    s += l.length + 1;
  }
  return finnFunn(tekst, 'bilde', blokker, undefined, { maskinlest, ...valg });
}
const lest = (linjer: string[], valg: { ansikter?: number; foto?: boolean } = {}, maskinlest = true): string[] =>
  kortfunn(linjer, valg, maskinlest).map((f) => `${f.type}:${f.text}${f.idDokument ? '' : ' (ikke kort)'}`);

test('a passport picture with a machine-readable line gives its names and values', () => {
  const pass = [
    'KONGERIKET NORGE',
    'PASS PASSPORT',
    'Etternavn/Surname',
    'NORDMANN',
    'Fornavn/Given names',
    'KARI ANNE',
    '15 MAR/MAR 1985',
    'NOR',
    'FC1234567',
    'P<NORNORDMANN<<KARI<ANNE<<<<<<<<<<<<<<<<<<<<',
  ];
  assert.deepEqual(lest(pass), [
    'person:NORDMANN',
    'person:KARI ANNE',
    'idnr:15 MAR/MAR 1985',
    'idnr:FC1234567',
    'person:P<NORNORDMANN<<KARI<ANNE<<<<<<<<<<<<<<<<<<<<',
  ]);
  const mrz = kortfunn(pass).find((f) => f.text.startsWith('P<NOR'))!;
  assert.equal(mrz.entityKey, 'person:kari anne nordmann');
  // Typed text is never read as a card, nor a picture that is an invoice.
  assert.ok(!lest(pass, {}, false).some((f) => !f.endsWith('(ikke kort)')));
});

test('a driving licence read in its numbered fields', () => {
  const kort = [
    'FØRERKORT',
    'NORGE',
    '1. HANSEN',
    '2. OLA',
    '3. 01.02.1990 OSLO',
    '4a. 01.03.2015 4b. 01.03.2030',
    '4c. Statens vegvesen',
    '5. 12345678901',
  ];
  // The numbered fields give the name whole and the birth date; every value keeps the card's
  // mark, which the copy's report reads.
  assert.deepEqual(lest(kort, { foto: true }), [
    'person:HANSEN',
    'person:OLA',
    'date:01.02.1990',
    'idnr:OSLO',
    'idnr:01.03.2015 4b. 01.03.2030',
    'idnr:12345678901',
  ]);
  const funn = kortfunn(kort, { foto: true });
  assert.deepEqual(
    funn.filter((f) => f.type === 'person').map((f) => f.entityKey),
    ['person:ola hansen', 'person:ola hansen'],
  );
  assert.ok(funn.find((f) => f.type === 'date')?.fødselsdato);
});

test('recognised text that is no card gives nothing', () => {
  const tilfeller: string[][] = [
    ['FAKTURA 2024-118', 'Forfall 01.02.2024', 'KID 12345678901', 'Sum 1 200,00'],
    [
      'Referat fra møtet i styret den 12.03.2024',
      'Vi gikk gjennom budsjettet for neste år og planene',
      'Neste møte blir holdt i april etter påske som vanlig',
    ],
  ];
  for (const linjer of tilfeller)
    assert.deepEqual(
      lest(linjer, { ansikter: 1 }).filter((f) => !f.endsWith('(ikke kort)')),
      [],
      linjer[0],
    );
});

test('driving-licence titles are known through a few misread letters', () => {
  const ja = ['Driving licence', 'FÜHRERSCHEIN', 'Prawo jazdy', 'Vozniško dovoljenje', 'Permis de condulre', 'KØRKORT'];
  const nei = ['Passport', 'kort', 'Permisjon', 'Rijbewijs van Piet Jansen'];
  for (const t of ja) assert.ok(erFørerkortTittel(t), t);
  for (const t of nei) assert.ok(!erFørerkortTittel(t), t);
});

test('a card line that is a field number and card words is no value', () => {
  const kort = [
    'FØRERKORT',
    'NORGE',
    '1. HANSEN',
    '2. OLA',
    '3. 01.02.1990',
    '4a. 01.03.2015',
    '5. 12345678901',
    '12. EU',
  ];
  const verdier = lest(kort, { foto: true });
  assert.ok(verdier.includes('idnr:12345678901'), verdier.join(' | '));
  assert.ok(!verdier.some((v) => v.includes('EU')), verdier.join(' | '));
});
