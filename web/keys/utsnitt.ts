// Encrypted cut-outs: the pixels under a cover (a face, a plate, a blacked-out line) kept,
// sealed with the pseudonym key, inside the copy itself, so that the key holder can put the
// picture back exactly. The kept areas are snapped to a grid with a margin, merged, encoded,
// packed into one container, compressed and sealed as one cut-out envelope; the envelope
// rides in a private PNG chunk or in APP11 segments of a JPEG.
import JSZip from 'jszip';
import { deflate, inflate } from 'pako';
import { heks } from './krypto';
import { UTSNITT_MAGI, type Nøkkelobjekt } from './nokkelobjekt';

export const UTSNITT_MARG = 8;
export const UTSNITT_RUTE = 16;
const PNG_TYPE = 'nvUt';
const JPEG_ID = [0x4e, 0x49, 0x56, 0x52, 0x41, 0x00]; // "NIVRA" and a zero byte
/** 65,533 bytes of segment payload less identifier, index and count. */
export const JPEG_SKIVE = 65_523;

export const UTSNITTEKST = {
  skadet: 'Utsnittene er skadet.',
  ukjentFormat: 'Utsnittene har et format denne versjonen av Nivra ikke kjenner.',
  feilStørrelse: 'Et utsnitt har feil størrelse.',
  pngUtenSlutt: 'PNG uten slutt.',
  forStoreForJpeg: 'Utsnittene er for store for et JPEG.',
  barePngJpeg: 'Utsnitt kan bare legges i PNG og JPEG.',
  feilNøkkel: 'utsnittene i bildet er laget med en nøkkel Nivra ikke har, eller endret',
  bildeSkadet: 'utsnittene i bildet er skadet',
  annenStørrelse: 'bildet har en annen størrelse enn da utsnittene ble tatt',
} as const;

/** A box to cover, in pixels (note the plain "o"). */
export interface Sladdeboks {
  x: number;
  y: number;
  bredde: number;
  hoyde: number;
}

export interface Område {
  x: number;
  y: number;
  bredde: number;
  høyde: number;
}

export interface Utsnittbit extends Område {
  /** The encoded pixels of the area. */
  bilde: Uint8Array;
}

export interface Piksler {
  bredde: number;
  høyde: number;
  /** RGBA, row by row. */
  data: Uint8Array | Uint8ClampedArray;
}

export type Bildetype = 'image/png' | 'image/jpeg';

export interface Bildekodek {
  kod(p: Piksler, type: Bildetype, kvalitet?: number): Promise<Uint8Array> | Uint8Array;
  dekod(b: Uint8Array): Promise<Piksler> | Piksler;
}

/**
 * Pasting done where the picture is decoded, so the whole picture never travels as pixels:
 * the pieces in the order they are pasted (the last layer first), the result encoded as
 * `type`, with the size of the decoded picture.
 */
export interface Utsnittlimer {
  lim(
    bilde: Uint8Array,
    biter: readonly Utsnittbit[],
    type: Bildetype,
    kvalitet: number,
  ): Promise<{ bytes: Uint8Array; bredde: number; høyde: number }>;
}

/** The pieces of the layers in the order they go back: the last layer first. */
export const limeorden = (lag: readonly Utsnittbit[][]): Utsnittbit[] => [...lag].reverse().flat();

/**
 * The picture with the pieces put back, through the codec or the paster; `størrelse` is the
 * size the pieces were cut from, and `annen` the error when the picture is another size.
 */
export async function limTilbake(
  bilde: Uint8Array,
  lag: readonly Utsnittbit[][],
  kodek: Bildekodek | Utsnittlimer,
  type: Bildetype,
  kvalitet: number,
  størrelse: { bredde: number; høyde: number },
  annen: string,
): Promise<Uint8Array> {
  if ('lim' in kodek) {
    const r = await kodek.lim(bilde, limeorden(lag), type, kvalitet);
    if (r.bredde !== størrelse.bredde || r.høyde !== størrelse.høyde) throw new Error(annen);
    return r.bytes;
  }
  const p = await kodek.dekod(bilde);
  if (p.bredde !== størrelse.bredde || p.høyde !== størrelse.høyde) throw new Error(annen);
  await settTilbake(p, lag, kodek);
  return kodek.kod(p, type, kvalitet);
}

export interface Bildeutsnitt {
  art: 'bilde';
  bredde: number;
  høyde: number;
  lag: Utsnittbit[][];
}

export interface Pdfutsnitt {
  art: 'pdf';
  forside: boolean;
  sider: ({ lag: Utsnittbit[][] } & Record<string, unknown>)[];
  tekstlag: unknown[];
  egenskaper: Record<string, unknown>;
}

