import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  ansiktsboks,
  førerkortfelt,
  bildeordre,
  linjeplasser,
  merketekst,
  samleSpenn,
  slåSammenBokser,
  tekstbokser,
  type Bildeordre,
} from './bildegren';
import { tiffSideantall as tiffSider } from '../documents/tiff';
import { lagTiff, tiffside } from '../documents/testdata/lagtiff';
import { skrivKopier, SKRIVETEKST } from './kopiskriver';
import { testbakside } from './testbakside';
import { tilbakeførFil } from './tilbakeforing';
import { lagNøkkelobjekt } from '../keys/nokkelobjekt';
import { hentUtsnitt, type Utsnittbit, type Utsnittlimer } from '../keys/utsnitt';
import { mappelesingAv } from './testlesing';
import { finnFunn } from '../detect/pipeline';
import { ocrTilTekst, type Bildeanalyse } from '../documents/bildetekst';
import type { LestDokument } from '../documents/leseresultat';
import { skriververden } from '../runs/skriververden';

const FNR = '15076510013';
const W = 1000;
const H = 500;

// A letter as recognition reads it: the name line with word boxes, the number line without.
const BREV: Bildeanalyse = {
  tekst: [
    {
      tekst: 'Til Kari Nordmann',
      boks: { x: 0.1, y: 0.8, bredde: 0.5, hoyde: 0.06 },
      tillit: 0.9,
      ord: [
        { start: 0, end: 3, boks: { x: 0.1, y: 0.8, bredde: 0.06, hoyde: 0.06 } },
        { start: 4, end: 8, boks: { x: 0.18, y: 0.8, bredde: 0.1, hoyde: 0.06 } },
        { start: 9, end: 17, boks: { x: 0.3, y: 0.8, bredde: 0.3, hoyde: 0.06 } },
      ],
    },
    { tekst: '   ', boks: { x: 0, y: 0.5, bredde: 0.1, hoyde: 0.05 }, tillit: 0.1 },
    { tekst: `  Fnr ${FNR}`, boks: { x: 0.1, y: 0.6, bredde: 0.4, hoyde: 0.06 }, tillit: 0.9 },
  ],
  ansikter: [{ x: 0.6, y: 0.2, bredde: 0.2, hoyde: 0.25 }],
  stottet: true,
  sprak: null,
  bredde: W,
  hoyde: H,
};

test('the reader text and the line places agree, blank lines skipped and leading blanks counted', () => {
  const tekst = ocrTilTekst(BREV).text;
  assert.equal(tekst, `Til Kari Nordmann\nFnr ${FNR}`);
  const p = linjeplasser(BREV);
  assert.deepEqual(p, [
    { linje: 0, start: 0, inn: 0, lengde: 17 },
    { linje: 2, start: 18, inn: 2, lengde: 15 },
  ]);
  for (const l of p) assert.equal(tekst.slice(l.start, l.start + l.lengde), BREV.tekst[l.linje].tekst.trim());
});

test('boxes cover the replaced words, or the share of a line without word boxes, grown at the edges', () => {
  const tekst = ocrTilTekst(BREV).text;
  const navn = { start: tekst.indexOf('Kari'), end: tekst.indexOf('Nordmann') + 8, token: '[Person 1]' };
  const nr = { start: tekst.indexOf(FNR), end: tekst.indexOf(FNR) + 11, token: '[Fødselsnummer 1]' };
  const [a, b] = tekstbokser(BREV, [navn, nr], W, H);
  // The name: the union of "Kari" and "Nordmann", grown by max(2, 0.18 × 30 px) = 5.4 px sideways.
  assert.ok(Math.abs(a.x - (0.18 - 5.4 / W)) < 1e-9, String(a.x));
  assert.ok(Math.abs(a.x + a.bredde - (0.6 + 5.4 / W)) < 1e-9);
  assert.ok(a.y < 0.8 && a.y + a.hoyde > 0.86);
  assert.ok(a.x > 0.16, 'the word "Til" stays uncovered');
  assert.equal(a.merke, '[Person 1]');
  // The number: characters 6 to 17 of the 17 of its line (two leading blanks), by share.
  assert.ok(b.x < 0.1 + (0.4 * 6) / 17 && b.x > 0.1 + (0.4 * 6) / 17 - 0.01, String(b.x));
  assert.ok(b.x + b.bredde >= 0.5 - 1e-9);
  // A span over two lines gives two boxes; only the first carries the label.
  const begge = tekstbokser(BREV, [{ start: navn.start, end: nr.end, token: 'X' }], W, H);
  assert.deepEqual(
    begge.map((x) => x.merke),
    ['X', ''],
  );
  // Boxes never leave the picture.
  const kant = tekstbokser(
    { tekst: [{ tekst: 'Kari', boks: { x: 0, y: 0, bredde: 0.1, hoyde: 0.1 }, tillit: 1 }] },
    [{ start: 0, end: 4, token: 'P' }],
    W,
    H,
  )[0];
  assert.ok(kant.x >= 0 && kant.y >= 0);
});

