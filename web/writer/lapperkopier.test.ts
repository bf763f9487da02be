import { test } from 'node:test';
import assert from 'node:assert/strict';
import JSZip from 'jszip';
import { finnFunn } from '../detect/pipeline';
import type { Funn } from '../detect/kategorier';
import { lesDokument } from '../documents/lesere';
import { lesPdfHer } from '../documents/pdfleser';
import { settTolker, type Oppdrag } from '../documents/regneark';
import { lesArbeidsbok, xlsTilXlsx } from '../documents/regneark-kjerne';
import { XLSX } from '../documents/sheetjs';
import type { LestDokument } from '../documents/leseresultat';
import { lagErstatningsliste } from './erstatningsliste';
import { merkDokument, merkDokumenter, finnerFor, type Lapprettelse } from './lapper';
import { skrivKopier } from './kopiskriver';
import { pdfdeler, type Sidetegn } from './pdfgren';
import { tilbakeførFil } from './tilbakeforing';
import { testbakside } from './testbakside';
import { mappelesingAv } from './testlesing';
import { deltekster } from './testkontor';
import { skriververden } from '../runs/skriververden';

settTolker(async (o: Oppdrag) => (o.slag === 'les' ? lesArbeidsbok(o.bytes) : xlsTilXlsx(o.bytes)));

const NAVN = 'Kari Nordmann';
const W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';
const DEKL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n';

/** A Word document of the given paragraphs (their inner run XML), after the parts given first. */
async function word(avsnitt: string[], først: Record<string, string> = {}): Promise<Uint8Array> {
  const z = new JSZip();
  const dato = new Date(Date.UTC(2024, 0, 1));
  for (const [n, d] of Object.entries(først)) z.file(n, d, { date: dato });
  z.file(
    '[Content_Types].xml',
    `${DEKL}<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>`,
    { date: dato },
  );
  z.file(
    '_rels/.rels',
    `${DEKL}<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>`,
    { date: dato },
  );
  z.file(
    'word/document.xml',
    `${DEKL}<w:document xmlns:w="${W}"><w:body>${avsnitt.map((a) => `<w:p>${a}</w:p>`).join('')}</w:body></w:document>`,
    { date: dato },
  );
  return z.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
}
const r = (t: string): string => `<w:r><w:t xml:space="preserve">${t}</w:t></w:r>`;

function arbeidsbok(rader: string[][]): Uint8Array {
  const bok = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(bok, XLSX.utils.aoa_to_sheet(rader), 'Ark1');
  return new Uint8Array(XLSX.write(bok, { type: 'array', bookType: 'xlsx' }) as ArrayBuffer);
}

async function lest(id: string, relative: string, bytes: Uint8Array, kilde = '/h/Saker'): Promise<LestDokument> {
  const ext = relative.split('.').pop()!;
  const r = await lesDokument({ ext }, bytes);
  return { id, path: `${kilde}/${relative}`, name: relative, ext, size: bytes.length, relative, ...r };
}

function tokenkart(funn: readonly Funn[]): Map<string, string> {
  return new Map(funn.map((f) => [f.entityKey, f.type === 'person' ? '[PERSON_1]' : `[${f.type.toUpperCase()}_1]`]));
}

