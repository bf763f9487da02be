import { test } from 'node:test';
import assert from 'node:assert/strict';
import { finnFunn } from './pipeline';
import { erFeltnavn, erOverskriftlik, erReferanseetikett, htmlOverskrift } from './kolonner';

const funn = (t: string): string[] => finnFunn(t, 'k').map((f) => `${f.type}:${f.text}${f.bakMerkelapp ? '*' : ''}`);

test('values under column headers become findings of the column, the header words stay', () => {
  const tabell = 'Navn;Konto;Portkode;Allergier;Postnr;Adresse\nKari Hansen;01038510009;5281;Peanøtter;0150;Storgata 5\nOla Nordmann;86011117947;1234;Ingen;5003;Bergensveien 12\n';
  const f = funn(tabell);
  for (const v of ['kontonr:01038510009', 'secret:5281', 'secret:1234*', 'health:Peanøtter', 'postnr:0150*', 'address:Storgata 5']) assert.ok(f.includes(v), `${v} in ${f}`);
  assert.ok(!f.some((x) => /Portkode|Allergier|Konto|Ingen/u.test(x)), f.join(' '));
  assert.ok(!f.some((x) => x.startsWith('fnr:')), 'an account under "Konto" is no national number');
  // Without a person in the row the postcode is no finding; a bare "Kode" column needs a door beside it.
  assert.ok(!funn('Postnr;Adresse\n0150;Storgata 5\n').includes('postnr:0150*'));
  assert.deepEqual(funn('Vare;Kode\nSkrue;4711\n').filter((x) => x.startsWith('secret')), []);
  assert.deepEqual(funn('Dør;Kode\nInngangsdør;4711\n').filter((x) => x.startsWith('secret')), ['secret:4711']);
});

test('a national number is read by its column: under its label without a person, never under a reference label', () => {
  assert.ok(funn('Fødselsnummer;Beløp\n150385 23463;200\n').includes('fnr:150385 23463'));
  assert.ok(!funn('Navn;Fakturanr\nKari Hansen;150385 23463\n').some((x) => x.startsWith('fnr')));
});

test('header tests', () => {
  assert.ok(erOverskriftlik('Portkode:') && erOverskriftlik('ICPC-2') && !erOverskriftlik('4711') && !erOverskriftlik('Ukjent'));
  assert.ok(erFeltnavn('Fødselsdato') && erFeltnavn('Kundenr') && !erFeltnavn('Merknad'));
  assert.ok(erReferanseetikett('Fakturanr') && erReferanseetikett(['KID', 'Betaling']) && !erReferanseetikett(['Ordre', 'Telefon']) && !erReferanseetikett('Navn'));
});

test('numbers under reference columns and after a KID label are none, running numbers are none; dates under a birth-date header are birth dates', () => {
  const typer = (t: string): string[] => finnFunn(t, 'k').map((f) => `${f.type}:${f.text}${f.fødselsdato ? '*' : ''}`);
  assert.ok(!typer('Navn;Fakturanr\nKari Hansen;41234567\n').some((x) => x.startsWith('phone')));
  assert.ok(typer('Navn;Tlf\nKari Hansen;41234567\n').includes('phone:41234567'));
  assert.ok(!typer('Betal til konto 8601 11 17947, KID: 41234567').some((x) => x.startsWith('phone')));
  const løp = typer('Kontonr: 1234 56 78901\nKontonr: 1234 56 78902\nKontonr: 1234 56 78903\n');
  assert.ok(typer('Kontonr: 1234 56 78901\n').some((x) => x.startsWith('kontonr')));
  assert.ok(!løp.some((x) => x.startsWith('kontonr')), løp.join(' '));
  assert.ok(typer('Navn;Fødselsdato\nKari Hansen;010190\n').includes('date:010190*'));
  assert.ok(!typer('Navn;Fødselsdato\nKari Hansen;310290\n').some((x) => x.startsWith('date')));
});

test('a postcode and a place in their own columns beside a person are an address', () => {
  const f = finnFunn('fornavn;etternavn;postnr;poststed\nKari;Hansen;0150;Oslo\n', 'k').map((x) => `${x.type}:${x.text}`);
  assert.ok(f.includes('postnr:0150') && f.includes('address:Oslo'), f.join(' '));
  assert.deepEqual(finnFunn('Vare;Sted\nSkrue;Lager Oslo\n', 'k'), []);
  // Under "Sted" a room or an ordinary word is no place.
  const g = finnFunn('Navn;Adresse;Sted\nKari Hansen;Storgata 5;Vestre Toten\nPer Olsen;Bakken 3;Hjemme\nOla Dahl;Torget 1;Kontor\n', 'k');
  assert.deepEqual(g.filter((x) => x.type === 'address' && !/\d/u.test(x.text)).map((x) => x.text), ['Vestre Toten']);
});

