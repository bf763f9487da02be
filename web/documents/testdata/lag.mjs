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
  for (const [sti, innhold] of Object.entries(filer)) z.file(sti, innhold, { date: DATO, createFolders: false });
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
      // Anne typed a name; Bjørn deleted it and typed another: the first name stood for a while.
      p(
        r('Møte med '),
        `<w:ins w:id="3" w:author="Anne"><w:del w:id="4" w:author="Bjørn"><w:r><w:delText>Mellom Mellomsen</w:delText></w:r></w:del></w:ins>`,
        `<w:ins w:id="5" w:author="Bjørn"><w:r><w:t>Slutt Sluttsen</w:t></w:r></w:ins>`,
      ),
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

// E-mail: a multipart message with a quoted-printable body, an encoded subject and a PDF
// attachment; an mbox of two messages; an emlx with its byte count and property list.
const eml = [
  'Received: from mx.example.no by mail.example.no',
  'From: =?iso-8859-1?Q?J=F8rgen_Avsendersen?= <jorgen@example.no>',
  'To: Mottaker Mottakersen <mottaker@example.no>',
  'Subject: =?utf-8?B?U8O4a25hZCBmcmEgR3VscmFu?=',
  'MIME-Version: 1.0',
  'Content-Type: multipart/mixed; boundary="grense"',
  '',
  '--grense',
  'Content-Type: text/plain; charset=iso-8859-1',
  'Content-Transfer-Encoding: quoted-printable',
  '',
  'Hei, dette gjelder Bj=F8rn Kvalitets=',
  'sen, f=F8dt 01.02.1980.',
  '--grense',
  'Content-Type: text/html; charset=utf-8',
  '',
  '<p>Hilsen S&oslash;ren S&aelig;ther</p>',
  '--grense',
  'Content-Type: application/pdf; name="lønnsslipp.pdf"',
  'Content-Disposition: attachment; filename="lønnsslipp.pdf"',
  'Content-Transfer-Encoding: base64',
  '',
  'JVBERi0xLjQKJcfsj6IKMSAwIG9iago8PD4+CmVuZG9iagp0cmFpbGVyCjw8Pj4KJSVFT0YK',
  '--grense--',
  '',
].join('\r\n');
writeFileSync(her + 'vedlegg.eml', Buffer.from(eml, 'latin1'));
const melding = (fra, emne, tekst) => `From: ${fra}\nSubject: ${emne}\nContent-Type: text/plain; charset=utf-8\n\n${tekst}\n`;
writeFileSync(
  her + 'to.mbox',
  'From a@example.no Mon Jan  1 00:00:00 2024\n' +
    melding('Første Avsender <a@example.no>', 'En', 'Melding om Åse Første.') +
    '\nFrom b@example.no Mon Jan  1 00:00:00 2024\n' +
    melding('Andre Avsender <b@example.no>', 'To', 'Melding om Ødegård Andre.'),
);
const emlxKropp = melding('Apple Avsendersen <x@example.no>', 'Hei', 'Melding om Mac Macsen.');
writeFileSync(
  her + 'apple.emlx',
  `${Buffer.byteLength(emlxKropp)}        \n${emlxKropp}<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict><key>flags</key><integer>8590195713</integer></dict></plist>\n`,
);

