import { test } from 'node:test';
import assert from 'node:assert/strict';
import { settTolker, type Oppdrag } from '../documents/regneark';
import { lesArbeidsbok, xlsTilXlsx } from '../documents/regneark-kjerne';
import { XLSX } from '../documents/sheetjs';
import { KODELISTE_TITTEL } from '../keys/kodeliste';
import { skriververden } from '../runs/skriververden';
import { lagErstatningsliste } from './erstatningsliste';
import { lagKontorkopi } from './kontorgren';
import { skrivKopier } from './kopiskriver';
import { testbakside } from './testbakside';
import { deltekster, KONTORVERDIER, lagWord } from './testkontor';
import { lesing } from './testkontorlesing';

settTolker(async (o: Oppdrag) => (o.slag === 'les' ? lesArbeidsbok(o.bytes) : xlsTilXlsx(o.bytes)));

test('an Office package that cannot be rewritten is among the copies not written, with the readers reason', async () => {
  const filer = { 'brev.docx': await lagWord(), 'notat.txt': new TextEncoder().encode(`Til ${KONTORVERDIER.navn}.\n`) };
  const { lesing: l, funn } = await lesing('/h/Brudd', filer);
  // Read with a warning and no text; the bytes on disk are no package any more.
  const brev = l.filer.find((f) => f.name === 'brev.docx')!;
  Object.assign(brev, { text: '', blocks: [], warning: 'dokumentet er tomt' });
  await testbakside({
    '/h/Brudd/brev.docx': new TextEncoder().encode('PK\u0003\u0004 dette er ingen pakke'),
    '/h/Brudd/notat.txt': filer['notat.txt'],
  });
  const res = await skrivKopier(skriververden, l, { funn, kodeform: 'lapp' });
  assert.deepEqual(
    res.skrevet.map((s) => s.navn),
    ['notat.txt'],
  );
  assert.deepEqual(
    res.nektet.map((n) => n.navn),
    ['brev.docx'],
  );
  const liste = res.rapport.split('Kunne ikke skrives — disse mangler i kopimappen:\n')[1] ?? '';
  assert.match(liste.split('\n')[0], /^brev\.docx — ./u, res.rapport);
  assert.ok(!/Hoppet over/u.test(res.rapport), res.rapport);
});

test('an old workbook in "kort" names the key whenever the run holds a code, and an Office file gets the rows of labels its pictures alone show', async () => {
  const bok = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(bok, XLSX.utils.aoa_to_sheet([['Sak'], ['Søknad']]), 'Ark1');
  const xls = new Uint8Array(XLSX.write(bok, { type: 'array', bookType: 'biff8' }) as ArrayBuffer);
  // The letter comes first: its codes are the run's before the workbook's turn.
  const filer = { 'brev.docx': await lagWord(), 'liste.xls': xls };
  const b = await testbakside(Object.fromEntries(Object.entries(filer).map(([n, d]) => [`/h/Gammel/${n}`, d])));
  const { lesing: l, funn } = await lesing('/h/Gammel', filer, ['Ola Hansen']);
  // The letter's picture shows a second person, read by the machine after the letter's text.
  const brev = l.filer.find((f) => f.name === 'brev.docx')!;
  const fra = brev.text.length + 2;
  brev.text = `${brev.text}\n\nSignert Ola Hansen`;
  brev.maskinlestFra = fra;
  const p = fra + 'Signert '.length;
  funn.push({
    id: 'ola',
    fileId: brev.id,
    type: 'person',
    text: 'Ola Hansen',
    start: p,
    end: p + 10,
    confidence: 1,
    source: 'hånd',
    accepted: true,
    entityKey: 'person:ola hansen',
  });
  const res = await skrivKopier(skriververden, l, { funn, kodeform: 'kort' });
  assert.deepEqual(res.skrevet.map((s) => s.navn).sort(), ['brev.docx', 'liste.xlsx']);
  const xlsx = await deltekster(b.filer.get(`${res.mappe}/liste.xlsx`)!);
  assert.match(xlsx.get('docProps/custom.xml') ?? '', new RegExp(b.nøkkel.id, 'u'));
  const dokument = (await deltekster(b.filer.get(`${res.mappe}/brev.docx`)!)).get('word/document.xml')!;
  // Kari Nordmann in the letter's text, Ola Hansen only in its picture: both have their row.
  const liste = dokument.slice(dokument.indexOf(KODELISTE_TITTEL));
  assert.deepEqual([...new Set(liste.match(/\[Person \d+\]/gu))].sort(), ['[Person 1]', '[Person 2]']);
});

test('a value kept where only a picture of the package shows it is allowed to stay, not put back into the parts', async () => {
  const kart = new Map([['person:ola', '[Person 1]']]);
  const liste = lagErstatningsliste([
    { type: 'person', text: 'Ola Hansen', entityKey: 'person:ola', accepted: true, fileId: 'f' },
  ]);
  const k = await lagKontorkopi({
    fileId: 'f',
    kilde: await lagWord(),
    liste,
    tokens: kart,
    kart,
    kodeform: 'lapp',
    resolver: null,
    nøkkelId: null,
    behold: [{ token: '[Person 1]', nr: 1 }],
    maskinlest: 'Signert Ola Hansen',
  });
  assert.deepEqual([k.beholdte, k.beholdteIBilder], [[], ['Ola Hansen']]);
});
