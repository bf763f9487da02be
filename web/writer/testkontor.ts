// Small Word, Excel and PowerPoint files with made-up personal data in every place a value
// can hide: split runs, tables, headers and footers, comments, tracked changes, document
// properties, shared strings, numbers, formulas, second sheets, slides, notes and tables.
// Used by the writer's tests, the command-line end-to-end run and the benchmark.
import JSZip from 'jszip';
import { gzip } from 'pako';
import type { Kontorfinner } from './kontorxml';

export const KONTORVERDIER = {
  navn: 'Kari Nordmann',
  fnr: '15038512363',
  epost: 'kari.nordmann@eksempel.no',
  telefon: '912 34 567',
} as const;
const { navn, fnr, epost, telefon } = KONTORVERDIER;

const DEKL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n';
const R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
const W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';
const A = 'http://schemas.openxmlformats.org/drawingml/2006/main';
const P = 'http://schemas.openxmlformats.org/presentationml/2006/main';
const S = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';
const dato = new Date(Date.UTC(2024, 0, 1));

function typer(standard: Record<string, string>, egne: Record<string, string>): string {
  return (
    `${DEKL}<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">` +
    `<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/>` +
    Object.entries(standard)
      .map(([e, t]) => `<Default Extension="${e}" ContentType="${t}"/>`)
      .join('') +
    Object.entries(egne)
      .map(([d, t]) => `<Override PartName="/${d}" ContentType="${t}"/>`)
      .join('') +
    '</Types>'
  );
}
function rels(liste: [id: string, type: string, mål: string][]): string {
  return `${DEKL}<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">${liste.map(([i, t, m]) => `<Relationship Id="${i}" Type="${t.startsWith('http') ? t : `${R}/${t}`}" Target="${m}"/>`).join('')}</Relationships>`;
}
const kjerne = (tittel: string) =>
  `${DEKL}<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">` +
  `<dc:title>${tittel}</dc:title><dc:creator>${navn}</dc:creator><cp:lastModifiedBy>${navn}</cp:lastModifiedBy><dcterms:created xsi:type="dcterms:W3CDTF">2024-01-01T00:00:00Z</dcterms:created></cp:coreProperties>`;
const app = `${DEKL}<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"><Template>C:\\Users\\kari\\Maler\\Normal.dotm</Template><Company>Eksempel kommune</Company><Pages>1</Pages></Properties>`;

async function pakk(deler: Record<string, string | Uint8Array>): Promise<Uint8Array> {
  const z = new JSZip();
  for (const [n, d] of Object.entries(deler)) z.file(n, d, { date: dato, createFolders: false });
  return z.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
}
const CT = 'application/vnd.openxmlformats-officedocument';
const EGENSKAPER = {
  'docProps/core.xml': 'application/vnd.openxmlformats-package.core-properties+xml',
  'docProps/app.xml': `${CT}.extended-properties+xml`,
};
const PAKKERELS = (hoved: string) =>
  rels([
    ['rId1', 'officeDocument', hoved],
    [
      'rId2',
      'http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties',
      'docProps/core.xml',
    ],
    ['rId3', 'extended-properties', 'docProps/app.xml'],
  ]);

export interface Wordvalg {
  /** Parts added as they stand (a macro project, a thumbnail, an embedded package). */
  ekstra?: Record<string, Uint8Array | string>;
}

