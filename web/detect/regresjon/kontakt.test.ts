import { regresjon } from './felles';

regresjon('kontakt', [
  ['Skriv til kari.hansen@eksempel.no eller ring.', ['kari.hansen@eksempel.no']],
  ['E-post: post@kommune.no; kopi: ola+nav@firma.com', ['post@kommune.no', 'ola+nav@firma.com']],
  ['kari (at) eksempel (dot) no', ['kari (at) eksempel (dot) no']],
  ['kari krøllalfa eksempel punktum no', ['kari krøllalfa eksempel punktum no']],
  ['Se bildet ikon@2x.png', []],
  ['Vi møtes at 10 på kontoret.no', []],
  ['Ring 912 34 567 i dag', ['912 34 567']],
  ['Ring +47 912 34 567 eller 0047 91234567', ['+47 912 34 567', '0047 91234567']],
  ['Sentralbord 22 33 44 55, mobil 91234567', ['22 33 44 55', '91234567']],
  ['Faktura 91234567 forfaller 15.03.2024, kr 12 345 678', []],
]);
