// Pictures inside an Office copy keep their format and their pixels: what a camera, an editor
// or a scanner wrote beside the picture (comments, EXIF, XMP, ICC profiles, thumbnails, private
// blocks, bytes after the picture's end) goes, byte-exactly and without decoding the picture.
// Each stripper gives back the very input when nothing had to go, and input of another kind
// unchanged, so a caller counts no change and blanks a picture only when it cannot be rewritten.
// Vector pictures and objects Nivra cannot read become blanks of their own kind, so the part
// keeps the type its relationships name.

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

const JPEG_SLUTT = Uint8Array.of(0xff, 0xd9);

/**
 * JPEG without comments and application segments other than JFIF (its thumbnail cut off) and
 * Adobe's colour transform: EXIF with its GPS position and thumbnail, XMP, IPTC, the ICC profile
 * and private blocks go. Tables, frame headers and every scan stay; segments between the scans
 * of a progressive picture are judged as the ones before the first; what follows the end marker
 * (often a second picture with a metadata block of its own) goes. A segment running past the
 * end of the data is taken as far as it goes.
 */
export function rensJpeg(d: Uint8Array): Uint8Array {
  if (d.length < 2 || d[0] !== 0xff || d[1] !== 0xd8) return d;
  const biter: Uint8Array[] = [d.subarray(0, 2)];
  let i = 2;
  while (i + 1 < d.length && d[i] === 0xff) {
    const m = d[i + 1];
    if (m === 0xff) {
      i++;
      continue;
    }
    if (m === 0xd9) break;
    if ((m >= 0xd0 && m <= 0xd7) || m === 0x01) {
      biter.push(d.subarray(i, i + 2));
      i += 2;
      continue;
    }
    if (i + 4 > d.length) break;
    const n = (d[i + 2] << 8) | d[i + 3];
    if (n < 2) break;
    const slutt = Math.min(d.length, i + 2 + n);
    if (m === 0xda) {
      // The entropy-coded data runs to the next marker that is neither a stuffed zero, a fill
      // byte nor a restart marker.
      let e = slutt;
      for (; e + 1 < d.length; e++) {
        if (d[e] !== 0xff) continue;
        const x = d[e + 1];
        if (x !== 0 && x !== 0xff && !(x >= 0xd0 && x <= 0xd7)) break;
      }
      if (e + 1 >= d.length) e = d.length;
      biter.push(d.subarray(i, e));
      i = e;
      continue;
    }
    if (m >= 0xe0 && m <= 0xef) {
      const id = ascii(d, i + 4, 5);
      if (m === 0xe0 && id === 'JFIF\0') biter.push(jfifUtenMiniatyr(d.subarray(i, slutt)));
      else if (m === 0xee && id === 'Adobe') biter.push(d.subarray(i, slutt));
    } else if (m !== 0xfe) biter.push(d.subarray(i, slutt));
    i = slutt;
  }
  biter.push(JPEG_SLUTT);
  const ut = samle(biter);
  return likeBytes(ut, d) ? d : ut;
}

/**
 * A JFIF segment as far as its pixel densities, with a thumbnail of 0 x 0: a thumbnail (or
 * anything written after the fixed fields) can show the picture as it was before it was painted.
 */
function jfifUtenMiniatyr(seg: Uint8Array): Uint8Array {
  if (seg.length <= 18 && (seg.length < 18 || (seg[16] === 0 && seg[17] === 0))) return seg;
  const ut = new Uint8Array(18);
  ut.set(seg.subarray(0, 16));
  ut[2] = 0;
  ut[3] = 16;
  return ut;
}

/** The chunks a PNG needs to show its picture, its animation and its colours as meant. */
const PNG_BEHOLD = new Set([
  'IHDR',
  'PLTE',
  'tRNS',
  'IDAT',
  'IEND',
  'sRGB',
  'gAMA',
  'pHYs',
  'bKGD',
  'sBIT',
  'cHRM',
  'hIST',
  'acTL',
  'fcTL',
  'fdAT',
]);
const PNG_SIGNATUR = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
const PNG_SLUTT = Uint8Array.of(0, 0, 0, 0, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82);