export type Utsnittpost = Bildeutsnitt | Pdfutsnitt;

/** The box widened by the margin on every side, snapped outwards to the grid and clamped to the picture. */
export function tilRute(b: Sladdeboks, W: number, H: number): Område {
  const v = Math.max(0, Math.floor((b.x - UTSNITT_MARG) / UTSNITT_RUTE) * UTSNITT_RUTE);
  const t = Math.max(0, Math.floor((b.y - UTSNITT_MARG) / UTSNITT_RUTE) * UTSNITT_RUTE);
  const h = Math.min(W, Math.ceil((b.x + b.bredde + UTSNITT_MARG) / UTSNITT_RUTE) * UTSNITT_RUTE);
  const u = Math.min(H, Math.ceil((b.y + b.hoyde + UTSNITT_MARG) / UTSNITT_RUTE) * UTSNITT_RUTE);
  return { x: v, y: t, bredde: Math.max(0, h - v), høyde: Math.max(0, u - t) };
}

/** Areas without overlaps: any two that overlap or touch (closed ranges) become their bounding rectangle. */
export function slåSammen(områder: readonly Område[]): Område[] {
  const ut = områder.filter((o) => o.bredde > 0 && o.høyde > 0).map((o) => ({ ...o }));
  const møtes = (a: Område, b: Område) =>
    a.x <= b.x + b.bredde && b.x <= a.x + a.bredde && a.y <= b.y + b.høyde && b.y <= a.y + a.høyde;
  let endret = true;
  while (endret) {
    endret = false;
    finn: for (let i = 0; i < ut.length; i++) {
      for (let j = i + 1; j < ut.length; j++) {
        if (!møtes(ut[i], ut[j])) continue;
        const [a, b] = [ut[i], ut[j]];
        const x = Math.min(a.x, b.x);
        const y = Math.min(a.y, b.y);
        ut[i] = {
          x,
          y,
          bredde: Math.max(a.x + a.bredde, b.x + b.bredde) - x,
          høyde: Math.max(a.y + a.høyde, b.y + b.høyde) - y,
        };
        ut.splice(j, 1);
        endret = true;
        break finn;
      }
    }
  }
  return ut;
}

function utsnittAv(p: Piksler, o: Område): Piksler {
  const data = new Uint8Array(o.bredde * o.høyde * 4);
  for (let r = 0; r < o.høyde; r++) {
    const fra = ((o.y + r) * p.bredde + o.x) * 4;
    data.set(p.data.subarray(fra, fra + o.bredde * 4), r * o.bredde * 4);
  }
  return { bredde: o.bredde, høyde: o.høyde, data };
}

/** The merged areas with their pixels encoded (PNG unless asked otherwise, quality 0.95). */
export async function klippUt(
  kilde: Piksler | ((o: Område) => Piksler | Promise<Piksler>),
  områder: readonly Område[],
  kodek: Bildekodek,
  type: Bildetype = 'image/png',
): Promise<Utsnittbit[]> {
  const ut: Utsnittbit[] = [];
  for (const o of slåSammen(områder)) {
    const p = typeof kilde === 'function' ? await kilde(o) : utsnittAv(kilde, o);
    ut.push({ ...o, bilde: await kodek.kod(p, type, 0.95) });
  }
  return ut;
}

/** Every piece pasted back, the last layer first, clipped at the picture's edges. */
export async function settTilbake(p: Piksler, lag: readonly Utsnittbit[][], kodek: Bildekodek): Promise<void> {
  for (let l = lag.length - 1; l >= 0; l--) {
    for (const bit of lag[l]) {
      const d = await kodek.dekod(bit.bilde);
      if (d.bredde !== bit.bredde || d.høyde !== bit.høyde) throw new Error(UTSNITTEKST.feilStørrelse);
      for (let r = 0; r < d.høyde; r++) {
        const y = bit.y + r;
        if (y < 0 || y >= p.høyde) continue;
        const x0 = Math.max(0, bit.x);
        const x1 = Math.min(p.bredde, bit.x + d.bredde);
        if (x1 <= x0) continue;
        const fra = (r * d.bredde + (x0 - bit.x)) * 4;
        p.data.set(d.data.subarray(fra, fra + (x1 - x0) * 4), (y * p.bredde + x0) * 4);
      }
    }
  }
}

