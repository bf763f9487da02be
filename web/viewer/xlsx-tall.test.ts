import { test } from 'node:test';
import assert from 'node:assert/strict';
import { formaterTall, generelt, innebygdFormat, justerMotLest } from './xlsx-tall';

const N = '\u00a0';

test('numbers, dates and times under their format codes, in Norwegian form', () => {
  const tilfeller: [number, string, string, boolean?][] = [
    [1234567.891, '#,##0.00', `1${N}234${N}567,89`],
    [1234567.891, innebygdFormat(3), `1${N}234${N}568`],
    [5, '#,##0', '5'],
    [0.25, '0%', '25%'],
    [0.1234, '0.00%', '12,34%'],
    [-0.001, '0.00', '0,00'],
    [1507651001, '00000000000', '01507651001'],
    [15076510013, '0', '15076510013'],
    [1234567, '#,##0,', `1${N}235`],
    [123456, '0.00E+00', '1,23E+05'],
    [0.000123, '0.00E+00', '1,23E-04'],
    [12345, '##0.0E+0', '12,3E+3'],
    [0.5, '# ?/?', '1/2'],
    [1.25, '# ?/?', '1 1/4'],
    [0.3, '# ??/??', ' 3/10'],
    [2.5, '# ?/4', '2 2/4'],
    [60, 'dd.mm.yyyy', '29.02.1900'],
    [59, 'dd.mm.yyyy', '28.02.1900'],
    [61, 'dd.mm.yyyy', '01.03.1900'],
    [0, 'dd.mm.yyyy', '00.01.1900'],
    [-1, 'dd.mm.yyyy', '########'],
    [45291, 'd. mmmm yyyy', '31. desember 2023'],
    [45291, 'ddd dd.mmm.yy', 'søn 31.des.23'],
    [45292.5, innebygdFormat(22), '01.01.2024 12:00'],
    [45292, 'mmmmm', 'j'],
    [0.75, 'h:mm AM/PM', '6:00 PM'],
    [1.5, '[h]:mm:ss', '36:00:00'],
    [0.5 / 24 / 60 + 1 / 86400 * 0.44, 'mm:ss.0', '00:30,4'],
    [0, '1462', '1462', true],
    [1, 'dd.mm.yyyy', '02.01.1904', true],
    [1e11, 'General', '1E+11'],
    [0.1 + 0.2, 'General', '0,3'],
    [-12.5, 'General', '-12,5'],
    [1234, '"kr" #,##0', `kr 1${N}234`],
    [1234, '[$€-413] #,##0.00', `€ 1${N}234,00`],
    [5, '0;-0;"null"', '5'],
    [0, '0;-0;"null"', 'null'],
    [-3, '0;(0)', '(3)'],
    [-3, '0', '-3'],
    [500, '[<1000]0" små";[>=1000]#,##0" store"', '500 små'],
    [5000, '[<1000]0" små";[>=1000]#,##0" store"', `5${N}000 store`],
    [12, '000-00', '000-12'],
    [91234567, '00 00 00 00', '91 23 45 67'], [1234567, '00 00 00 00', '01 23 45 67'],
  ];
  for (const [n, kode, vent, d1904] of tilfeller) assert.equal(formaterTall(n, kode, d1904).tekst, vent, `${n} under ${kode}`);
  assert.deepEqual(formaterTall(-5, innebygdFormat(6)), { tekst: '-5 kr', farge: '#ff0000' });
  assert.equal(formaterTall(0, innebygdFormat(44)).tekst.trim(), '-   kr');
});

test('General: ten significant digits, scientific from 10^11 and below 10^-9', () => {
  assert.equal(generelt(2 / 3), '0,6666666667');
  assert.equal(generelt(123456789012), '1,23457E+11');
  assert.equal(generelt(1e-10), '1E-10');
  assert.equal(generelt(99999999999), '99999999999');
});

test('the shown digits are text and the grouping is decoration, when the reader has the digits bare', () => {
  const bits = justerMotLest(`1${N}234${N}567,89`, '1234567,89');
  assert.deepEqual(bits, [
    { t: '1', pynt: false }, { t: N, pynt: true }, { t: '234', pynt: false }, { t: N, pynt: true }, { t: '567,89', pynt: false },
  ]);
  // The reader wrote US separators: the digits still map, the rest is decoration.
  const us = justerMotLest(`1${N}234,5`, '1,234.5');
  assert.equal(us.filter((b) => !b.pynt).map((b) => b.t).join(''), '12345'.replace('12345', '1234') + '5');
  assert.deepEqual(justerMotLest('15076510013', '15076510013'), [{ t: '15076510013', pynt: false }]);
});
