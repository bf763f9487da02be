import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { arbeiderTolker, extractWorkbook, settTolker, tallkandidater, tilLeseresultat, xlsTilXlsx, type Oppdrag } from './regneark';
import { lesefeiltekst } from './lesefeil';
import { lesArbeidsbok, xlsTilXlsx as xlsKjerne } from './regneark-kjerne';
import { arkreferanser, byttFormel, formelliteraler } from './formel';
import { datoTekst, erDatoformat, formatkodeFor, tallformatMedNummer, tallformater } from './tall';
import { lesAndreDeler } from './andredeler';
import type { Leseresultat } from './leseresultat';

// Node has no web worker; the same code runs in-process here. The worker wrapper is tested
// on its own below.
const iProsess = async (o: Oppdrag) => (o.slag === 'les' ? lesArbeidsbok(o.bytes) : xlsKjerne(o.bytes));
settTolker(iProsess);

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
  // Seconds (and any other letter than d, m and y) make the code no pure date.
  assert.equal(datoTekst('mm:ss', { d: 5, m: 11, y: 2020 }), undefined);
});

test('formula literals and sheet references', () => {
  assert.equal(formelliteraler('"Kari"&" "&"Nordmann"'), 'Kari Nordmann');
  assert.equal(formelliteraler('CONCAT("Per",A1,"""x""")'), 'Per "x"');
  assert.equal(formelliteraler('A1+B1'), '');
  assert.deepEqual(arkreferanser(`'Ola''s ark'!A1+Ark2!B2+[1]Ekstern!C3+"Ikke!A1"`), ["Ola's ark", 'Ark2', 'Ekstern']);
});

test('a styles part gives the format code of every cell style', () => {
  const styles =
    '<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">' +
    '<numFmts count="2"><numFmt numFmtId="164" formatCode="&quot;kr&quot;\\ #,##0.00"/><numFmt formatCode="d/m/yyyy" numFmtId="165"/></numFmts>' +
    '<cellStyleXfs count="1"><xf numFmtId="49"/></cellStyleXfs>' +
    '<cellXfs count="5"><xf numFmtId="0" fontId="0"/><xf numFmtId="164" applyNumberFormat="1"/><xf numFmtId="165"></xf><xf numFmtId="14"/><xf numFmtId="30"/><xf fontId="2"/></cellXfs>' +
    '</styleSheet>';
  const kode = tallformatMedNummer(styles);
  assert.deepEqual([164, 165, 14, 30, 52, 200].map(kode), ['"kr"\\ #,##0.00', 'd/m/yyyy', 'm/d/yy', 'dd.mm.yyyy', 'dd.mm.yyyy', 'General']);
  const formater = tallformater(styles);
  // Only cellXfs count: the cell-style xf with id 49 is not a cell's style.
  assert.deepEqual(formater, ['General', '"kr"\\ #,##0.00', 'd/m/yyyy', 'm/d/yy', 'dd.mm.yyyy', 'General']);
  assert.equal(formatkodeFor('<c r="B2" s="2"><v>45000</v></c>', formater), 'd/m/yyyy');
  assert.equal(formatkodeFor('<c r="B2"><v>1</v></c>', formater), 'General');
  assert.equal(formatkodeFor('<x:c r="B2" t="n" s="9"/>', formater), undefined);
  assert.deepEqual(tallformater('<styleSheet/>'), []);
});

test('formula literals are replaced piece by piece, code untouched', () => {
  const finnNavn = (navn: string, token: string) => (t: string) => {
    const i = t.indexOf(navn);
    return i < 0 ? [] : [{ start: i, end: i + navn.length, token }];
  };
  const tilfeller: [string, string, string, string][] = [
    // A name split over two literals joined by an ampersand.
    ['"Kari "&"Nordmann"&A1', 'Kari Nordmann', '[P_1]', '"[P_1]"&""&A1'],
    // A name inside one literal among code; doubled quotes are kept and written back doubled.
    ['CONCAT("Hei ""Ola Hansen""",B2)', 'Ola Hansen', '[P_2]', 'CONCAT("Hei ""[P_2]""",B2)'],
    // No literal, or nothing found: the formula stays as written.
    ['A1+B1', 'A1', 'x', 'A1+B1'],
    ['"Per"&B1', 'Kari', 'x', '"Per"&B1'],
  ];
  for (const [formel, navn, token, ventet] of tilfeller) assert.equal(byttFormel(formel, finnNavn(navn, token)), ventet, formel);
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

test('a workbook that opens and then stops the parser is reported with that reason', async () => {
  settTolker(async () => {
    throw new Error('regnearket tok for lang tid å lese (over 60 sekunder)');
  });
  try {
    const b = fil('ark.xlsx');
    const feil = await extractWorkbook(b).then(
      () => undefined,
      (e: unknown) => e,
    );
    assert.equal(lesefeiltekst(b, 'xlsx', feil), 'kunne ikke leses (regnearket tok for lang tid å lese (over 60 sekunder))');
  } finally {
    settTolker(iProsess);
  }
});
