// A case file of 30 pages as LibreOffice writes it: 150 letters' addresses, each page five
// recipients with a name, a street, a postcode and a place, half of them in address blocks
// (street and "9008 Tromsø" on lines of their own) and half in running text, where the line
// wraps between the street and the postcode. Used by the bench of the three copy forms and by
// the end-to-end test of black and pseudonymised PDF copies.
// Usage: node bench/adressepdf.mjs OUTPUT.pdf [pages]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, renameSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, basename } from 'node:path';
import { pathToFileURL } from 'node:url';

const fornavn = ['Kari', 'Ola', 'Ingrid', 'Per', 'Anne', 'Lars', 'Nora', 'Jonas', 'Sara', 'Emil', 'Marit', 'Knut'];
const etternavn = ['Nordmann', 'Hansen', 'Johansen', 'Olsen', 'Larsen', 'Berg', 'Haugen', 'Bakken', 'Dahl', 'Lie', 'Solberg'];
const gater = ['Storgata', 'Kirkegata', 'Skolegata', 'Strandveien', 'Parkveien', 'Fjellveien', 'Sjøgata', 'Elvegata'];
const steder = [
  ['9008', 'Tromsø'],
  ['0150', 'Oslo'],
  ['5003', 'Bergen'],
  ['7010', 'Trondheim'],
  ['4006', 'Stavanger'],
  ['8006', 'Bodø'],
  ['3015', 'Drammen'],
  ['9600', 'Hammerfest'],
];
/** The planted values of recipient n: name, street address, postcode and place. */
export function mottaker(n) {
  const [post, sted] = steder[n % steder.length];
  return {
    navn: `${fornavn[n % fornavn.length]} ${etternavn[(n * 7) % etternavn.length]}`,
    gate: `${gater[(n * 3) % gater.length]} ${(n % 87) + 2}`,
    post,
    sted,
  };
}
const esc = (t) => t.replace(/&/gu, '&amp;').replace(/</gu, '&lt;');
/** Writes the case file of `sider` pages to `ut`; gives the number of recipients. */
export function lagAdressepdf(ut, sider = 30) {
  let html = '<html><head><meta charset="utf-8"><style>body{font-family:"DejaVu Serif";font-size:11pt} p{margin:0 0 8pt 0}</style></head><body>';
  let n = 0;
  for (let s = 0; s < sider; s++) {
    html += `<h2>Sak ${2024000 + s}</h2>`;
    for (let k = 0; k < 5; k++, n++) {
      const m = mottaker(n);
      if (k % 2 === 0) {
        html += `<p>${esc(m.navn)}<br>${esc(m.gate)}<br>${m.post} ${esc(m.sted)}</p>`;
        html += '<p>Vi viser til søknaden og har gått gjennom saken. Vedtaket følger vedlagt.</p>';
      } else {
        // Long enough that the address breaks over the line end in the PDF.
        // A lead of varying length moves the line end through the address.
        const fyll = ' og etter ny vurdering'.repeat(n % 4) + ' i saken'.repeat(n % 3);
        html += `<p>Kommunen har mottatt klagen fra ${esc(m.navn)} om vedtaket${fyll} om tilskudd til bolig, og vi sender svaret til ${esc(m.gate)}, ${m.post} ${esc(m.sted)} innen fristen som er satt.</p>`;
      }
    }
    if (s < sider - 1) html += '<p style="page-break-after:always"></p>';
  }
  html += '</body></html>';
  const mappe = mkdtempSync(join(tmpdir(), 'adressepdf-'));
  try {
    const kilde = join(mappe, 'saksmappe.html');
    writeFileSync(kilde, html);
    execFileSync('soffice', [`-env:UserInstallation=file://${mappe}/profil`, '--headless', '--convert-to', 'pdf:writer_web_pdf_Export', '--outdir', mappe, kilde], { stdio: 'ignore' });
    renameSync(join(mappe, 'saksmappe.pdf'), ut);
  } finally {
    rmSync(mappe, { recursive: true, force: true });
  }
  return n;
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [ut, sider] = process.argv.slice(2);
  if (!ut) {
    console.error('bruk: node bench/adressepdf.mjs UT.pdf [sider]');
    process.exit(2);
  }
  const n = lagAdressepdf(ut, Number(sider ?? 30));
  console.log(`${basename(ut)}: ${sider ?? 30} sider, ${n} adresser`);
}
