import { regresjon } from './felles';

regresjon('penger', [
  ['Beløpet betales til konto 8601 11 17947.', ['8601 11 17947']],
  ['Kontonummer: 8601.11.17947', ['8601.11.17947']],
  ['kontonr: 1234 56 78901', ['1234 56 78901']],
  ['IBAN: NO93 8601 1117 947', ['NO93 8601 1117 947']],
  ['Overfør til DE89 3704 0044 0532 0130 00 innen fredag', ['DE89 3704 0044 0532 0130 00']],
  ['KID: 86011117947', []],
  ['Referanse 1503 85 23462', ['1503 85 23462']],
]);