test('boxes of one place become one, and two values side by side are cut apart', () => {
  const b = (x: number, y: number, bredde: number, hoyde: number, merke = '') => ({ x, y, bredde, hoyde, merke });
  const tilfeller: [string, ReturnType<typeof b>[], ReturnType<typeof b>[]][] = [
    ['same label, half inside: united', [b(0, 0, 100, 20, 'A'), b(40, 0, 100, 20, 'A')], [b(0, 0, 140, 20, 'A')]],
    [
      'other label, half inside: both stay',
      [b(0, 0, 100, 20, 'A'), b(45, 0, 100, 20, 'B')],
      [b(0, 0, 100, 20, 'A'), b(45, 0, 100, 20, 'B')],
    ],
    ['70 % inside and covering 60 %: united', [b(0, 0, 100, 20, 'A'), b(25, 0, 100, 20, 'B')], [b(0, 0, 125, 20, 'B')]],
    [
      'inside a large box: the large one stays',
      [b(0, 0, 300, 60, 'A'), b(100, 10, 40, 20, 'B')],
      [b(0, 0, 300, 60, 'A')],
    ],
    ["no label takes the other's", [b(0, 0, 100, 20, ''), b(5, 0, 100, 20, 'C')], [b(0, 0, 105, 20, 'C')]],
  ];
  for (const [navn, inn, ventet] of tilfeller) assert.deepEqual(slåSammenBokser(inn), ventet, navn);
  // Neighbours overlapping by 4 px of 20: cut at the middle, no overlap left.
  const [v, h] = slåSammenBokser([b(0, 0, 104, 20, 'A'), b(100, 0, 80, 20, 'B')]);
  assert.deepEqual([v.x + v.bredde, h.x, h.x + h.bredde], [102, 102, 180]);

  // Two spans next to each other on one line give two labelled boxes that do not overlap.
  const linje = {
    tekst: 'Kari 15076510013',
    boks: { x: 0.1, y: 0.5, bredde: 0.32, hoyde: 0.04 },
    tillit: 1,
    ord: [
      { start: 0, end: 4, boks: { x: 0.1, y: 0.5, bredde: 0.08, hoyde: 0.04 } },
      { start: 5, end: 16, boks: { x: 0.19, y: 0.5, bredde: 0.23, hoyde: 0.04 } },
    ],
  };
  const [p, f] = tekstbokser(
    { tekst: [linje] },
    [
      { start: 0, end: 4, token: 'P' },
      { start: 5, end: 16, token: 'F' },
    ],
    W,
    H,
  );
  assert.deepEqual([p.merke, f.merke], ['P', 'F']);
  assert.ok(p.x + p.bredde <= f.x + 1e-12, `${p.x + p.bredde} ${f.x}`);
});

test('a line turned 8 degrees gets a box turned with it that covers its words', () => {
  // Words of a line rising to the right by 8 degrees, as upright boxes around the turned words.
  const v = (8 * Math.PI) / 180;
  const ord = [0, 1, 2].map((i) => {
    const [cx, cy] = [200 + 120 * i * Math.cos(v), 300 - 120 * i * Math.sin(v)];
    const [w, h] = [100 * Math.cos(v) + 30 * Math.sin(v), 100 * Math.sin(v) + 30 * Math.cos(v)];
    return {
      start: 5 * i,
      end: 5 * i + 4,
      boks: { x: (cx - w / 2) / W, y: 1 - (cy + h / 2) / H, bredde: w / W, hoyde: h / H },
    };
  });
  const linje = { tekst: 'Kari Nord Mann', boks: ord[0].boks, tillit: 1, ord, vinkel: 8 };
  const [b] = tekstbokser({ tekst: [linje] }, [{ start: 5, end: 14, token: 'P' }], W, H);
  assert.ok(b.skraa, JSON.stringify(b));
  assert.equal(b.skraa.vinkel, 8);
  // Two words of 100 px with 20 px between, 30 px high, plus the margins in the line's frame.
  assert.ok(Math.abs(b.skraa.bredde - (220 + 2 * 5.4)) < 1e-6, String(b.skraa.bredde));
  assert.ok(Math.abs(b.skraa.hoyde - (30 + 2 * 6)) < 1e-6, String(b.skraa.hoyde));
  const midtY = 300 - 180 * Math.sin(v);
  assert.ok(Math.hypot(b.skraa.cx - (200 + 180 * Math.cos(v)), b.skraa.cy - midtY) < 1e-6, JSON.stringify(b.skraa));
  // The upright box around it holds both words' boxes, and not the first word's centre.
  for (const o of ord.slice(1)) {
    assert.ok(b.x <= o.boks.x + 1e-9 && b.x + b.bredde >= o.boks.x + o.boks.bredde - 1e-9);
  }
  assert.ok(b.x > ord[0].boks.x + ord[0].boks.bredde / 2);
});

