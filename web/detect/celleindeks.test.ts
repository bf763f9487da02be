import { test } from 'node:test';
import assert from 'node:assert/strict';
import { finnFunn, type Blokk } from './pipeline';
import { cellePå, fyllerCellen, lagCelleindeks, overskrifterFor } from './kolonner';

// A sheet as the workbook reader gives it: one line a row, cells joined by ", ", each cell a block.
function ark(rader: string[][]): { tekst: string; blokker: Blokk[]; rader: Blokk[][] } {
  let tekst = '';
  const blokker: Blokk[] = [];
  const rekker: Blokk[][] = [];
  rader.forEach((rad, r) => {
    const rekke: Blokk[] = [];
    rad.forEach((celle, k) => {
      if (k > 0) tekst += ', ';
      if (celle === '') return;
      const b = { start: tekst.length, end: tekst.length + celle.length, celle: { ark: 0, rad: r, kol: k } };
      tekst += celle;
      blokker.push(b);
      rekke.push(b);
    });
    tekst += '\n';
    if (rekke.length > 1) rekker.push(rekke);
  });
  return { tekst, blokker, rader: rekker };
}

test('the cell index gives each cell the header chain over it, nearest first, and a remark under a value is no header', () => {
  const { tekst, blokker } = ark([
    ['Pasient', 'Kontakt'],
    ['Fødselsnummer', 'Telefon'],
    ['15038523463', '41234567'],
    ['Se journal', '41234568'],
    ['01019012345', '41234569'],
  ]);
  const indeks = lagCelleindeks(tekst, blokker)!;
  const ved = (t: string): readonly string[] | undefined => overskrifterFor(indeks, tekst.indexOf(t));
  assert.deepEqual(ved('15038523463'), ['Fødselsnummer', 'Pasient']);
  assert.deepEqual(ved('Se journal'), ['Fødselsnummer', 'Pasient']);
  assert.deepEqual(ved('01019012345'), ['Fødselsnummer', 'Pasient'], 'a remark under a value does not head what follows');
  assert.deepEqual(ved('Fødselsnummer'), ['Pasient']);
  assert.equal(ved('Pasient'), undefined);
  assert.deepEqual(ved('41234569'), ['Telefon', 'Kontakt']);
  assert.equal(cellePå(indeks, tekst.indexOf(', ')), undefined);
  assert.ok(fyllerCellen(tekst, indeks, tekst.indexOf('41234567'), tekst.indexOf('41234567') + 8));
  assert.ok(!fyllerCellen(tekst, indeks, tekst.indexOf('Se'), tekst.indexOf('Se') + 2));
  assert.equal(lagCelleindeks(tekst, blokker), indeks, 'made once per blocks list');
  assert.equal(lagCelleindeks('x', [{ start: 0, end: 1 }]), undefined);
});

test('a header stacked above the nearest one decides a column: national numbers and birth dates under it', () => {
  // A number with wrong check digits is a national number only by its column.
  const fnr = ark([['Oversikt', 'Merknad'], ['Fødselsnummer', ''], ['Pasient', ''], ['150385 23463', 'ok']]);
  assert.ok(finnFunn(fnr.tekst, 'x', fnr.blokker, fnr.rader).some((f) => f.type === 'fnr' && f.text === '150385 23463'));
  const dato = ark([['Fødselsdato'], ['010190'], ['Se notat'], ['020290']]);
  const datoer = finnFunn(dato.tekst, 'x', dato.blokker, dato.rader).filter((f) => f.fødselsdato).map((f) => f.text);
  assert.deepEqual(datoer, ['010190', '020290']);
  // Under a reference header stacked over a plain one, a number is no national number.
  const ref = ark([['Fakturanr', 'Navn'], ['Nr', 'Kari Hansen'], ['15038523463', 'Kari Hansen']]);
  assert.ok(!finnFunn(ref.tekst, 'x', ref.blokker, ref.rader).some((f) => f.type === 'fnr'));
});

test('a digit run that reads as a phone number is a birth date only right under the birth-date header, filling its cell', () => {
  const typer = (t: string, blokker?: Blokk[], rader?: Blokk[][]): string[] => finnFunn(t, 'x', blokker, rader).filter((f) => /^(?:date|phone)$/u.test(f.type)).map((f) => `${f.type}:${f.text}${f.fødselsdato ? '*' : ''}`);
  const rett = ark([['Navn', 'Fødselsdato'], ['Kari Hansen', '23011990']]);
  assert.deepEqual(typer(rett.tekst, rett.blokker, rett.rader), ['date:23011990*']);
  // "Telefon" stands between the birth-date header and the number: it heads the number.
  const stablet = ark([['Navn', 'Fødselsdato'], ['', 'Telefon'], ['Kari Hansen', '23011990']]);
  assert.deepEqual(typer(stablet.tekst, stablet.blokker, stablet.rader), ['phone:23011990']);
  // A gap in the column breaks it.
  const brutt = ark([['Navn', 'Fødselsdato'], ['Kari Hansen', ''], ['Ola Nordmann', '23011990']]);
  assert.deepEqual(typer(brutt.tekst, brutt.blokker, brutt.rader), ['phone:23011990']);
  assert.deepEqual(typer('Navn;Fødselsdato\nKari Hansen;23011990\n'), ['date:23011990*']);
  assert.deepEqual(typer('Navn;Fødselsdato\nKari Hansen;tlf. 23011990\n'), ['phone:23011990']);
});