/** A letter: split runs, a table, a header and a footer, a comment, a tracked insertion and deletion. */
export async function lagWord(valg: Wordvalg = {}): Promise<Uint8Array> {
  const r = (t: string) => `<w:r><w:t xml:space="preserve">${t}</w:t></w:r>`;
  const p = (...runs: string[]) => `<w:p>${runs.join('')}</w:p>`;
  const celle = (t: string) => `<w:tc><w:tcPr><w:tcW w:w="4500" w:type="dxa"/></w:tcPr>${p(r(t))}</w:tc>`;
  const dokument =
    `${DEKL}<w:document xmlns:w="${W}" xmlns:r="${R}"><w:body>` +
    '<!-- utkast skrevet av Kari Nordmann -->' +
    p(r('Hei Ka'), '<w:proofErr w:type="spellStart"/>', r('ri Nord'), '<w:proofErr w:type="spellEnd"/>', r('mann,')) +
    p(r('Vi viser til saken om '), r(navn), r('. Fødselsnummer: '), r(fnr), r('.')) +
    `<w:tbl><w:tblPr><w:tblW w:w="9000" w:type="dxa"/></w:tblPr><w:tblGrid><w:gridCol w:w="4500"/><w:gridCol w:w="4500"/></w:tblGrid>` +
    `<w:tr>${celle('Navn')}${celle(navn)}</w:tr><w:tr>${celle('Fødselsnummer')}${celle(fnr)}</w:tr></w:tbl>` +
    p(
      r('Ring '),
      `<w:ins w:id="1" w:author="Saksbehandler" w:date="2024-01-01T00:00:00Z"><w:r><w:t xml:space="preserve">${telefon}</w:t></w:r></w:ins>`,
      r(' eller skriv til '),
      `<w:del w:id="2" w:author="Saksbehandler" w:date="2024-01-01T00:00:00Z"><w:r><w:delText>${epost}</w:delText></w:r></w:del>`,
      r(' i dag.'),
    ) +
    p(
      '<w:commentRangeStart w:id="0"/>',
      r('Kommentaren gjelder dette avsnittet.'),
      '<w:commentRangeEnd w:id="0"/>',
      '<w:r><w:commentReference w:id="0"/></w:r>',
    ) +
    p(r('Hilsen')) +
    p(r('saksbehandler')) +
    '<w:sectPr><w:headerReference w:type="default" r:id="rId2"/><w:footerReference w:type="default" r:id="rId3"/><w:pgSz w:w="11906" w:h="16838"/></w:sectPr>' +
    '</w:body></w:document>';
  const topp = (el: string, t: string) => `${DEKL}<w:${el} xmlns:w="${W}">${p(r(t))}</w:${el}>`;
  const kommentarer = `${DEKL}<w:comments xmlns:w="${W}"><w:comment w:id="0" w:author="${navn}" w:initials="KN">${p(r(`Husk å ringe ${telefon}.`))}</w:comment></w:comments>`;
  return pakk({
    '[Content_Types].xml': typer(
      { jpeg: 'image/jpeg', bin: 'application/vnd.ms-office.vbaProject' },
      {
        'word/document.xml': `${CT}.wordprocessingml.document.main+xml`,
        'word/header1.xml': `${CT}.wordprocessingml.header+xml`,
        'word/footer1.xml': `${CT}.wordprocessingml.footer+xml`,
        'word/comments.xml': `${CT}.wordprocessingml.comments+xml`,
        'word/settings.xml': `${CT}.wordprocessingml.settings+xml`,
        ...EGENSKAPER,
      },
    ),
    '_rels/.rels': PAKKERELS('word/document.xml'),
    'word/_rels/document.xml.rels': rels([
      ['rId1', 'settings', 'settings.xml'],
      ['rId2', 'header', 'header1.xml'],
      ['rId3', 'footer', 'footer1.xml'],
      ['rId4', 'comments', 'comments.xml'],
      ...(valg.ekstra?.['word/vbaProject.bin']
        ? [
            ['rId9', 'http://schemas.microsoft.com/office/2006/relationships/vbaProject', 'vbaProject.bin'] as [
              string,
              string,
              string,
            ],
          ]
        : []),
    ]),
    'word/document.xml': dokument,
    'word/header1.xml': topp('hdr', `Saksbehandler for ${navn}`),
    'word/footer1.xml': topp('ftr', `Svar til ${epost}`),
    'word/comments.xml': kommentarer,
    'word/settings.xml': `${DEKL}<w:settings xmlns:w="${W}" xmlns:r="${R}"><w:mailMerge><w:mainDocumentType w:val="formLetters"/><w:dataSource r:id="rId1"/><w:query w:val="SELECT * FROM kari.xlsx"/></w:mailMerge><w:defaultTabStop w:val="708"/></w:settings>`,
    'docProps/core.xml': kjerne(`Brev til ${navn}`),
    'docProps/app.xml': app,
    ...valg.ekstra,
  });
}

