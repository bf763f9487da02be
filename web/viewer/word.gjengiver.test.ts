// The Word view on small packages written by hand: the package made ready for the preview
// (text boxes, check boxes, content controls, moves, inherited headers, A4), and the view
// itself with its comments in the side strip and hidden text shown.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import JSZip from 'jszip';
import { lagSide } from '../boot/testdom';
import word, { symbolglyf, tilpassStiler } from './word.gjengiver';
import { forberedWordpakke, W } from './word-pakke';

const side = lagSide();
const dok = side.window.document;
// The preview library parses with the page's globals.
Object.assign(globalThis, { DOMParser: side.window.DOMParser, XMLSerializer: side.window.XMLSerializer, Range: side.window.Range });
const parser = new side.window.DOMParser();
const serialiser = new side.window.XMLSerializer();
const DEKL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>';
const NS = `xmlns:w="${W}" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006"`;
const RT = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
const r = (t: string, rPr = '') => `<w:r>${rPr ? `<w:rPr>${rPr}</w:rPr>` : ''}<w:t xml:space="preserve">${t}</w:t></w:r>`;
const p = (...x: string[]) => `<w:p>${x.join('')}</w:p>`;

async function pakke(kropp: string, ekstra: Record<string, string> = {}, rels = ''): Promise<Uint8Array> {
  const z = new JSZip();
  z.file('[Content_Types].xml', `${DEKL}<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/><Override PartName="/word/comments.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.comments+xml"/><Override PartName="/word/header1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml"/></Types>`);
  z.file('_rels/.rels', `${DEKL}<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="${RT}/officeDocument" Target="word/document.xml"/></Relationships>`);
  z.file('word/_rels/document.xml.rels', `${DEKL}<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">${rels}</Relationships>`);
  z.file('word/document.xml', `${DEKL}<w:document ${NS}><w:body>${kropp}</w:body></w:document>`);
  for (const [n, t] of Object.entries(ekstra)) z.file(n, t);
  return z.generateAsync({ type: 'uint8array' });
}

async function forberedtDokument(bytes: Uint8Array): Promise<Document> {
  const f = await forberedWordpakke(bytes, parser, serialiser);
  const z = await JSZip.loadAsync(f.bytes);
  return parser.parseFromString(await z.file('word/document.xml')!.async('string'), 'application/xml');
}

const BOKS =
  `<w:r><mc:AlternateContent><mc:Choice Requires="wps"><w:drawing><wp:anchor><wp:positionH relativeFrom="margin"><wp:align>right</wp:align></wp:positionH><wp:extent cx="1905000" cy="635000"/><wp:wrapSquare wrapText="bothSides"/>` +
  `<a:graphic><a:graphicData><wps:wsp><wps:spPr><a:solidFill><a:srgbClr val="FFF2CC"/></a:solidFill><a:ln><a:solidFill><a:srgbClr val="C00000"/></a:solidFill></a:ln></wps:spPr><wps:txbx><w:txbxContent>${p(r('Kontakt: Kari Nordmann'))}</w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice>` +
  `<mc:Fallback><w:pict><w:txbxContent>${p(r('Kontakt: Kari Nordmann'))}</w:txbxContent></w:pict></mc:Fallback></mc:AlternateContent></w:r>`;

test('the package is made ready: a text box becomes a bordered cell after its paragraph, floating right', async () => {
  const d = await forberedtDokument(await pakke(p(r('Før boksen'), BOKS) + p(r('Etter'))));
  const kropp = d.getElementsByTagNameNS(W, 'body')[0];
  const barn = [...kropp.children].map((c) => c.localName);
  assert.deepEqual(barn.slice(0, 3), ['p', 'tbl', 'p']);
  const tbl = kropp.children[1];
  assert.equal(tbl.getElementsByTagNameNS(W, 'tblStyle')[0].getAttributeNS(W, 'val'), 'NivraBoksHoyre');
  assert.equal(tbl.getElementsByTagNameNS(W, 'tblW')[0].getAttributeNS(W, 'w'), '3000');
  assert.equal(tbl.getElementsByTagNameNS(W, 'top')[0].getAttributeNS(W, 'color'), 'C00000');
  assert.equal(tbl.getElementsByTagNameNS(W, 'shd')[0].getAttributeNS(W, 'fill'), 'FFF2CC');
  assert.equal(tbl.textContent, 'Kontakt: Kari Nordmann');
  // The box is gone from the first paragraph, once: the fallback's copy is not shown twice.
  assert.equal(kropp.children[0].textContent, 'Før boksen');
  assert.equal(d.getElementsByTagNameNS(W, 'txbxContent').length, 0);
});

