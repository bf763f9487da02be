// The number book's road to the back end: the number-book key of the key in use, the file
// and the lock that every Nivra of this home takes before it gives out numbers or labels.
import { kall } from '../boot/bro';
import type { Nummerbokkall } from '../keys';
import { nummerbokNøkkel } from './nokkelbro';

export const nummerbokkall: Nummerbokkall = {
  nøkkel: nummerbokNøkkel,
  les: () => kall('nummerbok_les'),
  skriv: (json) => kall('nummerbok_skriv', { json }),
  lås: () => kall('nummerbok_laas', {}),
  slipp: (laas) => kall('nummerbok_slipp', { laas }),
};