/** A workbook: shared strings, a number cell, a formula with a name in a string literal, a comment, a second sheet. */
export async function lagArbeidsbok(): Promise<Uint8Array> {
  const delte = ['Navn', navn, 'Fødselsnummer', 'Telefon', `Ring ${telefon} i dag`];
  const s = (ref: string, i: number) => `<c r="${ref}" t="s"><v>${i}</v></c>`;
  const ark1 =
    `${DEKL}<worksheet xmlns="${S}" xmlns:r="${R}"><sheetData>` +
    `<row r="1">${s('A1', 0)}${s('B1', 1)}</row>` +
    `<row r="2">${s('A2', 2)}<c r="B2"><v>${fnr}</v></c></row>` +
    `<row r="3">${s('A3', 3)}<c r="B3" t="str"><f>CONCATENATE("Kontakt ","${navn}")</f><v>Kontakt ${navn}</v></c></row>` +
    `<row r="4"><c r="A4" t="inlineStr"><is><t>${epost}</t></is></c></row>` +
    '</sheetData></worksheet>';
  const ark2 = `${DEKL}<worksheet xmlns="${S}"><sheetData><row r="1">${s('A1', 4)}</row></sheetData></worksheet>`;
  const strenger = `${DEKL}<sst xmlns="${S}" count="${delte.length}" uniqueCount="${delte.length}">${delte.map((t) => `<si><t xml:space="preserve">${t}</t></si>`).join('')}</sst>`;
  const kommentarer = `${DEKL}<comments xmlns="${S}"><authors><author>${navn}</author></authors><commentList><comment ref="B1" authorId="0"><text><r><t xml:space="preserve">Fødselsnummer ${fnr} er sjekket.</t></r></text></comment></commentList></comments>`;
  return pakk({
    '[Content_Types].xml': typer(
      {},
      {
        'xl/workbook.xml': `${CT}.spreadsheetml.sheet.main+xml`,
        'xl/worksheets/sheet1.xml': `${CT}.spreadsheetml.worksheet+xml`,
        'xl/worksheets/sheet2.xml': `${CT}.spreadsheetml.worksheet+xml`,
        'xl/sharedStrings.xml': `${CT}.spreadsheetml.sharedStrings+xml`,
        'xl/styles.xml': `${CT}.spreadsheetml.styles+xml`,
        'xl/comments1.xml': `${CT}.spreadsheetml.comments+xml`,
        ...EGENSKAPER,
      },
    ),
    '_rels/.rels': PAKKERELS('xl/workbook.xml'),
    'xl/workbook.xml': `${DEKL}<workbook xmlns="${S}" xmlns:r="${R}"><sheets><sheet name="Oversikt" sheetId="1" r:id="rId1"/><sheet name="Notater" sheetId="2" r:id="rId2"/></sheets></workbook>`,
    'xl/_rels/workbook.xml.rels': rels([
      ['rId1', 'worksheet', 'worksheets/sheet1.xml'],
      ['rId2', 'worksheet', 'worksheets/sheet2.xml'],
      ['rId3', 'sharedStrings', 'sharedStrings.xml'],
      ['rId4', 'styles', 'styles.xml'],
    ]),
    'xl/worksheets/sheet1.xml': ark1,
    'xl/worksheets/_rels/sheet1.xml.rels': rels([['rId1', 'comments', '../comments1.xml']]),
    'xl/worksheets/sheet2.xml': ark2,
    'xl/sharedStrings.xml': strenger,
    'xl/styles.xml': `${DEKL}<styleSheet xmlns="${S}"><fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts><fills count="1"><fill><patternFill patternType="none"/></fill></fills><borders count="1"><border/></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs><cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs></styleSheet>`,
    'xl/comments1.xml': kommentarer,
    'docProps/core.xml': kjerne('Oversikt'),
    'docProps/app.xml': app,
  });
}

