import { regresjon } from './felles';

regresjon('fnr', [
  ['Fødselsnummer: 15038523462', ['15038523462']],
  ['Pasienten, f.nr 150385 23462, ble innlagt.', ['150385 23462']],
  ['D-nummer 55038510184 er registrert', ['55038510184']],
  ['Fnr: 15.03.85 23462', ['15.03.85 23462']],
  ['personnr: 1 5 0 3 8 5 2 3 4 6 2', ['1 5 0 3 8 5 2 3 4 6 2']],
  ['fnr: 150385 234O2 (skannet)', ['150385 234O2']],
  ['Født 15.03.85, fnr 15038523462', ['15.03.85', '15038523462']],
  ['Telefon 15038523463 er feil', []],
  ['Svensk personnummer: 811218-9876', ['811218-9876']],
  ['Passnummer: NK1234567', ['NK1234567']],
  ['HPR-nummer 1234567', ['1234567']],
  ['Kundenummer: AB-12345 hos oss', ['AB-12345']],
  ['Fødselsnr. 15038523462/01', ['15038523462']],
]);