test('boxes already covered by the text layer are left out, or painted only where it does not reach', () => {
  const tekst = ocrTilTekst(BREV).text;
  const navn = { start: tekst.indexOf('Kari'), end: tekst.indexOf('Nordmann') + 8, token: '[Person 1]' };
  const [fri] = tekstbokser(BREV, [navn], W, H);
  const px = { x: fri.x * W, y: (1 - fri.y - fri.hoyde) * H, bredde: fri.bredde * W, hoyde: fri.hoyde * H };
  assert.deepEqual(tekstbokser(BREV, [navn], W, H, undefined, [{ ...px, x: px.x - 1, bredde: px.bredde + 2 }]), []);
  const rest = tekstbokser(BREV, [navn], W, H, undefined, [{ ...px, bredde: px.bredde * 0.7 }]);
  assert.equal(rest.length, 1);
  assert.equal(rest[0].merke, '');
  assert.ok(Math.abs(rest[0].x * W - (px.x + px.bredde * 0.7)) < 1e-6);
  // Less than half covered: the whole box with its label.
  assert.equal(tekstbokser(BREV, [navn], W, H, undefined, [{ ...px, bredde: px.bredde * 0.3 }])[0].merke, '[Person 1]');
});

test('a machine-readable zone line gets a wider margin than plain text', () => {
  const sone = 'P<NORNORDMANN<<KARI<<<<<<<<<<<<<<<<<<<<<<<<<';
  const lag = (t: string) => ({ tekst: [{ tekst: t, boks: { x: 0.1, y: 0.1, bredde: 0.8, hoyde: 0.04 }, tillit: 1 }] });
  const vanlig = 'Pass for Kari Nordmann som er skrevet ut her i dag';
  const [m] = tekstbokser(lag(sone), [{ start: 0, end: sone.length, token: 'P' }], W, H);
  const [v] = tekstbokser(lag(vanlig), [{ start: 0, end: vanlig.length, token: 'P' }], W, H);
  assert.ok(m.bredde > v.bredde + 0.02, `${m.bredde} ${v.bredde}`);
});

test('faces are grown to take in hair and chin, and the order pixelates faces and veils and fills covers', () => {
  const f = ansiktsboks({ x: 0.4, y: 0.4, bredde: 0.2, hoyde: 0.2 });
  assert.ok(Math.abs(f.bredde - 0.252) < 1e-9 && Math.abs(f.hoyde - 0.264) < 1e-9);
  assert.ok(Math.abs(f.y + f.hoyde - (0.6 + 0.068)) < 1e-9, 'grown upwards by 34 %');
  assert.ok(f.x < 0.4 && f.x + f.bredde > 0.6, 'grown on both sides');
  const kant = ansiktsboks({ x: 0.9, y: 0.85, bredde: 0.2, hoyde: 0.2 });
  assert.ok(kant.x + kant.bredde <= 1 && kant.y + kant.hoyde <= 1);

  const o: Bildeordre = bildeordre(
    {
      ...BREV,
      slør: [{ x: 0, y: 0, bredde: 0.4, hoyde: 0.1 }],
      blokk: [{ x: 0.5, y: 0.5, bredde: 0.1, hoyde: 0.1 }],
      tvang: [{ x: 0.1, y: 0.1, bredde: 0.5, hoyde: 0.1 }],
    },
    [],
    { format: 'jpeg', bredde: W, hoyde: H },
  );
  assert.equal(o.format, 'jpeg');
  assert.equal(o.pikseler.length, 2);
  assert.equal(o.pikseler[0].ruter, 4);
  // A veil 400 × 50 px: 3 × 400 / 50 cells across.
  assert.equal(o.pikseler[1].ruter, 24);
  assert.deepEqual(o.fyll[0], { x: 0.5, y: 0.5, bredde: 0.1, hoyde: 0.1, merke: '' });
  // An unread comb field 50 px high is covered whole, 6 px beyond its lines, without a label,
  // even though no span lies over it.
  const t = o.fyll[1];
  assert.equal(o.fyll.length, 2);
  assert.equal(t.merke, '');
  for (const [a, b] of [
    [t.x, 0.1 - 0.006],
    [t.y, 0.1 - 0.012],
    [t.bredde, 0.512],
    [t.hoyde, 0.124],
  ])
    assert.ok(Math.abs(a - b) < 1e-9, JSON.stringify(t));
});

