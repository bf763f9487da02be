import { test } from 'node:test';
import assert from 'node:assert/strict';
import JSZip from 'jszip';
import { finnFunn } from '../detect/pipeline';
import { lesDokument } from '../documents/lesere';
import { mediefiler } from '../documents/kontormedier';
import type { Bildeanalyse } from '../documents/bildetekst';
import type { LestDokument } from '../documents/leseresultat';
import { lesKontormedier } from '../scan/medieleser';
import { skrivKopier } from './kopiskriver';
import { tomPng } from './bilderens';
import type { Bildeordre } from './bildegren';
import { skrivMedier, sladdMedier } from './kontormedier';
import { testbakside } from './testbakside';
import { mappelesingAv } from './testlesing';
import { skriververden } from '../runs/skriververden';
import { deflate, inflate } from 'pako';
import { hentUtsnitt, type Bildekodek, type Piksler } from '../keys/utsnitt';
import { lagNøkkelobjekt } from '../keys/nokkelobjekt';
import { tilbakeførFil } from './tilbakeforing';
import { kontorkopiensNøkkel } from './kontortilbake';

const W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';
const REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/image';
// Two pictures that are no real pictures: the stand-in back end tells them apart by their bytes.
// The scan is the blank picture with another width, so the package scrub keeps it as it is.
const BLANK = tomPng();
const SKANN = Uint8Array.from(BLANK, (x, i) => (i === 19 ? 2 : x));
const GIF = new TextEncoder().encode('GIF89a-foto');

async function brev(): Promise<Uint8Array> {
  const z = new JSZip();
  z.file(
    '[Content_Types].xml',
    '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">' +
      '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/>' +
      '<Default Extension="gif" ContentType="image/gif"/><Default Extension="emf" ContentType="image/x-emf"/>' +
      '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>',
  );
  z.file(
    '_rels/.rels',
    '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
      '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>',
  );
  z.file(
    'word/_rels/document.xml.rels',
    '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
      `<Relationship Id="rId5" Type="${REL}" Target="media/image1.png"/><Relationship Id="rId6" Type="${REL}" Target="media/image2.gif"/>` +
      `<Relationship Id="rId7" Type="${REL}" Target="media/image3.emf"/></Relationships>`,
  );
  z.file(
    'word/document.xml',
    `<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="${W}"><w:body><w:p><w:r><w:t>Vedlagt er det skannede brevet.</w:t></w:r></w:p></w:body></w:document>`,
  );
  z.file('word/media/image1.png', SKANN);
  z.file('word/media/image2.gif', GIF);
  z.file('word/media/image3.emf', new Uint8Array([1, 0, 0, 0]));
  return z.generateAsync({ type: 'uint8array' });
}

const linje = (tekst: string, y: number): Bildeanalyse['tekst'][number] => ({
  tekst,
  boks: { x: 0.1, y, bredde: 0.6, hoyde: 0.06 },
  tillit: 0.9,
  ord: tekst
    .split(' ')
    .reduce<{ start: number; end: number; boks: { x: number; y: number; bredde: number; hoyde: number } }[]>(
      (ord, o) => {
        const start = ord.length ? ord[ord.length - 1].end + 1 : 0;
        return [
          ...ord,
          { start, end: start + o.length, boks: { x: 0.1 + start * 0.03, y, bredde: o.length * 0.03, hoyde: 0.06 } },
        ];
      },
      [],
    ),
});
const analyse = (tekst: string[], ansikter = 0): Bildeanalyse => ({
  tekst: tekst.map((t, i) => linje(t, 0.8 - i * 0.1)),
  ansikter: Array.from({ length: ansikter }, () => ({ x: 0.6, y: 0.2, bredde: 0.2, hoyde: 0.25 })),
  stottet: true,
  sprak: 'nor',
  bredde: 800,
  hoyde: 600,
});

