// Office files nested deeper than any real document, made at test time: a Word file whose body
// holds `dybde` content controls one inside the other (1,000,000 of them pack into 108 kB), and
// a workbook whose one shared string is `dybde` runs one inside the other. Both name a person,
// so a reader that got through would have something to find.
import JSZip from 'jszip';

const DEKL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n';
const W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';
const S = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';
const R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
const CT = 'application/vnd.openxmlformats-officedocument';
const DATO = new Date(Date.UTC(2024, 0, 1));

const typer = (deler: Record<string, string>) =>
  `${DEKL}<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/>` +
  Object.entries(deler)
    .map(([d, t]) => `<Override PartName="/${d}" ContentType="${t}"/>`)
    .join('') +
  '</Types>';
const rels = (liste: [id: string, type: string, mål: string][]) =>
  `${DEKL}<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">${liste
    .map(([i, t, m]) => `<Relationship Id="${i}" Type="${R}/${t}" Target="${m}"/>`)
    .join('')}</Relationships>`;

async function pakk(deler: Record<string, string>): Promise<Uint8Array> {
  const z = new JSZip();
  for (const [n, d] of Object.entries(deler)) z.file(n, d, { date: DATO, createFolders: false });
  return z.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
}

export function dypWordXml(dybde: number): string {
  const p = (t: string) => `<w:p><w:r><w:t>${t}</w:t></w:r></w:p>`;
  return (
    `${DEKL}<w:document xmlns:w="${W}"><w:body>${p('Brev til Kari Nordmann')}` +
    '<w:sdt><w:sdtContent>'.repeat(dybde) +
    p('Innerst') +
    '</w:sdtContent></w:sdt>'.repeat(dybde) +
    '</w:body></w:document>'
  );
}

export async function lagDypWord(dybde: number): Promise<Uint8Array> {
  return pakk({
    '[Content_Types].xml': typer({ 'word/document.xml': `${CT}.wordprocessingml.document.main+xml` }),
    '_rels/.rels': rels([['rId1', 'officeDocument', 'word/document.xml']]),
    'word/document.xml': dypWordXml(dybde),
  });
}

export async function lagDypArbeidsbok(dybde: number): Promise<Uint8Array> {
  const streng = `<si>${'<r>'.repeat(dybde)}<t>Kari Nordmann</t>${'</r>'.repeat(dybde)}</si>`;
  return pakk({
    '[Content_Types].xml': typer({
      'xl/workbook.xml': `${CT}.spreadsheetml.sheet.main+xml`,
      'xl/worksheets/sheet1.xml': `${CT}.spreadsheetml.worksheet+xml`,
      'xl/sharedStrings.xml': `${CT}.spreadsheetml.sharedStrings+xml`,
    }),
    '_rels/.rels': rels([['rId1', 'officeDocument', 'xl/workbook.xml']]),
    'xl/workbook.xml': `${DEKL}<workbook xmlns="${S}" xmlns:r="${R}"><sheets><sheet name="Ark1" sheetId="1" r:id="rId1"/></sheets></workbook>`,
    'xl/_rels/workbook.xml.rels': rels([
      ['rId1', 'worksheet', 'worksheets/sheet1.xml'],
      ['rId2', 'sharedStrings', 'sharedStrings.xml'],
    ]),
    'xl/worksheets/sheet1.xml': `${DEKL}<worksheet xmlns="${S}"><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c></row></sheetData></worksheet>`,
    'xl/sharedStrings.xml': `${DEKL}<sst xmlns="${S}" count="1" uniqueCount="1">${streng}</sst>`,
  });
}