test('check boxes, content controls, fields and moves read as their text; sections inherit headers and get A4', async () => {
  const avkrysset = (på: string) => `<w:r><w:fldChar w:fldCharType="begin"><w:ffData><w:checkBox>${på}</w:checkBox></w:ffData></w:fldChar></w:r>`;
  const kropp =
    p(avkrysset('<w:checked/>'), r('Ja')) +
    p(avkrysset('<w:default w:val="0"/>'), r('Nei')) +
    `<w:sdt><w:sdtPr><w:alias w:val="Navn"/></w:sdtPr><w:sdtContent>${p(r('Kari Nordmann'))}</w:sdtContent></w:sdt>` +
    p(`<w:fldSimple w:instr="AUTHOR">${r('Per Hansen')}</w:fldSimple>`, `<w:moveFrom w:id="1" w:author="x">${r('flyttet')}</w:moveFrom>`) +
    `<w:p><w:pPr><w:sectPr><w:headerReference w:type="default" r:id="rIdH"/></w:sectPr></w:pPr></w:p>` +
    p(r('Andre seksjon')) +
    '<w:sectPr/>';
  const d = await forberedtDokument(await pakke(kropp, { 'word/header1.xml': `${DEKL}<w:hdr ${NS}>${p(r('Topptekst'))}</w:hdr>` }, `<Relationship Id="rIdH" Type="${RT}/header" Target="header1.xml"/>`));
  const tekst = (el: Element) => [...el.getElementsByTagNameNS(W, 't')].map((t) => t.textContent).join('');
  const avsnitt = [...d.getElementsByTagNameNS(W, 'p')];
  assert.equal(tekst(avsnitt[0]), '☒Ja');
  assert.equal(tekst(avsnitt[1]), '☐Nei');
  assert.equal(d.getElementsByTagNameNS(W, 'sdt').length, 0);
  assert.equal(d.getElementsByTagNameNS(W, 'alias').length, 0);
  assert.equal(tekst(avsnitt[2]), 'Kari Nordmann');
  assert.equal(d.getElementsByTagNameNS(W, 'fldSimple').length, 0);
  assert.equal(d.getElementsByTagNameNS(W, 'delText')[0].textContent, 'flyttet');
  const seksjoner = [...d.getElementsByTagNameNS(W, 'sectPr')];
  assert.equal(seksjoner.length, 2);
  assert.equal(seksjoner[1].getElementsByTagNameNS(W, 'headerReference').length, 1, 'den andre seksjonen arver topptekesten');
  for (const s of seksjoner) assert.equal(s.getElementsByTagNameNS(W, 'pgSz')[0]?.getAttributeNS(W, 'w'), '11906');
});

test('the view: comments numbered in the side strip, hidden text shown, symbol glyphs, fonts mapped', async () => {
  const kommentarer = `${DEKL}<w:comments ${NS}><w:comment w:id="0" w:author="Saksbehandler" w:date="2024-03-05T14:30:00Z">${p(r('Sjekk navnet'))}</w:comment></w:comments>`;
  const kropp =
    p(`<w:commentRangeStart w:id="0"/>`, r('Kari Nordmann'), `<w:commentRangeEnd w:id="0"/>`, `<w:r><w:commentReference w:id="0"/></w:r>`) +
    p(r('skjult tekst', '<w:vanish/>'), r(' synlig')) +
    '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr>';
  const bytes = await pakke(kropp, { 'word/comments.xml': kommentarer }, `<Relationship Id="rIdK" Type="${RT}/comments" Target="comments.xml"/>`);
  const v = await word.gjengi(bytes, { ext: 'docx', text: '' }, dok);
  const stripe = v.stripe!;
  assert.ok(stripe, 'ingen stripe');
  assert.match(stripe.textContent ?? '', /^Kommentarer1 · Saksbehandler · 5\. mars? 2024/);
  assert.match(stripe.textContent ?? '', /Sjekk navnet/);
  const ref = v.rot.querySelector('.vis-word-kommentartall')!;
  assert.equal(ref.textContent, '1');
  assert.ok(ref.classList.contains('nt'));
  const skjult = v.rot.querySelector('.vis-word-skjult') as HTMLElement;
  assert.equal(skjult?.textContent, 'skjult tekst');
  assert.notEqual(skjult.style.display, 'none');
  assert.equal(symbolglyf('\uf0b7 \uf0fc \uf0a8'), '• ✔ ☐');
  assert.match(tilpassStiler('p { font-family: Calibri; line-height: 1.08; display: none }'), /font-family: "Calibri", "Carlito".*--nivra-lh: 1.2207; line-height: calc\(1.08 \* var\(--nivra-lh, 1.17\)\); text-decoration: underline dotted/);
  v.lukk?.();
});