test('labels are one clean line, black redaction draws none, overlapping spans join', () => {
  assert.equal(merketekst('[Fødselsnummer 1]'), '[Fødselsnummer 1]');
  assert.equal(merketekst('offl.\u00a0§ 13\n\u200b'), 'offl.\u00a0§ 13');
  const tekst = ocrTilTekst(BREV).text;
  const o = bildeordre(BREV, [{ start: 4, end: 8, token: '[Person 1]' }], {
    format: 'png',
    bredde: W,
    hoyde: H,
    utenMerker: true,
  });
  assert.deepEqual(
    o.fyll.map((b) => b.merke),
    [''],
  );
  assert.ok(tekst);
  assert.deepEqual(
    samleSpenn([
      { start: 5, end: 9, token: 'B' },
      { start: 0, end: 6, token: 'A' },
      { start: 20, end: 20, token: 'tom' },
      { start: 12, end: 14, token: 'C' },
    ]),
    [
      { start: 0, end: 9, token: 'A' },
      { start: 12, end: 14, token: 'C' },
    ],
  );
});

test('TIFF pages are counted from the directory chain, a loop ends the count', () => {
  const tiff = (le: boolean, kjede: number[]): Uint8Array => {
    // Header, then one empty directory (no entries) per page at the offsets given.
    const b = new Uint8Array(64);
    const v = new DataView(b.buffer);
    b.set(le ? [0x49, 0x49] : [0x4d, 0x4d]);
    v.setUint16(2, 42, le);
    v.setUint32(4, kjede[0], le);
    kjede.forEach((pos, i) => {
      v.setUint16(pos, 0, le);
      v.setUint32(pos + 2, kjede[i + 1] ?? 0, le);
    });
    return b;
  };
  assert.equal(tiffSider(tiff(true, [8])), 1);
  assert.equal(tiffSider(tiff(false, [8, 20, 32])), 3);
  const løkke = tiff(true, [8, 20]);
  new DataView(løkke.buffer).setUint32(22, 8, true);
  assert.equal(tiffSider(løkke), 2);
  assert.equal(tiffSider(new TextEncoder().encode('\x89PNG....')), 0);
});

function bildelesing(analyse: Bildeanalyse, navn = 'brev.png') {
  const tekst = ocrTilTekst(analyse).text;
  const dok: LestDokument = {
    id: 'doc-0',
    path: `/h/Bilder/${navn}`,
    name: navn,
    ext: navn.split('.').pop()!,
    size: 10,
    relative: navn,
    text: tekst,
    ...(tekst ? { maskinlestFra: 0 } : { warning: 'Ingen tekst funnet i bildet. 1 ansikt(er) blir sladdet.' }),
  };
  const funn = tekst ? finnFunn(tekst, dok.id) : [];
  const lesing = mappelesingAv('/h/Bilder', [dok], funn);
  lesing.bildeanalyser[dok.path] = analyse;
  return { lesing, funn };
}

test('in a black copy with a legal basis, boxes that cover no value of their own print the standard provision', async () => {
  const dekk = { x: 0.5, y: 0.3, bredde: 0.1, hoyde: 0.1 };
  const felt = { x: 0.1, y: 0.1, bredde: 0.5, hoyde: 0.1 };
  const analyse = { ...BREV, ansikter: [], blokk: [dekk], tvang: [felt] } as Bildeanalyse;
  const merker = (v: Partial<Parameters<typeof bildeordre>[2]>) =>
    bildeordre(analyse, [], { format: 'png', bredde: W, hoyde: H, ...v }).fyll.map((f) => f.merke);
  assert.deepEqual(merker({}), ['', '']);
  assert.deepEqual(merker({ utenVerdi: 'offl. § 13' }), ['offl. § 13', 'offl. § 13']);
  assert.deepEqual(merker({ utenVerdi: 'offl. § 13', utenMerker: true }), ['', '']);

  // Through the picture branch: the value's box rests on its category's provision, the others on the standard one.
  const JPEG =
    '/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDABALDA4MChAODQ4SERATGCgaGBYWGDEjJR0oOjM9PDkzODdASFxOQERXRTc4UG1RV19iZ2hnPk1xeXBkeFxlZ2P/wAALCAAIAAgBAREA/8QAFAABAAAAAAAAAAAAAAAAAAAAB//EABQQAQAAAAAAAAAAAAAAAAAAAAD/2gAIAQEAAD8AQH//2Q==';
  const ordrer: Bildeordre[] = [];
  const b = await testbakside({ '/h/Bilder/brev.png': new Uint8Array([0x89, 0x50, 0x4e, 0x47]) }, undefined, {
    sladd_bilde: (a) => (ordrer.push((a as { ordre: Bildeordre }).ordre), { data: JPEG, bredde: 8, hoyde: 8 }),
    analyser_bilde: () => ({ tekst: [], ansikter: [], stottet: true, sprak: null }),
  });
  const { lesing, funn } = bildelesing(analyse);
  const hjemmel = { standard: 'GDPR art. 15 nr. 4', perType: { fnr: 'offl. § 26 femte ledd' } };
  const res = await skrivKopier(skriververden, lesing, {
    funn: funn.filter((f) => f.type === 'fnr'),
    kodeform: 'svart',
    hjemmel,
  });
  assert.deepEqual(res.skrevne, ['doc-0'], JSON.stringify(res.nektet));
  assert.ok(b.filer.has('/h/Bilder-sladdet/brev.pdf'));
  assert.deepEqual(
    ordrer[0].fyll.map((f) => [f.merke, f.svart]),
    [
      ['offl. § 26 (5)', true],
      ['GDPR art. 15 (4)', true],
      ['GDPR art. 15 (4)', true],
    ],
  );
});

