import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PDFDocument, PDFName, PDFNumber } from 'pdf-lib';
import {
  PDFTILBAKE,
  bilderSomPdf,
  brytLinjer,
  gjenopprettPdf,
  lagPdfkopi,
  pdfdeler,
  sidetekst,
  skjemalinjer,
  tegnbokser,
  tilBildeboks,
  tilStandardtegn,
  type Pdfport,
  type Sidetegn,
  type TegnetSide,
} from './pdfgren';
import type { Bildeordre } from './bildegren';
import type { Bildeanalyse, TekstBoks } from '../documents/bildetekst';
import { lesPdfHer } from '../documents/pdfleser';
import { lagNøkkelobjekt } from '../keys/nokkelobjekt';
import type { Utsnittbit, Utsnittlimer } from '../keys/utsnitt';

// An 8 × 8 white JPEG: the page picture the fake page service draws.
const JPEG = Buffer.from(
  '/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDABALDA4MChAODQ4SERATGCgaGBYWGDEjJR0oOjM9PDkzODdASFxOQERXRTc4UG1RV19iZ2hnPk1xeXBkeFxlZ2P/wAALCAAIAAgBAREA/8QAFAABAAAAAAAAAAAAAAAAAAAAB//EABQQAQAAAAAAAAAAAAAAAAAAAAD/2gAIAQEAAD8AQH//2Q==',
  'base64',
);
const FNR = '15076510013';

/** Characters of one line of text at 12 points, 6 points wide each, baseline at `gy` from the top. */
function linje(tekst: string, x: number, gy: number): Sidetegn[] {
  return [...tekst].map((t, i) => ({
    t,
    x0: x + 6 * i,
    y0: gy - 10,
    x1: x + 6 * i + 6,
    y1: gy,
    gx: x + 6 * i,
    gy,
    str: 12,
  }));
}

function side(linjer: Sidetegn[][]): TegnetSide {
  const tegn: Sidetegn[] = [];
  linjer.forEach((l, i) => {
    if (i) tegn.push({ t: '\n', x0: 0, y0: 0, x1: 0, y1: 0, gx: 0, gy: 0, str: 0, laget: true });
    tegn.push(...l);
  });
  return { bredde: 600, hoyde: 800, px_bredde: 1667, px_hoyde: 2222, png: 'UE5H', tegn };
}

const SIDE = side([linje('Til Kari Nordmann', 50, 100), linje(`Fnr ${FNR} — «sak»`, 50, 130)]);

test('the page text follows its characters, and a span gives one box per line it touches', () => {
  const { tekst, kilde } = sidetekst(SIDE.tegn);
  assert.equal(tekst, `Til Kari Nordmann\nFnr ${FNR} — «sak»`);
  assert.equal(kilde.length, tekst.length);
  const s = tekst.indexOf('Kari');
  const bokser = tegnbokser(SIDE.tegn, kilde, [{ start: s, end: tekst.indexOf(FNR) + 11, token: '[P]' }]);
  assert.equal(bokser.length, 2);
  assert.deepEqual(
    bokser.map((b) => b.første),
    [true, false],
  );
  // "Kari Nordmann" starts at character 4 (x 74) and ends at 17 (x 152), grown by 0.2 × 12.
  const [a] = bokser;
  assert.ok(Math.abs(a.ramme.x0 - (74 - 2.4)) < 1e-9 && Math.abs(a.ramme.x1 - (152 + 2.4)) < 1e-9);
  const n = tilBildeboks(a.ramme, 600, 800);
  assert.ok(Math.abs(n.y - (1 - 102.4 / 800)) < 1e-9 && Math.abs(n.x - 71.6 / 600) < 1e-9);
});

test('the standard-font mapping keeps Latin-1 and turns the rest into plain marks or "?"', () => {
  assert.equal(tilStandardtegn('Ærlig – «sak» “x” … • Ωmega 😀'), 'Ærlig - «sak» "x" ... · ?mega ?');
});

