// Pictures inside an Office copy keep their format and their pixels: what a camera, an editor
// or a scanner wrote beside the picture (comments, EXIF, XMP, ICC profiles, private blocks)
// goes, byte-exactly and without decoding the picture. Vector pictures Nivra cannot read
// become blanks of their own kind, so the part keeps the type its relationships name.

const ascii = (d: Uint8Array, fra: number, n: number): string => String.fromCharCode(...d.subarray(fra, fra + n));

/** Whether two byte arrays hold the same bytes. */
export function likeBytes(a: Uint8Array, b: Uint8Array): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

/** The pieces joined into one array. */
export function samle(biter: readonly Uint8Array[]): Uint8Array {
  const ut = new Uint8Array(biter.reduce((n, b) => n + b.length, 0));
  let p = 0;
  for (const b of biter) {
    ut.set(b, p);
    p += b.length;
  }
  return ut;
}

/** GIF without comments, plain-text blocks and application blocks other than looping. */
export function rensGif(d: Uint8Array): Uint8Array {
  if (d.length < 13 || ascii(d, 0, 4) !== 'GIF8') return d;
  const biter: Uint8Array[] = [];
  let p = 13;
  if (d[10] & 0x80) p += 3 * (1 << ((d[10] & 7) + 1));
  if (p > d.length) return d;
  biter.push(d.subarray(0, p));
  // Data sub-blocks from `fra` to their terminator; the end of the data when it is missing.
  const blokker = (fra: number): number => {
    let q = fra;
    while (q < d.length && d[q] !== 0) q += d[q] + 1;
    return Math.min(q + 1, d.length);
  };
  while (p < d.length) {
    const b = d[p];
    if (b === 0x3b) break;
    if (b === 0x2c) {
      let q = p + 10;
      if (q > d.length) break;
      if (d[p + 9] & 0x80) q += 3 * (1 << ((d[p + 9] & 7) + 1));
      const slutt = blokker(q + 1);
      biter.push(d.subarray(p, slutt));
      p = slutt;
      continue;
    }
    if (b === 0x21 && p + 1 < d.length) {
      const merke = d[p + 1];
      const slutt = blokker(p + 2);
      const app = merke === 0xff && p + 3 + 11 <= d.length ? ascii(d, p + 3, 11) : '';
      if (merke === 0xf9 || app === 'NETSCAPE2.0' || app === 'ANIMEXTS1.0') biter.push(d.subarray(p, slutt));
      p = slutt;
      continue;
    }
    break;
  }
  biter.push(Uint8Array.of(0x3b));
  const ut = samle(biter);
  return likeBytes(ut, d) ? d : ut;
}

const WEBP_BEHOLD = new Set(['VP8 ', 'VP8L', 'VP8X', 'ALPH', 'ANIM', 'ANMF']);

/** WebP without ICC, EXIF, XMP and unknown chunks; the extended header's flags follow. */
export function rensWebp(d: Uint8Array): Uint8Array {
  if (d.length < 12 || ascii(d, 0, 4) !== 'RIFF' || ascii(d, 8, 4) !== 'WEBP') return d;
  const biter: Uint8Array[] = [];
  let p = 12;
  while (p + 8 <= d.length) {
    const type = ascii(d, p, 4);
    const n = d[p + 4] | (d[p + 5] << 8) | (d[p + 6] << 16) | (d[p + 7] << 24);
    const slutt = Math.min(d.length, p + 8 + n + (n & 1));
    if (WEBP_BEHOLD.has(type)) {
      const bit = d.slice(p, slutt);
      if (type === 'VP8X' && bit.length > 8) bit[8] &= ~(0x20 | 0x08 | 0x04);
      biter.push(bit);
    }
    p = slutt;
  }
  const kropp = samle(biter);
  const ut = new Uint8Array(12 + kropp.length);
  ut.set(d.subarray(0, 4));
  new DataView(ut.buffer).setUint32(4, kropp.length + 4, true);
  ut.set(d.subarray(8, 12), 8);
  ut.set(kropp, 12);
  return likeBytes(ut, d) ? d : ut;
}

/** BMP cut to the size its header gives: what trails the picture goes. */
export function rensBmp(d: Uint8Array): Uint8Array {
  if (d.length < 14 || d[0] !== 0x42 || d[1] !== 0x4d) return d;
  const n = new DataView(d.buffer, d.byteOffset, d.byteLength).getUint32(2, true);
  return n >= 14 && n < d.length ? d.slice(0, n) : d;
}

/** A blank EMF: a header record and the end-of-file record. */
export function tomEmf(): Uint8Array {
  const b = new Uint8Array(108);
  const v = new DataView(b.buffer);
  const u = (o: number, x: number): void => v.setUint32(o, x >>> 0, true);
  u(0, 1);
  u(4, 88);
  // bounds 0,0,99,99; frame 0,0,2646,2646 (hundredths of a millimetre)
  u(16, 99);
  u(20, 99);
  u(32, 2646);
  u(36, 2646);
  u(40, 0x464d4520);
  u(44, 0x10000);
  u(48, 108);
  u(52, 2);
  v.setUint16(56, 1, true);
  // device 1024 x 768 pixels, 320 x 240 millimetres
  u(72, 1024);
  u(76, 768);
  u(80, 320);
  u(84, 240);
  u(88, 14);
  u(92, 20);
  u(96, 0);
  u(100, 16);
  u(104, 20);
  return b;
}

/** A blank WMF: a placeable header, the metafile header and the end record. */
export function tomWmf(): Uint8Array {
  const b = new Uint8Array(46);
  const v = new DataView(b.buffer);
  const s = (o: number, x: number): void => v.setUint16(o, x, true);
  v.setUint32(0, 0x9ac6cdd7, true);
  s(10, 100);
  s(12, 100);
  s(14, 1440);
  let sjekk = 0;
  for (let i = 0; i < 10; i++) sjekk ^= v.getUint16(i * 2, true);
  s(20, sjekk);
  s(22, 1);
  s(24, 9);
  s(26, 0x0300);
  v.setUint32(28, 12, true);
  s(32, 0);
  v.setUint32(34, 3, true);
  s(38, 0);
  v.setUint32(40, 3, true);
  s(44, 0);
  return b;
}