test('a tracked deletion shows the same label in the reading with the change accepted and in the one with it rejected', async () => {
  const d = await lest(
    'doc-0',
    'brev.docx',
    await word([
      r(`Møte med ${NAVN} i dag`) +
        `<w:del w:id="1" w:author="A" w:date="2024-01-01T00:00:00Z"><w:r><w:delText xml:space="preserve"> og i morgen</w:delText></w:r></w:del>` +
        r('.'),
      r(`Hilsen ${NAVN}`),
    ]),
  );
  assert.ok(
    d.blocks?.some((b) => b.sporet?.lesning === 1),
    'the reader gives the rejected reading',
  );
  const funn = finnFunn(d.text, d.id).filter((f) => f.type === 'person');
  const liste = lagErstatningsliste(funn, [d]);
  const tokens = tokenkart(funn);
  const spenn = merkDokument(d, finnerFor(d, liste, tokens));
  const iAvsnittet = spenn.filter((s) => d.blocks!.some((b) => b.sporet && b.start <= s.start && s.end <= b.end));
  assert.ok(iAvsnittet.length >= 2, JSON.stringify(spenn));
  assert.ok(iAvsnittet.every((s) => s.token === '[PERSON_1]'));
  assert.ok(iAvsnittet.slice(1).every((s) => s.samme !== undefined && spenn[s.samme].token === s.token));
  // Counted once for the paragraph, so the signature is the second place of the label in the file.
  const f = merkDokumenter([d], liste, tokens);
  assert.deepEqual(
    f.map((x) => [x.merke, x.nr, x.text]),
    [
      ['PERSON_1', 1, NAVN],
      ['PERSON_1', 2, NAVN],
    ],
  );
  // A correction of the second place reaches the signature, not the other reading of the paragraph.
  const rettet = merkDokumenter([d], liste, tokens, [{ token: '[Person 1]', til: 'avsender', nr: 2 }]);
  assert.deepEqual(
    rettet.map((x) => x.token),
    ['[PERSON_1]', '[AVSENDER]'],
  );
});

// The PDF branch's back end: one page drawn from the given lines, every painting a white picture.
const JPEG =
  '/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDABALDA4MChAODQ4SERATGCgaGBYWGDEjJR0oOjM9PDkzODdASFxOQERXRTc4UG1RV19iZ2hnPk1xeXBkeFxlZ2P/wAALCAAIAAgBAREA/8QAFAABAAAAAAAAAAAAAAAAAAAAB//EABQQAQAAAAAAAAAAAAAAAAAAAAD/2gAIAQEAAD8AQH//2Q==';
function pdfside(linjer: string[]): Record<string, (args: Record<string, unknown>) => unknown> {
  const tegn: Sidetegn[] = [];
  linjer.forEach((l, i) => {
    if (i) tegn.push({ t: '\n', x0: 0, y0: 0, x1: 0, y1: 0, gx: 0, gy: 0, str: 0, laget: true });
    const gy = 100 + 30 * i;
    tegn.push(
      ...[...l].map((t, k) => ({
        t,
        x0: 50 + 6 * k,
        y0: gy - 10,
        x1: 56 + 6 * k,
        y1: gy,
        gx: 50 + 6 * k,
        gy,
        str: 12,
      })),
    );
  });
  return {
    pdf_info: () => ({ sider: [{ bredde: 600, hoyde: 800 }] }),
    pdf_side: () => ({
      bredde: 600,
      hoyde: 800,
      px_bredde: 1667,
      px_hoyde: 2222,
      bilde: 'data:image/png;base64,UE5H',
      tegn,
    }),
    sladd_bilde: () => ({ data: JPEG }),
    // The painted page read back: the kept line still shows the name, the others their labels.
    analyser_bilde: () => ({
      tekst: [{ tekst: `Til ${NAVN}`, boks: { x: 0.08, y: 0.87, bredde: 0.2, hoyde: 0.02 }, tillit: 0.9 }],
      ansikter: [],
      stottet: true,
      sprak: null,
    }),
  };
}
const PDFLINJER = [`Til ${NAVN}`, `Kopi: ${NAVN}`, `Hilsen ${NAVN}`];

async function tre(): Promise<{
  b: Awaited<ReturnType<typeof testbakside>>;
  dokumenter: LestDokument[];
  funn: Funn[];
}> {
  const docx = await word([r(`Hei ${NAVN},`), r(`Saken om ${NAVN} er lukket.`), r(`Hilsen ${NAVN}`)]);
  const xlsx = arbeidsbok([
    ['Navn', 'Rolle'],
    [NAVN, 'søker'],
    [NAVN, 'vitne'],
    [NAVN, 'søker'],
  ]);
  const b = await testbakside(
    { '/h/Saker/brev.docx': docx, '/h/Saker/liste.xlsx': xlsx, '/h/Saker/skann.pdf': 'PDF' },
    undefined,
    pdfside(PDFLINJER),
  );
  const pdfTekst = PDFLINJER.join('\n');
  const dokumenter = [
    await lest('doc-0', 'brev.docx', docx),
    await lest('doc-1', 'liste.xlsx', xlsx),
    {
      id: 'doc-2',
      path: '/h/Saker/skann.pdf',
      name: 'skann.pdf',
      ext: 'pdf',
      size: 3,
      relative: 'skann.pdf',
      text: pdfTekst,
    },
  ];
  const funn = dokumenter.flatMap((d) => finnFunn(d.text, d.id)).filter((f) => f.type === 'person');
  assert.ok(
    dokumenter.every((d) => funn.some((f) => f.fileId === d.id)),
    'the name is found in every file',
  );
  return { b, dokumenter, funn };
}