/** A presentation: a slide with a title and a table, and its notes. */
export async function lagPresentasjon(): Promise<Uint8Array> {
  const ns = `xmlns:a="${A}" xmlns:r="${R}" xmlns:p="${P}"`;
  const tp = (t: string) => `<a:p><a:r><a:rPr lang="nb-NO"/><a:t>${t}</a:t></a:r></a:p>`;
  const form = (id: number, t: string) =>
    `<p:sp><p:nvSpPr><p:cNvPr id="${id}" name="Tekst ${id}"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/><a:lstStyle/>${tp(t)}</p:txBody></p:sp>`;
  const tc = (t: string) => `<a:tc><a:txBody><a:bodyPr/><a:lstStyle/>${tp(t)}</a:txBody><a:tcPr/></a:tc>`;
  const tabell =
    `<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="4" name="Tabell"/><p:cNvGraphicFramePr/><p:nvPr/></p:nvGraphicFramePr><p:xfrm><a:off x="0" y="0"/><a:ext cx="6000000" cy="1000000"/></p:xfrm>` +
    `<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/table"><a:tbl><a:tblGrid><a:gridCol w="3000000"/><a:gridCol w="3000000"/></a:tblGrid>` +
    `<a:tr h="370840">${tc('Fødselsnummer')}${tc(fnr)}</a:tr></a:tbl></a:graphicData></a:graphic></p:graphicFrame>`;
  const tre = (innhold: string) =>
    `<p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>${innhold}</p:spTree></p:cSld>`;
  return pakk({
    '[Content_Types].xml': typer(
      {},
      {
        'ppt/presentation.xml': `${CT}.presentationml.presentation.main+xml`,
        'ppt/slides/slide1.xml': `${CT}.presentationml.slide+xml`,
        'ppt/notesSlides/notesSlide1.xml': `${CT}.presentationml.notesSlide+xml`,
        'ppt/slideLayouts/slideLayout1.xml': `${CT}.presentationml.slideLayout+xml`,
        'ppt/slideMasters/slideMaster1.xml': `${CT}.presentationml.slideMaster+xml`,
        ...EGENSKAPER,
      },
    ),
    '_rels/.rels': PAKKERELS('ppt/presentation.xml'),
    'ppt/presentation.xml': `${DEKL}<p:presentation ${ns}><p:sldMasterIdLst><p:sldMasterId id="2147483648" r:id="rId1"/></p:sldMasterIdLst><p:sldIdLst><p:sldId id="256" r:id="rId2"/></p:sldIdLst><p:sldSz cx="12192000" cy="6858000"/><p:notesSz cx="6858000" cy="9144000"/></p:presentation>`,
    'ppt/_rels/presentation.xml.rels': rels([
      ['rId1', 'slideMaster', 'slideMasters/slideMaster1.xml'],
      ['rId2', 'slide', 'slides/slide1.xml'],
    ]),
    'ppt/slides/slide1.xml': `${DEKL}<p:sld ${ns}>${tre(form(2, `Møte med ${navn}`) + form(3, `Kontakt: ${epost}`) + tabell)}</p:sld>`,
    'ppt/slides/_rels/slide1.xml.rels': rels([
      ['rId1', 'slideLayout', '../slideLayouts/slideLayout1.xml'],
      ['rId2', 'notesSlide', '../notesSlides/notesSlide1.xml'],
    ]),
    'ppt/notesSlides/notesSlide1.xml': `${DEKL}<p:notes ${ns}>${tre(form(2, `Ring ${telefon} før møtet.`))}</p:notes>`,
    'ppt/slideLayouts/slideLayout1.xml': `${DEKL}<p:sldLayout ${ns}>${tre('')}</p:sldLayout>`,
    'ppt/slideLayouts/_rels/slideLayout1.xml.rels': rels([['rId1', 'slideMaster', '../slideMasters/slideMaster1.xml']]),
    'ppt/slideMasters/slideMaster1.xml': `${DEKL}<p:sldMaster ${ns}>${tre('')}<p:sldLayoutIdLst><p:sldLayoutId id="2147483649" r:id="rId1"/></p:sldLayoutIdLst></p:sldMaster>`,
    'ppt/slideMasters/_rels/slideMaster1.xml.rels': rels([['rId1', 'slideLayout', '../slideLayouts/slideLayout1.xml']]),
    'docProps/core.xml': kjerne('Møte'),
    'docProps/app.xml': app,
  });
}

/**
 * A presentation in LibreOffice's flat format, for LibreOffice to write as PowerPoint: the name
 * on the slide, in its footer, in the speaker notes, in a comment and its author, in the chart's
 * categories and series name; the identity number as the slide's fixed date text, in the
 * comment and as a point of the chart's number cache; the telephone number in the notes.
 */