test('a PDF copy: painted page pictures, the cleaned text invisible in the layer and attached, no value anywhere', async () => {
  const ordrer: Bildeordre[] = [];
  const port: Pdfport = {
    antallSider: async () => 2,
    side: async (i) => (i === 0 ? SIDE : side([linje('Ingenting her.', 50, 100)])),
    sladd: async (_png, ordre) => {
      ordrer.push(ordre);
      return new Uint8Array(JPEG);
    },
  };
  const k = await lagPdfkopi(port, {
    spenn: (tekst) => {
      const ut = [];
      for (const [v, token] of [
        ['Kari Nordmann', '[Person 1]'],
        [FNR, '[Fødselsnummer 1]'],
      ] as const) {
        const p = tekst.indexOf(v);
        if (p >= 0) ut.push({ start: p, end: p + v.length, token });
      }
      return ut;
    },
    merke: (t) => t,
    svart: false,
    kildenavn: 'brev.pdf',
    art: 'merkelapper',
    nå: new Date(2026, 0, 2),
  });
  assert.equal(k.byttet, 2);
  assert.equal(k.tekst, `Til [Person 1]\nFnr [Fødselsnummer 1] — «sak»\n\nIngenting her.`);
  assert.equal(ordrer.length, 2);
  assert.equal(ordrer[0].format, 'jpeg');
  assert.deepEqual(
    ordrer[0].fyll.map((f) => f.merke),
    ['[Person 1]', '[Fødselsnummer 1]'],
  );
  assert.deepEqual(ordrer[1].fyll, []);

  const r = await lesPdfHer(k.bytes);
  assert.ok(r.text.includes('[Person 1]') && r.text.includes('«sak»'), r.text);
  assert.ok(!r.text.includes('Nordmann') && !r.text.includes(FNR));
  const deler = await pdfdeler(k.bytes);
  assert.equal(deler?.bilder.length, 2);
  assert.deepEqual(deler?.vedlegg, [k.tekst]);
  const doc = await PDFDocument.load(k.bytes, { updateMetadata: false });
  assert.equal(doc.getTitle(), 'brev.pdf (renset kopi)');
  assert.equal(doc.getProducer(), 'Nivra');
  assert.equal(doc.getSubject(), 'Renset kopi. Personopplysninger er byttet ut med merkelapper.');
  assert.deepEqual(doc.getPage(0).getSize(), { width: 600, height: 800 });
  assert.ok(!Buffer.from(k.bytes).toString('latin1').includes('Nordmann'));
});

/** One page of SIDE, whose painting orders are kept. */
function malendeSide(): { ordrer: Bildeordre[]; port: Pdfport } {
  const ordrer: Bildeordre[] = [];
  const port: Pdfport = {
    antallSider: async () => 1,
    side: async () => SIDE,
    sladd: async (_p, o) => {
      ordrer.push(o);
      return new Uint8Array(JPEG);
    },
  };
  return { ordrer, port };
}

test('a black PDF copy has black boxes with the basis and no text layer or attachment', async () => {
  const { ordrer, port } = malendeSide();
  const k = await lagPdfkopi(port, {
    spenn: (t) => [{ start: t.indexOf(FNR), end: t.indexOf(FNR) + 11, token: '[F]' }],
    merke: (t) => t,
    svart: true,
    svartTekst: () => 'offl. § 26 (5)',
    kildenavn: 'brev.pdf',
    art: 'merkelapper',
  });
  assert.deepEqual(
    ordrer[0].fyll.map((f) => [f.merke, f.svart]),
    [['offl. § 26 (5)', true]],
  );
  const r = await lesPdfHer(k.bytes);
  // Nothing to read: the reader says so, as for a scan.
  assert.ok(r.warning, r.text);
  assert.ok(!r.text.includes(FNR) && !r.text.includes('Kari'));
  assert.deepEqual((await pdfdeler(k.bytes))?.vedlegg, []);
  const doc = await PDFDocument.load(k.bytes, { updateMetadata: false });
  assert.equal(doc.getSubject(), 'Renset kopi med svart sladd.');
});

test('a black PDF copy with a legal basis prints the standard provision in boxes that cover no value of their own', async () => {
  const { ordrer, port } = malendeSide();
  await lagPdfkopi(port, {
    spenn: () => [],
    merke: (t) => t,
    svart: true,
    svartTekst: () => 'offl. § 26 (5)',
    utenVerdi: 'offl. § 13',
    analyse: () =>
      ({
        tekst: [],
        ansikter: [],
        stottet: true,
        sprak: null,
        blokk: [{ x: 0.5, y: 0.5, bredde: 0.2, hoyde: 0.1 }],
        tvang: [{ x: 0.1, y: 0.1, bredde: 0.5, hoyde: 0.05 }],
      }) as Bildeanalyse,
    kildenavn: 'skjema.pdf',
    art: 'merkelapper',
  });
  assert.deepEqual(
    ordrer[0].fyll.map((f) => [f.merke, f.svart]),
    [
      ['offl. § 13', true],
      ['offl. § 13', true],
    ],
  );
});

