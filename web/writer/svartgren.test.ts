import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PDFDocument, StandardFonts } from 'pdf-lib';
import { lesDokument } from '../documents/lesere';
import { lesPdf } from '../documents/pdfleser';
import { skrivKopier } from './kopiskriver';
import { HJEMMELFIL, hjemmelStandard } from './hjemler';
import { lagSvartPdf, svartHjemler, svartLapper, SVARTTEKST, utEndelse, type Svartskriver } from './svartgren';
import { testbakside } from './testbakside';
import { BREV, FNR } from './testlesing';
import { KONTORVERDIER, lagWord } from './testkontor';
import { lesing } from './testkontorlesing';
import { skriververden } from '../runs/skriververden';

const VERDIER = ['Kari Nordmann', 'Nordmann', FNR, 'kari.nordmann@eksempel.no'];

interface Utskrift {
  ext: string;
  navn: string;
  tekst: string;
  lapper: readonly string[];
  hjemler?: Record<string, string> | null;
}

/**
 * A stand-in for the print window: reads the cleaned copy, covers the labels as the print page
 * does (each becomes a box, here "█", or its box text), and writes the rest as real text.
 * `lekk` prints something the copy never held, as a broken print road could.
 */
function falskUtskrift(jobber: Utskrift[], lekk = ''): Svartskriver {
  return async (bytes, ext, navn, lapper, hjemler) => {
    const r = await lesDokument({ ext }, bytes);
    jobber.push({ ext, navn, tekst: r.text, lapper, hjemler });
    const mønster = new RegExp(
      [...lapper]
        .sort((a, b) => b.length - a.length)
        .map((l) => l.replace(/[.*+?^${}()|[\]\\]/gu, '\\$&'))
        .join('|'),
      'gu',
    );
    const svart = `${r.text}\n${lekk}`.replace(mønster, (l) => `#${hjemler?.[l] ?? ''}#`);
    const pdf = await PDFDocument.create();
    const font = await pdf.embedFont(StandardFonts.Helvetica);
    const side = pdf.addPage([595, 842]);
    svart
      .split('\n')
      .forEach((linje, i) =>
        side.drawText(linje.replace(/[^\x20-\xff]/gu, ' '), { x: 40, y: 800 - i * 14, size: 10, font }),
      );
    pdf.setTitle(navn.replace(/\.[^.]*$/u, ''));
    return pdf.save();
  };
}

test('a black run prints each text and Word copy to PDF from its cleaned bytes: labels in, values out, boxes with their legal basis', async () => {
  const filer = { 'brev.txt': new TextEncoder().encode(BREV), 'avtale.docx': await lagWord() };
  const b = await testbakside(Object.fromEntries(Object.entries(filer).map(([k, v]) => [`/h/Saker/${k}`, v])));
  const { lesing: l, funn } = await lesing('/h/Saker', filer);
  const jobber: Utskrift[] = [];
  const res = await skrivKopier(
    skriververden,
    l,
    { funn, kodeform: 'svart', hjemmel: hjemmelStandard },
    { svartPdf: falskUtskrift(jobber) },
  );
  assert.equal(res.mappe, '/h/Saker-sladdet');
  assert.deepEqual(res.nektet, []);
  assert.deepEqual(res.medMangler, []);
  // The print road gets the cleaned file as it is, under its own kind, and the PDF's name.
  assert.deepEqual(
    jobber.map((j) => [j.ext, j.navn]),
    [
      ['txt', 'brev.pdf'],
      ['docx', 'avtale.pdf'],
    ],
  );
  for (const j of jobber) {
    for (const v of [...VERDIER, KONTORVERDIER.epost])
      assert.ok(!j.tekst.includes(v), `${v} sendt til utskrift i ${j.navn}`);
    // Every label standing in the copy is one the print page is told to cover.
    const står = j.tekst.match(/\[[A-ZÆØÅ][^\]]*\]/gu) ?? [];
    assert.ok(står.length > 0);
    for (const s of står) assert.ok(j.lapper.includes(s), `${s} ikke med blant merkelappene`);
  }
  const brevjobb = jobber[0];
  const fnrLapp = brevjobb.tekst.match(/\[Fødselsnummer \d+\]/u)![0];
  const personLapp = brevjobb.tekst.match(/\[Person \d+\]/u)![0];
  assert.equal(brevjobb.hjemler?.[fnrLapp], 'offl. § 26 (5)');
  assert.equal(brevjobb.hjemler?.[personLapp], 'offl. § 13');

  // Only PDFs, the report and the legal-basis file are in the folder; no cleaned file beside them.
  const iMappen = [...b.filer.keys()]
    .filter((k) => k.startsWith('/h/Saker-sladdet/'))
    .map((k) => k.slice(17))
    .sort();
  assert.deepEqual(iMappen, [HJEMMELFIL, 'avtale.pdf', 'brev.pdf', res.rapportNavn].sort());
  for (const navn of ['brev.pdf', 'avtale.pdf']) {
    const tekst = (await lesPdf(b.filer.get(`/h/Saker-sladdet/${navn}`)!)).text;
    assert.match(tekst, /#offl\. § 13#/u);
    for (const v of VERDIER) assert.ok(!tekst.includes(v), `${v} i ${navn}`);
    assert.ok(!/\[(Person|Fødselsnummer) \d+\]/u.test(tekst), `en merkelapp står i ${navn}`);
  }
  assert.match(b.tekst(`/h/Saker-sladdet/${HJEMMELFIL}`)!, /offl\. § 26 femte ledd/u);
});

