// TIFF files rewritten without their metadata, and split into one file per page. Only the
// tags that describe the picture itself are kept (structure, strips and tiles, colour, JPEG
// tables); descriptions, artist, dates, software, EXIF, GPS, XMP, IPTC and private tags go.
// The pixel data is carried over byte for byte: nothing is decoded.

const BEHOLDTE = new Set([
  254, 255, 256, 257, 258, 259, 262, 263, 264, 265, 266, 273, 274, 277, 278, 279, 280, 281, 282, 283, 284, 286, 287,
  290, 291, 292, 293, 296, 297, 301, 317, 318, 319, 320, 321, 322, 323, 324, 325, 332, 334, 336, 338, 339, 340, 341,
  342, 347, 512, 513, 514, 515, 517, 518, 519, 520, 521, 529, 530, 531, 532,
]);

/** Bytes per value of each field type; an unknown type cannot be carried. */
const TYPESTØRRELSE: Record<number, number> = {
  1: 1,
  2: 1,
  6: 1,
  7: 1,
  3: 2,
  8: 2,
  4: 4,
  9: 4,
  11: 4,
  13: 4,
  5: 8,
  10: 8,
  12: 8,
  16: 8,
  17: 8,
  18: 8,
};

/** Offset tag and the tag of its lengths: strips, tiles and the old JPEG interchange stream. */
const BLOKKPAR: [number, number][] = [
  [273, 279],
  [324, 325],
  [513, 514],
];

interface Felt {
  tag: number;
  type: number;
  antall: number;
  verdi: Uint8Array;
}

interface Katalog {
  felter: Felt[];
  /** Per block pair: the data blocks, in order. */
  blokker: Map<number, Uint8Array[]>;
  redusert: boolean;
}

function hode(b: Uint8Array): { le: boolean; v: DataView } | null {
  if (b.length < 8) return null;
  const le = b[0] === 0x49 && b[1] === 0x49;
  if (!le && !(b[0] === 0x4d && b[1] === 0x4d)) return null;
  const v = new DataView(b.buffer, b.byteOffset, b.byteLength);
  if (v.getUint16(2, le) !== 42) return null;
  return { le, v };
}

function heltall(f: Felt, le: boolean): number[] | null {
  const v = new DataView(f.verdi.buffer, f.verdi.byteOffset, f.verdi.byteLength);
  if (f.type === 3) return Array.from({ length: f.antall }, (_, i) => v.getUint16(2 * i, le));
  if (f.type === 4) return Array.from({ length: f.antall }, (_, i) => v.getUint32(4 * i, le));
  return null;
}

/** One image directory with its kept fields and data blocks, or null when it cannot be carried. */
function lesKatalog(b: Uint8Array, v: DataView, le: boolean, pos: number): Katalog | null {
  if (pos + 2 > b.length) return null;
  const n = v.getUint16(pos, le);
  if (n === 0 || pos + 2 + 12 * n + 4 > b.length) return null;
  const felter: Felt[] = [];
  let redusert = false;
  for (let i = 0; i < n; i++) {
    const p = pos + 2 + 12 * i;
    const tag = v.getUint16(p, le);
    const type = v.getUint16(p + 2, le);
    const antall = v.getUint32(p + 4, le);
    const str = TYPESTØRRELSE[type];
    if (str === undefined) return null;
    const lengde = str * antall;
    let verdi: Uint8Array;
    if (lengde <= 4) verdi = b.slice(p + 8, p + 8 + lengde);
    else {
      const fra = v.getUint32(p + 8, le);
      if (fra + lengde > b.length) return null;
      verdi = b.slice(fra, fra + lengde);
    }
    const felt = { tag, type, antall, verdi };
    if (tag === 254) redusert = ((heltall(felt, le) ?? [0])[0] & 1) === 1;
    if (BEHOLDTE.has(tag)) felter.push(felt);
  }
  const blokker = new Map<number, Uint8Array[]>();
  for (const [ot, lt] of BLOKKPAR) {
    const o = felter.find((f) => f.tag === ot);
    const l = felter.find((f) => f.tag === lt);
    if (!o && !l) continue;
    if (!o || !l) return null;
    const fra = heltall(o, le);
    const len = heltall(l, le);
    if (!fra || !len || fra.length !== len.length) return null;
    const deler: Uint8Array[] = [];
    for (let i = 0; i < fra.length; i++) {
      if (fra[i] + len[i] > b.length) return null;
      deler.push(b.slice(fra[i], fra[i] + len[i]));
    }
    blokker.set(ot, deler);
  }
  if (blokker.size === 0) return null;
  felter.sort((a, c) => a.tag - c.tag);
  return { felter, blokker, redusert };
}

/** The offsets of the directory chain, or null at a loop or past the limit. */
function kjede(b: Uint8Array, v: DataView, le: boolean, grense: number): number[] | null {
  const ut: number[] = [];
  const sett = new Set<number>();
  let pos = v.getUint32(4, le);
  while (pos !== 0) {
    if (sett.has(pos) || ut.length >= grense) return null;
    if (pos + 2 > b.length) return null;
    const n = v.getUint16(pos, le);
    const neste = pos + 2 + 12 * n;
    if (neste + 4 > b.length) return null;
    sett.add(pos);
    ut.push(pos);
    pos = v.getUint32(neste, le);
  }
  return ut;
}