test('a picture copy covers the values, pixelates the face, is read back by recognition and written', async () => {
  const ordrer: { data: string; ordre: Bildeordre }[] = [];
  let igjen = '';
  const b = await testbakside({ '/h/Bilder/brev.png': new Uint8Array([0x89, 0x50, 0x4e, 0x47]) }, undefined, {
    sladd_bilde: (a) => {
      ordrer.push(a as { data: string; ordre: Bildeordre });
      return { data: Buffer.from('MALT').toString('base64'), bredde: W, hoyde: H };
    },
    // The copy as recognition reads it back: whatever the test leaves in it.
    analyser_bilde: () => ({
      tekst: [{ tekst: igjen, boks: BREV.tekst[0].boks, tillit: 1 }],
      ansikter: [],
      stottet: true,
      sprak: null,
    }),
  });
  const { lesing, funn } = bildelesing(BREV);
  assert.ok(funn.some((f) => f.type === 'fnr' && f.accepted));
  const res = await skrivKopier(skriververden, lesing, { funn, kodeform: 'lapp' });
  assert.deepEqual(res.nektet, []);
  assert.deepEqual(res.skrevne, ['doc-0']);
  assert.equal(b.tekst('/h/Bilder-klar/brev.png'), 'MALT');
  const [o] = ordrer;
  assert.equal(o.ordre.format, 'png');
  assert.equal(Buffer.from(o.data, 'base64').toString('latin1'), '\x89PNG');
  assert.ok(o.ordre.fyll.length >= 2, JSON.stringify(o.ordre.fyll));
  // A label-only copy prints no text in a picture's boxes.
  assert.ok(
    o.ordre.fyll.every((f) => !f.merke),
    JSON.stringify(o.ordre.fyll),
  );
  assert.equal(o.ordre.pikseler.length, 1);
  // The face check after pixelation asks for the faces; the verifier reads the text alone.
  const avKopien = b.kall.filter(
    (k) => k.navn === 'analyser_bilde' && k.args.data === Buffer.from('MALT').toString('base64'),
  );
  assert.deepEqual(
    avKopien.map((k) => k.args.ansikter ?? true),
    [true, false],
  );
  assert.deepEqual(res.medMangler, []);

  // When recognition still reads the number in the copy, the copy is named as not clean.
  igjen = `Fnr ${FNR}`;
  const igjen2 = await skrivKopier(skriververden, lesing, { funn, kodeform: 'lapp' });
  assert.equal(igjen2.medMangler.length, 1, JSON.stringify(igjen2));
  assert.match(igjen2.ikkeRent[0], /^brev\.png — Fødselsnummer står igjen/u);

  // Faces left by choice are named so, and the report says which language the pictures were read in.
  igjen = '';
  lesing.ocrSprak.add('nor');
  await skrivKopier(skriververden, lesing, { funn, kodeform: 'lapp', pikselerAnsikter: false });
  const rapport = b.tekst('/h/Bilder-klar 3/rapport.txt') ?? '';
  assert.match(
    rapport,
    /\nbrev\.png — \d+ felt, 1 ansikt\(er\), ikke pikselert etter valg\nBildene er lest med norsk tekstgjenkjenning \(nor\)\.\n/u,
  );
});