const be32 = (n: number) => [(n >>> 24) & 255, (n >>> 16) & 255, (n >>> 8) & 255, n & 255];
const les32 = (b: Uint8Array, i: number) => ((b[i] << 24) | (b[i + 1] << 16) | (b[i + 2] << 8) | b[i + 3]) >>> 0;
function skjøt(deler: readonly Uint8Array[]): Uint8Array {
  const ut = new Uint8Array(deler.reduce((s, d) => s + d.length, 0));
  let p = 0;
  for (const d of deler) {
    ut.set(d, p);
    p += d.length;
  }
  return ut;
}

/** The container: the JSON record with every piece's pixels turned into a blob reference, then the blobs. */
function pakk(post: Utsnittpost): Uint8Array {
  const blobs: Uint8Array[] = [];
  const lagUt = (lag: Utsnittbit[][]) =>
    lag.map((l) => l.map(({ bilde, ...rest }) => ({ ...rest, bit: blobs.push(bilde) - 1 })));
  const json =
    post.art === 'bilde'
      ? { ...post, lag: lagUt(post.lag) }
      : { ...post, sider: post.sider.map((s) => ({ ...s, lag: lagUt(s.lag) })) };
  const tekst = new TextEncoder().encode(JSON.stringify({ ...json, biter: blobs.map((b) => b.length) }));
  return skjøt([Uint8Array.from(be32(tekst.length)), tekst, ...blobs]);
}

function pakkUt(b: Uint8Array): Utsnittpost {
  if (b.length < 4) throw new Error(UTSNITTEKST.skadet);
  const j = les32(b, 0);
  if (4 + j > b.length) throw new Error(UTSNITTEKST.skadet);
  let rå: Record<string, unknown>;
  try {
    rå = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(b.subarray(4, 4 + j)));
  } catch {
    throw new Error(UTSNITTEKST.skadet);
  }
  const biter = rå.biter;
  if (!Array.isArray(biter) || biter.some((n) => !Number.isInteger(n) || n < 0)) throw new Error(UTSNITTEKST.skadet);
  const blobs: Uint8Array[] = [];
  let p = 4 + j;
  for (const n of biter as number[]) {
    blobs.push(b.slice(p, p + n));
    p += n;
  }
  if (p !== b.length) throw new Error(UTSNITTEKST.skadet);
  const lagInn = (lag: unknown): Utsnittbit[][] => {
    if (!Array.isArray(lag)) throw new Error(UTSNITTEKST.skadet);
    return lag.map((l) => {
      if (!Array.isArray(l)) throw new Error(UTSNITTEKST.skadet);
      return l.map((x: { bit?: number } & Område) => {
        const blob = typeof x?.bit === 'number' ? blobs[x.bit] : undefined;
        if (!blob) throw new Error(UTSNITTEKST.skadet);
        const { bit: _b, ...rest } = x;
        return { ...rest, bilde: blob };
      });
    });
  };
  if (rå.art === 'bilde')
    return { art: 'bilde', bredde: Number(rå.bredde), høyde: Number(rå.høyde), lag: lagInn(rå.lag) };
  if (rå.art === 'pdf') {
    if (!Array.isArray(rå.sider)) throw new Error(UTSNITTEKST.skadet);
    return {
      art: 'pdf',
      forside: !!rå.forside,
      sider: rå.sider.map((s: Record<string, unknown>) => ({ ...s, lag: lagInn(s.lag) })),
      tekstlag: Array.isArray(rå.tekstlag) ? rå.tekstlag : [],
      egenskaper: (rå.egenskaper as Record<string, unknown>) ?? {},
    };
  }
  throw new Error(UTSNITTEKST.ukjentFormat);
}

/** The record packed, compressed and sealed as one cut-out envelope. */
export async function forseglUtsnitt(nøkkel: Pick<Nøkkelobjekt, 'lukk'>, post: Utsnittpost): Promise<Uint8Array> {
  const [konvolutt] = await nøkkel.lukk([deflate(pakk(post))]);
  return konvolutt;
}

/** The record, opened with the first key that can; null when none can or the bytes are no envelope. */
export async function åpneUtsnittpakke(
  nøkler: readonly Pick<Nøkkelobjekt, 'åpne'>[],
  b: Uint8Array,
): Promise<Utsnittpost | null> {
  if (b.length <= 28 || UTSNITT_MAGI.some((c, i) => b[i] !== c)) return null;
  for (const n of nøkler) {
    const [klar] = await n.åpne([b]).catch(() => [null]);
    if (!klar) continue;
    let rå: Uint8Array;
    try {
      rå = inflate(klar);
    } catch {
      throw new Error(UTSNITTEKST.skadet);
    }
    return pakkUt(rå);
  }
  return null;
}

