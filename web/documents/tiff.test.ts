import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { skrivTiff, tiffSideantall, tiffSider } from './tiff';
import { lagTiff, tiffside } from './testdata/lagtiff';

/** The tags of every directory and the bytes of every strip, read back as a TIFF reader would. */
function les(b: Uint8Array): { tagger: number[]; striper: Uint8Array[] }[] {
  const le = b[0] === 0x49;
  const v = new DataView(b.buffer, b.byteOffset, b.byteLength);
  assert.equal(v.getUint16(2, le), 42);
  const ut: { tagger: number[]; striper: Uint8Array[] }[] = [];
  let pos = v.getUint32(4, le);
  while (pos) {
    const n = v.getUint16(pos, le);
    const tagger: number[] = [];
    const verdier = new Map<number, number[]>();
    for (let i = 0; i < n; i++) {
      const p = pos + 2 + 12 * i;
      const tag = v.getUint16(p, le);
      const type = v.getUint16(p + 2, le);
      const antall = v.getUint32(p + 4, le);
      tagger.push(tag);
      if (type === 4) {
        const fra = antall > 1 ? v.getUint32(p + 8, le) : p + 8;
        verdier.set(
          tag,
          Array.from({ length: antall }, (_, k) => v.getUint32(fra + 4 * k, le)),
        );
      }
    }
    const off = verdier.get(273) ?? [];
    const len = verdier.get(279) ?? [];
    ut.push({ tagger, striper: off.map((o, i) => b.slice(o, o + len[i])) });
    pos = v.getUint32(pos + 2 + 12 * n, le);
  }
  return ut;
}

describe('TIFF pages', () => {
  const s1 = tiffside(5, 3, 0, { raderPerStripe: 2 });
  const s2 = tiffside(4, 4, 100);
  const forhånd = tiffside(2, 2, 200, { forhandsvisning: true });

  for (const le of [true, false]) {
    it(`a fax of two pages and a preview gives two single pages without the metadata (${le ? 'II' : 'MM'})`, () => {
      const fil = lagTiff([s1, forhånd, s2], { le });
      assert.equal(tiffSideantall(fil), 2);
      const sider = tiffSider(fil);
      assert.ok(sider);
      assert.equal(sider.length, 2);
      for (const [i, kilde] of [s1, s2].entries()) {
        const [k, ...flere] = les(sider[i]);
        assert.equal(flere.length, 0);
        assert.equal(sider[i][0], le ? 0x49 : 0x4d);
        for (const tag of [305, 306, 315]) assert.ok(!k.tagger.includes(tag), `tag ${tag} står igjen`);
        assert.deepEqual(
          k.tagger,
          [...k.tagger].sort((a, b) => a - b),
        );
        // The pixels come along byte for byte, strip by strip.
        assert.deepEqual(Buffer.concat(k.striper), Buffer.from(kilde.piksler));
      }
      assert.equal(new TextDecoder('latin1').decode(sider[0]).includes('Kari Nordmann'), false);
    });
  }

  it('the whole file rewritten keeps every directory, the preview too', () => {
    const ut = skrivTiff(lagTiff([s1, forhånd, s2]));
    assert.ok(ut);
    assert.equal(les(ut).length, 3);
    assert.equal(tiffSideantall(ut), 2);
  });

  it('a loop, a missing page and bytes that are no TIFF give nothing to split', () => {
    const løkke = lagTiff([s1, s2], { loop: true });
    assert.equal(skrivTiff(løkke), null);
    assert.equal(tiffSider(løkke), null);
    assert.equal(skrivTiff(lagTiff([s1]), 1), null);
    assert.equal(tiffSideantall(new TextEncoder().encode('\x89PNG\r\n\x1a\n........')), 0);
    assert.equal(tiffSider(new Uint8Array(4)), null);
    // A first directory past the end of the file, and a strip that runs past it.
    const borte = lagTiff([s2]);
    new DataView(borte.buffer).setUint32(4, borte.length + 10, true);
    assert.equal(skrivTiff(borte), null);
    const stripe = lagTiff([s2]);
    const v = new DataView(stripe.buffer);
    const kat = v.getUint32(4, true);
    for (let i = 0; i < v.getUint16(kat, true); i++)
      if (v.getUint16(kat + 2 + 12 * i, true) === 279) v.setUint32(kat + 2 + 12 * i + 8, 10_000, true);
    assert.equal(skrivTiff(stripe), null);
    assert.ok(skrivTiff(lagTiff([s2])));
  });
});
