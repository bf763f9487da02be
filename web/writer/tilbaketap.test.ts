import { test } from 'node:test';
import assert from 'node:assert/strict';
import JSZip from 'jszip';
import { finnFunn } from '../detect/pipeline';
import { lesDokument } from '../documents/lesere';
import type { LestDokument } from '../documents/leseresultat';
import { skrivKopier } from './kopiskriver';
import { tomCfb, tomPng } from './bilderens';
import { testbakside } from './testbakside';
import { mappelesingAv } from './testlesing';
import { lagWord } from './testkontor';
import { tilbakefør, tilbakeførFil, tilbakeførtTekst } from './tilbakeforing';
import { TILBAKE_RAPPORT } from './tilbaketekster';
import { skriververden } from '../runs/skriververden';

const utf8 = new TextEncoder();
const BREV = 'Til Kari Nordmann\n\nFødselsnummer 15076500565. Kari Nordmann svarer innen fredag.\n';

/** A "kort" copy folder of one Word file and one letter, written by the copy writer. */
async function kopimappe() {
  const filer: Record<string, Uint8Array> = { 'brev.docx': await lagWord(), 'brev.txt': utf8.encode(BREV) };
  const b = await testbakside(Object.fromEntries(Object.entries(filer).map(([n, d]) => [`/h/Saker/${n}`, d])));
  const dokumenter: LestDokument[] = [];
  for (const [i, [relative, bytes]] of Object.entries(filer).entries()) {
    const ext = relative.split('.').pop()!;
    dokumenter.push({ id: `doc-${i}`, path: `/h/Saker/${relative}`, name: relative, ext, size: bytes.length, relative, ...(await lesDokument({ ext }, bytes)) });
  }
  const funn = dokumenter.flatMap((d) => finnFunn(d.text, d.id));
  const res = await skrivKopier(skriververden, mappelesingAv('/h/Saker', dokumenter, funn), { funn, kodeform: 'kort' });
  return { b, mappe: res.mappe };
}

test('labels no code explains and parts the scrub emptied are counted, named and reported per file', async () => {
  const { b, mappe } = await kopimappe();
  // Labels the writer put where the code list has no row for them (a font name, a run of the
  // body), and the parts a scrub leaves in place of what it could not clean.
  const zip = await JSZip.loadAsync(b.filer.get(`${mappe}/brev.docx`)!);
  const fonter = (await zip.file('word/fontTable.xml')?.async('string')) ??
    '<?xml version="1.0"?><w:fonts xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"></w:fonts>';
  zip.file('word/fontTable.xml', fonter.replace(/<\/w:fonts>/u, '<w:font w:name="Times New [Person 10]"/></w:fonts>'));
  const dok = (await zip.file('word/document.xml')!.async('string')).replace(/<w:body>/u, '<w:body><w:p><w:r><w:t>[Person 123] Copyright</w:t></w:r></w:p>');
  zip.file('word/document.xml', dok);
  zip.file('word/embeddings/oleObject9.bin', tomCfb());
  zip.file('word/media/image99.png', tomPng());
  zip.file('word/media/lyd.mp3', new Uint8Array(0));
  zip.file('word/afchunk.htm', '<html><body><p>[Nivra: importert innhold er tatt ut av kopien.]</p></body></html>');
  b.filer.set(`${mappe}/brev.docx`, await zip.generateAsync({ type: 'uint8array' }));
  const eml =
    'From: [Person 2] <x@example.no>\r\nSubject: Svar\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nHei.\r\n\r\n' +
    '[Nivra: vedlegget «søknad.pdf» (application/pdf, 12 kB) er tatt ut av kopien. Nivra renser ikke vedlegg inne i en e-post. Rens vedlegget som egen fil.]\r\n';
  b.filer.set(`${mappe}/svar.eml`, utf8.encode(eml));

  const r = await tilbakefør(skriververden, mappe, 'mappe');
  for (const l of ['[Person 10]', '[Person 123]', '[Person 2]']) assert.ok(r.ukjenteKoder.includes(l), `${l} in ${JSON.stringify(r.ukjenteKoder)}`);
  assert.equal(r.ukjente, r.ukjenteKoder.length);
  assert.match(tilbakeførtTekst(r), / \d+ koder kunne ikke gjøres om, og står som før\./u);
  assert.deepEqual(r.tapt, [
    'brev.docx — word/afchunk.htm: importert innhold (altChunk, tatt ut av kopien)',
    'brev.docx — word/embeddings/oleObject9.bin: innbakt objekt (tømt i kopien)',
    'brev.docx — word/media/image99.png: bilde (erstattet med et tomt bilde i kopien)',
    'brev.docx — word/media/lyd.mp3: innholdet (tømt i kopien)',
    // What the copy shows no trace of comes from the copy writer's report beside it.
    'brev.docx — docProps/app.xml: stien til malen (Template) i dokumentegenskapene er kortet til filnavnet',
    'brev.docx — word/settings.xml: utfyllingsoppsettet (mail merge, datakilde) fjernet fra innstillingene',
    'svar.eml — vedlegget «søknad.pdf» (tatt ut av kopien)',
  ]);
  assert.match(tilbakeførtTekst(r), /I 2 filer kom ikke alt tilbake, fordi kopiene ikke hadde det lenger/u);

  const rapport = b.tekst(`${r.sti}/${TILBAKE_RAPPORT}`)!;
  assert.match(rapport, /^brev\.docx — \d+ koder \(.*merkelappene \[Person 10\], \[Person 123\] står igjen; 6 deler kom ikke tilbake, se under\)$/mu);
  assert.match(rapport, /^Merkelapper uten kode bak seg, som ingen kodeliste forklarer \(står som de sto\):\n(?:.*\n)*\[Person 10\]\n\[Person 123\]\n/mu);
  assert.match(rapport, /^Kom ikke tilbake — kopiene hadde det ikke lenger \(dypvasken tok det ut\):\nbrev\.docx — word\/afchunk\.htm/mu);
  // The letter had all its codes in its list: it comes back whole and says nothing of the kind.
  assert.equal(b.tekst(`${r.sti}/brev.txt`), BREV);
  assert.doesNotMatch(rapport, /^brev\.txt — .*(?:står igjen|kom ikke tilbake)/mu);
});

