import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PDFDocument, PDFName, PDFString, StandardFonts } from 'pdf-lib';
import { erRenKopi, kontrollerKopi, type Finner } from './verifikator';
import { lesPdfObjekter, PDFOBJEKTTEKST, strengoperander, utenBildedata } from './pdfobjekter';

const VERDIER = ['Kari Nordmann', '15038512363', 'Storgata 5', '9008 Tromsø'];
const finn: Finner = (tekst) =>
  VERDIER.flatMap((v) => {
    const ut: { start: number; end: number; token: string }[] = [];
    for (let i = tekst.indexOf(v); i >= 0; i = tekst.indexOf(v, i + 1))
      ut.push({ start: i, end: i + v.length, token: v });
    return ut;
  });
// The copy's text layer and pictures, as the copy writer's hook gives them: clean.
const pdfkrok = { pdf: async () => ({ tekster: ['Til [Person 1].'], bilder: [] }) };

/** A PDF with one value hidden in the named place, and a clean page otherwise. */
async function pdfMed(sted: 'skjema' | 'merknad' | 'info' | 'xmp' | 'usynlig' | 'ingen'): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  const side = doc.addPage([300, 300]);
  const font = await doc.embedFont(StandardFonts.Helvetica);
  side.drawText('Til [Person 1].', { x: 20, y: 250, size: 12, font });
  if (sted === 'skjema') {
    const felt = doc.getForm().createTextField('navn');
    felt.setText('Kari Nordmann');
    felt.addToPage(side, { x: 20, y: 100, width: 200, height: 20 });
  }
  if (sted === 'merknad') {
    const merknad = doc.context.obj({
      Type: 'Annot',
      Subtype: 'Text',
      Rect: [10, 10, 30, 30],
      Contents: PDFString.of('Ring Kari Nordmann'),
    });
    side.node.set(PDFName.of('Annots'), doc.context.obj([doc.context.register(merknad)]));
  }
  if (sted === 'info') doc.setAuthor('Kari Nordmann');
  if (sted === 'xmp') {
    const xmp = doc.context.flateStream('<x:xmpmeta><dc:creator>Storgata 5, 9008 Tromsø</dc:creator></x:xmpmeta>', {
      Type: 'Metadata',
      Subtype: 'XML',
    });
    doc.catalog.set(PDFName.of('Metadata'), doc.context.register(xmp));
  }
  // A font-hidden value: drawn in text rendering mode 3, which no page picture shows.
  if (sted === 'usynlig') side.drawText('15038512363', { x: 20, y: 200, size: 12, font, opacity: 0 });
  return doc.save({ useObjectStreams: false });
}

test('the object walk finds a value in a form field, an annotation, the properties, the XMP and an invisible string', async () => {
  for (const sted of ['skjema', 'merknad', 'info', 'xmp', 'usynlig'] as const) {
    const r = await kontrollerKopi(await pdfMed(sted), 'kopi.pdf', finn, pdfkrok);
    assert.ok(r.rester.length > 0, `${sted}: ${JSON.stringify(r)}`);
    assert.equal(erRenKopi(r), false, sted);
  }
  const ren = await kontrollerKopi(await pdfMed('ingen'), 'kopi.pdf', finn, pdfkrok);
  assert.deepEqual(ren.rester, []);
  assert.equal(erRenKopi(ren), true, JSON.stringify(ren));
});

test('a stream it cannot decode and a font without a character map are named as not read', async () => {
  const doc = await PDFDocument.create();
  doc.addPage([100, 100]);
  const jbig2 = doc.context.stream(new Uint8Array([0x97, 0x4a, 0x42, 0x32]), {
    Type: 'XObject',
    Subtype: 'Image',
    Filter: 'JBIG2Decode',
    Width: 8,
    Height: 8,
  });
  doc.context.register(jbig2);
  const font = doc.context.obj({ Type: 'Font', Subtype: 'Type0', BaseFont: 'Skjult', Encoding: 'Identity-H' });
  doc.context.register(font);
  const r = await lesPdfObjekter(await doc.save({ useObjectStreams: false }));
  assert.ok(r);
  assert.deepEqual(
    r.uleste.map((u) => u.grunn).sort(),
    [PDFOBJEKTTEKST.identityH, PDFOBJEKTTEKST.ukjentFilter('JBIG2Decode')].sort(),
  );
  const k = await kontrollerKopi(await doc.save({ useObjectStreams: false }), 'kopi.pdf', finn, pdfkrok);
  assert.equal(erRenKopi(k), false);
  assert.ok(
    k.ulest.some((l) => l.includes('JBIG2Decode')),
    JSON.stringify(k.ulest),
  );
});

test('string operands: literal strings with escapes, hex strings, and pieces of one TJ joined', () => {
  const t = strengoperander(
    new Uint8Array(Buffer.from('BT /F1 12 Tf [(Kari) -250 ( Nord) 10 (mann)] TJ <31353033> Tj (a\\(b\\)\\101) Tj ET')),
  );
  assert.ok(t[0].includes('Kari Nordmann') && t[0].includes('1503') && t[0].includes('a(b)A'), JSON.stringify(t));
});

test('the binary search does not read the page pictures as strings: their bytes are blanked, the rest kept', async () => {
  // A "picture" whose entropy-coded bytes happen to spell a first name.
  const bilde = new Uint8Array([0xff, 0xd8, 0xff, 0xdb, ...Buffer.from('x sara3m x'), 0xff, 0xd9]);
  const doc = await PDFDocument.create();
  doc.addPage([100, 100]);
  doc.context.register(
    doc.context.stream(bilde, { Type: 'XObject', Subtype: 'Image', Filter: 'DCTDecode', Width: 1, Height: 1 }),
  );
  const pdf = await doc.save({ useObjectStreams: false });
  const blank = utenBildedata(pdf, [bilde]);
  assert.equal(blank.length, pdf.length);
  assert.ok(!Buffer.from(blank).includes('sara3m') && Buffer.from(pdf).includes('sara3m'));
  // Only the picture's own bytes changed.
  let ulike = 0;
  for (let i = 0; i < pdf.length; i++) if (blank[i] !== pdf[i]) ulike++;
  assert.ok(ulike > 0 && ulike <= bilde.length, String(ulike));
  assert.equal(
    utenBildedata(pdf, [new Uint8Array([1, 2, 3, 4, 5])]),
    pdf,
    'a picture not in the bytes changes nothing',
  );
});
