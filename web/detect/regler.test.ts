import { test } from 'node:test';
import assert from 'node:assert/strict';
import { løsOverlapp } from './overlapp';
import { regelfunn } from './regler';

type Forventet = [type: string, text: string, start: number, confidence?: number];

function sjekk(tekst: string, forventet: Forventet[], typer?: string[]): void {
  const funn = løsOverlapp(regelfunn(tekst)).filter((f) => !typer || typer.includes(f.type));
  for (const f of funn) {
    // Rule findings outside the decoded view are exactly the text between their offsets.
    if (!tekst.includes('%')) assert.equal(tekst.slice(f.start, f.end), f.text, `${tekst}: span of ${f.text}`);
  }
  const faktisk = funn.map((f) => (forventet.some((e) => e[3] !== undefined) ? [f.type, f.text, f.start, f.confidence] : [f.type, f.text, f.start]));
  const ønsket = forventet.map((e) => (e[3] !== undefined ? e : e.slice(0, 3)));
  assert.deepEqual(faktisk.map((x, i) => (ønsket[i]?.length === 4 ? x : x.slice(0, 3))), ønsket, tekst);
}

const NUMMERTYPER = ['fnr', 'dnr', 'idnr', 'kontonr', 'iban', 'orgnr', 'kjennemerke', 'email', 'saksnr', 'date', 'secret'];

test('identity numbers by their check digits, with and without labels', () => {
  const tilfeller: Array<[string, Forventet[]]> = [
    ['fnr 15038523462 ok', [['fnr', '15038523462', 4, 0.99]]],
    ['150385 23462', [['fnr', '150385 23462', 0, 0.99]]],
    ['150.385.23462', [['fnr', '150.385.23462', 0, 0.99]]],
    ['Ring 15038523463 nå', []],
    ['Fødselsnummer: 150385 234O2', [['fnr', '150385 234O2', 15, 0.99]]],
    ['Fødselsnummer: 15038523463', [['fnr', '15038523463', 15, 0.85]]],
    ['D-nummer 55038510184', [['dnr', '55038510184', 9, 0.99]]],
    ['1 5 0 3 8 5 2 3 4 6 2', [['fnr', '1 5 0 3 8 5 2 3 4 6 2', 0, 0.95]]],
    ['15.03.1985 23462', [['fnr', '15.03.1985 23462', 0, 0.97]]],
    ['1503 85 23462', [['kontonr', '1503 85 23462', 0, 0.97]]],
    ['personnummer: 811218-9876', [['idnr', '811218-9876', 14, 0.95]]],
    ['Ref 811218-9876', []],
    ['19811218-9876', [['idnr', '19811218-9876', 0, 0.95]]],
    ['hetu 131052-308T', [['idnr', '131052-308T', 5, 0.97]]],
    ['HPR-nr: 1234567', [['idnr', '1234567', 8, 0.95]]],
    ['Passnummer: NK1234567', [['idnr', 'NK1234567', 12]]],
    ['L898902C36UTO7408122F1204159ZE184226B<<<<<10', [['idnr', 'L898902C36UTO7408122F1204159ZE184226B<<<<<10', 0, 0.95]]],
    ['DUF-nummer: 2015 123456 78', [['idnr', '2015 123456 78', 12, 0.95]]],
  ];
  for (const [tekst, f] of tilfeller) sjekk(tekst, f, NUMMERTYPER);
});

test('accounts, IBANs and organisation numbers', () => {
  const tilfeller: Array<[string, Forventet[]]> = [
    ['Konto 8601 11 17947.', [['kontonr', '8601 11 17947', 6, 0.94]]],
    ['kontonr: 8601 11 17948', [['kontonr', '8601 11 17948', 9, 0.85]]],
    ['8601.11.17947', [['kontonr', '8601.11.17947', 0, 0.94]]],
    ['KID: 86011117947', []],
    ['KID: 8601.11.17947', [['kontonr', '8601.11.17947', 5, 0.94]]],
    ['IBAN NO93 8601 1117 947', [['iban', 'NO93 8601 1117 947', 5, 0.97]]],
    ['IBAN N093 8601 1117 947', [['iban', 'N093 8601 1117 947', 5, 0.97]]],
    ['DE89 3704 0044 0532 0130 00', [['iban', 'DE89 3704 0044 0532 0130 00', 0, 0.97]]],
    ['Org.nr. 923 112 251', [['orgnr', '923 112 251', 8, 0.96]]],
    ['923112251', [['orgnr', '923112251', 0, 0.93]]],
    ['Hansen Snekkeri ENK, org.nr 923112251', [['idnr', '923112251', 28, 0.96]]],
    ['Hansen Bygg AS ENK 923112251', [['orgnr', '923112251', 19, 0.93]]],
  ];
  for (const [tekst, f] of tilfeller) sjekk(tekst, f, NUMMERTYPER);
});

