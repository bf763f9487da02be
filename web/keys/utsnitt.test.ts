import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { deflate } from 'pako';
import JSZip from 'jszip';
import { lagNøkkelobjekt } from './nokkelobjekt';
import {
  JPEG_SKIVE,
  UTSNITTEKST,
  forseglUtsnitt,
  hentUtsnitt,
  klippUt,
  lagUtsnitt,
  leggInnUtsnitt,
  settTilbake,
  slåSammen,
  tilRute,
  utenUtsnitt,
  åpneUtsnitt,
  åpneUtsnittpakke,
  type Bildekodek,
  type Piksler,
  type Utsnittlimer,
} from './utsnitt';

const rot = (n: number) => Buffer.alloc(32, n).toString('base64');

/** A PNG that carries its RGBA pixels raw in a private chunk: enough of a codec to test with. */
const kodek: Bildekodek = {
  kod: (p) => {
    const data = new Uint8Array(8 + p.data.length);
    const v = new DataView(data.buffer);
    v.setUint32(0, p.bredde);
    v.setUint32(4, p.høyde);
    data.set(p.data, 8);
    const png = Buffer.concat([
      Buffer.from('\x89PNG\r\n\x1a\n', 'latin1'),
      bit('raWd', data),
      bit('IEND', new Uint8Array()),
    ]);
    return new Uint8Array(png);
  },
  dekod: (b) => {
    const i = Buffer.from(b).indexOf('raWd');
    const v = new DataView(b.buffer, b.byteOffset + i + 4);
    const [bredde, høyde] = [v.getUint32(0), v.getUint32(4)];
    return { bredde, høyde, data: Uint8Array.from(b.subarray(i + 12, i + 12 + bredde * høyde * 4)) };
  },
};
function bit(type: string, data: Uint8Array): Buffer {
  const lengde = Buffer.alloc(4);
  lengde.writeUInt32BE(data.length);
  return Buffer.concat([lengde, Buffer.from(type, 'latin1'), data, Buffer.alloc(4)]);
}
const bilde = (bredde: number, høyde: number): Piksler => ({
  bredde,
  høyde,
  data: Uint8Array.from({ length: bredde * høyde * 4 }, (_, i) => (i * 7) & 255),
});
const JPEG = Uint8Array.from([
  0xff, 0xd8, 0xff, 0xe0, 0, 4, 1, 2, 0xff, 0xdb, 0, 3, 9, 0xff, 0xda, 0, 2, 5, 0xff, 0xd9,
]);

describe('cut-out areas', () => {
  it('snap outwards to the grid with the margin and stay inside the picture', () => {
    assert.deepEqual(tilRute({ x: 3, y: 3, bredde: 10, hoyde: 10 }, 100, 100), { x: 0, y: 0, bredde: 32, høyde: 32 });
    assert.deepEqual(tilRute({ x: 90, y: 40, bredde: 10, hoyde: 5 }, 100, 100), {
      x: 80,
      y: 32,
      bredde: 20,
      høyde: 32,
    });
  });

  it('merge when they touch or overlap, also through a chain; empty ones go', () => {
    const o = (x: number, y: number, bredde: number, høyde: number) => ({ x, y, bredde, høyde });
    const tilfeller: [string, ReturnType<typeof o>[], ReturnType<typeof o>[]][] = [
      ['a shared edge', [o(0, 0, 16, 16), o(16, 0, 16, 16)], [o(0, 0, 32, 16)]],
      ['a chain of three', [o(0, 0, 20, 20), o(40, 40, 20, 20), o(15, 15, 30, 30)], [o(0, 0, 60, 60)]],
      [
        'apart, and an empty one',
        [o(0, 0, 10, 10), o(20, 0, 10, 10), o(5, 5, 0, 9)],
        [o(0, 0, 10, 10), o(20, 0, 10, 10)],
      ],
    ];
    for (const [navn, inn, ut] of tilfeller) assert.deepEqual(slåSammen(inn), ut, navn);
  });
});

