import { test } from 'node:test';
import assert from 'node:assert/strict';
import JSZip from 'jszip';
import { beskyttDelteIndekser, renskXml, rensDiagrambuffer, reparerCeller, type Kontorfinner } from './kontorxml';
import { rensKontor } from './kontorpakke';
import { lagArbeidsbok } from './testkontor';
import { lagMønstre } from './monstre';

const FNR = '15038512363';
const finn: Kontorfinner = (tekst) => {
  const i = tekst.indexOf(FNR);
  return i < 0 ? [] : [{ start: i, end: i + FNR.length, token: '[Fødselsnummer 1]' }];
};
const S = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"';

test('a number cell that shows a value becomes a text cell without the formula that would compute it again', () => {
  const ark = `<worksheet ${S}><sheetData><row r="2"><c r="B2"><f>A2*0+15038512363</f><v>${FNR}</v></c></row></sheetData></worksheet>`;
  const ut = renskXml(ark, finn, { celler: { formater: [], dato1904: false } }).xml;
  assert.match(ut, /<c r="B2" t="inlineStr"><is><t xml:space="preserve">\[Fødselsnummer 1\]<\/t><\/is><\/c>/u);
  assert.ok(!ut.includes('<f>'), ut);
});

test('a chart cache keeps its numbers and drops the points that became text', () => {
  const diagram =
    '<c:chartSpace><c:val><c:numRef><c:f>Ark1!$B$2:$B$3</c:f><c:numCache><c:formatCode>General</c:formatCode><c:ptCount val="2"/>' +
    '<c:pt idx="0"><c:v>12.5</c:v></c:pt><c:pt idx="1"><c:v>[Fødselsnummer 1]</c:v></c:pt></c:numCache></c:numRef></c:val></c:chartSpace>';
  const ut = rensDiagrambuffer(diagram);
  assert.match(ut, /<c:pt idx="0"><c:v>12\.5<\/c:v><\/c:pt>/u);
  assert.ok(!ut.includes('Fødselsnummer'), ut);
  // Through the scrub: the number planted in the cache is found, made a token, and its point goes.
  const renset = renskXml(diagram.replace('12.5', FNR).replace('[Fødselsnummer 1]', '7'), finn, { diagram: true }).xml;
  assert.ok(!renset.includes(FNR) && !renset.includes('Fødselsnummer'), renset);
  assert.match(renset, /<c:pt idx="1"><c:v>7<\/c:v><\/c:pt>/u);
});

test('a cell whose number became a token is repaired into a text cell', () => {
  const ark = `<worksheet ${S}><sheetData><row r="1"><c r="A1"><v>[Fødselsnummer 1]</v></c><c r="B1"><f>A1</f><v>[Fødselsnummer 1]</v></c><c r="C1"><v>12</v></c></row></sheetData></worksheet>`;
  const ut = reparerCeller(ark);
  assert.match(ut, /<c r="A1" t="inlineStr"><is><t xml:space="preserve">\[Fødselsnummer 1\]<\/t><\/is><\/c>/u);
  assert.match(ut, /<c r="B1" t="str"><f>A1<\/f><v>\[Fødselsnummer 1\]<\/v><\/c>/u);
  assert.match(ut, /<c r="C1"><v>12<\/v><\/c>/u);
});

