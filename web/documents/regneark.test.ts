import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { arbeiderTolker, extractWorkbook, settTolker, tallkandidater, tilLeseresultat, xlsTilXlsx } from './regneark';
import { lesArbeidsbok, xlsTilXlsx as xlsKjerne } from './regneark-kjerne';
import { arkreferanser, formelliteraler } from './formel';
import { datoTekst, erDatoformat } from './tall';
import { lesAndreDeler } from './andredeler';
import type { Leseresultat } from './leseresultat';

// Node has no web worker; the same code runs in-process here. The worker wrapper is tested
// on its own below.
settTolker(async (o) => (o.slag === 'les' ? lesArbeidsbok(o.bytes) : xlsKjerne(o.bytes)));

const fil = (n: string) => new Uint8Array(readFileSync('documents/testdata/' + n));
const skiver = (r: Leseresultat) => (r.blocks ?? []).map((b) => r.text.slice(b.start, b.end));

test('the workbook fixture reads sheets, displayed numbers, dates and formula literals', async () => {
  const r = await extractWorkbook(fil('ark.xlsx'));
  assert.equal(
    r.text,
    '# Ansatte\nNavn, Født, Fødselsnummer\nKari Nordmann, 15.03.2023, 1234567890\n, , Per Hansen, Per Hansen\n1234.50 kr, 7\n' +
      '\n# Lønn\n, Lønn til Lise Lønnesen\n\nEksternt ark\n',
  );
  const kari = r.blocks!.find((b) => r.text.slice(b.start, b.end) === 'Kari Nordmann')!;
  assert.deepEqual(kari.celle, { ark: 0, rad: 1, kol: 0 });
  const formel = r.blocks!.filter((b) => b.celle?.formel);
  assert.deepEqual(formel.map((b) => [r.text.slice(b.start, b.end), b.celle]), [['Per Hansen', { ark: 0, rad: 2, kol: 2, formel: true }]]);
  // The empty sheet has no heading; the second sheet keeps its workbook index.
  assert.ok(!r.text.includes('# Tom'));
  assert.equal(r.blocks!.find((b) => r.text.slice(b.start, b.end).startsWith('Lønn til'))!.celle!.ark, 2);
  assert.equal(r.rader?.length, 4);
  for (const rad of r.rader!) for (const b of rad) assert.ok(r.blocks!.includes(b));
});

test('the other texts of the workbook: comments, footer words, format literals, properties', async () => {
  const andre = skiver(await lesAndreDeler(fil('ark.xlsx')));
  for (const t of ['Kommentator Cellesen', 'Sjekk Kari sin adresse', 'Side', 'av', 'Konfidensielt for Bunn Bunnesen', 'kr', 'Liste over Tittel Arkesen'])
    assert.ok(andre.some((x) => x.trim() === t), t + ' i ' + JSON.stringify(andre));
  // Cells are the spreadsheet reader's.
  assert.ok(!andre.includes('Lønn til Lise Lønnesen'));
});

test('number candidates', () => {
  const tilfeller: [string, string | undefined, string[]][] = [
    ['1234567890', undefined, ['1234567890', '01234567890']],
    ['45000', 'd/m/yyyy', ['15.03.2023', '15/3/2023', '15.3.2023', '15.03.23', '2023-03-15', '15/03/2023', '15. mars 2023', '45000']],
    ['1234.5', '0.00', ['1234.50', '1234.5']],
    ['abc', undefined, ['abc']],
    ['  ', undefined, []],
  ];
  for (const [t, f, ventet] of tilfeller) assert.deepEqual(tallkandidater(t, f), ventet, t);
  // A hostile format code longer than Excel allows is formatted as General.
  assert.deepEqual(tallkandidater('5', '0'.repeat(5000)), ['5']);
});

test('date formats and their rendering', () => {
  for (const [k, ja] of [['d/m/yyyy', true], ['[$-414]d. mmmm yyyy', true], ['0.00', false], ['General', false], ['"dag"0', false], ['yyyy-mm-dd;@', true]] as const)
    assert.equal(erDatoformat(k), ja, k);
  assert.equal(datoTekst('d. mmmm yyyy', { d: 5, m: 1, y: 2020 }), '5. januar 2020');
  assert.equal(datoTekst('dd.mmm.yy', { d: 5, m: 11, y: 2020 }), '05.nov.20');
  assert.equal(datoTekst('hh:mm', { d: 5, m: 11, y: 2020 }), undefined);
});

test('formula literals and sheet references', () => {
  assert.equal(formelliteraler('"Kari"&" "&"Nordmann"'), 'Kari Nordmann');
  assert.equal(formelliteraler('CONCAT("Per",A1,"""x""")'), 'Per "x"');
  assert.equal(formelliteraler('A1+B1'), '');
  assert.deepEqual(arkreferanser(`'Ola''s ark'!A1+Ark2!B2+[1]Ekstern!C3+"Ikke!A1"`), ["Ola's ark", 'Ark2', 'Ekstern']);
});

test('a legacy workbook converts, keeping the property texts it drops', async () => {
  const { XLSX } = await import('./sheetjs');
  const bok = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(bok, XLSX.utils.aoa_to_sheet([['Gammel Gamlesen', 42]]), 'Ark1');
  bok.Props = { Title: 'Tittel Xlsesen', Author: 'Forfatter Xlsesen', Company: 'Firma AS' } as never;
  const xls = new Uint8Array(XLSX.write(bok, { type: 'array', bookType: 'xls' }) as ArrayBuffer);
  const { xlsx, tillegg } = await xlsTilXlsx(xls);
  assert.ok(tillegg.includes('Tittel Xlsesen') && tillegg.includes('Forfatter Xlsesen'), JSON.stringify(tillegg));
  const r = await extractWorkbook(xlsx);
  assert.match(r.text, /Gammel Gamlesen, 42/);
});

test('a worker that does not answer in time is ended and the read fails in Norwegian', async () => {
  let endt = 0;
  const t = arbeiderTolker(() => ({ onmessage: null, onerror: null, postMessage() {}, terminate: () => void endt++ }));
  await assert.rejects(t({ slag: 'les', bytes: new Uint8Array(4) }, 30), /tok for lang tid å lese/);
  assert.equal(endt, 1);
});

test('a worker answer is rebuilt from checked fields only', () => {
  const ondsinnet = JSON.parse('{"text":"ab","blocks":[{"start":0,"end":2,"ark":0,"rad":0,"kol":0,"__proto__":{"x":1}}],"rader":[],"__proto__":{"polluted":true}}');
  const r = tilLeseresultat(ondsinnet);
  assert.deepEqual(r, { text: 'ab', blocks: [{ start: 0, end: 2, celle: { ark: 0, rad: 0, kol: 0 } }] });
  assert.equal(({} as Record<string, unknown>).polluted, undefined);
  assert.throws(() => tilLeseresultat({ text: 'a', blocks: [{ start: 0, end: 9, ark: 0, rad: 0, kol: 0 }], rader: [] }), /ugyldige data/);
});

test('a damaged workbook fails rather than reading as empty', async () => {
  const b = fil('ark.xlsx').slice(0, 300);
  await assert.rejects(extractWorkbook(b));
});