test('a single copy names what did not come back in its summary', async () => {
  const { b, mappe } = await kopimappe();
  const zip = await JSZip.loadAsync(b.filer.get(`${mappe}/brev.docx`)!);
  zip.file('word/embeddings/Microsoft_Excel_Worksheet.xlsx', tomCfb());
  b.filer.set(`${mappe}/brev.docx`, await zip.generateAsync({ type: 'uint8array' }));
  const f0 = await tilbakeførFil('docx', b.filer.get(`${mappe}/brev.docx`)!, [b.nøkkel]);
  assert.deepEqual(f0.tapt, ['word/embeddings/Microsoft_Excel_Worksheet.xlsx: innbakt objekt (tømt i kopien)']);
  const r = { som: 'dokument' as const, sti: '', filer: 1, koder: f0.byttet, områder: 0, ikke: [], ukjente: 0, ukjenteKoder: [], tapt: f0.tapt.map((t) => `brev.docx — ${t}`) };
  assert.match(tilbakeførtTekst(r), /Dette kom ikke tilbake, fordi kopien ikke hadde det lenger: word\/embeddings\/Microsoft_Excel_Worksheet\.xlsx: innbakt objekt \(tømt i kopien\)\.$/u);
  // A text copy with a label its list does not explain counts it as a code that stayed.
  const f = await tilbakeførFil('txt', utf8.encode('Hei [Person 3].\n'), [b.nøkkel]);
  assert.deepEqual(f.igjen, ['[Person 3]']);
});

test('the copy report tells what left no trace in the copy: a thumbnail, a rebuilt e-mail', async () => {
  const { taptFraRapport, taptForKopi } = await import('./tilbaketap');
  const kart = taptFraRapport(
    'Nivra — eksportrapport\nFiler: 3\n\nDypvask av Office-filene (deler utenom teksten):\n' +
      'brev.docx — forhåndsvisningsbildet (docProps/thumbnail) fjernet\nbrev.docx — word/embeddings/a.bin: innbakt objekt erstattet med et tomt\n\n' +
      'Merknader:\npost.eml — E-posten er bygd opp på nytt i kopien (hodene er samlet og sporingshoder tatt ut).\n' +
      'melding.msg — Outlook-melding (.msg): kopien lagres som .eml med hoder og brødtekst.\nliste.csv — lest som windows-1252\n' +
      'post.msg — Outlook-melding (.msg): kopien lagres som .eml med hoder og brødtekst.\n\n' +
      'Samme navn i kopimappen:\npost.msg — skrevet som post (2).eml: en annen kopi hadde alt navnet post.eml\n',
  );
  assert.deepEqual(taptForKopi(kart, 'brev.docx', ['word/embeddings/a.bin: innbakt objekt (tømt i kopien)']), [
    'word/embeddings/a.bin: innbakt objekt (tømt i kopien)',
    'forhåndsvisningsbildet (docProps/thumbnail) fjernet',
  ]);
  assert.deepEqual(taptForKopi(kart, 'post.eml', []), ['hodene og tegnkodingen slik de sto (e-posten ble bygd opp på nytt i kopien)']);
  assert.deepEqual(taptForKopi(kart, 'melding.eml', []), ['alt i meldingen utenom hodene, teksten og vedleggsnavnene (kopien ble lagret som .eml)']);
  assert.deepEqual(taptForKopi(kart, 'liste.csv', []), []);
  // A message renamed beside another: its lines follow the renaming, not the name it lost.
  assert.deepEqual(taptForKopi(kart, 'post (2).eml', []), ['alt i meldingen utenom hodene, teksten og vedleggsnavnene (kopien ble lagret som .eml)']);
  assert.equal(taptFraRapport('Noe annet\nMerknader:\npost.eml — E-posten er bygd opp på nytt i kopien\n').size, 0);
});