test('a pivot cache keeping dates of birth and identity numbers gets text items, new flags and a refresh', async () => {
  const bok = await JSZip.loadAsync(await lagArbeidsbok());
  const stiler = (await bok.file('xl/styles.xml')!.async('string')).replace(
    '<fonts',
    '<numFmts count="1"><numFmt numFmtId="164" formatCode="00000000000"/></numFmts><fonts',
  );
  bok.file('xl/styles.xml', stiler);
  bok.file(
    'xl/pivotCache/pivotCacheDefinition1.xml',
    `<pivotCacheDefinition ${S} refreshOnLoad="0"><cacheFields count="2"><cacheField name="Fnr" numFmtId="164"><sharedItems containsSemiMixedTypes="0" containsString="0" containsNumber="1" containsInteger="1" minValue="1503851236" maxValue="1503851236"/></cacheField>` +
      `<cacheField name="Født" numFmtId="14"><sharedItems containsSemiMixedTypes="0" containsNonDate="0" containsDate="1" containsString="0" minDate="1985-03-15T00:00:00" maxDate="1990-01-01T00:00:00"><d v="1985-03-15T00:00:00"/><d v="1990-01-01T00:00:00"/></sharedItems></cacheField></cacheFields></pivotCacheDefinition>`,
  );
  bok.file(
    'xl/pivotCache/pivotCacheRecords1.xml',
    `<pivotCacheRecords ${S} count="1"><r><n v="1503851236"/><x v="0"/></r></pivotCacheRecords>`,
  );
  const finnDato: Kontorfinner = (t) => {
    const ut = finn(t);
    for (const v of ['01503851236', '15.03.1985']) {
      const i = t.indexOf(v);
      if (i >= 0)
        ut.push({ start: i, end: i + v.length, token: v === '15.03.1985' ? '[Dato 1]' : '[Fødselsnummer 1]' });
    }
    return ut;
  };
  const kopi = await JSZip.loadAsync(await rensKontor(await bok.generateAsync({ type: 'uint8array' }), finnDato, []));
  const def = await kopi.file('xl/pivotCache/pivotCacheDefinition1.xml')!.async('string');
  const poster = await kopi.file('xl/pivotCache/pivotCacheRecords1.xml')!.async('string');
  assert.match(poster, /<r><s v="\[Fødselsnummer 1\]"\/><x v="0"\/><\/r>/u);
  assert.match(def, /refreshOnLoad="1"/u);
  assert.match(def, /<s v="\[Dato 1\]"\/><d v="1990-01-01T00:00:00"\/>/u);
  assert.match(def, /containsString="1"/u);
  assert.ok(!/1985-03-15|1503851236/u.test(def), def);
});

test('cells are searched with their column: a value found only in its column is replaced in that cell alone', () => {
  // "2024-117" is a case number in the second column (B) of the first sheet, and nothing elsewhere.
  const iKolonne: Kontorfinner = (t, v) => {
    const i = t.indexOf('2024-117');
    return i >= 0 && v?.celle === '0:1' ? [{ start: i, end: i + 8, token: '[Saksnr 1]' }] : [];
  };
  const ark = `<worksheet ${S}><sheetData><row r="2"><c r="A2" t="s"><v>0</v></c><c r="B2" t="s"><v>0</v></c><c r="C2" t="inlineStr"><is><t>2024-117</t></is></c></row></sheetData></worksheet>`;
  const ut = renskXml(ark, iKolonne, { celler: { formater: [], dato1904: false, ark: 0, delte: ['2024-117'] } }).xml;
  assert.match(ut, /<c r="A2" t="s"><v>0<\/v><\/c>/u);
  assert.match(ut, /<c r="B2" t="inlineStr"><is><t xml:space="preserve">\[Saksnr 1\]<\/t><\/is><\/c>/u);
  assert.match(ut, /<c r="C2" t="inlineStr"><is><t>2024-117<\/t><\/is><\/c>/u);
});

test('an external link keeps no identity number among the cells it cached of the other workbook', () => {
  const lenke = `<externalLink ${S}><externalBook><sheetDataSet><sheetData sheetId="0"><row r="2"><cell r="B2"><v>15038512363</v></cell><cell r="C2"><v>42</v></cell></row></sheetData></sheetDataSet></externalBook></externalLink>`;
  const ut = renskXml(lenke, finn, { eksterne: true }).xml;
  assert.match(ut, /<cell r="B2" t="str"><v>\[Fødselsnummer 1\]<\/v><\/cell>/u);
  assert.match(ut, /<cell r="C2"><v>42<\/v><\/cell>/u);
});

test('a name over two paragraphs of one table cell is found whole, its token in the first', () => {
  const p = (t: string) => `<w:p><w:r><w:t>${t}</w:t></w:r></w:p>`;
  const navn: Kontorfinner = (t) => {
    const m = /Kari\sNordmann/u.exec(t);
    return m ? [{ start: m.index, end: m.index + m[0].length, token: '[Person 1]' }] : [];
  };
  const xml = `<w:tbl><w:tr><w:tc><w:tcPr/>${p('Kari')}${p('Nordmann')}</w:tc><w:tc>${p('Kari')}</w:tc><w:tc>${p('Nordmann')}</w:tc></w:tr></w:tbl>`;
  const ut = renskXml(xml, navn).xml;
  assert.match(
    ut,
    /<w:tc><w:tcPr\/><w:p><w:r><w:t xml:space="preserve">\[Person 1\]<\/w:t><\/w:r><\/w:p><w:p><w:r><w:t xml:space="preserve"><\/w:t><\/w:r><\/w:p><\/w:tc>/u,
  );
  // Neighbouring cells are not one text.
  assert.match(ut, /<w:tc><w:p><w:r><w:t>Kari<\/w:t><\/w:r><\/w:p><\/w:tc><w:tc><w:p><w:r><w:t>Nordmann<\/w:t>/u);
});