/** The back end's picture commands: the letter's scan holds a name and a face, the photo a face. */
function bildebakside(malt: () => Uint8Array, ordrer: Bildeordre[]) {
  const lik = (a: Uint8Array, b: Uint8Array) => a.length === b.length && a.every((x, i) => x === b[i]);
  return {
    analyser_bilde: (a: Record<string, unknown>) => {
      const d = Uint8Array.from(Buffer.from(String(a.data), 'base64'));
      if (lik(d, SKANN)) return analyse(['Til Kari Nordmann', 'Storgata 1, 0155 Oslo'], 1);
      if (lik(d, GIF)) return analyse([], 1);
      return analyse(['Til']);
    },
    sladd_bilde: (a: Record<string, unknown>) => {
      ordrer.push((a as { ordre: Bildeordre }).ordre);
      return { data: Buffer.from(malt()).toString('base64'), bredde: 800, hoyde: 600 };
    },
  };
}

async function lesing(bytes: Uint8Array) {
  const r = await lesKontormedier(bytes, await lesDokument({ ext: 'docx' }, bytes), { feilPåRad: 0 });
  const d: LestDokument = {
    id: 'doc-0',
    path: '/h/Saker/brev.docx',
    name: 'brev.docx',
    ext: 'docx',
    size: bytes.length,
    relative: 'brev.docx',
    ...r.resultat,
  };
  const l = mappelesingAv('/h/Saker', [d], finnFunn(d.text, d.id));
  for (const [navn, a] of Object.entries(r.analyser)) l.medieanalyser[`${d.path}::${navn}`] = a;
  return { l, funn: l.funn, r, d };
}

test('the pictures of a Word file are read after its text, and the copy paints the one with a name and a face, the photo with a face renamed to PNG', async () => {
  const kilde = await brev();
  const ordrer: Bildeordre[] = [];
  const b = await testbakside(
    { '/h/Saker/brev.docx': kilde },
    undefined,
    bildebakside(() => BLANK, ordrer),
  );
  const { l, funn, r, d } = await lesing(kilde);
  // The scan's lines come after a blank line, and the reading says where the machine-read part begins.
  assert.deepEqual(Object.keys(r.analyser), ['word/media/image1.png', 'word/media/image2.gif']);
  assert.ok(d.text.startsWith('Vedlagt er det skannede brevet.\n'));
  assert.ok(d.text.endsWith('\n\nTil Kari Nordmann\nStorgata 1, 0155 Oslo'));
  assert.equal(d.maskinlestFra, d.text.indexOf('Til Kari'));
  assert.ok(funn.some((f) => f.text === 'Kari Nordmann'));

  const res = await skrivKopier(skriververden, l, { funn, kodeform: 'lapp' });
  assert.deepEqual(res.nektet, []);
  assert.deepEqual(res.medMangler, []);
  // The scan: the name's words covered and the face pixelated; the photo: its face only.
  assert.equal(ordrer.length, 2);
  assert.ok(ordrer[0].fyll.length >= 2 && ordrer[0].pikseler.length === 1);
  assert.ok(
    ordrer[0].fyll.every((f) => !f.merke),
    'a label-only copy prints no text in a picture',
  );
  assert.deepEqual([ordrer[1].fyll.length, ordrer[1].pikseler.length], [0, 1]);
  const kopi = await JSZip.loadAsync(b.filer.get('/h/Saker-klar/brev.docx')!);
  const medier = await mediefiler(await kopi.generateAsync({ type: 'uint8array' }));
  assert.deepEqual(
    medier.map((m) => m.navn),
    ['word/media/image1.png', 'word/media/image2.png', 'word/media/image3.emf'],
  );
  assert.deepEqual([...medier[0].bytes], [...BLANK]);
  const rels = await kopi.file('word/_rels/document.xml.rels')!.async('string');
  assert.match(rels, /Target="media\/image2\.png"/u);
  assert.ok(!rels.includes('image2.gif'));
  assert.equal((await kopi.file('[Content_Types].xml')!.async('string')).match(/Extension="png"/gu)?.length, 1);
  assert.match(res.rapport, /brev\.docx — 2 bilde\(r\) sladdet i dokumentet, 2 ansikt\(er\) pikselert/u);
  assert.match(res.rapport, /brev\.docx — 1 bilde\(r\) ble ikke tegnet om/u);
});