function skriv(kataloger: Katalog[], le: boolean): Uint8Array {
  const biter: Uint8Array[] = [];
  let lengde = 0;
  const legg = (d: Uint8Array) => {
    biter.push(d);
    lengde += d.length;
    if (d.length % 2) {
      biter.push(new Uint8Array(1));
      lengde += 1;
    }
  };
  const første = new Uint8Array(8);
  const hv = new DataView(første.buffer);
  første[0] = første[1] = le ? 0x49 : 0x4d;
  hv.setUint16(2, 42, le);
  hv.setUint32(4, 8, le);
  legg(første);
  kataloger.forEach((k, ki) => {
    // Block lists are written anew as LONG arrays, pointing at the blocks written after the directory.
    const felter = k.felter.map((f) => {
      const par = BLOKKPAR.find(([o, l]) => f.tag === o || f.tag === l);
      if (!par) return f;
      const deler = k.blokker.get(par[0])!;
      return { tag: f.tag, type: 4, antall: deler.length, verdi: new Uint8Array(4 * deler.length) };
    });
    const start = lengde;
    const katalogLengde = 2 + 12 * felter.length + 4;
    let neste = start + katalogLengde;
    const utenfor: { felt: Felt; pos: number }[] = [];
    for (const f of felter) {
      if (f.verdi.length > 4) {
        utenfor.push({ felt: f, pos: neste });
        neste += f.verdi.length + (f.verdi.length % 2);
      }
    }
    // The blocks follow the out-of-line values; their offsets go into the (already placed) lists.
    for (const [ot, lt] of BLOKKPAR) {
      const deler = k.blokker.get(ot);
      if (!deler) continue;
      const o = felter.find((f) => f.tag === ot)!;
      const l = felter.find((f) => f.tag === lt)!;
      const ov = new DataView(o.verdi.buffer);
      const lv = new DataView(l.verdi.buffer);
      deler.forEach((d, i) => {
        ov.setUint32(4 * i, neste, le);
        lv.setUint32(4 * i, d.length, le);
        neste += d.length + (d.length % 2);
      });
    }
    const kat = new Uint8Array(katalogLengde);
    const kv = new DataView(kat.buffer);
    kv.setUint16(0, felter.length, le);
    felter.forEach((f, i) => {
      const p = 2 + 12 * i;
      kv.setUint16(p, f.tag, le);
      kv.setUint16(p + 2, f.type, le);
      kv.setUint32(p + 4, f.antall, le);
      if (f.verdi.length <= 4) kat.set(f.verdi, p + 8);
      else kv.setUint32(p + 8, utenfor.find((u) => u.felt === f)!.pos, le);
    });
    kv.setUint32(katalogLengde - 4, ki + 1 < kataloger.length ? neste : 0, le);
    legg(kat);
    for (const u of utenfor) legg(u.felt.verdi);
    for (const [ot] of BLOKKPAR) for (const d of k.blokker.get(ot) ?? []) legg(d);
  });
  const ut = new Uint8Array(lengde);
  let p = 0;
  for (const d of biter) {
    ut.set(d, p);
    p += d.length;
  }
  return ut;
}

/**
 * A new TIFF without metadata: every directory, or only full-resolution page `side` (from 0).
 * Null when the file cannot be rewritten (a loop, an unknown field type, a directory without
 * pixel data or running past the end).
 */
export function skrivTiff(bytes: Uint8Array, side?: number): Uint8Array | null {
  const h = hode(bytes);
  if (!h) return null;
  const k = kjede(bytes, h.v, h.le, side === undefined ? 64 : 4096);
  if (!k || k.length === 0) return null;
  const kataloger: Katalog[] = [];
  for (const pos of k) {
    const kat = lesKatalog(bytes, h.v, h.le, pos);
    if (!kat) return null;
    kataloger.push(kat);
  }
  if (side === undefined) return skriv(kataloger, h.le);
  const sider = kataloger.filter((kat) => !kat.redusert);
  const valgt = sider[side];
  return valgt ? skriv([valgt], h.le) : null;
}

/** Full-resolution pages along the directory chain (0 when the bytes are no TIFF). */
export function tiffSideantall(bytes: Uint8Array): number {
  const h = hode(bytes);
  if (!h) return 0;
  const { v, le } = h;
  const sett = new Set<number>();
  let pos = v.getUint32(4, le);
  let antall = 0;
  for (let n = 0; pos !== 0 && n < 10_000 && !sett.has(pos); n++) {
    if (pos + 2 > bytes.length) break;
    const felt = v.getUint16(pos, le);
    const neste = pos + 2 + 12 * felt;
    if (neste + 4 > bytes.length) break;
    sett.add(pos);
    let redusert = false;
    for (let i = 0; i < felt; i++) {
      const p = pos + 2 + 12 * i;
      if (v.getUint16(p, le) !== 254) continue;
      const type = v.getUint16(p + 2, le);
      const verdi = type === 3 ? v.getUint16(p + 8, le) : v.getUint32(p + 8, le);
      redusert = (verdi & 1) === 1;
    }
    if (!redusert) antall++;
    pos = v.getUint32(neste, le);
  }
  return antall;
}

/** One single-page TIFF per page, or null when any page fails or there is none. */
export function tiffSider(bytes: Uint8Array): Uint8Array[] | null {
  const n = tiffSideantall(bytes);
  if (n === 0) return null;
  const ut: Uint8Array[] = [];
  for (let i = 0; i < n; i++) {
    const s = skrivTiff(bytes, i);
    if (!s) return null;
    ut.push(s);
  }
  return ut;
}