test('a pseudonymised picture copy carries what it covers, sealed, and only its key puts it back', async () => {
  // A PNG of nothing but its signature and end: enough for a carrier chunk to go in.
  const png = Buffer.from('89504e470d0a1a0a0000000049454e44ae426082', 'hex');
  const ordrer: Bildeordre[] = [];
  const b = await testbakside({ '/h/Bilder/brev.png': new Uint8Array(png) }, undefined, {
    sladd_bilde: (a) => {
      const { ordre } = a as { ordre: Bildeordre };
      ordrer.push(ordre);
      const utsnitt = (ordre.utsnitt ?? []).map((o, i) => ({ ...o, data: Buffer.from(`BIT${i}`).toString('base64') }));
      return { data: png.toString('base64'), bredde: W, hoyde: H, ...(ordre.utsnitt ? { utsnitt } : {}) };
    },
    analyser_bilde: () => ({ tekst: [], ansikter: [], stottet: true, sprak: null }),
  });
  const { lesing, funn } = bildelesing(BREV);
  const res = await skrivKopier(skriververden, lesing, { funn, kodeform: 'kort' });
  assert.deepEqual(res.skrevne, ['doc-0'], JSON.stringify(res.nektet));
  // Every box and the face, on the grid, with the picture's own format.
  const [o] = ordrer;
  assert.equal(o.utsnittformat, 'png');
  assert.ok(o.utsnitt!.length >= 1 && o.utsnitt!.every((u) => u.x % 16 === 0 && u.y % 16 === 0));
  for (const f of [...o.fyll, ...o.pikseler.map((p) => p.boks)]) {
    const [x, y] = [f.x * W, (1 - f.y - f.hoyde) * H];
    assert.ok(
      o.utsnitt!.some(
        (u) => u.x <= x && u.y <= y && u.x + u.bredde >= x + f.bredde * W && u.y + u.hoyde >= y + f.hoyde * H,
      ),
      `${JSON.stringify(f)} lies in a kept area`,
    );
  }
  const kopi = b.filer.get('/h/Bilder-klar/brev.png')!;
  assert.ok(hentUtsnitt(kopi), 'the copy carries the envelope');
  // The short labels the picture shows have their full codes in the code list beside it.
  const liste = b.tekst('/h/Bilder-klar/brev-kodeliste.txt') ?? '';
  assert.match(liste, /^Kodeliste fra Nivra/u);
  assert.ok(!liste.includes(FNR) && /\n\[Fødselsnummer 1\]\t\[FØDSELSNUMMER_[0-9A-Z-]+\]\n/u.test(liste), liste);
  assert.match(b.tekst('/h/Bilder-klar/rapport.txt') ?? '', /brev\.png — \d+ felt, 1 ansikt\(er\)\n/u);

  const limt: Utsnittbit[] = [];
  const limer: Utsnittlimer = {
    lim: async (_bilde, biter) => (limt.push(...biter), { bytes: Uint8Array.of(1), bredde: W, høyde: H }),
  };
  const tilbake = await tilbakeførFil('png', kopi, [b.nøkkel], limer);
  assert.equal(tilbake.skrevet, true);
  assert.equal(tilbake.områder, o.utsnitt!.length);
  assert.deepEqual(
    limt.map((x) => [x.x, x.y, x.bredde, x.høyde, Buffer.from(x.bilde).toString()]),
    o.utsnitt!.map((u, i) => [u.x, u.y, u.bredde, u.hoyde, `BIT${i}`]),
  );
  const andre = await lagNøkkelobjekt(Buffer.alloc(32, 10).toString('base64'));
  const feil = await tilbakeførFil('png', kopi, [andre], limer);
  assert.equal(feil.skrevet, false);
  assert.equal(
    feil.grunn,
    'bildet kan ikke gjøres om: utsnittene i bildet er laget med en nøkkel Nivra ikke har, eller endret',
  );
  assert.equal(
    (await tilbakeførFil('png', kopi, [b.nøkkel])).grunn,
    'bildet kan ikke gjøres om her: ingen bildebehandling',
  );

  // Full codes do not fit a box: the picture shows their beginning, and the report says how much.
  ordrer.length = 0;
  await skrivKopier(skriververden, lesing, { funn, kodeform: 'full' });
  const merker = ordrer[0].fyll.map((f) => f.merke).filter(Boolean);
  assert.ok(merker.length && merker.every((m) => /^\[[A-ZÆØÅ]+_[0-9A-Z]{4,31}\]$/u.test(m!)), JSON.stringify(merker));
  const fullRapport =
    [...b.filer.keys()]
      .filter((k) => k.endsWith('/rapport.txt'))
      .map((k) => b.tekst(k) ?? '')
      .pop() ?? '';
  assert.match(
    fullRapport,
    /I bildene står bare de første \d+ tegnene av personkoden, samme begynnelse som i tekstfilene\./u,
  );

  // A label copy keeps nothing: there is nothing a key could open.
  ordrer.length = 0;
  await skrivKopier(skriververden, lesing, { funn, kodeform: 'lapp' });
  assert.equal(ordrer[0].utsnitt, undefined);
});