test('pictures as PDF: one page each, a pixel 0.75 point, never enlarged, fitted to A4', async () => {
  const liten = await bilderSomPdf([new Uint8Array(JPEG)], 'foto.jpg');
  const doc = await PDFDocument.load(liten, { updateMetadata: false });
  assert.deepEqual(doc.getPage(0).getSize(), { width: 6, height: 6 });
  assert.equal(doc.getTitle(), 'foto');
  assert.equal(doc.getAuthor(), '');
});

test('lines are filled greedily, and a word too long for a line is cut after a hyphen where it has one', () => {
  const mål = (t: string) => t.length;
  const tilfeller: [string, number, string[]][] = [
    ['en to tre fire', 7, ['en to', 'tre', 'fire']],
    ['abcdefghij', 4, ['abcd', 'efgh', 'ij']],
    ['ab-cdefgh', 5, ['ab-', 'cdefg', 'h']],
    ['', 5, ['']],
  ];
  for (const [tekst, bredde, ventet] of tilfeller) assert.deepEqual(brytLinjer(tekst, bredde, mål), ventet, tekst);
});

test('a "kort" PDF copy carries its code list on pages of its own, counted in the catalog', async () => {
  const port: Pdfport = {
    antallSider: async () => 1,
    side: async () => SIDE,
    sladd: async () => new Uint8Array(JPEG),
  };
  const rader = Array.from({ length: 90 }, (_, i) => [`[P${i}]`, `[PERSON_K${i}-${'ABCDEFGH'.repeat(12)}]`] as const);
  let sett = '';
  const k = await lagPdfkopi(port, {
    spenn: (t) => [{ start: t.indexOf('Kari'), end: t.indexOf('Kari') + 13, token: '[P0]' }],
    merke: (t) => t,
    svart: false,
    kildenavn: 'brev.pdf',
    art: 'merkelapper',
    kodeliste: (t) => {
      sett = t;
      return {
        tittel: 'Kodeliste fra Nivra',
        forklaring: 'Kodene står for verdier.',
        kolonner: ['I teksten', 'Full kode'],
        rader,
      };
    },
  });
  assert.ok(sett.includes('[P0]'), 'the list is made from the cleaned text');
  assert.deepEqual(k.koderader, rader);
  const doc = await PDFDocument.load(k.bytes, { updateMetadata: false });
  const n = doc.catalog.lookup(PDFName.of('NivraKodelisteSider'), PDFNumber).asNumber();
  // 90 rows whose full code wraps to two lines do not fit on one page.
  assert.ok(n >= 2, String(n));
  assert.equal(doc.getPageCount(), 1 + n);
  assert.deepEqual(doc.getPage(n).getSize(), { width: 600, height: 800 });
  const r = await lesPdfHer(k.bytes);
  assert.ok(r.text.includes('[PERSON_K89-'), r.text.slice(-300));
  assert.ok(r.text.includes('Kodeliste fra Nivra'));

  // Without rows: no pages and no count.
  const uten = await lagPdfkopi(port, {
    spenn: () => [],
    merke: (t) => t,
    svart: false,
    kildenavn: 'b.pdf',
    art: 'merkelapper',
    kodeliste: () => null,
  });
  const d2 = await PDFDocument.load(uten.bytes, { updateMetadata: false });
  assert.equal(d2.getPageCount(), 1);
  assert.equal(d2.catalog.get(PDFName.of('NivraKodelisteSider')), undefined);
});