test("a value only one reviewer's stage of the text shows is replaced in that stage", () => {
  const navn: Kontorfinner = (t) => {
    const i = t.indexOf('Kari Nordmann');
    return i < 0 ? [] : [{ start: i, end: i + 13, token: '[Person 1]' }];
  };
  const ins = (hvem: string, t: string) => `<w:ins w:id="1" w:author="${hvem}"><w:r><w:t>${t}</w:t></w:r></w:ins>`;
  // B wrote "ri" and " Nordmann", A inserted "QQ" between them later: only with A's change
  // rejected and B's accepted does the text read the name.
  const xml = `<w:p ${'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'}><w:r><w:t>Ka</w:t></w:r>${ins('B', 'ri')}${ins('A', 'QQ')}${ins('B', ' Nordmann')}</w:p>`;
  const ut = renskXml(xml, navn).xml;
  assert.ok(!/Nordmann/u.test(ut), ut);
  assert.match(ut, /\[Person 1\]/u);
});

test('a shared string every cell of which got its column replacement leaves the shared strings; one more use keeps it', async () => {
  const iKolonne: Kontorfinner = (t, v) => {
    const i = t.indexOf('2024-117');
    return i >= 0 && v?.celle?.endsWith(':1') ? [{ start: i, end: i + 8, token: '[Saksnr 1]' }] : [];
  };
  const lag = async (annenKolonne: boolean): Promise<string> => {
    const bok = await JSZip.loadAsync(await lagArbeidsbok());
    const strenger = await bok.file('xl/sharedStrings.xml')!.async('string');
    bok.file(
      'xl/sharedStrings.xml',
      strenger.replace('<si><t xml:space="preserve">Telefon</t></si>', '<si><t>2024-117</t></si>'),
    );
    const s = (ref: string) => `<c r="${ref}" t="s"><v>3</v></c>`;
    // Index 3 is used in column B of both sheets, and, in the second case, in column C too.
    const ark = (r: string) => `<worksheet ${S}><sheetData><row r="9">${r}</row></sheetData></worksheet>`;
    bok.file('xl/worksheets/sheet1.xml', ark(s('B9') + (annenKolonne ? s('C9') : '')));
    bok.file('xl/worksheets/sheet2.xml', ark(s('B9')));
    const kopi = await JSZip.loadAsync(await rensKontor(await bok.generateAsync({ type: 'uint8array' }), iKolonne, []));
    return kopi.file('xl/sharedStrings.xml')!.async('string');
  };
  const alle = await lag(false);
  assert.ok(!alle.includes('2024-117'), alle);
  // The item keeps its place, so the indexes after it still hold.
  assert.match(
    alle,
    /<t xml:space="preserve">Fødselsnummer<\/t><\/si><si><t xml:space="preserve">\[Saksnr 1\]<\/t><\/si><si>/u,
  );
  assert.match(await lag(true), /<si><t>2024-117<\/t><\/si>/u);
});