export function impressFlat(): string {
  return `<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" xmlns:chart="urn:oasis:names:tc:opendocument:xmlns:chart:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0" xmlns:officeooo="http://openoffice.org/2009/office" xmlns:loext="urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.presentation">
 <office:meta><dc:title>Møte med ${navn}</dc:title><meta:initial-creator>${navn}</meta:initial-creator><dc:creator>${navn}</dc:creator></office:meta>
 <office:automatic-styles>
  <style:style style:name="dp1" style:family="drawing-page"><style:drawing-page-properties presentation:display-footer="true" presentation:display-page-number="false" presentation:display-date-time="true"/></style:style>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Standard"/>
 </office:master-styles>
 <office:body>
  <office:presentation>
   <presentation:footer-decl presentation:name="ftr1">Saksbehandler for ${navn}</presentation:footer-decl>
   <presentation:date-time-decl presentation:name="dtd1" presentation:source="fixed">${fnr}</presentation:date-time-decl>
   <draw:page draw:name="Side1" draw:style-name="dp1" draw:master-page-name="Standard" presentation:use-footer-name="ftr1" presentation:use-date-time-name="dtd1">
    <draw:frame svg:width="20cm" svg:height="3cm" svg:x="2cm" svg:y="1cm"><draw:text-box><text:p>Møte med ${navn}</text:p></draw:text-box></draw:frame>
    <draw:frame svg:width="12cm" svg:height="8cm" svg:x="2cm" svg:y="5cm">
     <draw:object>
      <office:document office:mimetype="application/vnd.oasis.opendocument.chart" office:version="1.3">
       <office:body><office:chart>
        <chart:chart svg:width="12cm" svg:height="8cm" chart:class="chart:bar">
         <chart:plot-area table:cell-range-address="local-table.$A$1:.$B$3" chart:data-source-has-labels="both">
          <chart:axis chart:dimension="x" chart:name="primary-x"><chart:categories table:cell-range-address="local-table.$A$2:.$A$3"/></chart:axis>
          <chart:axis chart:dimension="y" chart:name="primary-y"/>
          <chart:series chart:values-cell-range-address="local-table.$B$2:.$B$3" chart:label-cell-address="local-table.$B$1" chart:class="chart:bar"><chart:data-point chart:repeated="2"/></chart:series>
         </chart:plot-area>
         <table:table table:name="local-table">
          <table:table-header-columns><table:table-column/></table:table-header-columns>
          <table:table-columns><table:table-column/></table:table-columns>
          <table:table-header-rows><table:table-row><table:table-cell><text:p/></table:table-cell><table:table-cell office:value-type="string"><text:p>Timer for ${navn}</text:p></table:table-cell></table:table-row></table:table-header-rows>
          <table:table-rows>
           <table:table-row><table:table-cell office:value-type="string"><text:p>${navn}</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="5"><text:p>5</text:p></table:table-cell></table:table-row>
           <table:table-row><table:table-cell office:value-type="string"><text:p>Andre</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="${fnr}"><text:p>${fnr}</text:p></table:table-cell></table:table-row>
          </table:table-rows>
         </table:table>
        </chart:chart>
       </office:chart></office:body>
      </office:document>
     </draw:object>
    </draw:frame>
    <officeooo:annotation><dc:creator>${navn}</dc:creator><dc:date>2024-03-01T10:00:00</dc:date><text:p>Spør ${navn} om fødselsnummer ${fnr}</text:p></officeooo:annotation>
    <presentation:notes><draw:frame presentation:class="notes" svg:width="16cm" svg:height="10cm" svg:x="2cm" svg:y="14cm"><draw:text-box><text:p>Ring ${navn} på ${telefon} før møtet.</text:p></draw:text-box></draw:frame></presentation:notes>
   </draw:page>
  </office:presentation>
 </office:body>
</office:document>`;
}

/** Every part of a package as text (Latin-1 for binary parts), for searching a copy by hand. */
export async function deltekster(bytes: Uint8Array): Promise<Map<string, string>> {
  const z = await JSZip.loadAsync(bytes);
  const ut = new Map<string, string>();
  for (const n of Object.keys(z.files).sort()) {
    if (z.files[n].dir) continue;
    const d = await z.files[n].async('uint8array');
    ut.set(n, new TextDecoder(/\.(?:xml|rels|vml)$/u.test(n) ? 'utf-8' : 'latin1').decode(d));
  }
  return ut;
}

/** The people of `lagWordMedStrukturnavn`: first names that are also values of the schema. */
export const STRUKTURNAVN = ['Even Lund', 'Hans Berg'] as const;

/**
 * A letter whose people are called Even and Hans, with even-page headers (w:type="even") and a
 * theme whose fonts name the script "Hans": the names must go from the text and the schema's
 * values must stay, or the copy no longer opens.
 */