test('a PDF holding a value is caught by the verifier, and a failed print leaves that file out while the next is written', async () => {
  const filer = { 'a.txt': new TextEncoder().encode(BREV), 'b.txt': new TextEncoder().encode(BREV) };
  const kilde = Object.fromEntries(Object.entries(filer).map(([k, v]) => [`/h/Saker/${k}`, v]));
  const { lesing: l, funn } = await lesing('/h/Saker', filer);

  let b = await testbakside(kilde);
  const lekk = await skrivKopier(
    skriververden,
    l,
    { funn, kodeform: 'svart', nektRester: true },
    { svartPdf: falskUtskrift([], 'Kari Nordmann') },
  );
  assert.deepEqual(lekk.skrevne, []);
  assert.equal(lekk.ikkeRene.length, 2);
  assert.ok(![...b.filer.keys()].some((k) => k.endsWith('.pdf')));

  b = await testbakside(kilde);
  const ekte = falskUtskrift([]);
  let n = 0;
  const første: Svartskriver = async (...a) =>
    n++ === 0 ? Promise.reject(new Error('WebKit ga ingen PDF.')) : ekte(...a);
  const res = await skrivKopier(skriververden, l, { funn, kodeform: 'svart' }, { svartPdf: første });
  assert.deepEqual(res.skrevne, ['doc-1']);
  assert.deepEqual(
    res.nektet.map((x) => [x.navn, x.grunn]),
    [['a.txt', 'WebKit ga ingen PDF.']],
  );
  assert.ok(b.filer.has('/h/Saker-sladdet/b.pdf') && !b.filer.has('/h/Saker-sladdet/a.pdf'));
  // Without a legal basis the boxes say nothing, and no legal-basis file is written.
  assert.ok(!b.filer.has(`/h/Saker-sladdet/${HJEMMELFIL}`));
});

test('the print job: labels of every map once, box texts only where a provision applies, a non-PDF answer refused', async () => {
  const a = new Map([['person:kari', '[PERSON_1]']]);
  const c = new Map([
    ['person:kari', '[Person 1]'],
    ['fnr:1', '[Fødselsnummer 1]'],
  ]);
  assert.deepEqual(svartLapper([a, c, c]), ['[PERSON_1]', '[Person 1]', '[Fødselsnummer 1]']);
  assert.deepEqual(
    svartHjemler(['[Person 1]', '[X]'], (l) => (l === '[X]' ? ' ' : 'offl. § 13')),
    { '[Person 1]': 'offl. § 13' },
  );
  assert.equal(
    svartHjemler(['[X]'], () => ''),
    null,
  );
  assert.deepEqual(['brev.txt', 'ark.XLSX', 'mappe.d/uten', 'post.eml'].map(utEndelse), ['txt', 'xlsx', 'txt', 'eml']);
  const ikkePdf: Svartskriver = async () => new TextEncoder().encode('<html>');
  await assert.rejects(
    lagSvartPdf(ikkePdf, { bytes: new Uint8Array(), ext: 'txt', navn: '', lapper: [], hjemler: null }),
    { message: SVARTTEKST.ikkePdf },
  );
  let navn = '';
  const fang: Svartskriver = async (_b, _e, n) => ((navn = n), new TextEncoder().encode('%PDF-1.7'));
  await lagSvartPdf(fang, { bytes: new Uint8Array(), ext: 'txt', navn: '', lapper: [], hjemler: null });
  assert.equal(navn, 'kopi.pdf');
});

test('a printed black copy with a stream the verifier cannot read says so, and its residual risk is not low', async () => {
  const filer = { 'a.txt': new TextEncoder().encode(BREV) };
  const { lesing: l, funn } = await lesing('/h/Saker', filer);
  const b = await testbakside({ '/h/Saker/a.txt': filer['a.txt'] });
  const ekte = falskUtskrift([]);
  // The print road as a PDF with a picture coded in JBIG2, which no reader here decodes.
  const medJbig2: Svartskriver = async (...a) => {
    const doc = await PDFDocument.load(await ekte(...a));
    doc.context.register(
      doc.context.stream(new Uint8Array([0x97, 0x4a, 0x42, 0x32]), {
        Type: 'XObject',
        Subtype: 'Image',
        Filter: 'JBIG2Decode',
      }),
    );
    return doc.save();
  };
  const res = await skrivKopier(skriververden, l, { funn, kodeform: 'svart' }, { svartPdf: medJbig2 });
  assert.deepEqual(res.skrevne, ['doc-0']);
  const rapport = b.tekst('/h/Saker-sladdet/rapport.txt') ?? '';
  assert.match(rapport, /Restrisiko: Ikke fullt vurdert: 1 kopi har deler kontrollen ikke kunne lese/u);
  assert.match(rapport, /Deler kontrollen ikke kunne lese[^\n]*\n[^\n]*JBIG2Decode/u);
});