test("a pivot cache field is searched as a cell of its source column, when the source's header row names the fields", async () => {
  // "2024117" is a case number in column B of the first sheet only.
  const iKolonne: Kontorfinner = (t, v) => {
    const i = t.indexOf('2024117');
    return i >= 0 && v?.celle === '0:1' ? [{ start: i, end: i + 7, token: '[Saksnr 1]' }] : [];
  };
  const lag = async (kilde: string, topp = 'Saksnr'): Promise<string> => {
    const bok = await JSZip.loadAsync(await lagArbeidsbok());
    const c = (ref: string, t: string) => `<c r="${ref}" t="inlineStr"><is><t>${t}</t></is></c>`;
    bok.file(
      'xl/worksheets/sheet1.xml',
      `<worksheet ${S}><sheetData><row r="1">${c('A1', 'Navn')}${c('B1', topp)}</row><row r="2">${c('A2', 'x')}<c r="B2"><v>2024117</v></c></row></sheetData></worksheet>`,
    );
    const wb = (await bok.file('xl/workbook.xml')!.async('string')).replace(
      '</sheets>',
      '</sheets><definedNames><definedName name="Kilde">Oversikt!$A$1:$B$2</definedName></definedNames>',
    );
    bok.file('xl/workbook.xml', wb);
    bok.file('xl/tables/table1.xml', `<table ${S} id="1" name="Tabell1" displayName="Saker" ref="A1:B2"/>`);
    const rels = await bok.file('xl/worksheets/_rels/sheet1.xml.rels')!.async('string');
    bok.file(
      'xl/worksheets/_rels/sheet1.xml.rels',
      rels.replace(
        '</Relationships>',
        '<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/table" Target="../tables/table1.xml"/></Relationships>',
      ),
    );
    bok.file(
      'xl/pivotCache/pivotCacheDefinition1.xml',
      `<pivotCacheDefinition ${S}><cacheSource type="worksheet">${kilde}</cacheSource><cacheFields count="3">` +
        '<cacheField name="Navn" numFmtId="0"><sharedItems/></cacheField>' +
        '<cacheField name="saksnr " numFmtId="0"><sharedItems containsSemiMixedTypes="0" containsString="0" containsNumber="1"><n v="2024117"/></sharedItems></cacheField>' +
        '<cacheField name="Beregnet" numFmtId="0" databaseField="0"><sharedItems/></cacheField></cacheFields></pivotCacheDefinition>',
    );
    const kopi = await JSZip.loadAsync(await rensKontor(await bok.generateAsync({ type: 'uint8array' }), iKolonne, []));
    return kopi.file('xl/pivotCache/pivotCacheDefinition1.xml')!.async('string');
  };
  // A range on a sheet named with quotes, a table by its display name, and a global defined
  // name of the form "{sheet}!{range}".
  for (const kilde of [
    '<worksheetSource ref="A1:B2" sheet="\'Oversikt\'"/>',
    '<worksheetSource name="Saker"/>',
    '<worksheetSource name="Kilde"/>',
  ]) {
    const def = await lag(kilde);
    assert.match(def, /<s v="\[Saksnr 1\]"\/>/u, kilde);
    assert.match(def, /refreshOnLoad="1"/u);
  }
  // A header row that does not name the fields: the columns are not known, and no field is taken for one.
  assert.match(await lag('<worksheetSource ref="A1:B2" sheet="Oversikt"/>', 'Annet'), /<n v="2024117"\/>/u);
});

test('the pattern list reaches links, names of named elements and file names in attributes; other text it leaves', () => {
  const mønstre = lagMønstre(
    [{ type: 'person', text: 'Kari Nordmann', entityKey: 'p:kari' }],
    new Map([['p:kari', '[Person 1]']]),
  );
  const ingen: Kontorfinner = () => [];
  const xml =
    `<workbook ${S}><definedNames><definedName name="Kari_Nordmann_liste">A1</definedName></definedNames>` +
    '<x:hyperlink xmlns:x="urn:x" target="file:///C:/Saker/Kari%20Nordmann/vedtak.pdf" alt="Kari-Nordmann.docx" note="Hei Kari Nordmann"/></workbook>';
  const ut = renskXml(xml, ingen, { mønstre }).xml;
  assert.ok(!/Kari_Nordmann_liste|Kari%20Nordmann|Kari-Nordmann\.docx/u.test(ut), ut);
  // A defined name stays a valid name.
  assert.match(ut, /<definedName name="_?Person_1_liste">/u);
  // Without the pattern list nothing changes where the finder found nothing.
  assert.equal(renskXml(xml, ingen).xml, xml);
  assert.match(ut, /note="Hei Kari Nordmann"/u);
});

