import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  danskCpr, erFhNummer, erFinskHetu, erGs1Kontroll, erIsbn13, erKontonr, erNorskIban, erOrgnr,
  erSvenskPersonnummer, finnIbaner, gammelFørsteKontroll, mrzKontroll, rettEttTegn, sjekkFødselsnummer,
} from './validering';

test('sjekkFødselsnummer: valid, one digit off, D- and H-numbers', () => {
  const tilfeller: Array<[string, boolean, boolean, boolean]> = [
    // text, ok, dnummer, hnummer
    ['15038523462', true, false, false],
    ['150385 23462', true, false, false],
    ['15038523463', false, false, false], // second check digit off
    ['15038523562', false, false, false], // an inner digit off
    ['01010110013', true, false, false],
    ['55038510184', true, true, false], // day 55 - 40 = 15
    ['15438510092', true, false, true], // month 43 - 40
    ['15838510075', true, false, false], // month 83 - 80: neither D nor H
    ['1503852346', false, false, false], // ten digits
    ['75038510184', false, true, false], // day 35 after taking 40: no date, flag still told
  ];
  for (const [tekst, ok, d, h] of tilfeller) {
    assert.deepEqual(sjekkFødselsnummer(tekst), { ok, dnummer: d, hnummer: h }, tekst);
  }
});

test('numbers issued from 2032 with a first check digit the old rule rejects are still accepted', () => {
  // Same first nine digits as 15038523462; the first check digit 7, 8 or 9 leaves
  // the remainder 1, 2 or 3 that the new rule allows, and the second digit holds.
  for (const nytt of ['15038523470', '15038523489', '15038523497']) {
    assert.ok(sjekkFødselsnummer(nytt).ok, nytt);
    assert.ok(!gammelFørsteKontroll(nytt), nytt);
  }
  assert.ok(gammelFørsteKontroll('15038523462'));
  // Remainder 4 stays invalid.
  assert.ok(!sjekkFødselsnummer('15038523455').ok);
});

test('an eleven-digit string with a wrong first check digit is neither a national nor an account number', () => {
  // 010101101 would need the first check digit 10 by the old rule; with 5 in its place
  // neither rule holds.
  assert.ok(!sjekkFødselsnummer('01010110150').ok);
  assert.ok(!erKontonr('01010110150'));
});

test('rettEttTegn repairs one look-alike letter only when one digit fits', () => {
  assert.equal(rettEttTegn('150385 234O2'), '15038523462');
  assert.equal(rettEttTegn('15.03.85-2346Z'), '15038523462');
  assert.equal(rettEttTegn('15038523462'), undefined, 'no letter: nothing to repair');
  assert.equal(rettEttTegn('1503852346O'), '15038523462', 'the second check digit alone decides the last place');
  assert.equal(rettEttTegn('15O3852346O'), undefined, 'two letters');
  assert.equal(rettEttTegn('1503852346X'), undefined, 'X is no look-alike');
  assert.equal(rettEttTegn('150385234'), undefined);
});

test('account, organisation and FH numbers by their check digits', () => {
  const tilfeller: Array<[(s: string) => boolean, string, boolean]> = [
    [erKontonr, '8601.11.17947', true],
    [erKontonr, '8601 11 17948', false],
    [erKontonr, '12345678903', true],
    [erKontonr, '15038523462', false], // a national number wins over the account check
    [erOrgnr, '923 112 251', true],
    [erOrgnr, '974810115', true],
    [erOrgnr, '974810116', false],
    [erOrgnr, '123456785', false], // must begin with 8 or 9
    [erFhNummer, '15038523462', false], // must begin with 8 or 9
  ];
  for (const [f, tekst, svar] of tilfeller) assert.equal(f(tekst), svar, `${f.name}(${tekst})`);
});

test('Norwegian and foreign IBANs', () => {
  assert.ok(erNorskIban('NO9386011117947'));
  assert.ok(erNorskIban('NO93 8601 1117 947'));
  assert.ok(erNorskIban('no93 8601 1117 947'));
  assert.ok(!erNorskIban('NO9386011117948'));
  assert.ok(!erNorskIban('N09386011117947'), 'the rule swaps N0 for NO before this test');
  assert.deepEqual(finnIbaner('Til DE89 3704 0044 0532 0130 00.'), [[4, 'DE89 3704 0044 0532 0130 00']]);
  assert.deepEqual(finnIbaner('DE89370400440532013000'), [[0, 'DE89370400440532013000']]);
  assert.deepEqual(finnIbaner('DE893 70400 44053 20130 00'), [], 'groups of five');
  assert.deepEqual(finnIbaner('XDE89370400440532013000'), [], 'preceded by a letter');
  assert.deepEqual(finnIbaner('DE89370400440532013001'), [], 'mod 97');
  assert.deepEqual(finnIbaner('konto NO93 8601 1117 947'), [[6, 'NO93 8601 1117 947']]);
  assert.deepEqual(finnIbaner('De89370400440532013000'), [], 'mixed-case country code');
});

test('Nordic personal numbers, MRZ, GS1 and ISBN check digits', () => {
  assert.ok(erSvenskPersonnummer('811218-9876'));
  assert.ok(erSvenskPersonnummer('19811218-9876'));
  assert.ok(!erSvenskPersonnummer('811218-9875'));
  assert.ok(erSvenskPersonnummer('811278-9873'), 'co-ordination number: day + 60');
  assert.ok(erFinskHetu('131052-308T'));
  assert.ok(erFinskHetu('131052a308t'));
  assert.ok(!erFinskHetu('131052-308U'));
  assert.deepEqual(danskCpr('0707614285'), { dato: true, mod11: danskCpr('0707614285').mod11 });
  assert.equal(danskCpr('3213614285').dato, false);
  assert.equal(mrzKontroll('L898902C3'), 6);
  assert.equal(mrzKontroll('740812'), 2);
  assert.equal(mrzKontroll('120415'), 9);
  assert.ok(erIsbn13('9780306406157'));
  assert.ok(!erIsbn13('9780306406158'));
  assert.ok(erGs1Kontroll('707057500000000018'));
  assert.ok(!erGs1Kontroll('707057500000000019'));
});