test('a picture on a text page is recognised too: its values are covered, except where the text layer covers them', async () => {
  const ordrer: Bildeordre[] = [];
  const port: Pdfport = {
    antallSider: async () => 1,
    side: async () => SIDE,
    sladd: async (_p, o) => {
      ordrer.push(o);
      return new Uint8Array(JPEG);
    },
  };
  // The name of the text layer's first line seen again by recognition at its place (50 + 4 × 6
  // points from the left, baseline at 100 of 800), and a signature only the picture shows.
  const analyse: Bildeanalyse = {
    tekst: [
      {
        tekst: 'Til Kari Nordmann',
        boks: { x: 50 / 600, y: 1 - 102 / 800, bredde: 102 / 600, hoyde: 12 / 800 },
        tillit: 1,
      },
      { tekst: 'Hilsen Ola Hansen', boks: { x: 0.1, y: 0.1, bredde: 0.3, hoyde: 0.02 }, tillit: 1 },
    ],
    ansikter: [],
    stottet: true,
    sprak: null,
  };
  const navn: [string, string][] = [
    ['Kari Nordmann', '[Person 1]'],
    ['Ola Hansen', '[Person 2]'],
  ];
  const k = await lagPdfkopi(port, {
    spenn: (t) =>
      navn.flatMap(([v, token]) =>
        t.includes(v) ? [{ start: t.indexOf(v), end: t.indexOf(v) + v.length, token }] : [],
      ),
    analyse: () => analyse,
    merke: (t) => t,
    svart: false,
    kildenavn: 'brev.pdf',
    art: 'merkelapper',
  });
  // The name the text layer covers gets no second label: at most the edges its box leaves.
  assert.deepEqual(ordrer[0].fyll.map((f) => f.merke).filter(Boolean), ['[Person 1]', '[Person 2]']);
  const ola = ordrer[0].fyll.find((f) => f.merke === '[Person 2]')!;
  assert.ok(ola.y < 0.1 && ola.x < 0.1 + (0.3 * 7) / 17 && ola.x + ola.bredde > 0.4, JSON.stringify(ola));
  // The text layer stays the source's own text, cleaned.
  assert.equal(k.tekst, `Til [Person 1]\nFnr ${FNR} — «sak»`);
});

test('a pseudonymised PDF copy keeps its covered pixels, text layer and properties sealed, and only its key restores them', async () => {
  const nøkkel = await lagNøkkelobjekt(Buffer.alloc(32, 7).toString('base64'));
  const annen = await lagNøkkelobjekt(Buffer.alloc(32, 8).toString('base64'));
  const ordrer: Bildeordre[] = [];
  const port: Pdfport = {
    antallSider: async () => 2,
    side: async (i) => (i === 0 ? SIDE : side([linje('Ingenting her.', 50, 100)])),
    sladd: async (_png, ordre) => {
      ordrer.push(ordre);
      const utsnitt: Utsnittbit[] = (ordre.utsnitt ?? []).map((o, i) => ({
        ...o,
        høyde: o.hoyde,
        bilde: Uint8Array.of(i),
      }));
      return { bytes: new Uint8Array(JPEG), utsnitt };
    },
  };
  const lag = (utsnitt: boolean) =>
    lagPdfkopi(port, {
      spenn: (tekst) => {
        const p = tekst.indexOf(FNR);
        return p >= 0 ? [{ start: p, end: p + FNR.length, token: '[FØDSELSNUMMER_K7Q2]' }] : [];
      },
      merke: (t) => t,
      svart: false,
      kildenavn: 'brev.pdf',
      art: 'pseudonymer',
      ...(utsnitt
        ? { utsnitt: { nøkkel, nøkkelId: 'AB12-CD34', egenskaper: { Title: 'Brev til Kari', Author: 'Ola' } } }
        : {}),
    });
  const k = await lag(true);
  // The areas are the painted boxes on the grid: whole pixels, cut as JPEG.
  const [o] = ordrer[0].utsnitt!;
  assert.equal(ordrer[0].utsnittformat, 'jpeg');
  assert.ok(
    [o.x, o.y, o.bredde, o.hoyde].every(Number.isInteger) && o.x % 16 === 0 && o.y % 16 === 0,
    JSON.stringify(o),
  );
  assert.equal(ordrer[1].utsnitt, undefined, 'a page with nothing covered keeps nothing');
  const doc = await PDFDocument.load(k.bytes, { updateMetadata: false });
  assert.equal(doc.catalog.lookup(PDFName.of('NivraNokkel'))?.toString(), '(AB12-CD34)');
  assert.ok(!(await lesPdfHer(k.bytes)).text.includes(FNR));

  const limt: Utsnittbit[][] = [];
  const limer: Utsnittlimer = {
    lim: async (_b, biter) => (limt.push([...biter]), { bytes: new Uint8Array(JPEG), bredde: 1667, høyde: 2222 }),
  };
  const tilbake = await gjenopprettPdf(k.bytes, [annen, nøkkel], limer);
  assert.equal(tilbake?.områder, 1);
  assert.equal(limt.length, 1, 'only the page with cut-outs is pasted');
  const r = await lesPdfHer(tilbake!.bytes);
  assert.ok(r.text.includes(FNR) && r.text.includes('Kari Nordmann') && !r.text.includes('FØDSELSNUMMER'), r.text);
  const gjenopprettet = await PDFDocument.load(tilbake!.bytes, { updateMetadata: false });
  assert.equal(gjenopprettet.getPageCount(), 2);
  assert.equal(gjenopprettet.getTitle(), 'Brev til Kari');
  assert.equal(gjenopprettet.getAuthor(), 'Ola');

  await assert.rejects(gjenopprettPdf(k.bytes, [annen], limer), { message: PDFTILBAKE.feilNøkkel });
  const kortere = await PDFDocument.load(k.bytes, { updateMetadata: false });
  kortere.removePage(1);
  await assert.rejects(gjenopprettPdf(await kortere.save(), [nøkkel], limer), { message: PDFTILBAKE.andreSider });
  const annenStørrelse: Utsnittlimer = { lim: async () => ({ bytes: new Uint8Array(JPEG), bredde: 8, høyde: 8 }) };
  await assert.rejects(gjenopprettPdf(k.bytes, [nøkkel], annenStørrelse), { message: PDFTILBAKE.annenStørrelse(1) });
  assert.equal(await gjenopprettPdf((await lag(false)).bytes, [nøkkel], limer), null);
});