test('sheet names and part names are given to the pattern list too', async () => {
  const mønstre = lagMønstre(
    [{ type: 'person', text: 'Kari Nordmann', entityKey: 'p:kari' }],
    new Map([['p:kari', '[Person 1]']]),
  );
  const bok = await JSZip.loadAsync(await lagArbeidsbok());
  const wb = await bok.file('xl/workbook.xml')!.async('string');
  bok.file('xl/workbook.xml', wb.replace('name="Notater"', 'name="Kari-Nordmann"'));
  bok.file(
    'xl/worksheets/sheet1.xml',
    `<worksheet ${S}><sheetData><row r="1"><c r="A1"><f>'Kari-Nordmann'!A1</f><v>1</v></c></row></sheetData></worksheet>`,
  );
  bok.file('xl/media/Kari-Nordmann.bin', 'x');
  const inn = await bok.generateAsync({ type: 'uint8array' });
  const kopi = await JSZip.loadAsync(await rensKontor(inn, () => [], [], { mønstre }));
  const nyBok = await kopi.file('xl/workbook.xml')!.async('string');
  assert.ok(!nyBok.includes('Kari') && nyBok.includes('name="Person_1"'), nyBok);
  assert.match(await kopi.file('xl/worksheets/sheet1.xml')!.async('string'), /<f>'Person_1'!A1<\/f>/u);
  assert.ok(!Object.keys(kopi.files).some((n) => n.includes('Kari')), Object.keys(kopi.files).join(' '));
  // Without the list the finder decides alone.
  const uten = await JSZip.loadAsync(await rensKontor(inn, () => [], []));
  assert.ok((await uten.file('xl/workbook.xml')!.async('string')).includes('Kari-Nordmann'));
});

test('a picture in a paragraph reads as a space and its text box is a paragraph of its own', () => {
  const navn: Kontorfinner = (t) =>
    [...t.matchAll(/Kari Nordmann/gu)].map((m) => ({ start: m.index, end: m.index + 13, token: '[Person 1]' }));
  const W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"';
  const boks = (t: string) =>
    `<w:r><w:pict><v:shape><v:textbox><w:txbxContent><w:p><w:r><w:t>${t}</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape></w:pict></w:r>`;
  const p = (før: string, i: string, etter: string) =>
    renskXml(`<w:p ${W}><w:r><w:t>${før}</w:t></w:r>${boks(i)}<w:r><w:t>${etter}</w:t></w:r></w:p>`, navn).xml;
  // The reader reads "Ka ri Nordmann": no name is joined across the picture.
  const delt = p('Ka', 'x', 'ri Nordmann');
  assert.ok(delt.includes('<w:t>Ka</w:t>') && delt.includes('<w:t>ri Nordmann</w:t>'), delt);
  // "Kari", the picture and "Nordmann" read "Kari Nordmann"; the box's own name is replaced inside it.
  const hel = p('Kari', 'Kari Nordmann', 'Nordmann');
  assert.ok(!/Kari|Nordmann/u.test(hel), hel);
  assert.match(hel, /<w:txbxContent><w:p><w:r><w:t xml:space="preserve">\[Person 1\]<\/w:t>/u);
});