export async function lagWordMedStrukturnavn(): Promise<Uint8Array> {
  const r = (t: string) => `<w:r><w:t xml:space="preserve">${t}</w:t></w:r>`;
  const p = (t: string) => `<w:p>${r(t)}</w:p>`;
  const [even, hans] = STRUKTURNAVN;
  const dokument =
    `${DEKL}<w:document xmlns:w="${W}" xmlns:r="${R}"><w:body>` +
    p(`Saksbehandler ${even} har snakket med ${hans} om saken.`) +
    p(`${hans} svarer ${even} innen fredag.`) +
    '<w:sectPr><w:headerReference w:type="even" r:id="rId3"/><w:headerReference w:type="default" r:id="rId2"/>' +
    '<w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1417" w:right="1417" w:bottom="1417" w:left="1417" w:header="708" w:footer="708" w:gutter="0"/></w:sectPr>' +
    '</w:body></w:document>';
  const topp = (t: string) => `${DEKL}<w:hdr xmlns:w="${W}">${p(t)}</w:hdr>`;
  const skrifter = (hvor: string) =>
    `<a:${hvor}><a:latin typeface="Calibri"/><a:ea typeface=""/><a:cs typeface=""/>` +
    '<a:font script="Hans" typeface="宋体"/><a:font script="Hant" typeface="新細明體"/><a:font script="Jpan" typeface="游明朝"/>' +
    `</a:${hvor}>`;
  const farge = (n: string, v: string) => `<a:${n}><a:srgbClr val="${v}"/></a:${n}>`;
  const tema =
    `${DEKL}<a:theme xmlns:a="${A}" name="Office"><a:themeElements>` +
    `<a:clrScheme name="Office">${farge('dk1', '000000')}${farge('lt1', 'FFFFFF')}${farge('dk2', '44546A')}${farge('lt2', 'E7E6E6')}` +
    `${farge('accent1', '4472C4')}${farge('accent2', 'ED7D31')}${farge('accent3', 'A5A5A5')}${farge('accent4', 'FFC000')}` +
    `${farge('accent5', '5B9BD5')}${farge('accent6', '70AD47')}${farge('hlink', '0563C1')}${farge('folHlink', '954F72')}</a:clrScheme>` +
    `<a:fontScheme name="Office">${skrifter('majorFont')}${skrifter('minorFont')}</a:fontScheme>` +
    '<a:fmtScheme name="Office"><a:fillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:fillStyleLst>' +
    '<a:lnStyleLst><a:ln w="6350"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln><a:ln w="12700"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln><a:ln w="19050"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln></a:lnStyleLst>' +
    '<a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst>' +
    '<a:bgFillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:bgFillStyleLst></a:fmtScheme>' +
    '</a:themeElements></a:theme>';
  return pakk({
    '[Content_Types].xml': typer(
      {},
      {
        'word/document.xml': `${CT}.wordprocessingml.document.main+xml`,
        'word/header1.xml': `${CT}.wordprocessingml.header+xml`,
        'word/header2.xml': `${CT}.wordprocessingml.header+xml`,
        'word/settings.xml': `${CT}.wordprocessingml.settings+xml`,
        'word/theme/theme1.xml': `${CT}.theme+xml`,
        ...EGENSKAPER,
      },
    ),
    '_rels/.rels': PAKKERELS('word/document.xml'),
    'word/_rels/document.xml.rels': rels([
      ['rId1', 'settings', 'settings.xml'],
      ['rId2', 'header', 'header1.xml'],
      ['rId3', 'header', 'header2.xml'],
      ['rId4', 'theme', 'theme/theme1.xml'],
    ]),
    'word/document.xml': dokument,
    'word/header1.xml': topp(`Til ${hans}`),
    'word/header2.xml': topp(`Fra ${even}`),
    'word/settings.xml': `${DEKL}<w:settings xmlns:w="${W}"><w:evenAndOddHeaders/><w:defaultTabStop w:val="708"/></w:settings>`,
    'word/theme/theme1.xml': tema,
    'docProps/core.xml': kjerne('Notat'),
    'docProps/app.xml': app,
  });
}

/**
 * A workbook as openpyxl writes it: no relationships namespace on the root, each sheet element
 * declaring its own "r" prefix. The code list's sheet must not borrow a prefix declared only there.
 */