test('remarks, foreign phones, vehicle numbers and user ids under their headers; KID columns clear their numbers', () => {
  const merknad = funn('Navn;Merknad;Saksbehandler\nKari Hansen;Ønsker ikke å bli kontaktet på jobb;Per Olsen\nOla Nordmann;ok;Per Olsen\n');
  assert.ok(merknad.includes('merknad:Ønsker ikke å bli kontaktet på jobb'), merknad.join(' | '));
  assert.ok(!merknad.some((x) => x === 'merknad:ok'), 'a status word is no remark');
  // A remark, and a health value of a person's row, fill their cells: the copy replaces them
  // where they fill a field, a person in sight or not.
  const celler = finnFunn('Navn;Merknad;Allergier\nKari Hansen;Ønsker ikke å bli kontaktet på jobb;Peanøtter\n', 'k')
    .filter((f) => f.type === 'merknad' || f.type === 'health').map((f) => [f.type, f.text, f.celle]);
  assert.deepEqual(celler, [['merknad', 'Ønsker ikke å bli kontaktet på jobb', ['', '']], ['health', 'Peanøtter', ['', '']]]);
  const forbund = finnFunn('Navn: Kari Hansen\nFagforening: Fagforbundet avd. 12\n', 'k').find((f) => f.type === 'health');
  assert.deepEqual(forbund?.celle, [': ', '']);
  // A remark in a row that only names the one who handled it says nothing of a person.
  assert.ok(!funn('Saksbehandler;Merknad\nPer Olsen;Sendt purring i dag\n').some((x) => x.startsWith('merknad')));
  const rader = funn('Navn;Telefon;VIN;Bruker;Bruker-id\nKari Hansen;+1 212 555 0187;WVWZZZ1JZXW000001;kari.h;48213\nOla Nordmann;22 33 44 55;ukjent;Ola;12\n');
  for (const v of ['phone:+1 212 555 0187', 'idnr:WVWZZZ1JZXW000001', 'idnr:kari.h', 'idnr:48213']) assert.ok(rader.includes(v), `${v} in ${rader.join(' | ')}`);
  assert.ok(!rader.some((x) => /^idnr:(?:ukjent|Ola|12)\*?$/u.test(x)), rader.join(' | '));
  // An eight-digit KID is no phone number, and an eleven-digit one no account.
  const kid = funn('Navn;KID;Beløp\nKari Hansen;41234567;200\nOla Nordmann;86011117947;300\n');
  assert.ok(!kid.some((x) => x.startsWith('phone') || x.startsWith('kontonr')), kid.join(' | '));
});

test('phone numbers in a run are a numbering unless their place says phone or names a person', () => {
  const telefoner = (t: string, blokker?: Parameters<typeof finnFunn>[2]): string[] => finnFunn(t, 'k', blokker).filter((f) => f.type === 'phone').map((f) => f.text);
  assert.deepEqual(telefoner('Ordrenr 41234567\nOrdrenr 41234568\nOrdrenr 41234569\n'), []);
  assert.deepEqual(telefoner('41234567\n41234568\n41234569\n'), []);
  assert.deepEqual(telefoner('Tlf 41234567\nTlf 41234568\nTlf 41234569\n'), ['41234567', '41234568', '41234569']);
  assert.deepEqual(telefoner('Kari Hansen 41234567\nOla Nordmann 41234568\nPer Olsen 41234569\n'), ['41234567', '41234568', '41234569']);
  // The number first on the line under a reference label is the reference.
  assert.deepEqual(telefoner('Fakturanr:\n41234567\n'), []);
  assert.deepEqual(telefoner('Ring meg:\n41234567\n'), ['41234567']);
});