test('pivot grouping: ranges and open-ended labels go where the base field changed or a range end shows a value', async () => {
  const bok = await JSZip.loadAsync(await lagArbeidsbok());
  const gruppe = (base: number, ramme: string) =>
    `<fieldGroup base="${base}"><rangePr groupBy="years" ${ramme}/><groupItems count="3"><s v="&lt;15.03.1985"/><s v="1986"/><s v="&gt;01.01.1990"/></groupItems></fieldGroup>`;
  const datoer = 'startDate="1985-03-15T00:00:00" endDate="1990-01-01T00:00:00"';
  bok.file(
    'xl/pivotCache/pivotCacheDefinition1.xml',
    `<pivotCacheDefinition ${S} r:id="rId1" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><cacheFields count="5">` +
      '<cacheField name="Født" numFmtId="14"><sharedItems containsSemiMixedTypes="0" containsNonDate="0" containsDate="1"><d v="1985-03-15T00:00:00"/><d v="1990-01-01T00:00:00"/></sharedItems></cacheField>' +
      `<cacheField name="År" numFmtId="0" databaseField="0">${gruppe(0, datoer)}</cacheField>` +
      '<cacheField name="Registrert" numFmtId="14"><sharedItems containsSemiMixedTypes="0" containsNonDate="0" containsDate="1"><d v="2020-02-02T00:00:00"/></sharedItems>' +
      `${gruppe(2, datoer)}</cacheField>` +
      '<cacheField name="Tom" numFmtId="0"/>' +
      '<cacheField name="Beløp" numFmtId="0"><sharedItems containsSemiMixedTypes="0" containsString="0" containsNumber="1"><n v="12"/></sharedItems>' +
      `${gruppe(4, 'startNum="0" endNum="100"')}</cacheField></cacheFields></pivotCacheDefinition>`,
  );
  // The records part has a name of its own; the definition's relationships name it.
  bok.file(
    'xl/pivotCache/_rels/pivotCacheDefinition1.xml.rels',
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/pivotCacheRecords" Target="poster.xml"/></Relationships>',
  );
  bok.file(
    'xl/pivotCache/poster.xml',
    `<pivotCacheRecords ${S} count="1"><r><d v="1985-03-15T00:00:00"/><x v="0"/><d v="2020-02-02T00:00:00"/><m/><n v="12"/></r></pivotCacheRecords>`,
  );
  const dato: Kontorfinner = (t) => {
    const i = t.indexOf('15.03.1985');
    return i < 0 ? [] : [{ start: i, end: i + 10, token: '[Dato 1]' }];
  };
  const kopi = await JSZip.loadAsync(await rensKontor(await bok.generateAsync({ type: 'uint8array' }), dato, []));
  const def = await kopi.file('xl/pivotCache/pivotCacheDefinition1.xml')!.async('string');
  const felt = [...def.matchAll(/<cacheField\b(?:[^>]*\/>|[\s\S]*?<\/cacheField>)/gu)].map((m) => m[0]);
  assert.equal(felt.length, 5);
  // Grouped on the changed field, and grouped on a field whose range starts at the date of birth.
  for (const f of [felt[1], felt[2]]) {
    assert.match(f, /<rangePr groupBy="years"\/>/u, f);
    assert.match(f, /<s v="&lt;"\/><s v="1986"\/><s v="&gt;"\/>/u, f);
  }
  // A number range that shows nothing found stays as it was.
  assert.match(felt[4], /<rangePr groupBy="years" startNum="0" endNum="100"\/>/u);
  assert.match(felt[4], /<s v="&gt;01\.01\.1990"\/>/u);
  const poster = await kopi.file('xl/pivotCache/poster.xml')!.async('string');
  assert.match(poster, /<r><s v="\[Dato 1\]"\/><x v="0"\/><d v="2020-02-02T00:00:00"\/><m\/><n v="12"\/><\/r>/u);
});

test('a sheet named with a special-category heading word keeps its name; a sheet named after a person does not', async () => {
  const bok = await JSZip.loadAsync(await lagArbeidsbok());
  const wb = await bok.file('xl/workbook.xml')!.async('string');
  const ark = [...wb.matchAll(/<sheet\b[^>]*\bname="([^"]*)"/gu)].map((m) => m[1]);
  assert.ok(ark.length >= 2, wb);
  bok.file(
    'xl/workbook.xml',
    wb.replace(`name="${ark[0]}"`, 'name="Diagnose"').replace(`name="${ark[1]}"`, 'name="Kari Nordmann"'),
  );
  const helse: Kontorfinner = (t) =>
    [...t.matchAll(/Diagnose|Kari Nordmann/gu)].map((m) => ({
      start: m.index,
      end: m.index + m[0].length,
      token: m[0] === 'Diagnose' ? '[Helse 1]' : '[Person 1]',
    }));
  const kopi = await JSZip.loadAsync(await rensKontor(await bok.generateAsync({ type: 'uint8array' }), helse, []));
  const ny = await kopi.file('xl/workbook.xml')!.async('string');
  assert.match(ny, /<sheet\b[^>]*name="Diagnose"/u);
  assert.match(ny, /<sheet\b[^>]*name="Person_1"/u);
});

