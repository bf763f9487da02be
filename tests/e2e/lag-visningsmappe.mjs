// Makes the folder of the desk's view check: four documents of the shared corpus that hold
// findings (a PDF, a Word file with tables, a workbook of several sheets, a presentation),
// copied unchanged, one small Word file of our own with a table and tracked changes
// (no corpus file has both), and a case note with a comment, a text box, a check box, a field
// and an inherited header. Exits 77 when the corpus is not there.
// Usage: node lag-visningsmappe.mjs <folder> <web folder with node_modules> <corpus folder>
import { copyFileSync, existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { basename, join } from 'node:path';

const [mappe, web, korpus] = process.argv.slice(2);
const KORPUSFILER = ['pdf/issue6931_reduced.pdf', 'docx/bug57031.docx', 'xlsx/51626.xlsx', 'pptx/stress013.pptx'];
if (!korpus || !KORPUSFILER.every((f) => existsSync(join(korpus, f)))) {
  console.error(`korpuset mangler: ${korpus}`);
  process.exit(77);
}
mkdirSync(mappe, { recursive: true });
for (const f of KORPUSFILER) copyFileSync(join(korpus, f), join(mappe, basename(f)));

const JSZip = createRequire(join(web, 'package.json'))('jszip');
const z = new JSZip();
const dato = new Date(Date.UTC(2024, 0, 1));
const legg = (sti, t) => z.file(sti, t, { date: dato, createFolders: false });
const W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';
legg('[Content_Types].xml', '<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>');
legg('_rels/.rels', '<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>');
const r = (t) => `<w:r><w:t xml:space="preserve">${t}</w:t></w:r>`;
const p = (...runs) => `<w:p>${runs.join('')}</w:p>`;
const celle = (t) => `<w:tc><w:tcPr><w:tcW w:w="4500" w:type="dxa"/></w:tcPr>${p(r(t))}</w:tc>`;
const endring = 'w:author="Saksbehandler" w:date="2024-01-01T00:00:00Z"';
legg(
  'word/document.xml',
  `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document xmlns:w="${W}"><w:body>` +
    p(r('Vedtak om Kari Nordmann')) +
    `<w:tbl><w:tblPr><w:tblW w:w="9000" w:type="dxa"/><w:tblBorders><w:top w:val="single" w:sz="4"/><w:bottom w:val="single" w:sz="4"/><w:insideH w:val="single" w:sz="4"/></w:tblBorders></w:tblPr><w:tblGrid><w:gridCol w:w="4500"/><w:gridCol w:w="4500"/></w:tblGrid>` +
    `<w:tr>${celle('Navn')}${celle('Kari Nordmann')}</w:tr><w:tr>${celle('Fødselsnummer')}${celle('15038512363')}</w:tr><w:tr>${celle('Telefon')}${celle('912 34 567')}</w:tr></w:tbl>` +
    p(r('Saken gjelder '), `<w:ins w:id="1" ${endring}>${r('Per Hansen')}</w:ins>`, r(' og '), `<w:del w:id="2" ${endring}><w:r><w:delText>Ola Nordmann</w:delText></w:r></w:del>`, r(', som bor i Storgata 1, 0155 Oslo.')) +
    p(r('Skriv til kari.nordmann@eksempel.no innen fredag.')) +
    '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1417" w:right="1417" w:bottom="1417" w:left="1417"/></w:sectPr></w:body></w:document>',
);
writeFileSync(join(mappe, 'endringer.docx'), await z.generateAsync({ type: 'uint8array', compression: 'DEFLATE' }));

// A case note with what the Word view prepares before it draws: a comment, a text box, a check
// box, a field, and a header that the second section inherits from the first.
{
  const n = new JSZip();
  const leggN = (sti, t) => n.file(sti, t, { date: dato, createFolders: false });
  const W14 = 'http://schemas.microsoft.com/office/word/2010/wordml';
  const WPS = 'http://schemas.microsoft.com/office/word/2010/wordprocessingShape';
  const WP = 'http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing';
  const A = 'http://schemas.openxmlformats.org/drawingml/2006/main';
  const RNS = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
  const MC = 'http://schemas.openxmlformats.org/markup-compatibility/2006';
  const ct = 'application/vnd.openxmlformats-officedocument.wordprocessingml';
  leggN('[Content_Types].xml', `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="${ct}.document.main+xml"/><Override PartName="/word/comments.xml" ContentType="${ct}.comments+xml"/><Override PartName="/word/header1.xml" ContentType="${ct}.header+xml"/></Types>`);
  leggN('_rels/.rels', '<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>');
  const rel = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
  leggN('word/_rels/document.xml.rels', `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId2" Type="${rel}/comments" Target="comments.xml"/><Relationship Id="rId3" Type="${rel}/header" Target="header1.xml"/></Relationships>`);
  leggN('word/header1.xml', `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:hdr xmlns:w="${W}">${p(r('Saksbehandler: Ingrid Solberg'))}</w:hdr>`);
  leggN('word/comments.xml', `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:comments xmlns:w="${W}"><w:comment w:id="0" w:author="Ingrid Solberg" w:date="2024-01-02T00:00:00Z" w:initials="IS">${p(r('Ring Jonas Berg før vedtaket.'))}</w:comment></w:comments>`);
  const tekstboks = `<w:r><mc:AlternateContent><mc:Choice Requires="wps"><w:drawing><wp:anchor distT="0" distB="0" distL="114300" distR="114300" simplePos="0" relativeHeight="1" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1"><wp:simplePos x="0" y="0"/><wp:positionH relativeFrom="column"><wp:align>right</wp:align></wp:positionH><wp:positionV relativeFrom="paragraph"><wp:posOffset>0</wp:posOffset></wp:positionV><wp:extent cx="2200000" cy="700000"/><wp:wrapSquare wrapText="bothSides"/><wp:docPr id="1" name="Tekstboks 1"/><a:graphic><a:graphicData uri="${WPS}"><wps:wsp><wps:txbx><w:txbxContent>${p(r('Kontakt: Jonas Berg, 412 34 567'))}</w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice></mc:AlternateContent></w:r>`;
  const avkryss = `<w:sdt><w:sdtPr><w14:checkbox><w14:checked w14:val="1"/></w14:checkbox></w:sdtPr><w:sdtContent><w:r><w:t>☒</w:t></w:r></w:sdtContent></w:sdt>`;
  const felt = `<w:fldSimple w:instr=" AUTHOR "><w:r><w:t>Ingrid Solberg</w:t></w:r></w:fldSimple>`;
  const sekt = (med) => `<w:sectPr>${med ? '<w:headerReference w:type="default" r:id="rId3"/>' : ''}<w:type w:val="nextPage"/><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1417" w:right="1417" w:bottom="1417" w:left="1417" w:header="708" w:footer="708"/></w:sectPr>`;
  leggN(
    'word/document.xml',
    `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document xmlns:w="${W}" xmlns:w14="${W14}" xmlns:wps="${WPS}" xmlns:wp="${WP}" xmlns:a="${A}" xmlns:r="${RNS}" xmlns:mc="${MC}" mc:Ignorable="w14 wps"><w:body>` +
      p(tekstboks, r('Notat i saken om Mari Lunde')) +
      p(r('Vedtaket gjelder '), '<w:commentRangeStart w:id="0"/>', r('Mari Lunde'), '<w:commentRangeEnd w:id="0"/>', '<w:r><w:commentReference w:id="0"/></w:r>', r(', født 15038512363.')) +
      p(avkryss, r(' Samtykke fra Mari Lunde er gitt.')) +
      p(r('Skrevet av '), felt, r('.')) +
      `<w:p><w:pPr>${sekt(true)}</w:pPr>${r('Første del slutter her.')}</w:p>` +
      p(r('Andre del: Mari Lunde bor i Storgata 1, 0155 Oslo.')) +
      sekt(false) +
      '</w:body></w:document>',
  );
  writeFileSync(join(mappe, 'saksnotat.docx'), await n.generateAsync({ type: 'uint8array', compression: 'DEFLATE' }));
}

// An old .xls workbook (written by SheetJS as BIFF8): names, a grouped amount, a date and a
// merged heading, which the view shows formatted after its conversion.
const XLSX = createRequire(join(web, 'package.json'))('xlsx');
const ark = XLSX.utils.aoa_to_sheet([
  ['Klientliste', null, null],
  ['Navn', 'Født', 'Beløp'],
  ['Kari Nordmann', { t: 'n', v: 31122, z: 'dd.mm.yyyy' }, { t: 'n', v: 1234567.5, z: '#,##0.00' }],
  ['Per Hansen', { t: 'n', v: 29000, z: 'dd.mm.yyyy' }, { t: 'n', v: 250, z: '#,##0.00' }],
]);
ark['!merges'] = [{ s: { r: 0, c: 0 }, e: { r: 0, c: 2 } }];
ark['!cols'] = [{ wch: 22 }, { wch: 12 }, { wch: 14 }];
const gammel = XLSX.utils.book_new();
XLSX.utils.book_append_sheet(gammel, ark, 'Klienter');
writeFileSync(join(mappe, 'klienter.xls'), XLSX.write(gammel, { type: 'buffer', bookType: 'biff8' }));