test('label corrections in a docx, an xlsx and a PDF copy: renamed everywhere or at the n-th place, kept at one place', async () => {
  const { b, dokumenter, funn } = await tre();
  const rettelser: Lapprettelse[] = [
    // Every place in the letter, the second row of the list, and the third line of the PDF.
    { token: '[Person 1]', til: 'klient', nr: 0, fileId: 'doc-0' },
    { token: '[Person 1]', til: 'bynavn 3', nr: 2, fileId: 'doc-1' },
    { token: '[Person 1]', til: 'fnr', nr: 3, fileId: 'doc-2' },
    // The first line of the PDF keeps the name, in a round of its own.
    { token: '[Person 1]', til: '[Person 1]', nr: 1, fileId: 'doc-2', behold: true, runde: 2 },
  ];
  const res = await skrivKopier(skriververden, mappelesingAv('/h/Saker', dokumenter, funn), {
    funn,
    kodeform: 'lapp',
    rettelser,
  });
  assert.deepEqual(res.nektet, []);
  // The kept original is the user's choice: no remnant.
  assert.deepEqual(res.medMangler, [], JSON.stringify(res.ikkeRent));

  const brev = await lesDokument({ ext: 'docx' }, b.filer.get('/h/Saker-klar/brev.docx')!);
  assert.equal(brev.text.trim(), 'Hei [KLIENT],\nSaken om [KLIENT] er lukket.\nHilsen [KLIENT]');

  const ark = await lesDokument({ ext: 'xlsx' }, b.filer.get('/h/Saker-klar/liste.xlsx')!);
  const celler = [...ark.text.matchAll(/\[[^\]]+\]/gu)].map((m) => m[0]);
  assert.deepEqual(celler, ['[Person 1]', '[BY_3]', '[Person 1]']);

  const pdf = b.filer.get('/h/Saker-klar/skann.pdf')!;
  const lag = (await lesPdfHer(pdf)).text;
  assert.match(lag, new RegExp(`Til ${NAVN}`, 'u'));
  assert.match(lag, /Kopi: \[Person 1\]/u);
  assert.match(lag, /Hilsen \[FØDSELSNUMMER\]/u);
  assert.equal(lag.split(NAVN).length, 2, 'the name stands once: where it was kept');
  const vedlagt = (await pdfdeler(pdf))!.vedlegg.join('\n');
  assert.equal(vedlagt, `Til ${NAVN}\nKopi: [Person 1]\nHilsen [FØDSELSNUMMER]`);
});

test('kept originals come back whole after the Office writer and the package scrub, and count as allowed', async () => {
  const { b, dokumenter, funn } = await tre();
  const lesing = mappelesingAv('/h/Saker', dokumenter, funn);
  for (const [nr, antall] of [
    [1, 1],
    [0, 3],
  ] as const) {
    const res = await skrivKopier(skriververden, lesing, {
      funn,
      kodeform: 'lapp',
      filer: ['doc-0'],
      rettelser: [{ token: '[Person 1]', til: '', nr, fileId: 'doc-0', behold: true }],
    });
    assert.deepEqual(res.medMangler, [], `nr ${nr}`);
    const xml = (await deltekster(b.filer.get(`${res.mappe}/brev.docx`)!)).get('word/document.xml')!;
    assert.equal(xml.split(NAVN).length - 1, antall, `nr ${nr}: ${xml}`);
    assert.ok(!xml.includes('NIVRA-BEHOLD'), 'no marker is left in the copy');
  }
});

