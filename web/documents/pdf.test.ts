import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { lesDokument } from './lesere';
import { lesPdfTekst, pdfTekstMedBlokker, pdfSpenn, reparerSperring } from './pdftekst';
import { erMaskinlestPdf, lesPdfInnhold, pdfEgenskaper, pdfKatalogNøkkel } from './pdfinnhold';
import { flatPdfSkjema } from './pdfskjema';
import { medFrist, harForStortObjektnummer } from './pdfjs';
import { lesefeiltekst } from './lesefeil';
import { blokkerAv, type Leseresultat } from './leseresultat';
import { ADVARSEL, LESEFEIL, PDFVARSEL, SKANNET_PDF_UTEN_TEKST } from './tekster';

const fixtur = (navn: string) => new Uint8Array(readFileSync(`documents/fixtures/${navn}.pdf`));
const lesPdf = (bytes: Uint8Array) => lesDokument({ ext: 'pdf' }, bytes);
const skiver = (r: { text: string }, bl: { start: number; end: number }[]) => bl.map((b) => r.text.slice(b.start, b.end));

function sjekkPosisjoner(r: Leseresultat): void {
  let forrige = 0;
  for (const b of blokkerAv(r)) {
    assert.ok(b.start >= forrige && b.start <= b.end && b.end <= r.text.length);
    forrige = b.end;
  }
  const alle = new Set(r.blocks ?? []);
  for (const rad of r.rader ?? []) for (const b of rad) assert.ok(alle.has(b), 'rows hold the block records');
}

test('two pages read into lines and rows in reading order', async () => {
  const r = await lesPdf(fixtur('to-sider'));
  assert.equal(
    r.text,
    'Vedtak i sak 2024/117\nKari Nordmann bor i Storgata 5, 0155 Oslo.\nHun har fødselsnummer 01017012345.' +
      '\n\nSide to begynner her.\nNavn\nOla Nordmann',
  );
  assert.deepEqual(skiver(r, r.blocks!), [
    'Vedtak i sak 2024/117', 'Kari Nordmann bor i Storgata 5, 0155 Oslo.', 'Hun har fødselsnummer 01017012345.',
    'Side to begynner her.', 'Navn', 'Ola Nordmann',
  ]);
  // Two columns on one baseline: two lines, one row.
  assert.deepEqual(r.rader!.map((rad) => skiver(r, rad)), [['Navn', 'Ola Nordmann']]);
  assert.equal(r.warning, undefined);
  assert.equal(r.maskinlestFra, undefined);
  sjekkPosisjoner(r);

  const sider = await lesPdfTekst(fixtur('to-sider'));
  assert.equal(sider.length, 2);
  assert.equal(Math.round(sider[0].width), 595);
  const d = pdfTekstMedBlokker(sider);
  assert.deepEqual(d.pageStarts, [0, sider[0].text.length + 2]);
  for (const s of sider) for (const b of s.items) assert.equal(s.text.slice(b.start, b.end), b.str);
  const kari = sider[0].items.find((b) => b.str.startsWith('Kari'))!;
  assert.deepEqual([kari.x, kari.y, kari.size], [72, 720, 12]);

  const { spans } = pdfSpenn(sider, (t) =>
    [...t.matchAll(/Nordmann/g)].map((m) => ({ start: m.index!, end: m.index! + 8, token: '[NAVN_1]', ekstra: 1 })),
  );
  assert.deepEqual(spans, [[{ start: 27, end: 35, token: '[NAVN_1]' }], [{ start: 31, end: 39, token: '[NAVN_1]' }]]);
});

test('letters one per item join into words; a wide gap keeps them apart', async () => {
  const r = await lesPdf(fixtur('sperret'));
  assert.equal(r.text, 'NORDMANN\nA B\nBergen\nX Y');
});

test('letter-spacing repair', () => {
  const tilfeller: [string, string][] = [
    ['K A R I  N O R D M A N N', 'KARI NORDMANN'],
    ['N O R D M A N N', 'NORDMANN'],
    ['A B', 'A B'],
    ['Ola Nordmann', 'Ola Nordmann'],
    ['a b cd e', 'a b cd e'],
  ];
  for (const [inn, ut] of tilfeller) assert.equal(reparerSperring(inn), ut, inn);
});