test('postcodes in a spreadsheet of nothing personal are no findings', () => {
  const ark = (rader: string[][]): { tekst: string; blokker: Array<{ start: number; end: number; celle: { ark: string; kol: number; rad: number } }> } => {
    let tekst = '';
    const blokker: Array<{ start: number; end: number; celle: { ark: string; kol: number; rad: number } }> = [];
    rader.forEach((r, ri) => r.forEach((c, ki) => {
      blokker.push({ start: tekst.length, end: tekst.length + c.length, celle: { ark: 'A', kol: ki, rad: ri } });
      tekst += c + (ki === r.length - 1 ? '\n' : '\t');
    }));
    return { tekst, blokker };
  };
  const typer = (rader: string[][]): string[] => { const a = ark(rader); return finnFunn(a.tekst, 'k', a.blokker).map((f) => `${f.type}:${f.text}`); };
  assert.deepEqual(typer([['Kontor', 'Postadresse'], ['Sentrum', '0150 OSLO'], ['Vest', '5003 BERGEN']]), []);
  // Beside a person the postcode stays; in a text without cells it stays too.
  assert.ok(typer([['Navn', 'Postadresse'], ['Kari Hansen', '0150 OSLO']]).includes('postnr:0150 OSLO'));
  assert.ok(finnFunn('Kontor\tPostadresse\nSentrum\t0150 OSLO\n', 'k').some((f) => f.type === 'postnr'));
});

test('the header of an HTML table column is found for a cell', () => {
  const html = '<table><tr><th>Navn</th><th>Telefon</th></tr><tr><td>Kari</td><td>41234567</td></tr></table><table><tr><td>x</td><td>41234568</td></tr></table>';
  assert.equal(htmlOverskrift(html, html.indexOf('41234567')), 'Telefon');
  assert.equal(htmlOverskrift(html, html.indexOf('Kari')), 'Navn');
  // A new table has no header of the one before it.
  assert.equal(htmlOverskrift(html, html.indexOf('41234568')), undefined);
  // Phones numbered one after another in a phone column stay phones.
  const liste = '<table><tr><th>Vakt</th><th>Tlf</th></tr>' + [7, 8, 9].map((n) => `<tr><td>Natt</td><td>4123456${n}</td></tr>`).join('') + '</table>';
  assert.equal(finnFunn(liste, 'h').filter((f) => f.type === 'phone').length, 3);
});

test('the header of a text row reaches over a shorter row, never over prose; a name row is never a header', () => {
  const helse = (t: string): string[] => finnFunn(t, 'k').filter((f) => f.type === 'health').map((f) => f.text);
  // The text, health values that must be found, and a value that must not.
  const tilfeller: Array<[string, string[], string?]> = [
    ['Navn\tDiagnose\tMedisin\nKari Hansen\tAstma\tVentoline\nPer Olsen\tEksem\nOla Berg\tKolikk\tKoffein', ['Kolikk', 'Koffein']],
    ['Navn\tDiagnose\nKari Hansen\tAstma\n\nVi snakket også med familien om dette i dag.\n\nOla Berg\tFotball', ['Astma'], 'Fotball'],
    ['Navn\tDiagnose\n-------\t-------\nKari Hansen\tAstma', ['Astma']],
    // A name no list knows is no header either.
    ['Navn\tAllergi\nKari Hansen\tTomat\nZlatkoviq Brummelstad\tJordbær\nPer Olsen\tKiwi', ['Tomat', 'Jordbær', 'Kiwi']],
    ['Navn\tAdr\tAllergi\nKari Hansen\tStorgata 5\tTomat', ['Tomat']],
  ];
  for (const [t, funnet, ikke] of tilfeller) {
    const h = helse(t);
    assert.ok(funnet.every((v) => h.includes(v)) && (!ikke || !h.includes(ikke)), `${t}: ${h.join(' | ')}`);
  }
});

test('a column kind reaches over a shorter row of its table, never over prose below it', () => {
  const koder = (t: string): string[] => funn(t).filter((f) => f.startsWith('secret:'));
  const tilfeller: Array<[string, string[]]> = [
    ['Navn\tPortkode\tAdresse\nKari Hansen\t4711\tStorgata 5\nMerk\tIngen\nOla Berg\t5281\tLillegata 7', ['secret:4711', 'secret:5281']],
    ['Navn\tPortkode\nKari Hansen\t4711\n\nVi møtes i morgen klokken ti ved inngangen.\n\nBygg B\t2024\nBygg C\t5281', ['secret:4711']],
  ];
  for (const [t, forventet] of tilfeller) assert.deepEqual(koder(t), forventet, t);
});
