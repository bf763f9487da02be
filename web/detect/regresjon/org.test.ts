import { regresjon } from './felles';

regresjon('org', [
  ['Org.nr. 923 112 251', ['923 112 251']],
  ['Leverandør 974810115 fakturerer', ['974810115']],
  ['Org.nr 974810116 er feil', []],
  ['Hansen Snekkeri ENK, org.nr 923112251', []],
]);
