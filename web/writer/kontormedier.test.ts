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
import { TOMT_BILDE } from './kontorpakke';
import type { Bildeordre } from './bildegren';
import { skrivMedier } from './kontormedier';
import { testbakside } from './testbakside';
import { mappelesingAv } from './testlesing';
import { skriververden } from '../runs/skriververden';

const W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';
const REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/image';
// Two pictures that are no real pictures: the stand-in back end tells them apart by their bytes.
// The scan is the blank picture with another width, so the package scrub keeps it as it is.
const SKANN = Uint8Array.from(TOMT_BILDE, (x, i) => (i === 19 ? 2 : x));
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
    bildebakside(() => TOMT_BILDE, ordrer),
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
  assert.deepEqual([ordrer[1].fyll.length, ordrer[1].pikseler.length], [0, 1]);
  const kopi = await JSZip.loadAsync(b.filer.get('/h/Saker-klar/brev.docx')!);
  const medier = await mediefiler(await kopi.generateAsync({ type: 'uint8array' }));
  assert.deepEqual(
    medier.map((m) => m.navn),
    ['word/media/image1.png', 'word/media/image2.png', 'word/media/image3.emf'],
  );
  assert.deepEqual([...medier[0].bytes], [...TOMT_BILDE]);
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
  z.file('word/media/image2.png', TOMT_BILDE);
  const medTatt = await z.generateAsync({ type: 'uint8array' });
  const ut = await JSZip.loadAsync(
    await skrivMedier(medTatt, async (m) => (m.navn.endsWith('.gif') ? TOMT_BILDE : null)),
  );
  assert.ok(!ut.file('word/media/image2.gif') && ut.file('word/media/image2.png') && ut.file('word/media/image21.png'));
  assert.match(await ut.file('word/_rels/document.xml.rels')!.async('string'), /Target="media\/image21\.png"/u);
});

test('a Word file whose only change is a face in a photo is a changed copy, not one left as it was', async () => {
  const kilde = await brev();
  const ordrer: Bildeordre[] = [];
  const bak = bildebakside(() => TOMT_BILDE, ordrer);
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
