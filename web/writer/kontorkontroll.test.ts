import { test } from 'node:test';
import assert from 'node:assert/strict';
import JSZip from 'jszip';
import { kontrollerKopi, type Finner } from './verifikator';

const VERDIER: Record<string, string> = {
  'Kari Nordmann': 'person:kari',
  '01503851236': 'fnr:1',
  '15.03.1985': 'dato:1',
};
// Like the occurrence search, the finder reads any run of blanks or line breaks as one space.
const finn: Finner = (tekst) => {
  const ut: { start: number; end: number; token: string }[] = [];
  for (const [v, t] of Object.entries(VERDIER))
    for (const m of tekst.matchAll(new RegExp(v.replace(/\./gu, '\\.').replace(/ /gu, '\\s+'), 'gu')))
      ut.push({ start: m.index, end: m.index + m[0].length, token: t });
  return ut;
};
const W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"';
const S = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"';
const STIL = `<styleSheet ${S}><numFmts count="1"><numFmt numFmtId="164" formatCode="00000000000"/></numFmts><cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="164" applyNumberFormat="1"/></cellXfs></styleSheet>`;
const b64 = (s: string): string => Buffer.from(s, 'utf8').toString('base64');
const dok = (kropp: string) => `<w:document ${W}><w:body>${kropp}</w:body></w:document>`;
const ark = (rader: string) => `<worksheet ${S}><sheetData>${rader}</sheetData></worksheet>`;

const lenke = (celler: string) =>
  `<externalLink ${S}><externalBook><sheetDataSet><sheetData sheetId="0"><row r="1">${celler}</row></sheetData></sheetDataSet></externalBook></externalLink>`;
// A birth number written as two groups reads as one value across the break between them.
const splittet: Finner = (t) => [
  ...finn(t),
  ...[...t.matchAll(/015038\s+51236/gu)].map((m) => ({ start: m.index, end: m.index + m[0].length, token: 'fnr:1' })),
];

async function pakke(deler: Record<string, string>): Promise<Uint8Array> {
  const z = new JSZip();
  for (const [n, x] of Object.entries(deler)) z.file(n, x);
  return z.generateAsync({ type: 'uint8array' });
}

