import { regresjon } from './felles';

regresjon('sted', [
  ['Storgata 12 B, 0155 Oslo', ['Storgata 12 B, 0155 Oslo']],
  ['Kari Nordmann, Postboks 123 Sentrum, 0102 Oslo', ['Postboks 123 Sentrum, 0102 Oslo']],
  ['Ny adresse: Dronning Eufemias gate 16, 0191 Oslo', ['Dronning Eufemias gate 16, 0191 Oslo']],
  ['Nordmann Bygg AS, Storgata 1, 0155 Oslo', []],
  ['Side 3 av 12, utskrevet 12.03.2024', []],
  ['Beløp kr 1 500, forfall 2024', []],
]);