test('an address broken over lines is covered on every line, also where hyphenation split its place', async () => {
  // "Storgata 5, 9008 Trom-" / "sø i dag" and "9600 Hammer-" / "fest": the finder knows the
  // first whole, the second only as far as the hyphen, as detection left it.
  const linjer = [
    linje('Svar til Storgata 5, 9008 Trom-', 50, 100),
    linje('sø i dag, og til 9600 Hammer-', 50, 130),
    linje('fest nå.', 50, 160),
  ];
  const ordrer: Bildeordre[] = [];
  const port: Pdfport = {
    antallSider: async () => 1,
    side: async () => side(linjer),
    sladd: async (_png, ordre) => (ordrer.push(ordre), new Uint8Array(JPEG)),
  };
  const verdier = ['Storgata 5, 9008 Tromsø', 'Storgata 5', '9600 Hammer-'];
  for (const svart of [true, false]) {
    ordrer.length = 0;
    await lagPdfkopi(port, {
      spenn: (tekst) =>
        verdier.flatMap((v) => {
          const p = tekst.indexOf(v);
          return p >= 0 ? [{ start: p, end: p + v.length, token: '[Adresse 1]' }] : [];
        }),
      merke: (t) => t,
      svart,
      kildenavn: 'brev.pdf',
      art: 'merkelapper',
    });
    // Boxes on all three lines: "Storgata 5, 9008 Trom-", "sø" and "9600 Hammer-", "fest".
    const y = new Set(ordrer[0].fyll.map((f) => Math.round((1 - f.y) * 800)));
    assert.equal(y.size, 3, JSON.stringify(ordrer[0].fyll));
    const dekker = (x: number, gy: number) =>
      ordrer[0].fyll.some(
        (f) =>
          f.x * 600 <= x &&
          (f.x + f.bredde) * 600 >= x &&
          (1 - f.y - f.hoyde) * 800 <= gy - 5 &&
          (1 - f.y) * 800 >= gy - 5,
      );
    // "sø" at the start of line 2, "fest" at the start of line 3.
    assert.ok(dekker(56, 130) && dekker(62, 160), `${svart}: ${JSON.stringify(ordrer[0].fyll)}`);
    assert.ok(!dekker(80, 160), 'the word after it stays');
  }
});

test('a page tree or page box that does not parse gives no form lines, not an error that refuses the copy', async () => {
  const pdf = (sider: string, side: string) =>
    new TextEncoder().encode(
      `%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n2 0 obj\n${sider}\nendobj\n3 0 obj\n${side}\nendobj\ntrailer\n<< /Root 1 0 R /Size 4 >>\n%%EOF\n`,
    );
  const side = '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>';
  const tilfeller: Array<[string, string, TekstBoks[][]]> = [
    ['<< /Type /Pages /Kids [3 0 R] /Count 1 >>', '<< /Type /Page /Parent 2 0 R /MediaBox 5 >>', [[]]],
    ['<< /Type /Pages /Count 1 >>', side, []],
    ['<< /Type /Pages /Kids 7 /Count 1 >>', side, []],
  ];
  for (const [sider, s, ventet] of tilfeller) assert.deepEqual(await skjemalinjer(pdf(sider, s)), ventet, sider);
});