test('the verifier reads an Office copy the ways a person can, and finds the value left in each place', async () => {
  const tilfeller: [hva: string, deler: Record<string, string>, sted: RegExp, ulest?: RegExp][] = [
    [
      'a name split around a deleted run',
      {
        'word/document.xml': dok(
          '<w:p><w:r><w:t>Ka</w:t></w:r><w:del w:id="1" w:author="A"><w:r><w:delText>XYZ</w:delText></w:r></w:del><w:r><w:t>ri Nordmann</w:t></w:r></w:p>',
        ),
      },
      /\(slik den leses\)/u,
    ],
    [
      'a name split around an inserted run',
      {
        'word/document.xml': dok(
          '<w:p><w:r><w:t>Kari </w:t></w:r><w:ins w:id="1" w:author="A"><w:r><w:t>Q</w:t></w:r></w:ins><w:r><w:t>Nordmann</w:t></w:r></w:p>',
        ),
      },
      /\(slik den var\)/u,
    ],
    [
      'a content control alias',
      {
        'word/document.xml': dok(
          '<w:sdt><w:sdtPr><w:alias w:val="Kari Nordmann"/></w:sdtPr><w:sdtContent><w:p/></w:sdtContent></w:sdt>',
        ),
      },
      /\(attributt\)/u,
    ],
    [
      'an identity number shown through a number format',
      {
        'xl/styles.xml': STIL,
        'xl/worksheets/sheet1.xml': ark('<row r="1"><c r="A1" s="1"><v>1503851236</v></c></row>'),
      },
      /\(vist som tall eller dato\)/u,
    ],
    [
      'a date of birth kept as a serial number',
      {
        'xl/styles.xml': STIL.replace('00000000000', 'dd.mm.yyyy'),
        'xl/worksheets/sheet1.xml': ark('<row r="1"><c r="A1" s="1"><v>31121</v></c></row>'),
      },
      /\(vist som tall eller dato\)/u,
    ],
    [
      'a name over two cells',
      {
        'xl/sharedStrings.xml': `<sst ${S}><si><t>Kari</t></si><si><t>Nordmann</t></si></sst>`,
        'xl/worksheets/sheet1.xml': ark(
          '<row r="1"><c r="A1" t="s"><v>0</v></c></row><row r="2"><c r="A2" t="s"><v>1</v></c></row>',
        ),
      },
      /\(cellene etter hverandre\)/u,
    ],
    [
      'a number format whose literal is the name',
      {
        'xl/styles.xml': `<styleSheet ${S}><numFmts count="1"><numFmt numFmtId="165" formatCode="&quot;Kari&quot;\\ &quot;Nordmann&quot; 0"/></numFmts></styleSheet>`,
      },
      /\(tallformat\)/u,
    ],
    [
      'a pivot cache keeping the number',
      {
        'xl/styles.xml': STIL,
        'xl/pivotCache/pivotCacheDefinition1.xml': `<pivotCacheDefinition ${S}><cacheFields count="1"><cacheField name="Fnr" numFmtId="164"><sharedItems containsNumber="1"/></cacheField></cacheFields></pivotCacheDefinition>`,
        'xl/pivotCache/pivotCacheRecords1.xml': `<pivotCacheRecords ${S} count="1"><r><n v="1503851236"/></r></pivotCacheRecords>`,
      },
      /\(vist som dato eller tall\)/u,
    ],
    [
      'a header with its codes between the names',
      {
        'xl/worksheets/sheet1.xml': ark('').replace(
          '</worksheet>',
          '<headerFooter><oddHeader>&amp;L&amp;"Arial,Fet"Kari Nordmann&amp;R&amp;P</oddHeader></headerFooter></worksheet>',
        ),
      },
      /\(topp- og bunntekst\)/u,
    ],
    [
      'a number cell holding a token, which Excel must repair',
      { 'xl/worksheets/sheet1.xml': ark('<row r="1"><c r="A1"><v>[Person 1]</v></c></row>') },
      /^$/u,
      /tallcelle\(r\) med tekst i verdien/u,
    ],
    [
      'field data in Base64',
      {
        'word/document.xml': dok(
          `<w:p><w:r><w:fldChar w:fldCharType="begin"><w:fldData>${b64('MF Kari Nordmann')}</w:fldData></w:fldChar></w:r></w:p>`,
        ),
      },
      /./u,
    ],
    [
      'a data URI holding HTML',
      { 'customXml/item1.xml': `<d><s>data:text/html;base64,${b64('<p>Kari Nordmann</p>')}</s></d>` },
      /./u,
    ],
    [
      'a chart cache',
      {
        'xl/charts/chart1.xml':
          '<c:chartSpace><c:strCache><c:pt idx="0"><c:v>Kari Nordmann</c:v></c:pt></c:strCache></c:chartSpace>',
      },
      /./u,
    ],
    [
      'a comment',
      { 'word/comments.xml': `<w:comments ${W}><w:comment w:id="0" w:author="Kari Nordmann"/></w:comments>` },
      /./u,
    ],
    [
      'a linked cell keeping the number',
      { 'xl/externalLinks/externalLink1.xml': lenke('<cell r="A1"><v>1503851236</v></cell>') },
      /externalLink1\.xml \(vist som tall eller dato\)$/u,
    ],
    [
      'a linked cell holding a token',
      { 'xl/externalLinks/externalLink1.xml': lenke('<cell r="A1"><v>[Person 1]</v></cell>') },
      /^$/u,
      /externalLink1\.xml: 1 tallcelle\(r\)/u,
    ],
    [
      'a date of birth under built-in format 56',
      {
        'xl/styles.xml': `<styleSheet ${S}><cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="56"/></cellXfs></styleSheet>`,
        'xl/worksheets/sheet1.xml': ark('<row r="1"><c r="A1" s="1"><v>31121</v></c></row>'),
      },
      /\(vist som tall eller dato\)$/u,
    ],
    [
      'an identity number over two text cells of digits',
      {
        'xl/sharedStrings.xml': `<sst ${S}><si><t>015038</t></si><si><t>51236</t></si></sst>`,
        'xl/worksheets/sheet1.xml': ark('<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>'),
      },
      /\(cellene etter hverandre\)$/u,
    ],
  ];
  for (const [hva, deler, sted, ulest] of tilfeller) {
    const r = await kontrollerKopi(await pakke(deler), 'kopi.zip', splittet);
    if (ulest)
      assert.ok(
        r.ulest.some((u) => ulest.test(u)),
        `${hva}: ${JSON.stringify(r)}`,
      );
    else
      assert.ok(
        r.rester.some((x) => sted.test(x.sted)),
        `${hva}: ${JSON.stringify(r.rester)}`,
      );
  }
});