test('a "full" Office copy with a kept place reverts to the source text', async () => {
  const { b, dokumenter, funn } = await tre();
  const lesing = mappelesingAv('/h/Saker', dokumenter, funn);
  const res = await skrivKopier(skriververden, lesing, {
    funn,
    kodeform: 'full',
    filer: ['doc-0', 'doc-1'],
    behold: [{ fileId: 'doc-0', token: '[PERSON_1]', nr: 2 }],
    // A rename means nothing in a code copy; keeping the third row does.
    rettelser: [
      { token: '[Person 1]', til: 'klient', nr: 0 },
      { token: '[Person 1]', til: '', nr: 3, fileId: 'doc-1', behold: true },
    ],
  });
  assert.deepEqual(res.medMangler, []);
  for (const d of dokumenter.slice(0, 2)) {
    const kopi = b.filer.get(`/h/Saker-klar/${d.relative}`)!;
    const tekst = (await lesDokument({ ext: d.ext }, kopi)).text;
    assert.equal(tekst.split(NAVN).length, 2, `${d.relative}: one kept place — ${tekst}`);
    assert.ok(!tekst.includes('KLIENT'));
    const tilbake = await tilbakeførFil(d.ext, kopi, [b.nøkkel]);
    assert.ok(tilbake.skrevet, tilbake.grunn);
    assert.equal((await lesDokument({ ext: d.ext }, tilbake.bytes!)).text, d.text, d.relative);
  }
});

test('a "full" PDF copy leaves the kept place uncovered, found by its label where the page shows codes', async () => {
  const { b, dokumenter, funn } = await tre();
  const res = await skrivKopier(skriververden, mappelesingAv('/h/Saker', dokumenter, funn), {
    funn,
    kodeform: 'full',
    filer: ['doc-2'],
    behold: [{ fileId: 'doc-2', token: '[PERSON_1]', nr: 2 }],
  });
  assert.deepEqual(res.medMangler, [], JSON.stringify(res.ikkeRent));
  const lag = (await lesPdfHer(b.filer.get('/h/Saker-klar/skann.pdf')!)).text;
  assert.match(lag, new RegExp(`Kopi: ${NAVN}`, 'u'));
  assert.equal(lag.split(NAVN).length, 2, lag);
  assert.doesNotMatch(lag, /Til Kari|Hilsen Kari/u);
});

test('in a Word copy the n-th place is counted in the order the reader reads the parts, not the order they lie in the package', async () => {
  // The package holds the properties and the header before the body; the reader reads the body,
  // then the header, then the title.
  const docx = await word([r(`Hei ${NAVN},`), r(`Hilsen ${NAVN}`)], {
    'docProps/core.xml': `${DEKL}<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>Brev til ${NAVN}</dc:title></cp:coreProperties>`,
    'word/header1.xml': `${DEKL}<w:hdr xmlns:w="${W}"><w:p>${r(`Sak for ${NAVN}`)}</w:p></w:hdr>`,
  });
  const b = await testbakside({ '/h/Ord/brev.docx': docx });
  const d = await lest('doc-0', 'brev.docx', docx, '/h/Ord');
  const funn = finnFunn(d.text, d.id).filter((f) => f.type === 'person');
  const liste = lagErstatningsliste(funn, [d]);
  const foran = merkDokumenter([d], liste, tokenkart(funn)).map((f) =>
    d.text.slice(0, f.start).trim().split(/\s+/u).pop(),
  );
  assert.deepEqual(foran, ['Hei', 'Hilsen', 'for', 'til']);
  const lesing = mappelesingAv('/h/Ord', [d], funn);
  for (const [nr, ventet] of [
    [1, 'Hei [KLIENT]'],
    [3, 'Sak for [KLIENT]'],
    [4, 'Brev til [KLIENT]'],
  ] as const) {
    const res = await skrivKopier(skriververden, lesing, {
      funn,
      kodeform: 'lapp',
      rettelser: [{ token: '[Person 1]', til: 'klient', nr }],
    });
    assert.deepEqual(res.medMangler, []);
    const deler = await deltekster(b.filer.get(`${res.mappe}/brev.docx`)!);
    const alt = [...deler.values()].join('\n');
    assert.equal(alt.split('[KLIENT]').length, 2, `nr ${nr}: one place renamed`);
    assert.ok(alt.replace(/<[^>]*>/gu, '').includes(ventet), `nr ${nr}: ${ventet}`);
  }
});
