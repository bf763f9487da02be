import { test } from 'node:test';
import assert from 'node:assert/strict';
import JSZip from 'jszip';
import { gzip, ungzip, deflate, inflate } from 'pako';
import type { Kontorfinner } from './kontorxml';
import { delart, rensKontor } from './kontorpakke';
import { rensBmp, rensGif, rensWebp, tomEmf, tomPng, tomWmf } from './bilderens';
import { lagWord } from './testkontor';

const NAVN = 'Kari Nordmann';
const finn: Kontorfinner = (tekst) => {
  const ut: { start: number; end: number; token: string }[] = [];
  for (let i = tekst.indexOf(NAVN); i >= 0; i = tekst.indexOf(NAVN, i + 1))
    ut.push({ start: i, end: i + NAVN.length, token: '[Person 1]' });
  return ut;
};
const tekst = (s: string): number[] => [...new TextEncoder().encode(s)];
const latin = (d: Uint8Array): string => new TextDecoder('latin1').decode(d);

// A 1 x 1 GIF with a comment extension naming the person, and the same picture without it.
const GIF_REN = Uint8Array.from([
  ...tekst('GIF89a'),
  1,
  0,
  1,
  0,
  0x80,
  0,
  0,
  0xff,
  0xff,
  0xff,
  0,
  0,
  0,
  0x21,
  0xf9,
  4,
  1,
  0,
  0,
  0,
  0,
  0x2c,
  0,
  0,
  0,
  0,
  1,
  0,
  1,
  0,
  0,
  2,
  2,
  0x44,
  1,
  0,
  0x3b,
]);
const GIF_KOMMENTAR = Uint8Array.from([
  ...GIF_REN.subarray(0, 13 + 6),
  0x21,
  0xfe,
  NAVN.length,
  ...tekst(NAVN),
  0,
  ...GIF_REN.subarray(13 + 6),
]);
// A WebP shell with an EXIF chunk beside its picture chunk, and the extended header's EXIF flag set.
function webp(medExif: boolean): Uint8Array {
  const chunk = (type: string, data: number[]) => {
    const n = data.length;
    return [...tekst(type), n & 255, (n >> 8) & 255, 0, 0, ...data, ...(n & 1 ? [0] : [])];
  };
  const kropp = [
    ...chunk('VP8X', [medExif ? 0x08 : 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]),
    ...chunk('VP8L', [0x2f, 0, 0, 0, 0]),
    ...(medExif ? chunk('EXIF', tekst(`Artist ${NAVN}`)) : []),
  ];
  const n = kropp.length + 4;
  return Uint8Array.from([...tekst('RIFF'), n & 255, (n >> 8) & 255, 0, 0, ...tekst('WEBP'), ...kropp]);
}

test('pictures keep their format: GIF, WebP and BMP lose what was written beside the picture, and nothing else', () => {
  const gif = rensGif(GIF_KOMMENTAR);
  assert.deepEqual([...gif], [...GIF_REN]);
  assert.equal(rensGif(GIF_REN), GIF_REN, 'a GIF without metadata is the same bytes');
  const w = rensWebp(webp(true));
  assert.deepEqual([...w], [...webp(false)]);
  assert.ok(!latin(w).includes(NAVN));
  const bmp = Uint8Array.from([0x42, 0x4d, 16, 0, 0, 0, 0, 0, 0, 0, 14, 0, 0, 0, 1, 2, ...tekst(NAVN)]);
  assert.equal(rensBmp(bmp).length, 16);
  assert.equal(delart(tomEmf()), 'emf');
  assert.equal(tomEmf().length, 108);
  assert.equal(delart(tomWmf()), 'wmf');
  assert.equal(tomWmf().length, 46);
});