test('filled fields are read where they stand; a field without appearance is counted lost', async () => {
  const bytes = fixtur('skjema');
  const r = await lesPdf(bytes);
  assert.match(r.text, /Navn:\nKari Nordmann\n/);
  assert.match(r.text, /Adresse\nStorgata 5$/);
  assert.doesNotMatch(r.text, /Hemmelig/, 'a hidden field is removed silently');
  sjekkPosisjoner(r);
  const flat = await flatPdfSkjema(bytes);
  assert.equal(flatPdfSkjema(bytes), flatPdfSkjema(bytes), 'one rewrite per buffer');
  assert.deepEqual([flat.tapt, flat.utenMerknader, flat.bytes !== bytes], [1, false, true]);
  assert.deepEqual(await lesPdfInnhold(bytes), [PDFVARSEL.tapteFelt(1)]);
  // Without a form nothing is rewritten.
  const uten = fixtur('to-sider');
  assert.equal((await flatPdfSkjema(uten)).bytes, uten);
});

test('machine-read text layers', async () => {
  const tilfeller: [string, boolean][] = [
    ['usynlig-lag', true], ['skannet', true], ['logo', false], ['to-sider', false], ['skjema', false],
  ];
  for (const [navn, maskinlest] of tilfeller) assert.equal(await erMaskinlestPdf(fixtur(navn)), maskinlest, navn);
  const r = await lesPdf(fixtur('usynlig-lag'));
  assert.deepEqual(r, { text: 'Skannet brev fra Kari Nordmann om saken', blocks: [{ start: 0, end: 39 }], maskinlestFra: 0 });
});

test('scans and empty pages give the little-text warning', async () => {
  for (const navn of ['skannet', 'tom']) {
    const r = await lesPdf(fixtur(navn));
    assert.equal(r.text, SKANNET_PDF_UTEN_TEKST, navn);
    assert.equal(r.warning, ADVARSEL.litenPdfTekst);
  }
  const b = fixtur('tom');
  assert.equal(await erMaskinlestPdf(b), false);
});

test('content a copy cannot carry, properties and the key id', async () => {
  assert.deepEqual(await lesPdfInnhold(fixtur('innhold')), [PDFVARSEL.vedlegg(1), PDFVARSEL.javascript]);
  assert.deepEqual(await lesPdfInnhold(fixtur('xfa')), [PDFVARSEL.xfa]);
  assert.deepEqual(await lesPdfInnhold(fixtur('to-sider')), []);
  assert.equal(await pdfKatalogNøkkel(fixtur('innhold')), 'AB12-CD34');
  assert.equal(await pdfKatalogNøkkel(fixtur('to-sider')), null);
  assert.deepEqual(await pdfEgenskaper(fixtur('to-sider')), {
    Title: 'Vedtak i sak 2024/117', Author: 'Kari Nordmann',
    CreationDate: '2024-03-01T10:00:00.000Z', ModDate: '2024-03-01T10:00:00.000Z',
  });
  assert.equal(PDFVARSEL.portefolje(0), 'PDF-en er en portefølje (en samling filer): bare forsiden er med i kopien, og filene inni er ikke renset — rens dem som egne filer');
  assert.equal(PDFVARSEL.tapteFelt(2), 'PDF-en har 2 utfylte skjemafelt uten et utseende som kan tegnes; verdiene er ikke med i kopien');
});