test('a form field that shows a value is covered in the copy, though the page text does not hold it', async () => {
  const kilde = await PDFDocument.create();
  const s = kilde.addPage([600, 800]);
  const form = kilde.getForm();
  const navn = form.createTextField('navn');
  navn.setText('Kari Nordmann');
  navn.addToPage(s, { x: 100, y: 600, width: 200, height: 20 });
  const tom = form.createTextField('tom');
  tom.addToPage(s, { x: 100, y: 500, width: 200, height: 20 });
  const linjer = await skjemalinjer(await kilde.save());
  assert.deepEqual(
    linjer.map((l) => l.map((x) => [x.tekst, Math.round(x.boks.x * 600), Math.round(x.boks.y * 800)])),
    [[['Kari Nordmann', 100, 600]]],
  );
  const ordrer: Bildeordre[] = [];
  const port: Pdfport = {
    antallSider: async () => 1,
    side: async () => side([linje('Skjema for søknad', 50, 100)]),
    sladd: async (_png, ordre) => (ordrer.push(ordre), new Uint8Array(JPEG)),
  };
  await lagPdfkopi(port, {
    spenn: (tekst) => {
      const p = tekst.indexOf('Kari Nordmann');
      return p >= 0 ? [{ start: p, end: p + 13, token: '[Person 1]' }] : [];
    },
    skjema: linjer,
    merke: (t) => t,
    svart: true,
    kildenavn: 'skjema.pdf',
    art: 'merkelapper',
  });
  const [boks] = ordrer[0].fyll;
  assert.ok(
    boks && boks.x * 600 <= 100 && (boks.x + boks.bredde) * 600 >= 280 && boks.y * 800 <= 600,
    JSON.stringify(ordrer[0].fyll),
  );
});

test('in a black copy a veil the user left pixelated stays pixelated, a covered one turns black, and no text lies under either', async () => {
  // Also on a page whose form fields show values, which join the page's recognised lines.
  const felt = [{ tekst: 'Storgata 1', boks: { x: 0.6, y: 0.2, bredde: 0.2, hoyde: 0.02 }, tillit: 1 }];
  for (const skjema of [undefined, [felt]]) {
    const { ordrer, port } = malendeSide();
    const veil = { x: 0.1, y: 0.8, bredde: 0.3, hoyde: 0.05 };
    const dekk = { x: 0.5, y: 0.5, bredde: 0.2, hoyde: 0.1 };
    const k = await lagPdfkopi(port, {
      spenn: () => [],
      merke: (t) => t,
      svart: true,
      skjema,
      analyse: () =>
        ({ tekst: [], ansikter: [], stottet: true, sprak: null, slør: [veil], blokk: [dekk] }) as Bildeanalyse,
      kildenavn: 'brev.pdf',
      art: 'merkelapper',
    });
    const navn = skjema ? 'with form values' : 'without form values';
    assert.deepEqual(
      ordrer[0].pikseler.map((p) => p.boks),
      [veil],
      navn,
    );
    assert.deepEqual(
      ordrer[0].fyll.map((f) => [f.x, f.y, f.bredde, f.hoyde, f.svart]),
      [[dekk.x, dekk.y, dekk.bredde, dekk.hoyde, true]],
      navn,
    );
    const r = await lesPdfHer(k.bytes);
    assert.ok(!r.text.includes('Kari'), 'the page is a picture only');
  }
});

test('what a veil or a cover hides on a text page is gone from the copy’s text layer too', async () => {
  // «sak» on the second line of SIDE: x 158–188, 120–130 points from the top of an 800-point page.
  const veil = { x: 155 / 600, y: 0.83, bredde: 37 / 600, hoyde: 0.03 };
  for (const felt of ['slør', 'blokk'] as const) {
    const { port } = malendeSide();
    const k = await lagPdfkopi(port, {
      spenn: () => [],
      merke: (t) => t,
      svart: false,
      analyse: () =>
        ({ tekst: [], ansikter: [], stottet: true, sprak: null, [felt]: [veil] }) as unknown as Bildeanalyse,
      kildenavn: 'brev.pdf',
      art: 'merkelapper',
    });
    const r = await lesPdfHer(k.bytes);
    assert.ok(r.text.includes('Kari Nordmann'), `${felt}: the rest of the page stays searchable`);
    assert.ok(!r.text.includes('sak') && !k.tekst.includes('sak'), `${felt}: ${r.text}`);
    assert.ok(!Buffer.from(k.bytes).toString('latin1').includes('sak'), felt);
  }
});