test('attribute values that are short numbers are not read together as one long number', async () => {
  const telefon: Finner = (t) => {
    const m = /9\s*9\s*9\s*9\s*9\s*9\s*9\s*9/u.exec(t);
    return m ? [{ start: m.index, end: m.index + m[0].length, token: 'phone:99999999' }] : [];
  };
  const stiler = `<w:styles ${W}>${'<w:style w:type="paragraph"><w:uiPriority w:val="99"/></w:style>'.repeat(4)}</w:styles>`;
  const r = await kontrollerKopi(await pakke({ 'word/styles.xml': stiler }), 'kopi.docx', telefon);
  assert.deepEqual(r.rester, []);
  const med = await kontrollerKopi(
    await pakke({ 'word/settings.xml': `<w:settings ${W}><w:docVar w:name="tlf" w:val="99999999"/></w:settings>` }),
    'kopi.docx',
    telefon,
  );
  assert.equal(med.rester.length, 1);
});

test('positions, shared-string items and cell references joined with their neighbours are no remnant; a value in their place is', async () => {
  const X = 'xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing"';
  const tegning = (off: string) =>
    `<xdr:wsDr ${X}><xdr:twoCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:colOff>1503</xdr:colOff><xdr:row>851236</xdr:row><xdr:rowOff>${off}</xdr:rowOff></xdr:from></xdr:twoCellAnchor></xdr:wsDr>`;
  const deler = (off: string) => ({
    'xl/drawings/drawing1.xml': tegning(off),
    'xl/sharedStrings.xml': `<sst ${S}><si><t>Kari</t></si><si><t>Nordmann</t></si></sst>`,
    // The reference goes, the string literal of the formula stays.
    'xl/worksheets/sheet1.xml': ark(
      `<row r="1"><c r="B1" t="str"><f>'Ark 2'!A1&amp;"${off === '0' ? 'Kari' : 'Kari Nordmann'}"</f><v>x</v></c></row>`,
    ),
  });
  const ren = await kontrollerKopi(await pakke(deler('0')), 'kopi.xlsx', finn);
  assert.deepEqual(ren.rester, []);
  // Eleven digits in a position are never structure.
  const rest = await kontrollerKopi(await pakke(deler('01503851236')), 'kopi.xlsx', finn);
  const steder = rest.rester.map((r) => `${r.token} ${r.sted}`);
  assert.ok(steder.includes('fnr:1 kopi.xlsx › xl/drawings/drawing1.xml'), steder.join('\n'));
  assert.ok(steder.includes('person:kari kopi.xlsx › xl/worksheets/sheet1.xml'), steder.join('\n'));
});

test('a part the scrub left unparsable is reported unread; a well-formed copy is not', async () => {
  const celler = (c: string) => ark(`<row r="1">${c}<c r="B1"><v>1</v></c></row>`);
  const tilfeller: Array<[string, string, boolean]> = [
    ['a well-formed sheet', celler('<c r="A1" s="7"/>'), false],
    ['an attribute after the slash of an empty cell', celler('<c r="A1" s="7"/ t="str">'), true],
    ['an element closed by the wrong tag', ark('<row r="1"><c r="A1"><v>1</v></row></c>'), true],
    ['an attribute written twice', celler('<c r="A1" t="s" t="str"><v>0</v></c>'), true],
    ['a bare ampersand in text', ark('<row r="1"><c r="A1" t="inlineStr"><is><t>A & B</t></is></c></row>'), true],
  ];
  for (const [hva, xml, brutt] of tilfeller) {
    const r = await kontrollerKopi(await pakke({ 'xl/worksheets/sheet1.xml': xml }), 'kopi.xlsx', finn);
    assert.equal(
      r.ulest.some((u) => u.includes('ikke gyldig XML')),
      brutt,
      `${hva}: ${JSON.stringify(r.ulest)}`,
    );
  }
});