test('broken PDFs fail with a read error and the questions about them fall back', async () => {
  const hel = fixtur('to-sider');
  const avkuttet = hel.subarray(0, 400);
  const soppel = new TextEncoder().encode('%PDF-1.7\nikke en pdf\n%%EOF\n');
  for (const [bytes, tekst] of [[avkuttet, LESEFEIL.skadetPdf], [soppel, null]] as const) {
    const feil = await lesPdf(bytes).then(() => null, (e: unknown) => e);
    if (feil === null) continue; // pdf.js may recover a truncated file; then it must read
    const t = lesefeiltekst(bytes, 'pdf', feil);
    if (tekst) assert.equal(t, tekst);
    else assert.match(t, /^PDF-en lot seg ikke lese \(/);
  }
  assert.equal(await erMaskinlestPdf(soppel), true);
  assert.deepEqual(await pdfEgenskaper(soppel), {});
  assert.equal(await pdfKatalogNøkkel(soppel), null);
  assert.ok(Array.isArray(await lesPdfInnhold(soppel)));
});

test('an object number beyond the format limit is refused before pdf.js sees it', async () => {
  const b = new TextEncoder().encode('%PDF-1.7\n1 0 obj <</Type /Catalog>> endobj\n2147483647 0 obj <</Root 1 0 R>>\nendobj\n');
  const t0 = Date.now();
  const feil = await lesPdf(b).then(() => null, (e: unknown) => e);
  assert.ok(Date.now() - t0 < 2000);
  assert.match(lesefeiltekst(b, 'pdf', feil), /^skadet eller avkuttet PDF$/);
  assert.equal(harForStortObjektnummer(new TextEncoder().encode('8388607 0 obj')), false);
});

test('work that never answers becomes an error, not a hang', async () => {
  await assert.rejects(medFrist(new Promise(() => {}), 20, 'Side 3'), /Side 3 svarte ikke innen 0 sekunder/);
});

const KORPUS = process.env.NIVRA_KORPUS ?? `${process.cwd()}/../../shared/corpus`;

test('real PDFs from another project read or fail cleanly', { skip: !existsSync(`${KORPUS}/pdf`) }, async () => {
  let lest = 0;
  let feilet = 0;
  for (const navn of readdirSync(`${KORPUS}/pdf`).filter((n) => n.endsWith('.pdf')).sort()) {
    const bytes = new Uint8Array(readFileSync(`${KORPUS}/pdf/${navn}`));
    try {
      const r = await medFrist(lesPdf(bytes), 30_000, navn);
      sjekkPosisjoner(r);
      lest++;
    } catch (e) {
      assert.ok(!String(e).includes('svarte ikke'), `${navn} hung`);
      assert.ok(lesefeiltekst(bytes, 'pdf', e).length > 0);
      feilet++;
    }
    await lesPdfInnhold(bytes);
  }
  console.log(`korpus: ${lest} lest, ${feilet} med lesefeil`);
  assert.ok(lest > 0);
});

test('the PDF worker is ended at its time limit, and one that cannot start leaves the reading to the page', async () => {
  const { arbeiderPdfTolker, PDFTEKST } = await import('./pdfleser');
  let endt = 0;
  // Started, then silent: ended at the limit.
  const stum = () => {
    const w = { onmessage: null as ((e: { data: unknown }) => void) | null, onerror: null, postMessage() {}, terminate: () => void endt++ };
    setTimeout(() => w.onmessage?.({ data: { klar: true } }), 0);
    return w;
  };
  await assert.rejects(arbeiderPdfTolker(stum)(new Uint8Array(1), 50), { message: PDFTEKST.forLenge(0) });
  assert.equal(endt, 1);
  const r = await arbeiderPdfTolker(() => {
    throw new Error('ingen arbeidere her');
  })(fixtur('innhold'), 1000);
  assert.ok(r.text.length > 0);
});

test('a page bomb of a few kilobytes is ended with its worker at the time limit, and a small one reads', async () => {
  const { sidebombe } = await import('./testdata/sidebombe');
  const { nodePdfTolker } = await import('./testdata/arbeidertraad');
  const { PDFTEKST } = await import('./pdfleser');
  let endt = 0;
  const tolk = await nodePdfTolker(() => void endt++);
  const bombe = sidebombe(9, 10);
  assert.ok(bombe.length < 4000, `${bombe.length} bytes`);
  const t0 = performance.now();
  await assert.rejects(tolk(bombe, 3000), { message: PDFTEKST.forLenge(3) });
  assert.ok(performance.now() - t0 < 6000, 'ended at its limit');
  assert.equal(endt, 1);
  // The same shape, small enough to draw, is read in full by the same worker path, in a fresh
  // worker; that one answered, so it is kept and reads the next PDF too.
  const liten = await tolk(sidebombe(2, 3), 60_000);
  assert.equal(liten.text.match(/Kari Nordmann/g)?.length, 9);
  assert.equal(endt, 1);
  const neste = await tolk(sidebombe(1, 2), 60_000);
  assert.equal(neste.text.match(/Kari Nordmann/g)?.length, 2);
  assert.equal(endt, 1);
  // A bomb after them still ends at its limit, with the kept worker it was given.
  await assert.rejects(tolk(bombe, 3000), { message: PDFTEKST.forLenge(3) });
  assert.equal(endt, 2);
});
