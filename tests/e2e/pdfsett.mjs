// The PDF fixture set of the command-line case `pdfsett`, made at test time:
//   - lo.pdf: a case file from LibreOffice (bench/adressepdf.mjs), addresses wrapped over lines;
//   - skann.pdf: scanned pages as a scanner writes them, a JPEG page at 150 dpi (under 1800
//     pixels) and a TIFF page at 300 dpi, joined by ImageMagick; an identity number split by
//     a space;
//   - skjema.pdf: by hand with pdf-lib: a filled form field, a free-text note, the document
//     information and XMP metadata holding the name;
//   - uleselig.pdf: by hand: a picture coded in JBIG2 and an Identity-H font without a
//     ToUnicode map, which no reader here decodes.
// Usage: node tests/e2e/pdfsett.mjs FOLDER WEB-FOLDER   (prints the planted values, one a line)
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [mappe, web] = process.argv.slice(2);
const kildetre = join(web, '..');
const { PDFDocument, PDFName, PDFString, StandardFonts } = createRequire(join(web, 'package.json'))('pdf-lib');
mkdirSync(mappe, { recursive: true });
const NAVN = 'Kari Nordmann';
const FNR = '15076510013';

const { lagAdressepdf, mottaker } = await import(pathToFileURL(join(kildetre, 'bench', 'adressepdf.mjs')).href);
const mottakere = lagAdressepdf(join(mappe, 'lo.pdf'), 3);

// Scanned pages: text drawn on white, as a scanner at 150 and 300 dpi would give them.
const tmp = join(mappe, '.sider');
mkdirSync(tmp, { recursive: true });
const side = (fil, dpi, linjer) => {
  const b = Math.round(8.27 * dpi);
  const h = Math.round(11.69 * dpi);
  const args = ['-size', `${b}x${h}`, 'xc:white', '-font', 'DejaVu-Sans', '-pointsize', String(Math.round(dpi / 7)), '-fill', 'black'];
  linjer.forEach((l, i) => args.push('-annotate', `+${Math.round(dpi)}+${Math.round(dpi * (1.5 + 0.5 * i))}`, l));
  args.push('-density', String(dpi), '-units', 'PixelsPerInch', fil);
  execFileSync('convert', args);
};
side(join(tmp, 's1.jpg'), 150, ['Vedtak om bostøtte', `Til ${NAVN}`, 'Storgata 5', '9008 Tromsø', `Fødselsnummer: 150765 10013`]);
side(join(tmp, 's2.tif'), 300, ['Side 2', `Saksbehandler ringte ${NAVN} i dag.`]);
// Joined as img2pdf does: each page the picture at its own resolution (the TIFF page as PNG,
// since pdf-lib does not take TIFF; ImageMagick's own PDF writer is off by Debian's policy).
execFileSync('convert', [join(tmp, 's2.tif'), join(tmp, 's2.png')]);
{
  const doc = await PDFDocument.create();
  for (const [fil, dpi] of [['s1.jpg', 150], ['s2.png', 300]]) {
    const b = readFileSync(join(tmp, fil));
    const bilde = fil.endsWith('.jpg') ? await doc.embedJpg(b) : await doc.embedPng(b);
    const [w, h] = [(bilde.width * 72) / dpi, (bilde.height * 72) / dpi];
    doc.addPage([w, h]).drawImage(bilde, { x: 0, y: 0, width: w, height: h });
  }
  writeFileSync(join(mappe, 'skann.pdf'), await doc.save());
}
rmSync(tmp, { recursive: true, force: true });

// A form, a note and the properties, each holding the name.
{
  const doc = await PDFDocument.create();
  const s = doc.addPage([595, 842]);
  const font = await doc.embedFont(StandardFonts.Helvetica);
  s.drawText('Søknad om parkeringstillatelse', { x: 60, y: 780, size: 16, font });
  s.drawText('Navn:', { x: 60, y: 700, size: 12, font });
  const felt = doc.getForm().createTextField('navn');
  felt.setText(NAVN);
  felt.addToPage(s, { x: 120, y: 690, width: 260, height: 24 });
  felt.updateAppearances(font);
  const merknad = doc.context.obj({
    Type: 'Annot',
    Subtype: 'FreeText',
    Rect: [60, 600, 400, 630],
    Contents: PDFString.of(`Ring ${NAVN}`),
    DA: PDFString.of('/Helv 12 Tf 0 g'),
  });
  s.node.set(PDFName.of('Annots'), doc.context.obj([...(s.node.Annots()?.asArray() ?? []), doc.context.register(merknad)]));
  doc.setAuthor(NAVN);
  doc.setTitle(`Søknad fra ${NAVN}`);
  const xmp = doc.context.flateStream(`<x:xmpmeta xmlns:x="adobe:ns:meta/"><dc:creator>${NAVN}</dc:creator></x:xmpmeta>`, { Type: 'Metadata', Subtype: 'XML' });
  doc.catalog.set(PDFName.of('Metadata'), doc.context.register(xmp));
  writeFileSync(join(mappe, 'skjema.pdf'), await doc.save());
}

// Parts no reader here decodes: the copy must say so.
{
  const doc = await PDFDocument.create();
  const s = doc.addPage([595, 842]);
  const font = await doc.embedFont(StandardFonts.Helvetica);
  s.drawText(`Notat om ${NAVN}, fødselsnummer ${FNR}.`, { x: 60, y: 780, size: 12, font });
  doc.context.register(doc.context.stream(new Uint8Array([0x97, 0x4a, 0x42, 0x32, 0x0d, 0x0a, 0x1a, 0x0a]), { Type: 'XObject', Subtype: 'Image', Filter: 'JBIG2Decode', Width: 8, Height: 8, BitsPerComponent: 1 }));
  doc.context.register(doc.context.obj({ Type: 'Font', Subtype: 'Type0', BaseFont: 'Skjult', Encoding: 'Identity-H' }));
  writeFileSync(join(mappe, 'uleselig.pdf'), await doc.save());
}

const verdier = new Set([NAVN, FNR, '150765 10013', 'Storgata 5', '9008 Tromsø']);
// The case file's names, postcodes and places.
for (let n = 0; n < mottakere; n++) {
  const m = mottaker(n);
  verdier.add(m.navn).add(`${m.post} ${m.sted}`);
}
for (const v of verdier) console.log(v);