test("a renamed sheet is renamed in a pivot cache's source as well", async () => {
  const bok = await JSZip.loadAsync(await lagArbeidsbok());
  const wb = await bok.file('xl/workbook.xml')!.async('string');
  bok.file('xl/workbook.xml', wb.replace('name="Notater"', 'name="Kari Nordmann"'));
  bok.file(
    'xl/pivotCache/pivotCacheDefinition1.xml',
    `<pivotCacheDefinition ${S}><cacheSource type="worksheet"><worksheetSource ref="A1:A2" sheet="Kari Nordmann"/></cacheSource><cacheFields count="1"><cacheField name="Sak" numFmtId="0"><sharedItems/></cacheField></cacheFields></pivotCacheDefinition>`,
  );
  const navn: Kontorfinner = (t) =>
    [...t.matchAll(/Kari Nordmann/gu)].map((m) => ({ start: m.index, end: m.index + 13, token: '[Person 1]' }));
  const kopi = await JSZip.loadAsync(await rensKontor(await bok.generateAsync({ type: 'uint8array' }), navn, []));
  assert.match(await kopi.file('xl/workbook.xml')!.async('string'), /<sheet name="Person_1"/u);
  assert.match(
    await kopi.file('xl/pivotCache/pivotCacheDefinition1.xml')!.async('string'),
    /<worksheetSource ref="A1:A2" sheet="Person_1"\/>/u,
  );
});

test("the general scrub never rewrites a pivot cache's numbers or a text cell's shared-string index", async () => {
  // The identity number stands in column B of the first sheet, which the user kept: its own
  // column finds nothing, while a search without a column would take it for a value.
  const utenomKolonne: Kontorfinner = (t, v) => (v?.celle === '0:1' ? [] : finn(t));
  const bok = await JSZip.loadAsync(await lagArbeidsbok());
  const c = (ref: string, t: string) => `<c r="${ref}" t="inlineStr"><is><t>${t}</t></is></c>`;
  bok.file(
    'xl/worksheets/sheet1.xml',
    `<worksheet ${S}><sheetData><row r="1">${c('A1', 'Navn')}${c('B1', 'Fnr')}</row><row r="2">${c('A2', 'x')}<c r="B2"><v>${FNR}</v></c></row></sheetData></worksheet>`,
  );
  bok.file(
    'xl/pivotCache/pivotCacheDefinition1.xml',
    `<pivotCacheDefinition ${S}><cacheSource type="worksheet"><worksheetSource ref="A1:B2" sheet="Oversikt"/></cacheSource><cacheFields count="2">` +
      '<cacheField name="Navn" numFmtId="0"><sharedItems/></cacheField>' +
      `<cacheField name="Fnr" numFmtId="0"><sharedItems containsSemiMixedTypes="0" containsString="0" containsNumber="1"><n v="${FNR}"/></sharedItems></cacheField></cacheFields></pivotCacheDefinition>`,
  );
  bok.file(
    'xl/pivotCache/pivotCacheRecords1.xml',
    `<pivotCacheRecords ${S} count="1"><r><s v="x"/><n v="${FNR}"/></r></pivotCacheRecords>`,
  );
  const kopi = await JSZip.loadAsync(
    await rensKontor(await bok.generateAsync({ type: 'uint8array' }), utenomKolonne, []),
  );
  const def = await kopi.file('xl/pivotCache/pivotCacheDefinition1.xml')!.async('string');
  const poster = await kopi.file('xl/pivotCache/pivotCacheRecords1.xml')!.async('string');
  assert.match(def, new RegExp(`<n v="${FNR}"/></sharedItems>`, 'u'));
  assert.match(poster, new RegExp(`<r><s v="x"/><n v="${FNR}"/></r>`, 'u'));
  assert.ok(!/nivra-tall/u.test(def + poster));

  // A text cell's index goes out and comes back in its place, whatever the finder would make of it.
  const ark = `<worksheet ${S}><sheetData><row r="1"><c r="A1" t="s"/><c r="B1" t="s" s="2"><v>12</v></c><x:c r="C1" t="s"><x:v>7</x:v></x:c><c r="D1"><v>12</v></c></row></sheetData></worksheet>`;
  const vern = beskyttDelteIndekser(ark);
  assert.equal((vern.xml.match(/<nivra-indeks\/>/gu) ?? []).length, 2, vern.xml);
  assert.match(vern.xml, /<c r="D1"><v>12<\/v><\/c>/u);
  assert.equal(vern.tilbake(vern.xml), ark);
  const alt: Kontorfinner = (t) =>
    [...t.matchAll(/\d+/gu)].map((m) => ({ start: m.index, end: m.index + m[0].length, token: '[Tall 1]' }));
  assert.match(
    renskXml(ark, alt, { celler: { formater: [], dato1904: false } }).xml,
    /<c r="B1" t="s" s="2"><v>12<\/v><\/c>/u,
  );
});