describe('carriers', () => {
  it('a PNG carries the envelope in a chunk before IEND, with its CRC; stripping gives the picture back', () => {
    const png = kodek.kod(bilde(2, 2), 'image/png') as Uint8Array;
    const konvolutt = Uint8Array.from({ length: 300 }, (_, i) => i & 255);
    const { bytes, deler } = leggInnUtsnitt(png, konvolutt);
    assert.equal(deler.length, 1);
    assert.deepEqual(hentUtsnitt(bytes), konvolutt);
    assert.equal(Buffer.from(bytes).indexOf('nvUt') < Buffer.from(bytes).indexOf('IEND'), true);
    // The CRC of the chunk's type and data, as PNG readers check it.
    const d = deler[0];
    const crc = new DataView(d.buffer, d.byteOffset + d.length - 4).getUint32(0);
    assert.equal(crc, crcAv(d.subarray(4, d.length - 4)));
    assert.deepEqual(utenUtsnitt(bytes), png);
    assert.deepEqual(hentUtsnitt(leggInnUtsnitt(utenUtsnitt(bytes), konvolutt).bytes), konvolutt);
  });

  it('a JPEG carries it in APP11 slices after APP0, read back in any order and refused with one missing', () => {
    for (const [lengde, antall] of [
      [JPEG_SKIVE, 1],
      [JPEG_SKIVE + 1, 2],
    ]) {
      const k = Uint8Array.from({ length: lengde }, (_, i) => (i * 13) & 255);
      const { bytes, deler } = leggInnUtsnitt(JPEG, k);
      assert.equal(deler.length, antall);
      assert.deepEqual([bytes[8], bytes[9]], [0xff, 0xeb], 'right after APP0');
      deler.forEach((d, i) => assert.deepEqual([...d.subarray(10, 14)], [0, i, 0, antall]));
      assert.deepEqual(hentUtsnitt(bytes), k);
      assert.deepEqual(utenUtsnitt(bytes), JPEG);
      if (antall === 2) {
        const byttet = Buffer.concat([JPEG.subarray(0, 8), deler[1], deler[0], JPEG.subarray(8)]);
        assert.deepEqual(hentUtsnitt(byttet), k);
        assert.equal(hentUtsnitt(Buffer.concat([JPEG.subarray(0, 8), deler[1], JPEG.subarray(8)])), null);
      }
    }
  });

  it('refuses a PNG without IEND and anything but PNG and JPEG', () => {
    const png = kodek.kod(bilde(1, 1), 'image/png') as Uint8Array;
    assert.throws(() => leggInnUtsnitt(png.subarray(0, png.length - 12), new Uint8Array(40)), {
      message: UTSNITTEKST.pngUtenSlutt,
    });
    assert.throws(() => leggInnUtsnitt(new TextEncoder().encode('GIF89a.......'), new Uint8Array(40)), {
      message: UTSNITTEKST.barePngJpeg,
    });
  });
});

describe('cut-outs in an Office package', () => {
  it('go into the picture they were taken of, known as written or as the scrub rewrote it; others are counted', async () => {
    const rå = kodek.kod(bilde(2, 2), 'image/png') as Uint8Array;
    // As the painter wrote it, with a text chunk the package scrub takes out.
    const medTekst = Buffer.concat([
      Buffer.from(rå.subarray(0, 8)),
      bit('tEXt', Buffer.from('Kari')),
      Buffer.from(rå.subarray(8)),
    ]);
    const skrubb = (b: Uint8Array) => {
      const i = Buffer.from(b).indexOf('tEXt');
      return i < 0
        ? b
        : new Uint8Array(Buffer.concat([Buffer.from(b.subarray(0, i - 4)), Buffer.from(b.subarray(i + 12))]));
    };
    assert.deepEqual([...skrubb(medTekst)], [...rå]);
    const z = new JSZip();
    z.file('[Content_Types].xml', '<Types/>');
    z.file('word/media/image1.png', rå);
    z.file('word/media/image2.jpeg', JPEG);
    z.folder('word/tom');
    const pakke = await z.generateAsync({ type: 'uint8array' });
    const [k1, k2, k3] = [Uint8Array.of(1, 1), Uint8Array.of(2, 2), Uint8Array.of(3, 3)];
    const r = await lagUtsnitt(
      pakke,
      [
        { bilde: medTekst, konvolutt: k1 },
        { bilde: JPEG, konvolutt: k2 },
        { bilde: Uint8Array.of(9), konvolutt: k3 },
      ],
      skrubb,
    );
    assert.equal(r.mangler, 1);
    const ut = await JSZip.loadAsync(r.bytes);
    assert.deepEqual([...hentUtsnitt(await ut.file('word/media/image1.png')!.async('uint8array'))!], [...k1]);
    assert.deepEqual([...hentUtsnitt(await ut.file('word/media/image2.jpeg')!.async('uint8array'))!], [...k2]);
    assert.equal(await ut.file('[Content_Types].xml')!.async('string'), '<Types/>');
    // Nothing to place: the very bytes come back.
    const ingen = await lagUtsnitt(pakke, [{ bilde: k3, konvolutt: k3 }]);
    assert.equal(ingen.bytes, pakke);
    assert.equal(ingen.mangler, 1);
  });
});

