import { regresjon } from './felles';

regresjon('sak', [
  ['Saksnummer: 21/12345', ['21/12345']],
  ['Vår ref: 2021/1234-5', ['2021/1234-5']],
  ['Deres ref.: 19/4567', ['19/4567']],
  ['Anmeldelse 14-123456OPS-POL/05 er henlagt', ['14-123456OPS-POL/05']],
  ['Pakken har sporingsnummer AB123456789NO.', ['AB123456789NO']],
  ['Journalnr: ABC-2021-12', ['ABC-2021-12']],
  ['Målepunkt-ID 707057500000000018', ['707057500000000018']],
  ['Møtet er 12.03/2024 kl 10', []],
]);
