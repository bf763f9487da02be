import { regresjon } from './felles';

regresjon('dato', [
  ['Født: 15.03.1985', ['15.03.1985']],
  ['fødselsdato 1985-03-15', ['1985-03-15']],
  ['født 290200', ['290200']],
  ['født 300201', []],
  ['DOB: 15 mars 1985', ['15 mars 1985']],
  ['Innlagt 12. mars 2024, utskrevet 15.03.2024', ['12. mars 2024', '15.03.2024']],
  ['Versjon 1.2.3 av skjemaet', []],
]);