// A small Outlook message written as a compound file: root properties with the code page in
// the properties stream, a windows-1252 HTML body, a To and a Cc recipient whose types live
// only in their properties streams, and one attachment.
function lagMsg(bygg) {
  const SEK = 512;
  const utf16 = (s) => Buffer.from(s + '\u0000', 'utf16le');
  const egenskaper = (hode, faste) => {
    const b = Buffer.alloc(hode + faste.length * 16);
    faste.forEach(([id, type, verdi], i) => {
      b.writeUInt32LE(((id << 16) | type) >>> 0, hode + i * 16);
      b.writeUInt32LE(6, hode + i * 16 + 4);
      b.writeUInt32LE(verdi, hode + i * 16 + 8);
    });
    return b;
  };
  // [name, type (1 storage, 2 stream), data, children]
  const tre = bygg ? bygg({ utf16, egenskaper }) : [
    ['__substg1.0_0C1A001F', 2, utf16('Avsender Avsendersen')],
    ['__substg1.0_5D01001F', 2, utf16('avsender@example.no')],
    ['__substg1.0_0037001F', 2, utf16('Møte om Marit Møtesen')],
    ['__substg1.0_10130102', 2, Buffer.from('<html><body><p>Hei Kjære Ærlighetsen,</p><p>hilsen Øyvind Åsheim</p></body></html>', 'latin1')],
    ['__substg1.0_0E04001F', 2, utf16('Til Visningsnavn')],
    ['__properties_version1.0', 2, egenskaper(32, [[0x3ffd, 3, 1252], [0x3fde, 3, 1252]])],
    ['__recip_version1.0_#00000000', 1, null, [
      ['__substg1.0_3001001F', 2, utf16('Til Tilsen')],
      ['__substg1.0_39FE001F', 2, utf16('til@example.no')],
      ['__properties_version1.0', 2, egenskaper(8, [[0x0c15, 3, 1]])],
    ]],
    ['__recip_version1.0_#00000001', 1, null, [
      ['__substg1.0_3001001F', 2, utf16('Kopi Kopisen')],
      ['__substg1.0_39FE001F', 2, utf16('kopi@example.no')],
      ['__properties_version1.0', 2, egenskaper(8, [[0x0c15, 3, 2]])],
    ]],
    ['__attach_version1.0_#00000000', 1, null, [
      ['__substg1.0_3707001F', 2, utf16('kontrakt.pdf')],
      ['__substg1.0_37010102', 2, Buffer.alloc(3000, 1)],
    ]],
  ];
  // Every stream goes in regular sectors (cutoff 0), so no mini stream is needed.
  const poster = [{ navn: 'Root Entry', type: 5, data: null, barn: [] }];
  const leggInn = (liste, forelder) => {
    for (const [navn, type, data, barn] of liste) {
      const i = poster.length;
      poster.push({ navn, type, data, barn: [] });
      forelder.barn.push(i);
      if (barn) leggInn(barn, poster[i]);
    }
  };
  leggInn(tre, poster[0]);
  const datasektorer = [];
  let neste = 0;
  for (const p of poster) {
    if (!p.data) continue;
    const n = Math.max(1, Math.ceil(p.data.length / SEK));
    p.start = neste;
    datasektorer.push(...Array.from({ length: n }, (_, k) => (k === n - 1 ? 0xfffffffe : neste + k + 1)));
    neste += n;
  }
  const katalogSektorer = Math.ceil((poster.length * 128) / SEK);
  const katalogStart = neste;
  for (let k = 0; k < katalogSektorer; k++) datasektorer.push(k === katalogSektorer - 1 ? 0xfffffffe : neste + k + 1);
  neste += katalogSektorer;
  const fatStart = neste;
  datasektorer.push(0xfffffffd);
  neste += 1;
  const fil = Buffer.alloc(SEK * (neste + 1));
  Buffer.from('d0cf11e0a1b11ae1', 'hex').copy(fil, 0);
  fil.writeUInt16LE(0x3e, 24);
  fil.writeUInt16LE(3, 26);
  fil.writeUInt16LE(0xfffe, 28);
  fil.writeUInt16LE(9, 30);
  fil.writeUInt16LE(6, 32);
  fil.writeUInt32LE(1, 44);
  fil.writeUInt32LE(katalogStart, 48);
  fil.writeUInt32LE(0, 56);
  fil.writeUInt32LE(0xfffffffe, 60);
  fil.writeUInt32LE(0, 64);
  fil.writeUInt32LE(0xfffffffe, 68);
  for (let i = 0; i < 109; i++) fil.writeUInt32LE(i === 0 ? fatStart : 0xffffffff, 76 + i * 4);
  const sektor = (s) => SEK * (s + 1);
  for (const p of poster) if (p.data) p.data.copy(fil, sektor(p.start));
  // Siblings as a right-leaning chain under each storage's child pointer.
  poster.forEach((p, i) => {
    const o = sektor(katalogStart) + i * 128;
    const navn = Buffer.from(p.navn, 'utf16le');
    navn.copy(fil, o);
    fil.writeUInt16LE(navn.length + 2, o + 64);
    fil[o + 66] = p.type;
    fil.writeUInt32LE(0xffffffff, o + 68);
    fil.writeUInt32LE(0xffffffff, o + 72);
    fil.writeUInt32LE(p.barn.length ? p.barn[0] : 0xffffffff, o + 76);
    fil.writeUInt32LE(p.data ? p.start : 0xfffffffe, o + 116);
    fil.writeUInt32LE(p.data ? p.data.length : 0, o + 120);
  });
  for (const p of poster)
    p.barn.forEach((b, k) => {
      if (k + 1 < p.barn.length) fil.writeUInt32LE(p.barn[k + 1], sektor(katalogStart) + b * 128 + 72);
    });
  for (let k = katalogSektorer * 4; k < katalogSektorer * 4; k++);
  datasektorer.forEach((v, i) => fil.writeUInt32LE(v >>> 0, sektor(fatStart) + i * 4));
  for (let i = datasektorer.length; i < SEK / 4; i++) fil.writeUInt32LE(0xffffffff, sektor(fatStart) + i * 4);
  return fil;
}
writeFileSync(her + 'melding.msg', lagMsg());
// A sender whose name is the address, a subject stored as 8-bit text in the message's code
// page, a plain body and a forwarded message attached as an embedded message.
writeFileSync(
  her + 'innbakt.msg',
  lagMsg(({ utf16, egenskaper }) => [
    ['__substg1.0_0C1A001F', 2, utf16('ola@example.no')],
    ['__substg1.0_5D01001F', 2, utf16('ola@example.no')],
    ['__substg1.0_0037001E', 2, Buffer.from('Søknad fra Åse Åsen\u0000', 'latin1')],
    ['__substg1.0_1000001F', 2, utf16('Hei,\r\nvedlagt er brevet fra Åse Åsen.\r\n')],
    ['__properties_version1.0', 2, egenskaper(32, [[0x3ffd, 3, 1252]])],
    ['__attach_version1.0_#00000000', 1, null, [
      ['__substg1.0_3001001F', 2, utf16('Videresendt fra Per Persen')],
      ['__substg1.0_3701000D', 1, null, [['__substg1.0_0037001F', 2, utf16('Indre emne')]]],
    ]],
  ]),
);
console.log('e-post laget');