test('cells are read one by one: an empty self-closing cell never swallows the cell after it', () => {
  const ark = `<worksheet ${S}><sheetData><row r="1"><c r="A1" s="1"/><c r="B1"><v>${FNR}</v></c><c r="C1" s="2"/><c r="D1"><v>[Fødselsnummer 1]</v></c></row></sheetData></worksheet>`;
  const ut = renskXml(ark, finn, { celler: { formater: [], dato1904: false } }).xml;
  assert.match(
    ut,
    /<c r="A1" s="1"\/><c r="B1" t="inlineStr"><is><t xml:space="preserve">\[Fødselsnummer 1\]<\/t><\/is><\/c><c r="C1" s="2"\/>/u,
  );
  assert.match(reparerCeller(ut), /<c r="C1" s="2"\/><c r="D1" t="inlineStr">/u);
});

test('cells by shown value run before the general scrub and only on a formula and a value', () => {
  // Step order: the cell is judged on what it shows before anything else touched the part, and
  // a cell with more than a formula and a value is left to the general scrub and the repair.
  const tekstformel = `<c r="A1" t="str"><f>"Fnr "&amp;B1</f><v>Fnr ${FNR}</v></c>`;
  const annet = `<c r="A2"><v>${FNR}</v><extLst/></c>`;
  const ark = `<worksheet ${S}><sheetData><row r="1">${tekstformel}</row><row r="2">${annet}</row></sheetData></worksheet>`;
  const ut = renskXml(ark, finn, { celler: { formater: [], dato1904: false } }).xml;
  assert.match(ut, /<c r="A1" t="str"><f>"Fnr "&amp;B1<\/f><v>Fnr \[Fødselsnummer 1\]<\/v><\/c>/u);
  assert.match(ut, new RegExp(`<c r="A2"><v>${FNR}</v><extLst/></c>`, 'u'));
  // A date cell shows its date in Norwegian forms; an external link's text and date cells too.
  const fødsel: Kontorfinner = (t) => {
    const i = t.indexOf('15.03.1985');
    return i < 0 ? [] : [{ start: i, end: i + 10, token: '[Fødselsdato 1]' }];
  };
  const dato = renskXml(
    `<worksheet ${S}><sheetData><row r="1"><c r="A1" t="d"><v>1985-03-15T00:00:00</v></c></row></sheetData></worksheet>`,
    fødsel,
    { celler: { formater: [], dato1904: false } },
  ).xml;
  assert.match(dato, /<c r="A1" t="inlineStr"><is><t xml:space="preserve">\[Fødselsdato 1\]<\/t><\/is><\/c>/u);
  const lenke = `<externalLink ${S}><externalBook><sheetDataSet><sheetData sheetId="0"><row r="1"><cell r="A1" t="str"><v>Kari ${FNR}</v></cell><cell r="B1" t="d"><v>1985-03-15</v></cell></row></sheetData></sheetDataSet></externalBook></externalLink>`;
  const ekstern = renskXml(lenke, (t) => [...finn(t), ...fødsel(t)], { eksterne: true }).xml;
  assert.match(
    ekstern,
    /<cell r="A1" t="str"><v>Kari \[Fødselsnummer 1\]<\/v><\/cell><cell r="B1" t="str"><v>\[Fødselsdato 1\]<\/v><\/cell>/u,
  );
});

test('a workbook without its styles says the number formats are unknown, and its numbers are searched as General', async () => {
  const bok = await JSZip.loadAsync(await lagArbeidsbok());
  const navn = Object.keys(bok.files).find((n) => /^xl\/worksheets\/[^/]+\.xml$/u.test(n))!;
  bok.remove('xl/styles.xml');
  bok.file(
    navn,
    `<worksheet ${S}><sheetData><row r="1"><c r="A1" s="1"><v>${FNR}</v></c></row></sheetData></worksheet>`,
  );
  const notater: string[] = [];
  const kopi = await JSZip.loadAsync(await rensKontor(await bok.generateAsync({ type: 'uint8array' }), finn, notater));
  assert.ok(
    notater.includes(`${navn}: xl/styles.xml mangler; tallformatene (datoer, ledende nuller) er ukjente`),
    notater.join('\n'),
  );
  assert.match(await kopi.file(navn)!.async('string'), /\[Fødselsnummer 1\]/u);
});
