import { test } from 'node:test';
import assert from 'node:assert/strict';
import { regelfunn } from './regler';
import { svakKode } from './hemmelig';

const funn = (tekst: string): string[] =>
  regelfunn(tekst).filter((f) => f.type === 'secret' || (f.type === 'idnr' && !/\d{11}/.test(f.text))).map((f) => `${f.type}:${f.text}${f.bakMerkelapp ? '*' : ''}`);

test('passwords, codes, tokens, user names and vehicle numbers behind their labels', () => {
  const tilfeller: Array<[string, string[]]> = [
    ['passord: Sommer2024!', ['secret:Sommer2024!']],
    ['Passordet er «Vinter#99».', ['secret:Vinter#99']],
    ['Wifi-passord: Hytta2023', ['secret:Hytta2023']],
    ['Jeg har endret passordet til Kake123 i dag', ['secret:Kake123']],
    ['dørkode 4711', ['secret:4711']],
    ['Koden til døra er 1234', ['secret:1234*']],
    ['Alarmkoden er 9876, men ring først', ['secret:9876*']],
    ['Nøkkelboks: 2580', ['secret:2580']],
    ['Trykk 4455# på porten', ['secret:4455']],
    ['token: ghp_abcdefghijklmnop1234', ['secret:ghp_abcdefghijklmnop1234']],
    ['Authorization: Bearer abcdefghijklmnopqrstuvwxyz0123', ['secret:abcdefghijklmnopqrstuvwxyz0123']],
    ['eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0In0.abcdEFGHijkl', ['secret:eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0In0.abcdEFGHijkl']],
    ['api_key=AbCdEf0123456789', ['secret:AbCdEf0123456789']],
    ['sk_live_51HabcdefghijklmnoP', ['secret:sk_live_51HabcdefghijklmnoP']],
    ['Brukernavn: kari.nordmann', ['idnr:kari.nordmann']],
    ['Instagram: @kari_nordmann', ['idnr:kari_nordmann']],
    ['brukernavn/passord: kari99 / Hemmelig1', ['idnr:kari99', 'secret:Hemmelig1']],
    ['user: kari pass: Abc12345', ['secret:Abc12345']],
    ['VIN: WVWZZZ1JZXW000001', ['idnr:WVWZZZ1JZXW000001']],
    ['Understellsnummer WVWZ ZZ1J ZXW0 00001', ['idnr:WVWZ ZZ1J ZXW0 00001']],
  ];
  for (const [tekst, ventet] of tilfeller) assert.deepEqual(funn(tekst), ventet, tekst);
});

test('discount codes, examples, defaults, lengths and generic accounts are no secrets', () => {
  for (const tekst of [
    'Rabattkode: 1234 gir 10 %', 'Passordet må ha minst 12 tegn', 'Standard passord er admin123',
    'Et dårlig passord er Passord123', 'Brukernavn: admin', 'Nytt passord er fotball', 'Kode: 4711',
    'Bekreftelseskode: 448812', 'Nøkkelboks: 2580 (eksempel)', 'Passord: minst 8-12 tegn',
  ]) assert.deepEqual(funn(tekst), [], tekst);
});

test('weak codes are the short, repeated, round and running ones', () => {
  for (const k of ['123', '1234', '4321', '0000', '2024', '7700', '7890']) assert.ok(svakKode(k), k);
  for (const k of ['4711', '2580', '8642', '13579']) assert.ok(!svakKode(k), k);
});