describe('sealed cut-outs', () => {
  it('restore the covered pixels exactly with the key, and not with another', async () => {
    const nøkkel = await lagNøkkelobjekt(rot(3));
    const annen = await lagNøkkelobjekt(rot(4));
    const original = bilde(64, 48);
    const områder = [
      tilRute({ x: 10, y: 10, bredde: 8, hoyde: 8 }, 64, 48),
      tilRute({ x: 30, y: 20, bredde: 4, hoyde: 4 }, 64, 48),
    ];
    const lag = [await klippUt(original, områder, kodek)];
    assert.equal(lag[0].length, 1, 'the two areas touch and are kept as one');
    // The copy: the areas painted black.
    const malt = { ...original, data: Uint8Array.from(original.data) };
    for (const o of områder)
      for (let y = o.y; y < o.y + o.høyde; y++) malt.data.fill(0, (y * 64 + o.x) * 4, (y * 64 + o.x + o.bredde) * 4);
    const konvolutt = await forseglUtsnitt(nøkkel, { art: 'bilde', bredde: 64, høyde: 48, lag });
    const kopi = leggInnUtsnitt(kodek.kod(malt, 'image/png') as Uint8Array, konvolutt).bytes;

    const tilbake = await åpneUtsnitt(kopi, [annen, nøkkel], kodek);
    assert.ok(tilbake);
    assert.equal(tilbake.områder, 1);
    assert.deepEqual((await kodek.dekod(tilbake.bytes)).data, original.data);
    await assert.rejects(åpneUtsnitt(kopi, [annen], kodek), { message: UTSNITTEKST.feilNøkkel });
    assert.equal(await åpneUtsnitt(kodek.kod(malt, 'image/png') as Uint8Array, [nøkkel], kodek), null);
    // A resized copy cannot take its cut-outs back.
    const mindre = leggInnUtsnitt(kodek.kod(bilde(32, 48), 'image/png') as Uint8Array, konvolutt).bytes;
    await assert.rejects(åpneUtsnitt(mindre, [nøkkel], kodek), { message: UTSNITTEKST.annenStørrelse });
  });

  it('a paster gets the pieces last layer first and its size is checked like a decoded picture', async () => {
    const nøkkel = await lagNøkkelobjekt(rot(6));
    const original = bilde(32, 32);
    // Two passes over the same place: the first layer holds the untouched pixels and must win.
    const første = await klippUt(original, [{ x: 0, y: 0, bredde: 16, høyde: 16 }], kodek);
    const grå = { ...original, data: new Uint8Array(original.data.length).fill(128) };
    const andre = await klippUt(grå, [{ x: 0, y: 0, bredde: 16, høyde: 16 }], kodek);
    const konvolutt = await forseglUtsnitt(nøkkel, { art: 'bilde', bredde: 32, høyde: 32, lag: [første, andre] });
    const svart = { ...original, data: new Uint8Array(original.data.length) };
    const kopi = leggInnUtsnitt(kodek.kod(svart, 'image/png') as Uint8Array, konvolutt).bytes;
    const rekkefølge: Uint8Array[] = [];
    const limer = (størrelse: number): Utsnittlimer => ({
      lim: async (b, biter, type, kvalitet) => {
        rekkefølge.push(...biter.map((x) => x.bilde));
        const p = await kodek.dekod(b);
        for (const x of biter) await settTilbake(p, [[x]], kodek);
        return { bytes: await kodek.kod(p, type, kvalitet), bredde: størrelse, høyde: 32 };
      },
    });
    const tilbake = await åpneUtsnitt(kopi, [nøkkel], limer(32));
    assert.deepEqual(rekkefølge, [andre[0].bilde, første[0].bilde]);
    const vist = await kodek.dekod(tilbake!.bytes);
    assert.deepEqual(vist.data.subarray(0, 16 * 4), original.data.subarray(0, 16 * 4));
    assert.equal(tilbake!.områder, 2);
    await assert.rejects(åpneUtsnitt(kopi, [nøkkel], limer(31)), { message: UTSNITTEKST.annenStørrelse });
  });

  it('a container whose blob lengths do not add up, or of an unknown kind, is refused', async () => {
    const nøkkel = await lagNøkkelobjekt(rot(5));
    const beholder = (json: object, blobs: number[]) => {
      const t = new TextEncoder().encode(JSON.stringify(json));
      const b = Buffer.concat([
        Buffer.from([0, 0, t.length >> 8, t.length & 255]),
        t,
        Buffer.alloc(blobs.reduce((s, n) => s + n, 0)),
      ]);
      return b;
    };
    const forsegl = async (b: Uint8Array) => (await nøkkel.lukk([deflate(b)]))[0];
    const skjev = beholder(
      { art: 'bilde', bredde: 1, høyde: 1, lag: [[{ x: 0, y: 0, bredde: 1, høyde: 1, bit: 0 }]], biter: [5] },
      [4],
    );
    await assert.rejects(åpneUtsnittpakke([nøkkel], await forsegl(skjev)), { message: UTSNITTEKST.skadet });
    const ukjent = beholder({ art: 'lyd', biter: [] }, []);
    await assert.rejects(åpneUtsnittpakke([nøkkel], await forsegl(ukjent)), { message: UTSNITTEKST.ukjentFormat });
    assert.equal(await åpneUtsnittpakke([nøkkel], new Uint8Array(28)), null);
  });
});

function crcAv(d: Uint8Array): number {
  let c = 0xffffffff;
  for (const x of d) {
    c ^= x;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  }
  return (c ^ 0xffffffff) >>> 0;
}
