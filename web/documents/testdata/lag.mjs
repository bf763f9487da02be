// Makes the small Office and e-mail files the reader tests read. Run from web/:
//   node documents/testdata/lag.mjs
// Every file plants made-up personal data in a different place of its format, so a test can
// check that each place is read. Output is deterministic (fixed zip dates).
import JSZip from 'jszip';
import { writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const her = fileURLToPath(new URL('.', import.meta.url));
const DATO = new Date(Date.UTC(2024, 0, 1));

async function zip(filer, navn) {
  const z = new JSZip();
  for (const [sti, innhold] of Object.entries(filer)) z.file(sti, innhold, { date: DATO });
  const b = await z.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
  writeFileSync(her + navn, b);
}

const W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"';
const CT = (over) =>
  `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/>${over}</Types>`;
const RELS = (hoved) =>
  `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="${hoved}"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/></Relationships>`;
const CORE = (tittel, emne) =>
  `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>${tittel}</dc:title><dc:subject>${emne}</dc:subject><dc:creator>Forfatter Fiksturesen</dc:creator></cp:coreProperties>`;
const APP = `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"><Application>Microsoft Office Word</Application><Company>Firma Bedriftsen AS</Company><Manager>Leder Sjefsen</Manager><Pages>2</Pages></Properties>`;

const r = (t) => `<w:r><w:t xml:space="preserve">${t}</w:t></w:r>`;
const p = (...innhold) => `<w:p>${innhold.join('')}</w:p>`;

await zip(
  {
    '[Content_Types].xml': CT(
      '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>',
    ),
    '_rels/.rels': RELS('word/document.xml'),
    'docProps/core.xml': CORE('Notat om Tittel Tittelsen', 'Saken til Emne Emnesen'),
    'docProps/app.xml': APP,
    'word/document.xml': `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document ${W}><w:body>${[
      p(r('Brødtekst om Ola Nordmann, født 01.02.1980.')),
      // One reviewer deleted a name, another put a new one in its place.
      p(
        r('Saksbehandler: '),
        `<w:del w:id="1" w:author="Anne"><w:r><w:delText>Slettet Slettesen</w:delText></w:r></w:del>`,
        `<w:ins w:id="2" w:author="Bjørn"><w:r><w:t>Innsatt Innsettesen</w:t></w:r></w:ins>`,
      ),
      p(r('Fornavn'), '<w:r><w:tab/></w:r>', r('Etternavn'), '<w:r><w:tab/></w:r>', r('Telefon')),
      `<w:tbl><w:tr><w:tc>${p(r('Celle Cellesen'))}</w:tc><w:tc>${p(r('12345678'))}</w:tc></w:tr></w:tbl>`,
      p(r('Se fotnote'), '<w:r><w:footnoteReference w:id="1"/></w:r>', r(' og kommentar'), '<w:r><w:commentReference w:id="0"/></w:r>'),
    ].join('')}</w:body></w:document>`,
    'word/header1.xml': `<?xml version="1.0" encoding="UTF-8"?><w:hdr ${W}>${p(r('Topptekst for Hode Hodesen'))}</w:hdr>`,
    'word/footer1.xml': `<?xml version="1.0" encoding="UTF-8"?><w:ftr ${W}>${p(r('Bunntekst for Fot Fotesen'))}</w:ftr>`,
    'word/footnotes.xml': `<?xml version="1.0" encoding="UTF-8"?><w:footnotes ${W}><w:footnote w:id="1">${p(r('Fotnote om Note Notesen'))}</w:footnote></w:footnotes>`,
    'word/comments.xml': `<?xml version="1.0" encoding="UTF-8"?><w:comments ${W}><w:comment w:id="0" w:author="Kommentar Kommentarsen" w:initials="KK">${p(r('Kommentar om Merknad Merknadsen'))}</w:comment></w:comments>`,
  },
  'spor.docx',
);
const A = 'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"';
const ap = (...t) => `<a:p>${t.map((x) => (x === '<br/>' ? '<a:br/>' : `<a:r><a:t>${x}</a:t></a:r>`)).join('')}</a:p>`;
const sld = (...avsnitt) =>
  `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><p:sld ${A}><p:cSld><p:spTree><p:sp><p:nvSpPr><p:cNvPr id="2" name="Tittel 1" descr="Bilde av Alt Alternativsen"/></p:nvSpPr><p:txBody>${avsnitt.join('')}</p:txBody></p:sp></p:spTree></p:cSld></p:sld>`;
await zip(
  {
    '[Content_Types].xml': CT(''),
    '_rels/.rels': RELS('ppt/presentation.xml'),
    'docProps/core.xml': CORE('Foredrag av Tittel Talersen', 'Om Emne Emnesen'),
    'docProps/app.xml': APP,
    'ppt/presentation.xml': `<?xml version="1.0" encoding="UTF-8"?><p:presentation ${A}/>`,
    'ppt/slides/slide1.xml': sld(ap('Lysbilde en om Kari Nordmann'), ap('Telefon ', '98765432'), ap('Linje', '<br/>', 'brudd')),
    'ppt/slides/slide2.xml': sld(ap('Lysbilde to om Per Hansen')),
    'ppt/slides/_rels/slide2.xml.rels': `<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink" Target="mailto:lenke.lenkesen@example.no?subject=Hei%20der" TargetMode="External"/></Relationships>`,
    'ppt/notesSlides/notesSlide1.xml': `<?xml version="1.0" encoding="UTF-8"?><p:notes ${A}><p:cSld><p:spTree><p:sp><p:txBody>${ap('Notat: ring Notat Notatsen')}</p:txBody></p:sp></p:spTree></p:cSld></p:notes>`,
    'ppt/comments/comment1.xml': `<?xml version="1.0" encoding="UTF-8"?><p:cmLst ${A}><p:cm authorId="0"><p:text>Kommentar fra Kom Kommentarsen</p:text></p:cm></p:cmLst>`,
    'ppt/commentAuthors.xml': `<?xml version="1.0" encoding="UTF-8"?><p:cmAuthorLst ${A}><p:cmAuthor id="0" name="Forfatter Kommentarsen" initials="FK"/></p:cmAuthorLst>`,
  },
  'notater.pptx',
);
const S = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"';
const ark = (rader, ekstra = '', område = '') =>
  `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><worksheet ${S}>${område ? `<dimension ref="${område}"/>` : ''}<sheetData>${rader}</sheetData>${ekstra}</worksheet>`;
await zip(
  {
    '[Content_Types].xml': CT(
      '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>',
    ),
    '_rels/.rels': RELS('xl/workbook.xml'),
    'docProps/core.xml': CORE('Liste over Tittel Arkesen', ''),
    'xl/workbook.xml': `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><workbook ${S}><sheets><sheet name="Ansatte" sheetId="1" r:id="rId1"/><sheet name="Tom" sheetId="2" r:id="rId2"/><sheet name="Lønn" sheetId="3" r:id="rId3"/></sheets></workbook>`,
    'xl/_rels/workbook.xml.rels': `<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet3.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet2.xml"/><Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId5" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>`,
    'xl/styles.xml': `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><styleSheet ${S}><numFmts count="2"><numFmt numFmtId="164" formatCode="d/m/yyyy"/><numFmt numFmtId="165" formatCode="0.00 &quot;kr&quot;"/></numFmts><fonts count="1"><font/></fonts><fills count="1"><fill/></fills><borders count="1"><border/></borders><cellStyleXfs count="1"><xf/></cellStyleXfs><cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="164" applyNumberFormat="1"/><xf numFmtId="165" applyNumberFormat="1"/></cellXfs></styleSheet>`,
    'xl/sharedStrings.xml': `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><sst ${S} count="4" uniqueCount="4"><si><t>Navn</t></si><si><t>Født</t></si><si><t>Kari Nordmann</t></si><si><t>Fødselsnummer</t></si></sst>`,
    'xl/worksheets/sheet1.xml': ark(
      '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>3</v></c></row>' +
        '<row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2" s="1"><v>45000</v></c><c r="C2"><v>1234567890</v></c></row>' +
        '<row r="3"><c r="C3" t="str"><f>"Per"&amp;" "&amp;"Hansen"</f><v>Per Hansen</v></c></row>' +
        `<row r="4"><c r="A4" s="2"><v>1234.5</v></c><c r="B4"><f>'Eksternt ark'!A1</f><v>7</v></c></row>`,
      '<headerFooter><oddFooter>&amp;LSide &amp;P av &amp;N&amp;RKonfidensielt for Bunn Bunnesen</oddFooter></headerFooter>',
    ),
    'xl/worksheets/sheet3.xml': ark(''),
    'xl/worksheets/sheet2.xml': ark('<row r="1"><c r="B1" t="inlineStr"><is><t>Lønn til Lise Lønnesen</t></is></c></row>', '', 'A1:B1'),
    'xl/comments1.xml': `<?xml version="1.0" encoding="UTF-8"?><comments ${S}><authors><author>Kommentator Cellesen</author></authors><commentList><comment ref="A2" authorId="0"><text><r><t>Sjekk Kari sin adresse</t></r></text></comment></commentList></comments>`,
  },
  'ark.xlsx',
);
console.log('laget');