test('header font codes, links out of the package, Base64 broken by blanks and health terms are read as a person reads them', async () => {
  const topp = (t: string) =>
    ark('').replace('</worksheet>', `<headerFooter><oddHeader>${t}</oddHeader></headerFooter></worksheet>`);
  // A font code between the words hides the name from every reading but the header's own.
  const skjult = await kontrollerKopi(
    await pakke({ 'xl/worksheets/sheet1.xml': topp('&amp;LKari &amp;"Arial,Fet"Nordmann') }),
    'kopi.xlsx',
    finn,
  );
  for (const s of ['kopi.xlsx › xl/worksheets/sheet1.xml', 'kopi.xlsx › xl/worksheets/sheet1.xml (sammenhengende)'])
    assert.ok(
      skjult.rester.some((x) => x.sted === s),
      `${s}: ${JSON.stringify(skjult.rester)}`,
    );
  // A font named like a person is the font's name, and "&&" is an ampersand of the text.
  const skrift = await kontrollerKopi(
    await pakke({ 'xl/worksheets/sheet1.xml': topp('&amp;"Kari Nordmann"Side &amp;&amp; mer') }),
    'kopi.xlsx',
    finn,
  );
  assert.deepEqual(skrift.rester, []);

  const rels = (mål: string, modus = '') =>
    `<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/oleObject" Target="${mål}"${modus}/></Relationships>`;
  const ute = await kontrollerKopi(
    await pakke({ 'word/_rels/document.xml.rels': rels('../Kari%20Nordmann/brev.docx', ' TargetMode="External"') }),
    'kopi.docx',
    finn,
  );
  assert.ok(
    ute.rester.some((x) => x.sted.endsWith('document.xml.rels (attributt)')),
    JSON.stringify(ute.rester),
  );
  // Inside the package only the part's own name is a name a person wrote.
  const inne = await kontrollerKopi(
    await pakke({ 'word/_rels/document.xml.rels': rels('../Kari%20Nordmann/brev.docx') }),
    'kopi.docx',
    finn,
  );
  assert.deepEqual(inne.rester, []);

  const blokk = b64('<p>Her står Kari Nordmann, som har skrevet dette brevet selv.</p>').replace(/(.{6})/gu, '$1 ');
  const kodet = await kontrollerKopi(new TextEncoder().encode(`innhold: ${blokk}\n`), 'notat.txt', finn);
  assert.ok(
    kodet.rester.some((x) => x.sted === 'notat.txt (base64)'),
    JSON.stringify(kodet),
  );

  const helse: Finner = (t) =>
    [...t.matchAll(/diabetes/gu)].map((m) => ({ start: m.index, end: m.index + m[0].length, token: 'health:1' }));
  assert.deepEqual(
    (await kontrollerKopi(new TextEncoder().encode('Pasienten har diabetes.\n'), 'notat.txt', helse)).rester,
    [],
  );
});

test('Base64 blocks inside packages inside blocks end one level down each time', async () => {
  let innerst: Uint8Array = new TextEncoder().encode('Kari Nordmann\n');
  let navn = 'a.txt';
  for (let i = 0; i < 4; i++) {
    const z = new JSZip();
    z.file(navn, innerst);
    const zip = await z.generateAsync({ type: 'uint8array' });
    innerst = new TextEncoder().encode(`<d>${Buffer.from(zip).toString('base64')}</d>`);
    navn = 'customXml/item1.xml';
  }
  const r = await kontrollerKopi(innerst, 'kopi.xml', finn);
  assert.ok(
    r.ulest.some((u) => u.endsWith('for dypt nøstet, ikke åpnet')),
    JSON.stringify(r),
  );
});

test('in a worksheet, digits over a line break without a letter are two cells, not a value', async () => {
  const tlf: Finner = (t) =>
    [...t.matchAll(/123\s+4567/gu)].map((m) => ({ start: m.index, end: m.index + m[0].length, token: 'phone:1' }));
  const celler = ark('<row r="1"><c r="A1"><v>123</v></c><c r="B1"><v>4567</v></c></row>');
  assert.deepEqual(
    (await kontrollerKopi(await pakke({ 'xl/worksheets/sheet1.xml': celler }), 'kopi.xlsx', tlf)).rester,
    [],
  );
  // The same digits in one cell are the value.
  const én = ark('<row r="1"><c r="A1" t="inlineStr"><is><t>123 4567</t></is></c></row>');
  assert.ok(
    (await kontrollerKopi(await pakke({ 'xl/worksheets/sheet1.xml': én }), 'kopi.xlsx', tlf)).rester.length > 0,
  );
});

test('a picture block attached to the copy (a sealed cut-out) is known clean and not searched', async () => {
  const chunk = (type: string, data: Uint8Array) => {
    const n = data.length;
    return [
      (n >>> 24) & 255,
      (n >>> 16) & 255,
      (n >>> 8) & 255,
      n & 255,
      ...new TextEncoder().encode(type),
      ...data,
      0,
      0,
      0,
      0,
    ];
  };
  const konvolutt = new TextEncoder().encode('NIVRA-UTSNITT-1 Kari Nordmann');
  const png = Uint8Array.from([
    0x89,
    0x50,
    0x4e,
    0x47,
    0x0d,
    0x0a,
    0x1a,
    0x0a,
    ...chunk('IHDR', new Uint8Array(13)),
    ...chunk('niVr', konvolutt),
    ...chunk('IEND', new Uint8Array(0)),
  ]);
  const hex = [...new Uint8Array(await crypto.subtle.digest('SHA-256', konvolutt))]
    .map((b) => b.toString(16).padStart(2, '0'))
    .join('');
  assert.ok((await kontrollerKopi(png, 'bilde.png', finn)).rester.some((r) => r.sted === 'bilde.png (metadata)'));
  assert.deepEqual((await kontrollerKopi(png, 'bilde.png', finn, {}, new Set([hex]))).rester, []);
});