test('e-mail addresses, plates, case numbers, dates and secrets', () => {
  const tilfeller: Array<[string, Forventet[]]> = [
    ['Send til ola.nordmann@eksempel.no i dag', [['email', 'ola.nordmann@eksempel.no', 9, 0.98]]],
    ['logo@2x.png', []],
    ['ola (at) eksempel (dot) no', [['email', 'ola (at) eksempel (dot) no', 0, 0.9]]],
    ['ola at nav.no', []],
    ['ola.n at nav.no', [['email', 'ola.n at nav.no', 0, 0.9]]],
    ['Bilen EL 12345 sto', [['kjennemerke', 'EL 12345', 6, 0.85]]],
    ['NO 12345 og AI 12345', []],
    ['tilhenger: EB 1234', [['kjennemerke', 'EB 1234', 11, 0.88]]],
    ['Reg.nr: AB 1234', [['kjennemerke', 'AB 1234', 8, 0.92]]],
    ['Saksnummer: 21/12345', [['saksnr', '21/12345', 12, 0.8]]],
    ['Vår ref: 2021/1234-5', [['saksnr', '2021/1234-5', 9, 0.8]]],
    ['Saken 14-123456OPS-POL/05 er henlagt', [['saksnr', '14-123456OPS-POL/05', 6, 0.9]]],
    ['Sporing AB123456789NO', [['saksnr', 'AB123456789NO', 8, 0.85]]],
    ['Målepunkt 707057500000000018', [['saksnr', '707057500000000018', 10, 0.8]]],
    ['Født: 15.03.1985', [['date', '15.03.1985', 6, 0.72]]],
    ['født 290200', [['date', '290200', 5, 0.72]]],
    ['født 300201', []],
    ['Nøkkelboks: 4321', [['secret', '4321', 12, 0.9]]],
    ['https://ola:hemmelig@eksempel.no/x', [['secret', 'https://ola:hemmelig@eksempel.no/x', 0, 0.97]]],
  ];
  for (const [tekst, f] of tilfeller) sjekk(tekst, f, NUMMERTYPER);
});

test('a found national number marks its birth date', () => {
  const funn = løsOverlapp(regelfunn('Ola, født 15.03.85, fnr 15038523462'));
  const dato = funn.find((f) => f.type === 'date');
  assert.equal(dato?.text, '15.03.85');
  assert.equal(dato?.fødselsdato, true);
});

test('a percent-encoded link yields its numbers with offsets over the encoded characters', () => {
  const tekst = 'mailto:ola%40eksempel.no?body=NO93%208601%201117%20947%20og%2015038523462';
  const funn = løsOverlapp(regelfunn(tekst));
  const iban = funn.find((f) => f.type === 'iban')!;
  assert.equal(iban.text, 'NO93 8601 1117 947');
  assert.equal(tekst.slice(iban.start, iban.end), 'NO93%208601%201117%20947');
  const fnr = funn.find((f) => f.type === 'fnr')!;
  assert.equal(tekst.slice(fnr.start, fnr.end), '15038523462');
});

test('user folders in paths name a person', () => {
  sjekk('C:\\Users\\kari.nordmann\\Documents\\a.txt', [['person', 'kari.nordmann', 9]], ['person']);
  sjekk('/home/public/x', [], ['person']);
});

test('hidden addresses, spread identity numbers, names after family words and labelled references in every form their quick checks must let through', () => {
  const tilfeller: Array<[string, Forventet[]]> = [
    ['kari.nordmann (at) nav (dot) NO i dag', [['email', 'kari.nordmann (at) nav (dot) NO', 0]]],
    ['ola krøllalfa firma prikk com', [['email', 'ola krøllalfa firma prikk com', 0]]],
    ['ola.hansen at firma punktum no', [['email', 'ola.hansen at firma punktum no', 0]]],
    ['per [at] post.Com.', [['email', 'per [at] post.Com', 0]]],
    ['15 03 85 23462 og', [['fnr', '15 03 85 23462', 0]]],
    ['15.03.85-23462', [['fnr', '15.03.85-23462', 0]]],
    ['Hans nr. er 15 03 1985 23462.', [['fnr', '15 03 1985 23462', 12]]],
    ['1\u00a05 0 3 8 5 2 3 4 6 2', [['fnr', '1\u00a05 0 3 8 5 2 3 4 6 2', 0]]],
    ['Barn: Ola og Kari', [['person', 'Ola', 6], ['person', 'Kari', 13]]],
    ['Ref: ABC-12345', [['saksnr', 'ABC-12345', 5]]],
    ['ref. KS-2023-98765', [['saksnr', 'KS-2023-98765', 5]]],
    ['Customer number: 12345678', [['saksnr', '12345678', 17]]],
    ['Patient ID: AB-1234567', [['saksnr', 'AB-1234567', 12]]],
    ['Henvisning: HV-2023-1234', [['saksnr', 'HV-2023-1234', 12]]],
    ['Solveig - mor', [['person', 'Solveig', 0]]],
    ['Solveig: mor', [['person', 'Solveig', 0]]],
    ['Solveig – mor', [['person', 'Solveig', 0]]],
  ];
  for (const [tekst, forventet] of tilfeller) sjekk(tekst, forventet);
});