test('a photo without text still gets a copy with its face pixelated; a JPEG stays a JPEG', async () => {
  const ordrer: Bildeordre[] = [];
  const b = await testbakside({ '/h/Bilder/foto.jpg': new Uint8Array([0xff, 0xd8, 0xff]) }, undefined, {
    sladd_bilde: (a) => {
      ordrer.push((a as { ordre: Bildeordre }).ordre);
      return { data: Buffer.from('JPEG').toString('base64'), bredde: W, hoyde: H };
    },
    analyser_bilde: () => ({ tekst: [], ansikter: [], stottet: true, sprak: null }),
  });
  const { lesing } = bildelesing({ ...BREV, tekst: [] }, 'foto.jpg');
  const res = await skrivKopier(skriververden, lesing, { funn: [], kodeform: 'lapp' });
  assert.deepEqual(res.skrevne, ['doc-0']);
  assert.equal(b.tekst('/h/Bilder-klar/foto.jpg'), 'JPEG');
  assert.equal(ordrer[0].format, 'jpeg');
  assert.deepEqual(ordrer[0].fyll, []);
  assert.equal(ordrer[0].pikseler.length, 1);
});

test('a TIFF read page by page is painted page by page: page 2 under its own name, black pages in one PDF', async () => {
  const tiff = lagTiff([tiffside(4, 4, 0), tiffside(4, 4, 50)]);
  const side2: Bildeanalyse = { ...BREV, tekst: [{ ...BREV.tekst[2], tekst: `Fnr ${FNR}` }], ansikter: [] };
  const ordrer: { data: string; ordre: Bildeordre }[] = [];
  const b = await testbakside({ '/h/Bilder/skann.tif': tiff }, undefined, {
    sladd_bilde: (a) => {
      ordrer.push(a as { data: string; ordre: Bildeordre });
      return { data: Buffer.from(`MALT${ordrer.length}`).toString('base64'), bredde: W, hoyde: H };
    },
    analyser_bilde: () => ({ tekst: [], ansikter: [], stottet: true, sprak: null }),
  });
  const lesSider = () => {
    const { lesing } = bildelesing(BREV, 'skann.tif');
    const tekst = `${lesing.filer[0].text}\n\nFnr ${FNR}`;
    lesing.filer[0].text = tekst;
    lesing.tiffsider[lesing.filer[0].path] = [BREV, side2];
    return { lesing, funn: finnFunn(tekst, 'doc-0') };
  };
  const { lesing, funn } = lesSider();
  const res = await skrivKopier(skriververden, lesing, { funn, kodeform: 'lapp' });
  assert.deepEqual(res.skrevne, ['doc-0'], JSON.stringify(res.nektet));
  assert.equal(b.tekst('/h/Bilder-klar/skann.png'), 'MALT1');
  assert.equal(b.tekst('/h/Bilder-klar/skann side 2.png'), 'MALT2');
  // Each page is sent on its own, a single-page TIFF, and page 2's number is covered on page 2.
  assert.deepEqual(
    ordrer.map((o) => tiffSider(Buffer.from(o.data, 'base64'))),
    [1, 1],
  );
  assert.ok(
    ordrer[1].ordre.fyll.length && ordrer[1].ordre.fyll.every((f) => !f.merke),
    JSON.stringify(ordrer[1].ordre),
  );
  assert.match(b.tekst('/h/Bilder-klar/rapport.txt') ?? '', /skann\.tif — 2 sider, /u);

  // A TIFF whose pages were not read one by one is written as its first page and says so.
  const { lesing: hel, funn: f2 } = bildelesing(BREV, 'skann.tif');
  ordrer.length = 0;
  const res2 = await skrivKopier(skriververden, hel, { funn: f2, kodeform: 'lapp' });
  assert.deepEqual(res2.skrevne, ['doc-0']);
  assert.ok(
    res2.notater.includes(
      'skann.tif — flersidet TIFF som ikke lot seg dele: bare side 1 av 2 er lest og skrevet; side 2 ligger ikke i kopien',
    ),
    JSON.stringify(res2.notater),
  );
});

test('a picture never analysed gets no copy and says why', async () => {
  await testbakside({}, undefined, {});
  const { lesing: uten, funn: f2 } = bildelesing(BREV);
  uten.bildeanalyser = {};
  const res2 = await skrivKopier(skriververden, uten, { funn: f2, kodeform: 'lapp' });
  assert.deepEqual(res2.skrevne, []);
  assert.deepEqual(
    res2.nektet.map((n) => n.grunn),
    [SKRIVETEKST.ikkeEnnå],
  );
});

