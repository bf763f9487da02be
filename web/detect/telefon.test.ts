import { test } from 'node:test';
import assert from 'node:assert/strict';
import { regelfunn } from './regler';

const telefoner = (tekst: string): string[] => regelfunn(tekst).filter((f) => f.type === 'phone').map((f) => f.text);

test('Norwegian numbers in their common written forms are found with their prefix', () => {
  const tilfeller: Array<[string, string[]]> = [
    ['Ring +47 912 34 567 i dag', ['+47 912 34 567']],
    ['Mobil: 0047 91234567', ['0047 91234567']],
    ['Nås på 912 34 567.', ['912 34 567']],
    ['Sentralbord 22 33 44 55', ['22 33 44 55']],
    ['Hun har nummer 91234567', ['91234567']],
    ['Tlf. 4791 2345', ['4791 2345']],
    ['Ring (+47) 91234567', ['(+47) 91234567']],
    ['+47 22.33.44.55 eller 913-45-678', ['+47 22.33.44.55', '913-45-678']],
  ];
  for (const [tekst, ventet] of tilfeller) assert.deepEqual(telefoner(tekst), ventet, tekst);
});

test('dates, amounts, references, periods and other numbers are no telephone numbers', () => {
  for (const tekst of [
    'Faktura 91234567', 'Ordrenr: 45678912', 'kr 12 345 678', 'Beløp: 45 000 000', 'Sum 91234567 kr',
    'Møte 15.03.1985', 'Dato 2024-03-15', 'Periode 2019-2021', 'IMG_20240315.jpg', 'Skjermbilde 20240315.png',
    'Konto 1234 56 78901', 'Org.nr 923 112 251', 'Fnr 150385 23462', '22 33 44 55 66 77',
    'Lønn: 50 000 000', '12 345 678', 'Prisen steg 23 45 67 89 %', '12345678', 'ISBN 978-82-02-12345-6',
  ]) assert.deepEqual(telefoner(tekst), [], tekst);
});

test('a date written yyyymmdd is a telephone number after a telephone label', () => {
  assert.deepEqual(telefoner('Mobil: 20240315'), ['20240315']);
  assert.deepEqual(telefoner('IMG_20240315.jpg'), []);
});

test('a business-card telephone line overrides the amount and reference tests', () => {
  assert.deepEqual(telefoner('TEL;TYPE=cell:91234567'), ['91234567']);
});

test('international and North-American numbers', () => {
  assert.deepEqual(telefoner('Ring +46 8 123 456 78'), ['+46 8 123 456 78']);
  assert.deepEqual(telefoner('Call +1 (212) 555-0199'), ['+1 (212) 555-0199']);
  assert.deepEqual(telefoner('Office: 212-555-0199'), ['212-555-0199']);
  assert.deepEqual(telefoner('(999) 555 0199 9'), []);
  assert.deepEqual(telefoner('Svensk mobil 070-123 45 67'), ['070-123 45 67']);
});