test('an Office package: pictures cleaned, vector pictures blanked in kind, compressed parts and a ZIP behind bytes opened and scrubbed', async () => {
  const emf = new Uint8Array(200);
  emf.set([1, 0, 0, 0]);
  emf.set(tekst(' EMF'), 40);
  emf.set(tekst(NAVN), 120);
  const xml = `<?xml version="1.0"?><notat><t>Skrevet av ${NAVN}</t></notat>`;
  const indre = await lagWord();
  const foran = new Uint8Array(16 + indre.length);
  foran.set(indre, 16);
  const kilde = await lagWord({
    ekstra: {
      'word/media/image1.gif': GIF_KOMMENTAR,
      'word/media/image2.emf': emf,
      'word/media/image3.emz': gzip(emf),
      'word/media/image4.webp': webp(true),
      'word/ekstra/notat.xml.gz': gzip(new TextEncoder().encode(xml)),
      'word/ekstra/notat.zlib': deflate(new TextEncoder().encode(`Til ${NAVN}`)),
      'word/ekstra/pakke.lagret': foran,
      // Cut off before its end chunk, and a JPEG followed by another with the person in its EXIF.
      'word/media/image5.png': tomPng().subarray(0, 56),
      'word/media/image6.jpeg': Uint8Array.from([
        ...[0xff, 0xd8, 0xff, 0xda, 0, 2, 1, 2, 0xff, 0xd9],
        ...[0xff, 0xd8, 0xff, 0xe1, 0, NAVN.length + 8, ...tekst(`Exif\0\0${NAVN}`), 0xff, 0xd9],
      ]),
    },
  });
  const notater: string[] = [];
  const kopi = await JSZip.loadAsync(await rensKontor(kilde, finn, notater));
  const del = (n: string) => kopi.file(n)!.async('uint8array');
  const gif = await del('word/media/image1.gif');
  assert.deepEqual([...gif], [...GIF_REN], 'the GIF stays a GIF of its own size, without its comment');
  assert.equal(delart(await del('word/media/image2.emf')), 'emf');
  assert.equal((await del('word/media/image2.emf')).length, 108);
  assert.equal(delart(ungzip(await del('word/media/image3.emz'))), 'emf');
  assert.deepEqual([...(await del('word/media/image4.webp'))], [...webp(false)]);
  assert.deepEqual([...(await del('word/media/image5.png'))], [...tomPng()], 'a cut-off PNG gets its end, not a blank');
  assert.deepEqual([...(await del('word/media/image6.jpeg'))], [0xff, 0xd8, 0xff, 0xda, 0, 2, 1, 2, 0xff, 0xd9]);
  assert.match(new TextDecoder().decode(ungzip(await del('word/ekstra/notat.xml.gz'))), /Skrevet av \[Person 1\]/u);
  assert.equal(new TextDecoder().decode(inflate(await del('word/ekstra/notat.zlib'))), 'Til [Person 1]');
  const pakke = await del('word/ekstra/pakke.lagret');
  assert.equal(delart(pakke), 'zip');
  for (const n of Object.keys(kopi.files)) {
    if (kopi.files[n].dir) continue;
    const d = await del(n);
    const art = delart(d);
    const ut = art === 'gzip' ? ungzip(d) : art === 'zlib' ? inflate(d) : d;
    assert.ok(!latin(ut).includes(NAVN), `${NAVN} står igjen i ${n}`);
  }
  const indrePakke = await JSZip.loadAsync(pakke);
  for (const n of Object.keys(indrePakke.files).filter((x) => !indrePakke.files[x].dir))
    assert.ok(!latin(await indrePakke.file(n)!.async('uint8array')).includes(NAVN), `${NAVN} i pakke › ${n}`);
  assert.ok(
    notater.some((n) => n.includes('zip med byte foran')),
    notater.join('\n'),
  );
  assert.ok(
    notater.some((n) => n.includes('pakket del (gzip) pakket ut, renset og pakket igjen')),
    notater.join('\n'),
  );
});

test('a signed package loses its signature: it names the signer and no longer holds for the copy', async () => {
  const sig = `<?xml version="1.0"?><Signature xmlns="http://www.w3.org/2000/09/xmldsig#"><KeyInfo><X509Data><X509Certificate>${Buffer.from(`CN=${NAVN} (Signature)`).toString('base64')}</X509Certificate></X509Data></KeyInfo></Signature>`;
  const z = await JSZip.loadAsync(
    await lagWord({
      ekstra: {
        '_xmlsignatures/sig1.xml': sig,
        '_xmlsignatures/origin.sigs': '',
        '_xmlsignatures/_rels/origin.sigs.rels': `<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/package/2006/relationships/digital-signature/signature" Target="sig1.xml"/></Relationships>`,
      },
    }),
  );
  const rels = await z.file('_rels/.rels')!.async('string');
  z.file(
    '_rels/.rels',
    rels.replace(
      '</Relationships>',
      '<Relationship Id="rIdSig" Type="http://schemas.openxmlformats.org/package/2006/relationships/digital-signature/origin" Target="_xmlsignatures/origin.sigs"/></Relationships>',
    ),
  );
  const notater: string[] = [];
  const kopi = await JSZip.loadAsync(await rensKontor(await z.generateAsync({ type: 'uint8array' }), finn, notater));
  assert.deepEqual(
    Object.keys(kopi.files).filter((n) => n.startsWith('_xmlsignatures/') && !kopi.files[n].dir),
    [],
  );
  assert.ok(!(await kopi.file('_rels/.rels')!.async('string')).includes('digital-signature'));
  assert.ok(
    notater.some((n) => n.includes('digitale signaturen er fjernet')),
    notater.join('\n'),
  );
});
