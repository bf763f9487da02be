// A cleaned text as a file: plain UTF-8, a Word package (.docx) or RTF (offered as .doc).
import JSZip from 'jszip';

const KONTROLLTEGN = /[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]/gu;

/** Text for XML: the characters XML cannot hold are dropped, the rest escaped. */
export function xmlTekst(t: string): string {
  return t
    .replace(KONTROLLTEGN, '')
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;');
}

const W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';
const SIDE =
  '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/>' +
  '<w:pgMar w:top="1417" w:right="1417" w:bottom="1417" w:left="1417" w:header="708" w:footer="708" w:gutter="0"/></w:sectPr>';

function avsnitt(linje: string): string {
  const biter = linje.split('\t').map((b) => (b === '' ? '' : `<w:t xml:space="preserve">${xmlTekst(b)}</w:t>`));
  return `<w:p><w:r>${biter.join('<w:tab/>')}</w:r></w:p>`;
}

/** A Word package with one paragraph per line; tabs stay tabs. */
export async function tekstTilDocx(tekst: string): Promise<Uint8Array> {
  const zip = new JSZip();
  zip.file(
    '[Content_Types].xml',
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>' +
      '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">' +
      '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>' +
      '<Default Extension="xml" ContentType="application/xml"/>' +
      '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>' +
      '</Types>',
  );
  zip.file(
    '_rels/.rels',
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>' +
      '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
      '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>' +
      '</Relationships>',
  );
  const linjer = tekst.split(/\r?\n/u);
  zip.file(
    'word/document.xml',
    `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document xmlns:w="${W}"><w:body>` +
      linjer.map(avsnitt).join('') +
      SIDE +
      '</w:body></w:document>',
  );
  return zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
}

/** One character for RTF: braces and backslashes escaped, the rest beyond ASCII as \u escapes. */
export function rtfTegn(t: string): string {
  let ut = '';
  for (let i = 0; i < t.length; i++) {
    const c = t[i];
    const k = t.charCodeAt(i);
    if (c === '\\' || c === '{' || c === '}') ut += '\\' + c;
    else if (c === '\t') ut += '\\tab ';
    else if (k < 128) ut += c;
    // Every UTF-16 unit as a signed 16-bit number: a character beyond the basic plane is two.
    else ut += `\\u${k > 32767 ? k - 65536 : k}?`;
  }
  return ut;
}

export function tekstTilRtf(tekst: string): string {
  const kropp = tekst.replace(/\r\n?/gu, '\n').split('\n').map(rtfTegn).join('\\par\n');
  return (
    '{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Calibri;}}' +
    '\\paperw11906\\paperh16838\\margl1417\\margr1417\\margt1417\\margb1417\\f0\\fs22\n' +
    kropp +
    '\n}'
  );
}

export async function tekstfilInnhold(tekst: string, format: string): Promise<Uint8Array> {
  if (format === 'docx') return tekstTilDocx(tekst);
  if (format === 'doc') return new TextEncoder().encode(tekstTilRtf(tekst));
  return new TextEncoder().encode(tekst);
}