test('a driving licence with a value found has its signature covered: field 7 on the front, below the number on the back', () => {
  const W = 1000;
  const H = 630;
  // Lines from the top, in pixels; boxes normalised with the origin at the bottom left.
  const linje = (tekst: string, x: number, y: number, b = 300, h = 24) => ({
    tekst,
    boks: { x: x / W, y: 1 - (y + h) / H, bredde: b / W, hoyde: h / H },
    tillit: 0.9,
  });
  const forside = {
    tekst: [
      linje('FØRERKORT NORGE', 300, 20),
      linje('1. NORDMANN', 330, 80),
      linje('2. KARI', 330, 120),
      linje('3. 15.07.1965', 330, 160),
      linje('4a. 01.02.2020', 330, 200),
      linje('4b. 01.02.2035', 330, 240),
      linje('4c. Statens vegvesen', 330, 280),
      linje('4d. 15076510013', 330, 320),
    ],
  };
  const spenn = [{ start: 19, end: 27, token: '[P]' }];
  const f = førerkortfelt(forside, W, H)!;
  // Pitch 40 px: field 5 at 372, the signature from 396 for 132 px, from 344.4 to 810.
  assert.ok(Math.abs(f.x * W - 344.4) < 1e-6 && Math.abs(f.x * W + f.bredde * W - 810) < 1e-6, JSON.stringify(f));
  assert.ok(Math.abs((1 - f.y - f.hoyde) * H - 396) < 1e-6 && Math.abs(f.hoyde * H - 132) < 1e-6, JSON.stringify(f));
  const ordre = bildeordre(forside, spenn, { format: 'png', bredde: W, hoyde: H });
  assert.ok(
    ordre.fyll.some((b) => b.merke === '' && Math.abs(b.x - f.x) < 1e-9),
    'the order paints it',
  );
  assert.equal(
    bildeordre(forside, [], { format: 'png', bredde: W, hoyde: H }).fyll.length,
    0,
    'nothing found, nothing painted',
  );

  const bakside = {
    tekst: [
      linje('Førerkortnummer 12345678', 50, 40),
      linje('Førerkortklasser B', 50, 80),
      linje('Referansenummer', 50, 120),
      linje('1234567890123', 50, 160, 400, 20),
    ],
  };
  const b = førerkortfelt(bakside, W, H)!;
  assert.ok(Math.abs(b.x * W - (50 - 56)) < 1e-6 || b.x === 0, JSON.stringify(b));
  assert.ok(
    Math.abs((1 - b.y - b.hoyde) * H - (170 + 9)) < 1e-6 && Math.abs(b.hoyde * H - 56) < 1e-6,
    JSON.stringify(b),
  );
  // The same card photographed turned: the field is measured along the card's lines and
  // painted turned with them; a quarter turn leaves it upright, its box turned exactly.
  for (const grader of [10, -7, 90]) {
    const v = (grader * Math.PI) / 180;
    const [c, n] = [Math.cos(v), Math.sin(v)];
    // A point of the upright card seen on the picture turned about the picture's centre.
    const snu = (x: number, y: number) => [
      W / 2 + (x - W / 2) * c + (y - H / 2) * n,
      H / 2 - (x - W / 2) * n + (y - H / 2) * c,
    ];
    const snudd = {
      tekst: forside.tekst.map((l) => {
        const [x, y, b, h] = [l.boks.x * W, (1 - l.boks.y - l.boks.hoyde) * H, l.boks.bredde * W, l.boks.hoyde * H];
        const [mx, my] = snu(x + b / 2, y + h / 2);
        const [bb, bh] = [b * Math.abs(c) + h * Math.abs(n), b * Math.abs(n) + h * Math.abs(c)];
        return {
          ...l,
          vinkel: grader,
          boks: { x: (mx - bb / 2) / W, y: 1 - (my + bh / 2) / H, bredde: bb / W, hoyde: bh / H },
        };
      }),
    };
    const s = førerkortfelt(snudd, W, H)!;
    const [mx, my] = snu(344.4 + 465.6 / 2, 396 + 66);
    if (grader === 90) {
      assert.equal(s.skraa, undefined);
      const [x, y] = [s.x * W, (1 - s.y - s.hoyde) * H];
      assert.ok(Math.abs(s.bredde * W - 132) < 1e-6 && Math.abs(s.hoyde * H - 465.6) < 1e-6, JSON.stringify(s));
      assert.ok(Math.hypot(x + 66 - mx, y + 232.8 - my) < 1e-6, JSON.stringify(s));
      continue;
    }
    assert.ok(s.skraa, `${grader}: ${JSON.stringify(s)}`);
    assert.equal(s.skraa.vinkel, grader);
    assert.ok(Math.abs(s.skraa.bredde - 465.6) < 1e-6 && Math.abs(s.skraa.hoyde - 132) < 1e-6, JSON.stringify(s.skraa));
    assert.ok(Math.hypot(s.skraa.cx - mx, s.skraa.cy - my) < 1e-6, JSON.stringify(s.skraa));
    const ordre = bildeordre(snudd, spenn, { format: 'png', bredde: W, hoyde: H });
    assert.ok(
      ordre.fyll.some((b) => b.merke === '' && b.skraa?.vinkel === grader),
      'painted turned',
    );
  }
  // A letter that names its fields is no licence.
  assert.equal(
    førerkortfelt(
      {
        tekst: [
          linje('Brev', 0, 0),
          linje('1. Innledning', 0, 40),
          linje('2. Saken', 0, 80),
          linje('4d. Til slutt', 0, 120),
        ],
      },
      W,
      H,
    ),
    null,
  );
});