export async function lagOpenpyxlBok(): Promise<Uint8Array> {
  const rad = (n: number, a: string, b: string) =>
    `<row r="${n}"><c r="A${n}" t="inlineStr"><is><t>${a}</t></is></c><c r="B${n}" t="inlineStr"><is><t>${b}</t></is></c></row>`;
  const ark = `${DEKL}<worksheet xmlns="${S}"><sheetPr><outlinePr summaryBelow="1" summaryRight="1"/><pageSetUpPr/></sheetPr><dimension ref="A1:B2"/><sheetViews><sheetView workbookViewId="0"><selection activeCell="A1" sqref="A1"/></sheetView></sheetViews><sheetFormatPr baseColWidth="8" defaultRowHeight="15"/><sheetData>${rad(1, 'Navn', 'Telefon')}${rad(2, navn, telefon)}</sheetData><pageMargins left="0.75" right="0.75" top="1" bottom="1" header="0.5" footer="0.5"/></worksheet>`;
  return pakk({
    '[Content_Types].xml': typer(
      {},
      {
        'xl/workbook.xml': `${CT}.spreadsheetml.sheet.main+xml`,
        'xl/worksheets/sheet1.xml': `${CT}.spreadsheetml.worksheet+xml`,
        'xl/styles.xml': `${CT}.spreadsheetml.styles+xml`,
        ...EGENSKAPER,
      },
    ),
    '_rels/.rels': PAKKERELS('xl/workbook.xml'),
    'xl/workbook.xml': `${DEKL}<workbook xmlns="${S}"><workbookPr/><workbookProtection/><bookViews><workbookView visibility="visible" minimized="0" showHorizontalScroll="1" showVerticalScroll="1" showSheetTabs="1" tabRatio="600" firstSheet="0" activeTab="0" autoFilterDateGrouping="1"/></bookViews><sheets><sheet xmlns:r="${R}" name="Kontakter" sheetId="1" state="visible" r:id="rId1"/></sheets><definedNames/><calcPr calcId="124519" fullCalcOnLoad="1"/></workbook>`,
    'xl/_rels/workbook.xml.rels': rels([
      ['rId1', 'worksheet', '/xl/worksheets/sheet1.xml'],
      ['rId2', 'styles', 'styles.xml'],
    ]),
    'xl/worksheets/sheet1.xml': ark,
    'xl/styles.xml': `${DEKL}<styleSheet xmlns="${S}"><numFmts count="0"/><fonts count="1"><font><name val="Calibri"/><family val="2"/><color theme="1"/><sz val="11"/><scheme val="minor"/></font></fonts><fills count="2"><fill><patternFill/></fill><fill><patternFill patternType="gray125"/></fill></fills><borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs><cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" pivotButton="0" quotePrefix="0" xfId="0"/></cellXfs><cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>`,
    'docProps/core.xml': kjerne('Kontakter'),
    'docProps/app.xml': app,
  });
}

const b64 = (s: string): string => btoa(String.fromCharCode(...new TextEncoder().encode(s)));

/** A 1 x 1 GIF whose comment extension names the person. */
export function gifMedKommentar(): Uint8Array {
  const t = [...new TextEncoder().encode(navn)];
  return Uint8Array.from([
    ...new TextEncoder().encode('GIF89a'),
    1,
    0,
    1,
    0,
    0x80,
    0,
    0,
    0xff,
    0xff,
    0xff,
    0,
    0,
    0,
    0x21,
    0xfe,
    t.length,
    ...t,
    0,
    0x21,
    0xf9,
    4,
    1,
    0,
    0,
    0,
    0,
    0x2c,
    0,
    0,
    0,
    0,
    1,
    0,
    1,
    0,
    0,
    2,
    2,
    0x44,
    1,
    0,
    0x3b,
  ]);
}

/** An EMF header with the person's name among its bytes. */
function emfMedNavn(): Uint8Array {
  const d = new Uint8Array(200);
  d.set([1, 0, 0, 0]);
  d.set(new TextEncoder().encode(' EMF'), 40);
  d.set(new TextEncoder().encode(navn), 120);
  return d;
}

/**
 * The letter of `lagWord` with a value hidden in every other place a Word package can hold
 * one: a name split around a deleted run, a content-control alias, field data in Base64, a
 * data URI, a gzip part, a GIF's comment and an EMF's strings (besides the header, footer and
 * comments the letter has).
 */