/**
 * PNG without its text, time, EXIF, ICC and private chunks, and without what follows its end
 * chunk; a PNG cut off before its end gets one, so the picture it still holds stays readable.
 */
export function rensPng(d: Uint8Array): Uint8Array {
  if (d.length < 8 || PNG_SIGNATUR.some((x, k) => d[k] !== x)) return d;
  const biter: Uint8Array[] = [d.subarray(0, 8)];
  const v = new DataView(d.buffer, d.byteOffset, d.byteLength);
  let slutt = false;
  for (let i = 8; i + 12 <= d.length;) {
    const etter = i + 12 + v.getUint32(i);
    if (etter > d.length) break;
    const type = ascii(d, i + 4, 4);
    if (PNG_BEHOLD.has(type)) biter.push(d.subarray(i, etter));
    i = etter;
    if (type === 'IEND') {
      slutt = true;
      break;
    }
  }
  if (!slutt) biter.push(PNG_SLUTT);
  const ut = samle(biter);
  return likeBytes(ut, d) ? d : ut;
}

/** The stripper of a picture kind (as the package scrub names kinds); null for a kind none strips. */
export function rensBilde(art: string, d: Uint8Array): Uint8Array | null {
  if (art === 'jpeg') return rensJpeg(d);
  if (art === 'png') return rensPng(d);
  if (art === 'gif') return rensGif(d);
  if (art === 'webp') return rensWebp(d);
  if (art === 'bmp') return rensBmp(d);
  return null;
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

/** A PNG of one transparent pixel (RGBA, 1 x 1): what a picture that cannot be rewritten becomes. */
export const TOM_PNG_B64 =
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAAC0lEQVR42mNgAAIAAAUAAen63NgAAAAASUVORK5CYII=';
const TOM_PNG = Uint8Array.from(atob(TOM_PNG_B64), (c) => c.charCodeAt(0));

/** The blank picture, a fresh copy each call. */
export function tomPng(): Uint8Array {
  return TOM_PNG.slice();
}

/** An empty compound file (header, one allocation sector, a directory holding only the root). */
export function tomCfb(): Uint8Array {
  const b = new Uint8Array(512 * 3);
  const d = new DataView(b.buffer);
  b.set([0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1]);
  d.setUint16(24, 0x3e, true);
  d.setUint16(26, 3, true);
  d.setUint16(28, 0xfffe, true);
  d.setUint16(30, 9, true);
  d.setUint16(32, 6, true);
  d.setUint32(44, 1, true); // allocation sectors
  d.setUint32(48, 1, true); // first directory sector
  d.setUint32(56, 4096, true);
  d.setUint32(60, 0xfffffffe, true);
  d.setUint32(68, 0xfffffffe, true);
  for (let i = 0; i < 109; i++) d.setUint32(76 + i * 4, i === 0 ? 0 : 0xffffffff, true);
  const fat = 512;
  for (let i = 0; i < 128; i++)
    d.setUint32(fat + i * 4, i === 0 ? 0xfffffffd : i === 1 ? 0xfffffffe : 0xffffffff, true);
  const dir = 1024;
  for (let e = 0; e < 4; e++) {
    const o = dir + e * 128;
    for (const k of [68, 72, 76]) d.setUint32(o + k, 0xffffffff, true);
  }
  const navn = 'Root Entry';
  for (let i = 0; i < navn.length; i++) d.setUint16(dir + i * 2, navn.charCodeAt(i), true);
  d.setUint16(dir + 64, (navn.length + 1) * 2, true);
  b[dir + 66] = 5;
  b[dir + 67] = 1;
  d.setUint32(dir + 116, 0xfffffffe, true);
  return b;
}
