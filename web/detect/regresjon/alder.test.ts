import { regresjon } from './felles';

regresjon('alder', [
  ['Pasienten er 34 år gammel', ['34 år gammel']],
  ['Kari Hansen (34) kom alene', ['34']],
  ['Det var 5 år siden', []],
]);
