import { regresjon } from './felles';

regresjon('skilt', [
  ['Bilen, en Golf med EL 12345, sto parkert.', ['EL 12345']],
  ['Kjennemerke: AB 1234', ['AB 1234']],
  ['Tilhenger: EB 1234', ['EB 1234']],
  ['Ordre NO 12345 og EU 12345', []],
  ['Kode AI 12345', []],
]);
