// Makes the folder the desk's end-to-end tests open: text, Markdown, CSV, e-mail and Word
// files with made-up personal data, one Word file that is not a Word file (unreadable), and
// one text whose content is markup that must reach the page only as text.
// Usage: node lag-bordmappe.mjs <folder> <web folder with node_modules>
import { mkdirSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';

const [mappe, web] = process.argv.slice(2);
const JSZip = createRequire(join(web, 'package.json'))('jszip');
mkdirSync(mappe, { recursive: true });
const skriv = (navn, innhold) => writeFileSync(join(mappe, navn), innhold);

// 15038512363 passes both check digits of a fødselsnummer.
skriv('brev.txt', 'Hei Kari Nordmann,\n\nVi viser til saken. Fødselsnummer: 15038512363\nRing 912 34 567 eller skriv til kari.nordmann@eksempel.no.\n\nHilsen\nsaksbehandler\n');
skriv('notat.md', '# Møtenotat\n\nKari Nordmann og Per Hansen møtte i dag. Per Hansen tar saken videre.\n');
skriv('liste.csv', 'navn;telefon;epost\nKari Nordmann;912 34 567;kari.nordmann@eksempel.no\nPer Hansen;934 56 789;per.hansen@eksempel.no\n');
skriv('melding.eml', 'From: Per Hansen <per.hansen@eksempel.no>\nTo: Kari Nordmann <kari.nordmann@eksempel.no>\nSubject: Saken\nDate: Mon, 7 Dec 2026 10:00:00 +0100\nContent-Type: text/plain; charset=utf-8\n\nHei Kari,\n\nRing meg på 934 56 789.\n\nPer\n');
skriv('fiendtlig.txt', '<img src=x onerror="document.title=\'brutt\'"><a href="javascript:alert(1)">Klikk</a><style>body{display:none}</style> Ola Nordmann\n');
skriv('skadet.docx', 'Dette er ikke en Word-fil.\n');

const z = new JSZip();
const dato = new Date(Date.UTC(2024, 0, 1));
const legg = (sti, t) => z.file(sti, t, { date: dato, createFolders: false });
legg('[Content_Types].xml', '<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>');
legg('_rels/.rels', '<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>');
const p = (t) => `<w:p><w:r><w:t xml:space="preserve">${t}</w:t></w:r></w:p>`;
legg('word/document.xml', `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>${p('Vedtak i saken om Kari Nordmann')}${p('Kari Nordmann, født 15.03.1985, bor i Storgata 1, 0155 Oslo.')}${p('Kontakt: 912 34 567.')}</w:body></w:document>`);
writeFileSync(join(mappe, 'vedtak.docx'), await z.generateAsync({ type: 'uint8array', compression: 'DEFLATE' }));
