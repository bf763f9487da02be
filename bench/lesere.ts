// Documents per second for each Office and e-mail reader, on the test fixtures scaled up:
// a 100-page Word document, a 5,000-row workbook, a 200-slide presentation, an mbox of
// 1,000 messages and the Outlook fixture. Run: node bench/kjor.mjs lesere (after npm ci in web/)
import JSZip from 'jszip';
import { readFileSync } from 'node:fs';
import { lesDokument } from '../web/documents/lesere';
import { settTolker } from '../web/documents/regneark';
import { nodeTolker } from '../web/documents/testdata/arbeidertraad';
import { XLSX } from '../web/documents/sheetjs';

const W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"';

async function word(avsnitt: number): Promise<Uint8Array> {
  const z = new JSZip();
  let body = '';
  for (let i = 0; i < avsnitt; i++)
    body += `<w:p><w:r><w:t>Avsnitt ${i} om Kari Nordmann, født 01.02.1980, telefon 98765432, bor i Storgata ${i}.</w:t></w:r>${
      i % 10 === 0 ? `<w:del w:author="A"><w:r><w:delText>Per Hansen</w:delText></w:r></w:del><w:ins w:author="B"><w:r><w:t>Ola Olsen</w:t></w:r></w:ins>` : ''
    }</w:p>`;
  z.file('word/document.xml', `<w:document ${W}><w:body>${body}</w:body></w:document>`);
  return z.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
}

function arbeidsbok(rader: number): Uint8Array {
  const aoa: unknown[][] = [['Navn', 'Fødselsnummer', 'Dato', 'Beløp']];
  for (let i = 0; i < rader; i++) aoa.push([`Person ${i} Nordmann`, 1234567890 + i, 45000 + (i % 365), i * 1.5]);
  const bok = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(bok, XLSX.utils.aoa_to_sheet(aoa), 'Ark1');
  return new Uint8Array(XLSX.write(bok, { type: 'array', bookType: 'xlsx' }) as ArrayBuffer);
}

async function presentasjon(lysbilder: number): Promise<Uint8Array> {
  const z = new JSZip();
  for (let i = 1; i <= lysbilder; i++)
    z.file(
      `ppt/slides/slide${i}.xml`,
      `<p:sld xmlns:a="a" xmlns:p="p"><p:cSld><p:spTree><p:sp><p:txBody><a:p><a:r><a:t>Lysbilde ${i} om Kari Nordmann</a:t></a:r></a:p><a:p><a:r><a:t>Telefon 98765432</a:t></a:r></a:p></p:txBody></p:sp></p:spTree></p:cSld></p:sld>`,
    );
  return z.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
}

function mbox(meldinger: number): Uint8Array {
  let s = '';
  for (let i = 0; i < meldinger; i++)
    s += `From a@example.no Mon Jan  1 00:00:00 2024\nFrom: =?iso-8859-1?Q?J=F8rgen?= <a@example.no>\nSubject: Melding ${i}\nContent-Type: text/plain; charset=iso-8859-1\nContent-Transfer-Encoding: quoted-printable\n\nHei Bj=F8rn, dette gjelder sak ${i}.\n\n`;
  return new Uint8Array(Buffer.from(s, 'latin1'));
}

async function mål(navn: string, ext: string, bytes: Uint8Array, minst = 3) {
  const t0 = performance.now();
  let n = 0;
  let tegn = 0;
  while (n < minst || performance.now() - t0 < 2000) {
    tegn = (await lesDokument({ ext }, bytes)).text.length;
    n++;
  }
  const s = (performance.now() - t0) / 1000;
  console.log(`${navn.padEnd(34)} ${(n / s).toFixed(2).padStart(8)} dok/s  (${(bytes.length / 1024).toFixed(0)} kB, ${tegn} tegn)`);
}

settTolker(await nodeTolker(60_000));
await mål('Word, 100 sider (2 500 avsnitt)', 'docx', await word(2500));
await mål('regneark, 5 000 rader', 'xlsx', arbeidsbok(5000));
await mål('presentasjon, 200 lysbilder', 'pptx', await presentasjon(200));
await mål('mbox, 1 000 meldinger', 'mbox', mbox(1000));
await mål('eml-fiksturen', 'eml', new Uint8Array(readFileSync('documents/testdata/vedlegg.eml')));
await mål('msg-fiksturen', 'msg', new Uint8Array(readFileSync('documents/testdata/melding.msg')));
settTolker(null);