export async function lagWordMedGjemmesteder(): Promise<Uint8Array> {
  const z = await JSZip.loadAsync(
    await lagWord({
      ekstra: {
        'word/media/image1.gif': gifMedKommentar(),
        'word/media/image2.emf': emfMedNavn(),
        'word/ekstra/notat.xml.gz': gzip(
          new TextEncoder().encode(`<?xml version="1.0"?><notat><t>Skrevet av ${navn}</t></notat>`),
        ),
        'customXml/item9.xml': `${DEKL}<data><side>data:text/html;base64,${b64(`<html><body><p>${navn}</p></body></html>`)}</side></data>`,
      },
    }),
  );
  const dok = await z.file('word/document.xml')!.async('string');
  const r = (t: string) => `<w:r><w:t xml:space="preserve">${t}</w:t></w:r>`;
  const ekstra =
    `<w:p>${r('Saken gjelder Ka')}<w:del w:id="7" w:author="Saksbehandler" w:date="2024-01-01T00:00:00Z"><w:r><w:delText>tti</w:delText></w:r></w:del>${r('ri Nordmann.')}</w:p>` +
    `<w:sdt><w:sdtPr><w:alias w:val="${navn}"/><w:tag w:val="mottaker"/></w:sdtPr><w:sdtContent><w:p>${r('Mottaker')}</w:p></w:sdtContent></w:sdt>` +
    `<w:p><w:r><w:fldChar w:fldCharType="begin"><w:fldData xml:space="preserve">${b64(`MERGEFIELD ${navn} ${fnr}`)}</w:fldData></w:fldChar></w:r><w:r><w:instrText xml:space="preserve"> MERGEFIELD Mottaker </w:instrText></w:r><w:r><w:fldChar w:fldCharType="separate"/></w:r>${r('Mottaker')}<w:r><w:fldChar w:fldCharType="end"/></w:r></w:p>`;
  z.file('word/document.xml', dok.replace('<w:sectPr>', `${ekstra}<w:sectPr>`));
  return z.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
}

/**
 * The workbook of `lagArbeidsbok` with an identity number shown only through a number format
 * (ten digits under eleven zeros), a pivot cache keeping it, and a chart whose caches copy the
 * name and the number.
 */
export async function lagArbeidsbokMedGjemmesteder(): Promise<Uint8Array> {
  const z = await JSZip.loadAsync(await lagArbeidsbok());
  const stiler = (await z.file('xl/styles.xml')!.async('string'))
    .replace('<fonts', '<numFmts count="1"><numFmt numFmtId="164" formatCode="00000000000"/></numFmts><fonts')
    .replace(
      '<cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs>',
      '<cellXfs count="2"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/><xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>',
    );
  z.file('xl/styles.xml', stiler);
  const ark = await z.file('xl/worksheets/sheet2.xml')!.async('string');
  z.file(
    'xl/worksheets/sheet2.xml',
    ark.replace('</row>', `</row><row r="2"><c r="A2" s="1"><v>${fnr.slice(1)}</v></c></row>`),
  );
  z.file(
    'xl/pivotCache/pivotCacheDefinition1.xml',
    `${DEKL}<pivotCacheDefinition xmlns="${S}" xmlns:r="${R}" recordCount="1"><cacheSource type="worksheet"><worksheetSource ref="A1:A2" sheet="Notater"/></cacheSource><cacheFields count="1"><cacheField name="Fnr" numFmtId="164"><sharedItems containsSemiMixedTypes="0" containsString="0" containsNumber="1" containsInteger="1" minValue="${fnr.slice(1)}" maxValue="${fnr.slice(1)}"/></cacheField></cacheFields></pivotCacheDefinition>`,
  );
  z.file(
    'xl/pivotCache/pivotCacheRecords1.xml',
    `${DEKL}<pivotCacheRecords xmlns="${S}" count="1"><r><n v="${fnr.slice(1)}"/></r></pivotCacheRecords>`,
  );
  z.file(
    'xl/charts/chart1.xml',
    `${DEKL}<c:chartSpace xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart" xmlns:a="${A}"><c:chart><c:plotArea><c:barChart><c:ser><c:idx val="0"/><c:tx><c:strRef><c:f>Oversikt!$B$1</c:f><c:strCache><c:ptCount val="1"/><c:pt idx="0"><c:v>${navn}</c:v></c:pt></c:strCache></c:strRef></c:tx><c:val><c:numRef><c:f>Oversikt!$B$2</c:f><c:numCache><c:formatCode>General</c:formatCode><c:ptCount val="1"/><c:pt idx="0"><c:v>${fnr}</c:v></c:pt></c:numCache></c:numRef></c:val></c:ser></c:barChart></c:plotArea></c:chart></c:chartSpace>`,
  );
  return z.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
}

/** A finder over fixed values, found wherever they stand. */
export function verdifinner(verdier: Record<string, string>): Kontorfinner {
  return (tekst) => {
    const ut: { start: number; end: number; token: string }[] = [];
    for (const [v, t] of Object.entries(verdier))
      for (let i = tekst.indexOf(v); i >= 0; i = tekst.indexOf(v, i + 1))
        ut.push({ start: i, end: i + v.length, token: t });
    return ut.sort((a, b) => a.start - b.start);
  };
}