const CRC = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();
function crc32(deler: readonly Uint8Array[]): number {
  let c = 0xffffffff;
  for (const d of deler) for (const x of d) c = CRC[(c ^ x) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

const erPng = (b: Uint8Array) => b.length >= 9 && b[0] === 0x89 && b[1] === 0x50 && b[2] === 0x4e && b[3] === 0x47;
const erJpeg = (b: Uint8Array) => b.length >= 5 && b[0] === 0xff && b[1] === 0xd8;
const typenavn = (b: Uint8Array, i: number) => String.fromCharCode(b[i], b[i + 1], b[i + 2], b[i + 3]);

/** PNG chunks from byte 8: start, type and whole length; stops at IEND or a chunk past the end. */
function pngBiter(b: Uint8Array): { start: number; type: string; lengde: number }[] {
  const ut: { start: number; type: string; lengde: number }[] = [];
  let p = 8;
  while (p + 12 <= b.length) {
    const n = les32(b, p);
    if (p + 12 + n > b.length) break;
    const type = typenavn(b, p + 4);
    ut.push({ start: p, type, lengde: 12 + n });
    if (type === 'IEND') break;
    p += 12 + n;
  }
  return ut;
}

/** JPEG segments from byte 2 up to the scan: start, marker and whole length. */
function jpegSegmenter(b: Uint8Array): { start: number; merke: number; lengde: number }[] {
  const ut: { start: number; merke: number; lengde: number }[] = [];
  let p = 2;
  while (p + 4 <= b.length && b[p] === 0xff) {
    const m = b[p + 1];
    if (m === 0xda || m === 0xd9) break;
    const n = (b[p + 2] << 8) | b[p + 3];
    if (n < 2 || p + 2 + n > b.length) break;
    ut.push({ start: p, merke: m, lengde: 2 + n });
    p += 2 + n;
  }
  return ut;
}

const erVårtSegment = (b: Uint8Array, s: { start: number; merke: number; lengde: number }) =>
  s.merke === 0xeb && s.lengde >= 14 && JPEG_ID.every((c, i) => b[s.start + 4 + i] === c);

/** The picture with the envelope carried in it: a chunk before IEND, or APP11 segments after the last APP0. */
export function leggInnUtsnitt(bilde: Uint8Array, konvolutt: Uint8Array): { bytes: Uint8Array; deler: Uint8Array[] } {
  if (erPng(bilde)) {
    const slutt = pngBiter(bilde).find((c) => c.type === 'IEND');
    if (!slutt) throw new Error(UTSNITTEKST.pngUtenSlutt);
    const type = new TextEncoder().encode(PNG_TYPE);
    const del = skjøt([
      Uint8Array.from(be32(konvolutt.length)),
      type,
      konvolutt,
      Uint8Array.from(be32(crc32([type, konvolutt]))),
    ]);
    return { bytes: skjøt([bilde.subarray(0, slutt.start), del, bilde.subarray(slutt.start)]), deler: [del] };
  }
  if (erJpeg(bilde)) {
    const antall = Math.max(1, Math.ceil(konvolutt.length / JPEG_SKIVE));
    if (antall > 65_535) throw new Error(UTSNITTEKST.forStoreForJpeg);
    const app0 = jpegSegmenter(bilde).filter((s) => s.merke === 0xe0);
    const etter = app0.length ? app0[app0.length - 1].start + app0[app0.length - 1].lengde : 2;
    const deler: Uint8Array[] = [];
    for (let i = 0; i < antall; i++) {
      const skive = konvolutt.subarray(i * JPEG_SKIVE, (i + 1) * JPEG_SKIVE);
      const n = skive.length + 10 + 2;
      deler.push(
        skjøt([
          Uint8Array.from([0xff, 0xeb, n >> 8, n & 255, ...JPEG_ID, i >> 8, i & 255, antall >> 8, antall & 255]),
          skive,
        ]),
      );
    }
    return { bytes: skjøt([bilde.subarray(0, etter), ...deler, bilde.subarray(etter)]), deler };
  }
  throw new Error(UTSNITTEKST.barePngJpeg);
}

/** The envelope a picture carries, or null. */
export function hentUtsnitt(bilde: Uint8Array): Uint8Array | null {
  if (erPng(bilde)) {
    const c = pngBiter(bilde).find((x) => x.type === PNG_TYPE);
    return c ? bilde.slice(c.start + 8, c.start + c.lengde - 4) : null;
  }
  if (!erJpeg(bilde)) return null;
  const våre = jpegSegmenter(bilde).filter((s) => erVårtSegment(bilde, s));
  if (!våre.length) return null;
  const antall = (bilde[våre[0].start + 12] << 8) | bilde[våre[0].start + 13];
  const skiver: (Uint8Array | undefined)[] = new Array(antall);
  for (const s of våre) {
    const i = (bilde[s.start + 10] << 8) | bilde[s.start + 11];
    if (i < antall) skiver[i] = bilde.subarray(s.start + 14, s.start + s.lengde);
  }
  for (let i = 0; i < antall; i++) if (!skiver[i]) return null;
  return skjøt(skiver as Uint8Array[]);
}

/** The picture without any carrier chunk or segment; other files unchanged. */
export function utenUtsnitt(bilde: Uint8Array): Uint8Array {
  if (erPng(bilde)) {
    const våre = pngBiter(bilde).filter((c) => c.type === PNG_TYPE);
    if (!våre.length) return bilde;
    const deler: Uint8Array[] = [];
    let p = 0;
    for (const c of våre) {
      deler.push(bilde.subarray(p, c.start));
      p = c.start + c.lengde;
    }
    return skjøt([...deler, bilde.subarray(p)]);
  }
  if (erJpeg(bilde)) {
    const våre = jpegSegmenter(bilde).filter((s) => erVårtSegment(bilde, s));
    if (!våre.length) return bilde;
    const deler: Uint8Array[] = [];
    let p = 0;
    for (const s of våre) {
      deler.push(bilde.subarray(p, s.start));
      p = s.start + s.lengde;
    }
    return skjøt([...deler, bilde.subarray(p)]);
  }
  return bilde;
}

/** The picture put back from its cut-outs; null when it carries none. */
export async function åpneUtsnitt(
  bilde: Uint8Array,
  nøkler: readonly Pick<Nøkkelobjekt, 'åpne'>[],
  kodek: Bildekodek | Utsnittlimer,
): Promise<{ bytes: Uint8Array; områder: number } | null> {
  const konvolutt = hentUtsnitt(bilde);
  if (!konvolutt) return null;
  const post = await åpneUtsnittpakke(nøkler, konvolutt);
  if (!post) throw new Error(UTSNITTEKST.feilNøkkel);
  if (post.art !== 'bilde') throw new Error(UTSNITTEKST.bildeSkadet);
  const uten = utenUtsnitt(bilde);
  const antall = post.lag.reduce((s, l) => s + l.length, 0);
  if (!antall) return { bytes: uten, områder: 0 };
  const type = erPng(bilde) ? 'image/png' : 'image/jpeg';
  const bytes = await limTilbake(uten, post.lag, kodek, type, 0.95, post, UTSNITTEKST.annenStørrelse);
  return { bytes, områder: antall };
}

export { heks };

/**
 * Puts each sealed cut-out into the picture of an Office package it was taken of: the picture
 * is known by the SHA-256 of its bytes as first written, or of those bytes after `omform` (the
 * package scrub's own rewrite of a picture, which may run before or after). A picture found
 * carries the envelope as a picture file does; `mangler` counts the envelopes placed nowhere.
 * A package where nothing was placed comes back as it was.
 */
export async function lagUtsnitt(
  pakke: Uint8Array,
  oppføringer: readonly { bilde: Uint8Array; konvolutt: Uint8Array }[],
  omform: (bilde: Uint8Array) => Uint8Array = (b) => b,
): Promise<{ bytes: Uint8Array; deler: Uint8Array[]; mangler: number }> {
  const etter = new Map<string, number>();
  oppføringer.forEach((o, i) => {
    for (const h of [heks(o.bilde), heks(omform(o.bilde))]) if (!etter.has(h)) etter.set(h, i);
  });
  const plassert = new Set<number>();
  const deler: Uint8Array[] = [];
  if (!oppføringer.length) return { bytes: pakke, deler, mangler: 0 };
  const zip = await JSZip.loadAsync(pakke, { checkCRC32: false });
  for (const f of Object.values(zip.files)) {
    if (f.dir) continue;
    const d = await f.async('uint8array');
    if (!erPng(d) && !erJpeg(d)) continue;
    const i = etter.get(heks(d));
    if (i === undefined) continue;
    const inn = leggInnUtsnitt(d, oppføringer[i].konvolutt);
    zip.file(f.name, inn.bytes);
    deler.push(...inn.deler);
    plassert.add(i);
  }
  const mangler = oppføringer.length - plassert.size;
  if (!plassert.size) return { bytes: pakke, deler, mangler };
  return {
    bytes: await zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE', comment: '' }),
    deler,
    mangler,
  };
}
