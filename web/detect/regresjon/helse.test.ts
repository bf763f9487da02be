import { regresjon } from './felles';

regresjon('helse', [
  ['Hun har diabetes type 2', ['diabetes type 2']],
  ['Ola er sykemeldt etter hjerneslag', ['sykemeldt etter hjerneslag']],
  ['Kari er medlem av Delta', ['medlem av Delta']],
  ['Vi skal delta på kurset om lønn', []],
  ['Bestilling 4411 ble levert 12.03.2024', []],
]);
