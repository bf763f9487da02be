import { test } from 'node:test';
import assert from 'node:assert/strict';
import JSZip from 'jszip';
import type { Kontorfinner } from './kontorxml';
import { Kontordeler, rensKontor } from './kontorpakke';
import { CELLETEKST } from './kontorceller';
import { lesArbeidsbok } from '../documents/regneark-kjerne';

// A finder that, like the copy writer's, lets a value's words stand on separate lines.
const VERDIER: Array<[RegExp, string]> = [
  [/Kari\s+Nordmann/gu, '[Person 1]'],
  [/12\s+34/gu, '[Telefon 1]'],
  [/1503\s+8512363/gu, '[Fødselsnummer 1]'],
];
const finn: Kontorfinner = (tekst) =>
  VERDIER.flatMap(([m, token]) =>
    [...tekst.matchAll(m)].map((x) => ({ start: x.index, end: x.index + x[0].length, token })),
  ).sort((a, b) => a.start - b.start);

const S = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"';
const R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
const ark = (rader: string) =>
  `<?xml version="1.0" encoding="UTF-8"?><worksheet ${S}><sheetData>${rader}</sheetData></worksheet>`;

async function arbeidsbok(): Promise<Uint8Array> {
  const z = new JSZip();
  z.file(
    '[Content_Types].xml',
    '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">' +
      '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/>' +
      '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>' +
      '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>' +
      '<Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>' +
      '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>',
  );
  z.file(
    '_rels/.rels',
    `<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="${R}/officeDocument" Target="xl/workbook.xml"/></Relationships>`,
  );
  z.file(
    'xl/workbook.xml',
    `<?xml version="1.0" encoding="UTF-8"?><workbook ${S} xmlns:r="${R}"><sheets><sheet name="Liste" sheetId="1" r:id="rId1"/><sheet name="Annet" sheetId="2" r:id="rId2"/></sheets></workbook>`,
  );
  z.file(
    'xl/_rels/workbook.xml.rels',
    `<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">` +
      `<Relationship Id="rId1" Type="${R}/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="${R}/worksheet" Target="worksheets/sheet2.xml"/>` +
      `<Relationship Id="rId3" Type="${R}/sharedStrings" Target="sharedStrings.xml"/></Relationships>`,
  );
  // Shared strings: 0 "Kari", 1 "Nordmann" (only the first sheet shows it), 2 "Merknad".
  z.file(
    'xl/sharedStrings.xml',
    `<?xml version="1.0" encoding="UTF-8"?><sst ${S} count="4" uniqueCount="3"><si><t>Kari</t></si><si><r><t>Nord</t></r><r><t>mann</t></r><rPh><t>ノルドマン</t></rPh></si><si><t>Merknad</t><rPh sb="0" eb="1"><t>メモ</t></rPh><phoneticPr fontId="1"/></si></sst>`,
  );
  z.file(
    'xl/worksheets/sheet1.xml',
    ark(
      '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c></row>' +
        '<row r="2"><c r="A2"><v>12</v></c><c r="B2"><v>34</v></c></row>' +
        '<row r="3"><c r="A3" t="inlineStr"><is><t>1503</t></is></c><c r="B3" s="1"><f>A2*0+8512363</f><v>8512363</v></c></row>',
    ),
  );
  // The second sheet shows "Kari" alone: that shared string must stay.
  z.file('xl/worksheets/sheet2.xml', ark('<row r="1"><c r="A1" t="s"><v>0</v></c></row>'));
  return z.generateAsync({ type: 'uint8array' });
}

test('a value over two cells is taken out of both, the first gets the token; short numbers side by side stay; shared strings no cell shows are emptied', async () => {
  const notater: string[] = [];
  const ut = await rensKontor(await arbeidsbok(), finn, notater);
  const p = await Kontordeler.les(ut);
  const ark1 = p.tekst('xl/worksheets/sheet1.xml')!;
  assert.match(ark1, /<c r="A1" t="inlineStr"><is><t xml:space="preserve">\[Person 1\]<\/t><\/is><\/c>/u);
  assert.match(ark1, /<c r="B1"\/>/u);
  assert.match(ark1, /<c r="C1" t="s"><v>2<\/v><\/c>/u, 'a cell the value does not reach keeps its shared string');
  assert.match(ark1, /<c r="A2"><v>12<\/v><\/c><c r="B2"><v>34<\/v><\/c>/u, 'two short numbers are two numbers');
  // A number over a text cell and a formula cell: the formula keeps its place, its shown value goes.
  assert.match(ark1, /<c r="A3" t="inlineStr"><is><t xml:space="preserve">\[Fødselsnummer 1\]<\/t><\/is><\/c>/u);
  assert.match(ark1, /<c r="B3" s="1" t="str"><f>A2\*0\+8512363<\/f><v><\/v><\/c>/u);
  const delte = p.tekst('xl/sharedStrings.xml')!;
  assert.ok(delte.includes('<si><t>Kari</t></si>'), 'the second sheet still shows "Kari"');
  assert.ok(!delte.includes('Nord') && !delte.includes('ノルドマン'), delte);
  assert.ok(delte.includes('<si><t>Merknad</t></si>'), `a kept string loses its phonetic reading: ${delte}`);
  assert.ok(notater.includes(`xl/worksheets/sheet1.xml: ${CELLETEKST.sammen(4)}`), notater.join('\n'));
  assert.ok(notater.includes(`xl/sharedStrings.xml: ${CELLETEKST.delte(1)}`), notater.join('\n'));

  // The copy is still a workbook, and its reading holds neither value.
  const lest = await lesArbeidsbok(ut);
  const tekst = JSON.stringify(lest);
  for (const v of ['Nordmann', '8512363']) assert.ok(!tekst.includes(v), `${v} i ${tekst}`);
});

test('error values are codes of the workbook, never rewritten, however their words look like a found name', async () => {
  const FEIL = [
    '#VALUE!',
    '#N/A',
    '#REF!',
    '#DIV/0!',
    '#NAME?',
    '#NULL!',
    '#NUM!',
    '#GETTING_DATA',
    '#SPILL!',
    '#CALC!',
  ];
  // A finder that takes every word of the codes, as a found "Value" or "Ref" of a name would.
  const ordfinner: Kontorfinner = (tekst) =>
    [...tekst.matchAll(/value|n\/a|ref|div|name|null|num|getting_data|spill|calc/giu)].map((x) => ({
      start: x.index,
      end: x.index + x[0].length,
      token: '[Person 1]',
    }));
  const z = await JSZip.loadAsync(await arbeidsbok());
  const celler = FEIL.map(
    (f, i) => `<c r="A${i + 1}" t="e"${i % 2 ? '' : '><f>EDATE(DATE_CELL,1)</f'}><v>${f}</v></c>`,
  );
  z.file('xl/worksheets/sheet2.xml', ark(`<row r="1">${celler.join('')}</row>`));
  const ut = await rensKontor(await z.generateAsync({ type: 'uint8array' }), ordfinner, []);
  const ark2 = (await Kontordeler.les(ut)).tekst('xl/worksheets/sheet2.xml')!;
  for (const c of celler) assert.ok(ark2.includes(c), `${c} i ${ark2}`);
});
