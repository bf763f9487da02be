import { regresjon } from './felles';

regresjon('navn', [
  ['Møte med Kari Hansen i morgen.', ['Kari Hansen']],
  ['Johansen, Kari', ['Johansen, Kari']],
  ['Hei Per!', ['Per']],
  ['Hei alle sammen!', []],
  ['Anne-Lise Berg kommer.', ['Anne-Lise Berg']],
  ['Hansen AS leverer varer', []],
  ['Ola Hansen AS leverer varer', ['Ola Hansen']],
  ['Kari Nilsen rådgiver hos oss', ['Kari Nilsen']],
  ['Han bor i Karl Johans gate 5', []],
  ['Med vennlig hilsen\nIngrid Johansen\nSeniorrådgiver', ['Ingrid Johansen']],
  ['Torget ligger ved bakken', []],
  ['C:\\Users\\kari.hansen\\Dokumenter', ['kari.hansen']],
], [
  ['Det var Ola og Kari som kom.', ['Ola', 'Kari'], 'lone first names come with the lone-first-name pass'],
]);
