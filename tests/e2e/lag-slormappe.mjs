// The folder of the e2e case `slor`: a one-page PDF with text and a picture, both light, so
// that a veil made black in the copy shows against them.
// Usage: node tests/e2e/lag-slormappe.mjs FOLDER WEB-FOLDER
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';

const [mappe, web] = process.argv.slice(2);
const { PDFDocument, StandardFonts, rgb } = createRequire(join(web, 'package.json'))('pdf-lib');
mkdirSync(mappe, { recursive: true });
const pdf = await PDFDocument.create();
const side = pdf.addPage([595, 842]);
const font = await pdf.embedFont(StandardFonts.Helvetica);
const linjer = ['Vedtak om tilskudd', 'Søker: Kari Nordmann', 'Adresse: Storgata 1, 0155 Oslo', 'Saken gjelder tilskudd til lag og foreninger.'];
linjer.forEach((l, i) => side.drawText(l, { x: 60, y: 760 - i * 28, size: 16, font, color: rgb(0.15, 0.15, 0.15) }));
writeFileSync(join(mappe, 'vedtak.pdf'), await pdf.save());
// A picture: pale with a darker panel, as a photo of a sign would be.
execFileSync('convert', ['-size', '640x420', 'xc:#e8eef2', '-fill', '#9fb4c4', '-draw', 'rectangle 120,120 520,300', join(mappe, 'skilt.png')]);