test('a picture the painter left as it was is caught when the copy is read back', async () => {
  const kilde = await brev();
  await testbakside(
    { '/h/Saker/brev.docx': kilde },
    undefined,
    bildebakside(() => SKANN, []),
  );
  const { l, funn } = await lesing(kilde);
  const res = await skrivKopier(skriververden, l, { funn, kodeform: 'lapp' });
  assert.equal(res.medMangler.length, 1);
  assert.match(res.ikkeRent.join('\n'), /brev\.docx — .*står igjen \(.*image1\.png/u);
});

test('skrivMedier leaves a package without changes as its very bytes, and a PNG name already taken gets a number', async () => {
  const kilde = await brev();
  assert.equal(await skrivMedier(kilde, async () => null), kilde);
  const z = await JSZip.loadAsync(kilde);
  z.file('word/media/image2.png', BLANK);
  const medTatt = await z.generateAsync({ type: 'uint8array' });
  const ut = await JSZip.loadAsync(await skrivMedier(medTatt, async (m) => (m.navn.endsWith('.gif') ? BLANK : null)));
  assert.ok(!ut.file('word/media/image2.gif') && ut.file('word/media/image2.png') && ut.file('word/media/image21.png'));
  assert.match(await ut.file('word/_rels/document.xml.rels')!.async('string'), /Target="media\/image21\.png"/u);
});

test('a Word file whose only change is a face in a photo is a changed copy, not one left as it was', async () => {
  const kilde = await brev();
  const ordrer: Bildeordre[] = [];
  const bak = bildebakside(() => BLANK, ordrer);
  await testbakside({ '/h/Saker/brev.docx': kilde }, undefined, {
    ...bak,
    // The scan shows no text here, only a face.
    analyser_bilde: (a) =>
      Buffer.from(String(a.data), 'base64').equals(Buffer.from(SKANN)) ? analyse([], 1) : analyse([]),
  });
  const { l } = await lesing(kilde);
  const res = await skrivKopier(skriververden, l, { funn: [], kodeform: 'lapp' });
  assert.deepEqual(res.skrevne, ['doc-0']);
  assert.equal(ordrer.length, 1);
  assert.equal(res.urørt, null);
  assert.match(res.rapport, /brev\.docx — 1 bilde\(r\) sladdet i dokumentet, 1 ansikt\(er\) pikselert/u);
});

test('a picture is painted for an unread comb field or a user area alone; the comb fields are what it counts', async () => {
  const kilde = await brev();
  const felt = { x: 0.2, y: 0.3, bredde: 0.5, hoyde: 0.05 };
  const dekk = { x: 0.6, y: 0.6, bredde: 0.1, hoyde: 0.1 };
  const tilfeller: [string, Partial<Bildeanalyse> & { blokk?: (typeof dekk)[] }, boolean, number, string[]][] = [
    ['nothing to cover', {}, false, 0, []],
    ['an unread comb field', { tvang: [felt] }, false, 1, ['']],
    ['a user area', { blokk: [dekk] }, false, 0, ['']],
    ['both, black with a legal basis', { tvang: [felt], blokk: [dekk] }, true, 1, ['offl. § 13', 'offl. § 13']],
  ];
  for (const [hva, ekstra, svart, antall, merker] of tilfeller) {
    const ordrer: Bildeordre[] = [];
    const m = await sladdMedier(kilde, {
      analyse: (navn) => (navn === 'word/media/image1.png' ? { ...analyse([]), ...ekstra } : undefined),
      spenn: () => [],
      mal: async (_b, ordre) => (ordrer.push(ordre), BLANK),
      ansikterIgjen: async () => 0,
      ...(svart ? { svart, merke: () => 'offl. § 26 (5)', utenVerdi: 'offl. § 13' } : {}),
    });
    assert.equal(m.sladdet, merker.length ? 1 : 0, hva);
    assert.equal(m.felt, antall, hva);
    assert.deepEqual(ordrer[0]?.fyll.map((f) => f.merke) ?? [], merker, hva);
  }
});

test('an Office copy names the comb fields it covered in the report', async () => {
  const kilde = await brev();
  const ordrer: Bildeordre[] = [];
  const felt = { x: 0.2, y: 0.3, bredde: 0.5, hoyde: 0.05 };
  await testbakside({ '/h/Saker/brev.docx': kilde }, undefined, {
    ...bildebakside(() => BLANK, ordrer),
    analyser_bilde: (a) =>
      Buffer.from(String(a.data), 'base64').equals(Buffer.from(SKANN))
        ? { ...analyse([]), tvang: [felt] }
        : analyse([]),
  });
  const { l } = await lesing(kilde);
  const res = await skrivKopier(skriververden, l, { funn: [], kodeform: 'lapp' });
  assert.equal(ordrer.length, 1);
  assert.match(res.rapport, /\nRutefelt maskinen ikke kunne lese[^\n]*\nbrev\.docx — 1 felt\n/u);
});

// A small real PNG codec (RGBA, no filters) for the stand-in painter: enough to cut, paint and
// paste pixels, so the reversal can be held to the source pixel for pixel.
const crcTabell = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function biten(type: string, data: Uint8Array): Buffer {
  const t = Buffer.from(type, 'latin1');
  let c = 0xffffffff;
  for (const b of [...t, ...data]) c = crcTabell[(c ^ b) & 255] ^ (c >>> 8);
  const ut = Buffer.alloc(12 + data.length);
  ut.writeUInt32BE(data.length, 0);
  t.copy(ut, 4);
  Buffer.from(data).copy(ut, 8);
  ut.writeUInt32BE((c ^ 0xffffffff) >>> 0, 8 + data.length);
  return ut;
}
function tilPng(p: Piksler): Uint8Array {
  const hode = Buffer.alloc(13);
  hode.writeUInt32BE(p.bredde, 0);
  hode.writeUInt32BE(p.høyde, 4);
  hode.set([8, 6, 0, 0, 0], 8);
  const rader = new Uint8Array(p.høyde * (1 + 4 * p.bredde));
  for (let y = 0; y < p.høyde; y++)
    rader.set(p.data.subarray(y * 4 * p.bredde, (y + 1) * 4 * p.bredde), y * (1 + 4 * p.bredde) + 1);
  return Buffer.concat([
    Buffer.from('89504e470d0a1a0a', 'hex'),
    biten('IHDR', hode),
    biten('IDAT', deflate(rader)),
    biten('IEND', new Uint8Array(0)),
  ]);
}
function fraPng(b: Uint8Array): Piksler {
  const d = Buffer.from(b);
  const [bredde, høyde] = [d.readUInt32BE(16), d.readUInt32BE(20)];
  const idat: Buffer[] = [];
  for (let i = 8; i + 12 <= d.length;) {
    const n = d.readUInt32BE(i);
    if (d.toString('latin1', i + 4, i + 8) === 'IDAT') idat.push(d.subarray(i + 8, i + 8 + n));
    i += 12 + n;
  }
  const rader = inflate(Buffer.concat(idat));
  const data = new Uint8Array(bredde * høyde * 4);
  for (let y = 0; y < høyde; y++)
    data.set(rader.subarray(y * (1 + 4 * bredde) + 1, (y + 1) * (1 + 4 * bredde)), y * 4 * bredde);
  return { bredde, høyde, data };
}
const pngkodek: Bildekodek = { kod: (p) => tilPng(p), dekod: (b) => fraPng(b) };

test('a pseudonymised Word copy keeps what its painted picture covers, sealed, and the key gives back the pixels exactly', async () => {
  const [PW, PH] = [64, 48];
  const kilde = new Uint8Array(PW * PH * 4).map((_, i) => (i % 4 === 3 ? 255 : (i * 37 + (i >> 6)) & 255));
  const SKANNET = tilPng({ bredde: PW, høyde: PH, data: kilde });
  const z = await JSZip.loadAsync(await brev());
  z.remove('word/media/image2.gif');
  z.remove('word/media/image3.emf');
  z.file('word/media/image1.png', SKANNET);
  const docx = await z.generateAsync({ type: 'uint8array' });
  const lik = (a: Uint8Array, b: Uint8Array) => Buffer.from(a).equals(Buffer.from(b));
  const ordrer: Bildeordre[] = [];
  const b = await testbakside({ '/h/Saker/brev.docx': docx }, undefined, {
    // The scan shows a name and a face; what the painter made shows nothing.
    analyser_bilde: (a) => {
      const d = Uint8Array.from(Buffer.from(String(a.data), 'base64'));
      return lik(d, SKANNET)
        ? { ...analyse(['Til Kari Nordmann'], 1), bredde: PW, hoyde: PH }
        : { ...analyse([]), bredde: PW, hoyde: PH };
    },
    sladd_bilde: (a) => {
      const { data, ordre } = a as { data: string; ordre: Bildeordre };
      ordrer.push(ordre);
      const p = fraPng(Buffer.from(data, 'base64'));
      const klipp = (x0: number, y0: number, w: number, h: number) => {
        const ut = new Uint8Array(w * h * 4);
        for (let y = 0; y < h; y++)
          ut.set(p.data.subarray(((y0 + y) * PW + x0) * 4, ((y0 + y) * PW + x0 + w) * 4), y * w * 4);
        return { bredde: w, høyde: h, data: ut };
      };
      const utsnitt = (ordre.utsnitt ?? []).map((u) => ({
        ...u,
        data: Buffer.from(tilPng(klipp(u.x, u.y, u.bredde, u.hoyde))).toString('base64'),
      }));
      // Every box and face painted dark over its pixels.
      for (const f of [...ordre.fyll, ...ordre.pikseler.map((x) => x.boks)]) {
        const [x0, y0] = [Math.floor(f.x * PW), Math.floor((1 - f.y - f.hoyde) * PH)];
        const [x1, y1] = [Math.ceil((f.x + f.bredde) * PW), Math.ceil((1 - f.y) * PH)];
        for (let y = Math.max(0, y0); y < Math.min(PH, y1); y++)
          for (let x = Math.max(0, x0); x < Math.min(PW, x1); x++) p.data.set([20, 20, 20, 255], (y * PW + x) * 4);
      }
      return {
        data: Buffer.from(tilPng(p)).toString('base64'),
        bredde: PW,
        hoyde: PH,
        ...(ordre.utsnitt ? { utsnitt } : {}),
      };
    },
  });
  const { l, funn } = await lesing(docx);
  const res = await skrivKopier(skriververden, l, { funn, kodeform: 'kort' });
  assert.deepEqual(res.skrevne, ['doc-0'], JSON.stringify([res.nektet, res.medMangler]));
  assert.ok(ordrer[0].utsnitt?.length, 'the painting keeps its areas');
  const kopi = b.filer.get('/h/Saker-klar/brev.docx')!;
  const bildeI = async (pakke: Uint8Array) =>
    (await JSZip.loadAsync(pakke)).file('word/media/image1.png')!.async('uint8array');
  const malt = await bildeI(kopi);
  assert.ok(hentUtsnitt(malt), 'the painted picture carries the envelope');
  assert.notDeepEqual(fraPng(malt).data, kilde);
  assert.doesNotMatch(res.rapport, /fikk ikke utsnittene med/u);
  // The package still reads as a Word document, with the key named and the name gone.
  const lest = await lesDokument({ ext: 'docx' }, kopi);
  assert.ok(!lest.text.includes('Kari Nordmann'));
  assert.equal(await kontorkopiensNøkkel(kopi), b.nøkkel.id);

  const tilbake = await tilbakeførFil('docx', kopi, [b.nøkkel], pngkodek);
  assert.equal(tilbake.skrevet, true, tilbake.grunn);
  assert.equal(tilbake.områder, ordrer[0].utsnitt!.length);
  assert.ok(tilbake.notater.includes('1 bilde(r) i dokumentet gjort om'), tilbake.notater.join('; '));
  const gjort = await bildeI(tilbake.bytes!);
  assert.equal(hentUtsnitt(gjort), null);
  assert.deepEqual(fraPng(gjort).data, kilde);

  // Another key opens nothing: the picture stays covered, and the note says so. Without picture work, the same.
  const andre = await lagNøkkelobjekt(Buffer.alloc(32, 10).toString('base64'));
  for (const [nøkler, kodek, notat] of [
    [[andre], pngkodek, /^1 bilde\(r\) i dokumentet kunne ikke gjøres om$/u],
    [[b.nøkkel], null, /^1 bilde\(r\) i dokumentet kunne ikke gjøres om \(ingen bildebehandling\)$/u],
  ] as const) {
    const r = await tilbakeførFil('docx', kopi, nøkler, kodek);
    assert.ok(
      r.notater.some((n) => notat.test(n)),
      r.notater.join('; '),
    );
    assert.equal(r.områder, 0);
    assert.deepEqual(fraPng(await bildeI(r.bytes!)).data, fraPng(malt).data);
  }
});
