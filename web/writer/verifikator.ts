// The copy verifier: before a copy is saved, its finished bytes are read back as an
// attacker would read them (every encoding, compressed stream, Base64 block and string
// hidden in binary data), and every place where the run's finder still finds a value is a
// remnant. A part that cannot be read is never taken for clean: it is listed as unread,
// and a copy is clean only with neither remnants nor unread parts.
import { lesPdfObjekter, utenBildedata } from './pdfobjekter';
import JSZip from 'jszip';
import { inflate, ungzip } from 'pako';
import { erVanligFornavnOrd } from '../detect';
import { erHelseuttrykk } from '../detect';
import { stifunn } from '../detect';
import { tokenMønster } from '../detect';
import type { Søkevalg } from './forekomster';
import { uklarLesning, type EgneMerker } from './bildekontroll';
import { arbeidsbokkontroll, ARBEIDSBOKTEKST, erArkdel, kontorlesninger, lesAttributter, SKADETEKST, utenCelleskjøt, utenStrukturverdier } from './kontorkontroll';
import { sporedeLesninger } from '../documents';
import { ikkeVelformet } from './velformet';
import { erUtf8Av, forDypTilKontroll, iFlukt, SAMTIDIGE_BILDEANALYSER } from '../documents';
import { dekodQuotedPrintable, dekodUtf7, dekodUuencode, ocrTilTekst, rtfTilTekst, type Bildeanalyse, type Bildeboks } from '../documents';

export interface Finnspenn {
  start: number;
  end: number;
  token: string;
}

/** The run's finder for one file: the spans of values that should have been replaced. */
export type Finner = (tekst: string, valg?: Søkevalg) => readonly Finnspenn[];

export interface Ocrsvar {
  tekst: string;
  rutefelt?: number;
  ulesteFelt?: { lest: string }[];
  /** Why what recognition read cannot be trusted (it doubted lines that look like writing). */
  uklart?: string;
}

/**
 * A copy's picture as the verifier reads it: its recognised text, and the filled comb fields
 * the analysis still sees in it, each with what recognition made of it. A field the writer
 * covered is a solid block in the copy and no longer a field, so only one left showing counts;
 * the fields line up with what was read of them, an empty text where nothing was.
 */
export function ocrsvar(a: Bildeanalyse, egne?: EgneMerker): Ocrsvar {
  const tekst = ocrTilTekst(a).text;
  const uklart = uklarLesning(a, egne);
  const felt = a.tvang ?? [];
  if (!felt.length) return uklart ? { tekst, uklart } : { tekst };
  const lest = a.ulesteFelt ?? [];
  const samme = (p: Bildeboks, q: Bildeboks): boolean => p.x === q.x && p.y === q.y && p.bredde === q.bredde && p.hoyde === q.hoyde;
  return { tekst, rutefelt: felt.length, ulesteFelt: felt.map((f) => ({ lest: lest.find((u) => samme(u.ramme, f))?.lest ?? '' })), ...(uklart ? { uklart } : {}) };
}

export interface Regeltreff {
  start: number;
  end: number;
  navn: string;
  sifre: string;
}

export interface Kontrollkroker {
  ocr?(bytes: Uint8Array): Promise<string | Ocrsvar | null> | string | Ocrsvar | null;
  /** A picture the verifier will read by `ocr` soon: its recognition may start now. */
  forut?(bytes: Uint8Array): void;
  finnOcr?: Finner;
  regler?(tekst: string): readonly Regeltreff[];
  beholdte?: ReadonlySet<string>;
  tillatt?: ReadonlyMap<string, number>;
  pngFraPiksler?(p: { bredde: number; hoyde: number; kanaler: number; data: Uint8Array }): Uint8Array | null;
  /** A PDF's readable parts: its text layer and attached texts, and its page pictures; null when it cannot be opened. */
  pdf?(data: Uint8Array): Promise<{ tekster: string[]; bilder: Uint8Array[] } | null>;
  /** The time of one of the verifier's steps (a run's step clock). */
  tid?(steg: string, ms: number): void;
  /**
   * The text the checked bytes were encoded from as UTF-8. The bytes are still read back: held
   * against it, and it is searched in place of their decoding only when they are its UTF-8
   * exactly, so a long copy is not held a second time as the string read back.
   */
  somTekst?: string;
  /**
   * Asked for a long copy only: how many characters of context on either side the finder's own
   * windows have, where its spans over a long text are those of its windows (the occurrence
   * search's); the copy is then read back a window at a time. Undefined where they are not.
   */
  vinduskant?(): number | undefined;
}

export interface Rest {
  token: string;
  sted: string;
}

export interface Kontrollresultat {
  rester: Rest[];
  merknader: string[];
  ulest: string[];
}

export const BASE64_GRENSE = 40;
/** Pictures of a package unpacked ahead of the part being searched. */
const BILDER_FORUT = 3;
const UTEN_OCR = Symbol('uten OCR');
type Bildesvar = string | Ocrsvar | null | typeof UTEN_OCR;
const MAKS_DYBDE = 3;

const KORTNAVNORD = new Set(['jan', 'tor', 'ole']);
const erKortnavnOrd = (ord: string): boolean => KORTNAVNORD.has(ord.toLowerCase());

/** Short capitalised first names that are also everyday words ("Liv", "Tor") are noise in a read-back. */
function støy(tekst: string): boolean {
  const uten = tekst.replace(/(?:['’]s|s)$/u, '');
  if (uten.length <= 3 && /^\p{Lu}\p{Ll}/u.test(uten) && (erVanligFornavnOrd(uten) || erKortnavnOrd(uten))) return true;
  // A health term alone names no one: read back on its own it is the vocabulary, not a remnant.
  return erHelseuttrykk(tekst);
}

function medStøyfilter(finn: Finner): Finner {
  return (tekst, valg) => finn(tekst, valg).filter((s) => !støy(tekst.slice(s.start, s.end)));
}

const TEKSTENDELSER = new Set(
  'xml rels txt vml svg json htm html xhtml mht csv md ics vcf eml rtf log ini cfg yaml yml js css'.split(' '),
);
const XMLENDELSER = new Set('xml rels vml svg htm html xhtml mht'.split(' '));
const BILDEENDELSER = new Set('png jpg jpeg jpe gif bmp tif tiff webp'.split(' '));
const ULESELIGE_BILDER = new Set('dib heic heif jp2 jpx j2k wdp jxr hdp pict pct avif ico cur tga psd'.split(' '));
const SKRIFTER = new Set('odttf fntdata ttf otf woff woff2 eot'.split(' '));

const endelse = (navn: string): string => {
  const siste = navn.split('/').pop() ?? navn;
  const p = siste.lastIndexOf('.');
  return p >= 0 ? siste.slice(p + 1).toLowerCase() : '';
};

const starter = (d: Uint8Array, ...b: number[]): boolean => d.length >= b.length && b.every((x, i) => d[i] === x);
const erZip = (d: Uint8Array): boolean => d.length > 4 && starter(d, 0x50, 0x4b, 0x03, 0x04);
const erPdf = (d: Uint8Array): boolean => d.length > 5 && starter(d, 0x25, 0x50, 0x44, 0x46);
const erGzip = (d: Uint8Array): boolean => d.length > 18 && starter(d, 0x1f, 0x8b);
const erZlib = (d: Uint8Array): boolean => d.length > 6 && d[0] === 0x78 && [0x01, 0x5e, 0x9c, 0xda].includes(d[1]);

function erBildeinnhold(d: Uint8Array): boolean {
  if (d.length > 26) {
    if (starter(d, 0xff, 0xd8, 0xff)) return true;
    if (starter(d, 0x89, 0x50, 0x4e, 0x47)) return true;
    if (starter(d, 0x47, 0x49, 0x46, 0x38)) return true;
    if (starter(d, 0x49, 0x49, 0x2a, 0x00) || starter(d, 0x4d, 0x4d, 0x00, 0x2a)) return true;
    if (starter(d, 0x42, 0x4d)) return true;
  }
  return d.length > 12 && starter(d, 0x52, 0x49, 0x46, 0x46) && d[8] === 0x57 && d[9] === 0x45 && d[10] === 0x42 && d[11] === 0x50;
}

/** Text by content: the first 2048 bytes hold no NUL and under 2 % other control characters. */
function serUtSomTekst(d: Uint8Array): boolean {
  const n = Math.min(d.length, 2048);
  let styring = 0;
  for (let i = 0; i < n; i++) {
    const b = d[i];
    if (b === 0) return false;
    if (b < 0x20 && b !== 0x09 && b !== 0x0a && b !== 0x0d && b !== 0x0c) styring++;
  }
  return n === 0 || styring / n < 0.02;
}

// UTF-16 code units made a string by the platform's decoder, in the machine's own byte order
// and with a leading U+FEFF kept: the same string as String.fromCharCode over the units
// (none is a lone surrogate), without the cost of spreading a large array into arguments.
const UTF16 = new TextDecoder(new Uint8Array(new Uint16Array([1]).buffer)[0] === 1 ? 'utf-16le' : 'utf-16be', { ignoreBOM: true });

function latin1(d: Uint8Array): string {
  const enheter = new Uint16Array(d.length);
  enheter.set(d);
  return UTF16.decode(enheter);
}

/**
 * `tekst` as the UTF-8 decoder reads `d` (a leading byte order mark dropped, as the decoder
 * drops it), when `d` is exactly its UTF-8; else null.
 */
export function lestSom(d: Uint8Array, tekst: string): string | null {
  if (!erUtf8Av(d, tekst)) return null;
  return tekst.charCodeAt(0) === 0xfeff ? tekst.slice(1) : tekst;
}

function utf8EllerLatin1(d: Uint8Array): string {
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(d);
  } catch {
    return latin1(d);
  }
}

/** The digest by which the verifier knows a block known to be clean. */
export const sha256hex = async (d: Uint8Array): Promise<string> => {
  const h = new Uint8Array(await crypto.subtle.digest('SHA-256', d as Uint8Array<ArrayBuffer>));
  return [...h].map((b) => b.toString(16).padStart(2, '0')).join('');
};

// Windows-1252 characters above U+00FF by their code page position, for mojibake repair.
const CP1252: Record<number, number> = {
  0x20ac: 0x80, 0x201a: 0x82, 0x0192: 0x83, 0x201e: 0x84, 0x2026: 0x85, 0x2020: 0x86, 0x2021: 0x87, 0x02c6: 0x88, 0x2030: 0x89,
  0x0160: 0x8a, 0x2039: 0x8b, 0x0152: 0x8c, 0x017d: 0x8e, 0x2018: 0x91, 0x2019: 0x92, 0x201c: 0x93, 0x201d: 0x94, 0x2022: 0x95,
  0x2013: 0x96, 0x2014: 0x97, 0x02dc: 0x98, 0x2122: 0x99, 0x0161: 0x9a, 0x203a: 0x9b, 0x0153: 0x9c, 0x017e: 0x9e, 0x0178: 0x9f,
};

function avMojibake(tekst: string): string | null {
  const bytes: number[] = [];
  for (const c of tekst) {
    const k = c.codePointAt(0)!;
    if (k <= 0xff) bytes.push(k);
    else if (CP1252[k] !== undefined) bytes.push(CP1252[k]);
    else return null;
  }
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(new Uint8Array(bytes));
  } catch {
    return null;
  }
}

// The characters that make a run of binary data look like text, by code: A–Z, a–z, 0–9 and
// the space and .,:;@_-/()+'" (a run holds only U+0020–U+007E and U+00A0–U+00FF).
const BINÆRTEGN = (() => {
  const t = new Uint8Array(256);
  for (const c of 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,:;@_-/()+\'"') t[c.charCodeAt(0)] = 1;
  return t;
})();

const iLøp = (k: number): boolean => (k >= 0x20 && k <= 0x7e) || (k >= 0xa0 && k <= 0xff);

/**
 * The runs of printable Latin-1 of at least 4 characters, three quarters of them letters,
 * digits or the signs above, in order. Scanned by code unit: a character outside the runs'
 * range (an astral one too, both its halves) ends a run, as a split on them would.
 */
function bitene(tekst: string, ut: string[]): void {
  const n = tekst.length;
  let i = 0;
  while (i < n) {
    if (!iLøp(tekst.charCodeAt(i))) {
      i++;
      continue;
    }
    const start = i;
    let gode = 0;
    for (; i < n; i++) {
      const k = tekst.charCodeAt(i);
      if (!iLøp(k)) break;
      gode += BINÆRTEGN[k];
    }
    const lengde = i - start;
    if (lengde >= 4 && gode / lengde >= 0.75) ut.push(tekst.slice(start, i));
  }
}

/**
 * The data read as UTF-16 or UTF-32 code units, a unit that is no character a line break,
 * and every run of what is not a letter, digit, punctuation or space one line break.
 */
function breddetekst(d: Uint8Array, bredde: 2 | 4, le: boolean): string {
  const n = d.length - (d.length % bredde);
  // From every 2 or 4 bytes one code point, at most two UTF-16 units.
  const enheter = new Uint16Array(n / 2);
  let j = 0;
  for (let i = 0; i < n; i += bredde) {
    let k: number;
    if (bredde === 2) k = le ? d[i] | (d[i + 1] << 8) : (d[i] << 8) | d[i + 1];
    else k = le ? (d[i] | (d[i + 1] << 8) | (d[i + 2] << 16) | (d[i + 3] << 24)) >>> 0 : ((d[i] << 24) | (d[i + 1] << 16) | (d[i + 2] << 8) | d[i + 3]) >>> 0;
    if (k > 0x10ffff || (k >= 0xd800 && k <= 0xdfff)) enheter[j++] = 0x0a;
    else if (k > 0xffff) {
      enheter[j++] = 0xd800 + ((k - 0x10000) >> 10);
      enheter[j++] = 0xdc00 + ((k - 0x10000) & 0x3ff);
    } else enheter[j++] = k;
  }
  return UTF16.decode(enheter.subarray(0, j)).replace(/[^\p{L}\p{N}\p{P}\p{Z}\n]+/gu, '\n');
}

const u32be = (d: Uint8Array, i: number): number => ((d[i] << 24) | (d[i + 1] << 16) | (d[i + 2] << 8) | d[i + 3]) >>> 0;
const u32le = (d: Uint8Array, i: number): number => (d[i] | (d[i + 1] << 8) | (d[i + 2] << 16) | (d[i + 3] << 24)) >>> 0;
const fourcc = (d: Uint8Array, i: number): string => String.fromCharCode(d[i], d[i + 1], d[i + 2], d[i + 3]);

/**
 * The blocks of a picture that can carry text: everything but the coded pixels. The pixels are
 * read by recognition; as strings they are noise, and on a page picture they were most of the
 * read-back's time. A picture whose structure does not parse is searched whole.
 */
export function metadatablokker(d: Uint8Array): Uint8Array[] {
  try {
    if (starter(d, 0xff, 0xd8, 0xff)) return jpegBlokker(d) ?? [d];
    if (starter(d, 0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a)) return pngBlokker(d) ?? [d];
    if (starter(d, 0x47, 0x49, 0x46, 0x38)) return gifBlokker(d) ?? [d];
    if (d.length > 12 && starter(d, 0x52, 0x49, 0x46, 0x46) && fourcc(d, 8) === 'WEBP') return webpBlokker(d) ?? [d];
  } catch {
    /* a picture that breaks the parser is searched whole */
  }
  return [d];
}

/** JPEG: the segments before the first scan, and whatever follows the end marker. */
function jpegBlokker(d: Uint8Array): Uint8Array[] | null {
  const ut: Uint8Array[] = [];
  let i = 2;
  while (i + 4 <= d.length) {
    if (d[i] !== 0xff) return null;
    const m = d[i + 1];
    if (m === 0xff) {
      i++;
      continue;
    }
    if (m === 0xd8 || m === 0x01 || (m >= 0xd0 && m <= 0xd7)) {
      i += 2;
      continue;
    }
    const lengde = (d[i + 2] << 8) | d[i + 3];
    if (lengde < 2 || i + 2 + lengde > d.length) return null;
    // Segment by segment, so an attached one is known by its bytes.
    ut.push(d.subarray(i, i + 2 + lengde));
    if (m === 0xda) {
      for (let j = i + 2 + lengde; j + 1 < d.length; j++)
        if (d[j] === 0xff && d[j + 1] === 0xd9) return j + 2 < d.length ? [...ut, d.subarray(j + 2)] : ut;
      return null;
    }
    i += 2 + lengde;
  }
  return null;
}

/** PNG: every chunk but the image data (IDAT, fdAT), and whatever follows IEND. */
function pngBlokker(d: Uint8Array): Uint8Array[] | null {
  const ut: Uint8Array[] = [];
  let i = 8;
  while (i + 12 <= d.length) {
    const lengde = u32be(d, i);
    const type = fourcc(d, i + 4);
    const slutt = i + 12 + lengde;
    if (slutt > d.length) return null;
    if (type !== 'IDAT' && type !== 'fdAT') ut.push(d.subarray(i + 4, i + 8 + lengde));
    i = slutt;
    if (type === 'IEND') {
      if (i < d.length) ut.push(d.subarray(i));
      return ut;
    }
  }
  return null;
}

/** GIF: the header and colour tables, the extensions' sub-blocks, and whatever follows the trailer. */
function gifBlokker(d: Uint8Array): Uint8Array[] | null {
  if (d.length < 13) return null;
  const tabell = (flagg: number): number => (flagg & 0x80 ? 3 * (1 << ((flagg & 0x07) + 1)) : 0);
  let i = 13 + tabell(d[10]);
  const ut: Uint8Array[] = [d.subarray(0, Math.min(i, d.length))];
  const delblokker = (fra: number, samle: boolean): number => {
    const biter: Uint8Array[] = [];
    let j = fra;
    while (j < d.length && d[j] !== 0) {
      if (samle) biter.push(d.subarray(j + 1, j + 1 + d[j]));
      j += 1 + d[j];
    }
    if (j >= d.length) throw new Error('avkuttet');
    if (samle && biter.length) {
      const n = biter.reduce((s, b) => s + b.length, 0);
      const samlet = new Uint8Array(n);
      let k = 0;
      for (const b of biter) {
        samlet.set(b, k);
        k += b.length;
      }
      ut.push(samlet);
    }
    return j + 1;
  };
  while (i < d.length) {
    const b = d[i];
    if (b === 0x3b) {
      if (i + 1 < d.length) ut.push(d.subarray(i + 1));
      return ut;
    }
    if (b === 0x21) i = delblokker(i + 2, true);
    else if (b === 0x2c) {
      if (i + 10 > d.length) return null;
      i = delblokker(i + 10 + tabell(d[i + 9]) + 1, false);
    } else return null;
  }
  return null;
}

/** WebP: every chunk but the coded image (VP8, VP8L, ALPH, ANMF), and whatever follows the RIFF body. */
function webpBlokker(d: Uint8Array): Uint8Array[] | null {
  const ut: Uint8Array[] = [];
  const kropp = Math.min(d.length, 8 + u32le(d, 4));
  let i = 12;
  while (i + 8 <= kropp) {
    const type = fourcc(d, i);
    const lengde = u32le(d, i + 4);
    const slutt = i + 8 + lengde + (lengde & 1);
    if (i + 8 + lengde > kropp) return null;
    if (!['VP8 ', 'VP8L', 'ALPH', 'ANMF'].includes(type)) ut.push(d.subarray(i, i + 8 + lengde));
    i = slutt;
  }
  if (kropp < d.length) ut.push(d.subarray(kropp));
  return ut;
}

/** The readable strings of binary data, in every encoding a value may hide in. */
export function binærstrenger(d: Uint8Array): string[] {
  const ut: string[] = [];
  bitene(latin1(d), ut);
  const u8 = new TextDecoder('utf-8').decode(d);
  if (/[\ufffd]|[^\x00-\x7f]/u.test(u8)) bitene(u8, ut);
  const brede: string[] = [breddetekst(d, 2, true), breddetekst(d, 2, false)];
  if (d.length >= 16) brede.push(breddetekst(d, 4, true), breddetekst(d, 4, false));
  for (const t of brede) if (t.replace(/\s+/gu, '').length > 8) ut.push(t);
  return ut;
}

function dekodEntiteter(t: string): string {
  return t
    .replace(/&#x([0-9a-f]+);/giu, (m, h) => safeKode(parseInt(h, 16), m))
    .replace(/&#(\d+);/gu, (m, n) => safeKode(Number(n), m))
    .replace(/&(lt|gt|quot|apos|amp|nbsp);/gu, (_m, e: string) => ({ lt: '<', gt: '>', quot: '"', apos: "'", amp: '&', nbsp: '\u00a0' })[e]!);
}
const safeKode = (k: number, m: string): string => (k > 0 && k <= 0x10ffff && !(k >= 0xd800 && k <= 0xdfff) ? String.fromCodePoint(k) : m);

const SLUTTBRYT = /<\/(?:p|text|div|td|th|li|h[1-6]|tr|title|desc|si|row|c|comment|note|txBody|body|pt|para|textbox|sp)\s*>/giu;

/** The XML text flattened as a reader sees it. */
function sammenhengende(xml: string): string {
  return dekodEntiteter(
    xml
      .replace(/<!--[\s\S]*?-->/gu, '')
      .replace(/<!\[CDATA\[([\s\S]*?)\]\]>/gu, '$1')
      .replace(/<\?[\s\S]*?\?>/gu, '')
      .replace(/<(?:[\w]+:)?(?:br|cr)\b[^>]*>/giu, '\n')
      .replace(/<(?:[\w]+:)?(?:tab|ptab)\b[^>]*>/giu, ' ')
      .replace(/<(?:[\w]+:)?noBreakHyphen\b[^>]*>/giu, '-')
      .replace(SLUTTBRYT, '\n')
      .replace(/<[^>]*>/gu, ''),
  ).replace(/[ \t\u00a0]+/gu, ' ');
}

const UTELATTE_ATTRIBUTTER = /^(?:ContentType|Extension|Type|TargetMode|Id|xmlns(?::.*)?)$/u;

function relasjonsverdier(xml: string): string[] {
  const ut: string[] = [];
  for (const tagg of xml.matchAll(/<[^<>]*>/gu)) {
    // A link out of the package names a place of its own (a folder with a person's name):
    // its whole path is read, as it is for a URI or an absolute path.
    const ekstern = /\sTargetMode\s*=\s*["']External["']/u.test(tagg[0]);
    for (const m of tagg[0].matchAll(/\s([\w:.-]+)\s*=\s*(?:"([^"]*)"|'([^']*)')/gu)) {
      if (UTELATTE_ATTRIBUTTER.test(m[1])) continue;
      let v = dekodEntiteter(m[2] ?? m[3] ?? '');
      if (m[1] === 'Target') {
        try {
          v = decodeURIComponent(v);
        } catch {
          /* a malformed escape is searched as it stands */
        }
        if (!ekstern && !/^[a-z][a-z0-9+.-]*:|^\//iu.test(v)) v = v.split('/').pop() ?? v;
      }
      if (v) ut.push(v);
    }
  }
  return ut;
}

/** The parts of a workbook its shown numbers are read from. */
const ARBEIDSBOKDEL = /^xl\/(?:styles|workbook|sharedStrings)\.xml$|^xl\/(?:worksheets|macrosheets|dialogsheets|pivotCache|externalLinks)\/[^/]+\.xml$/iu;

const BASE64_BLOKK = /[A-Za-z0-9+/](?:[\t\n\r ]*[A-Za-z0-9+/]){63,}(?:[\t\n\r ]*=){0,2}/gu;
const BLANK_REFERANSE = /&#(?:[xX]0*(?:[9aAdD]|20)|0*(?:9|10|13|32));/gu;

/**
 * Whether `BASE64_BLOKK` can match anywhere: 64 Base64 characters with nothing but blanks
 * between them. One pass over the text; the pattern itself tries again from every letter of
 * every run of words, which in prose is most of what reading a copy back costs.
 */
export function kanHaBase64Blokk(tekst: string): boolean {
  let løp = 0;
  for (let i = 0; i < tekst.length; i++) {
    const c = tekst.charCodeAt(i);
    if ((c >= 0x41 && c <= 0x5a) || (c >= 0x61 && c <= 0x7a) || (c >= 0x30 && c <= 0x39) || c === 0x2b || c === 0x2f) {
      if (++løp >= 64) return true;
    } else if (c !== 0x20 && c !== 0x09 && c !== 0x0a && c !== 0x0d) løp = 0;
  }
  return false;
}

const TOKEN = new RegExp(tokenMønster.source, 'gu');
const BLANKT = /\s*/uy;

/**
 * Whether a line holds labels or codes and nothing else but blanks, as
 * `l.replace(TOKEN, '').trim() === ''` tells it, without making that rest: the gaps between the
 * labels, as the replace would find them, are looked at in turn, and a line of prose stops at
 * its first word (the rest made of every such line came to the size of the copy).
 */
function bareLapper(l: string): boolean {
  TOKEN.lastIndex = 0;
  let pos = 0;
  const blankt = (til: number): boolean => {
    BLANKT.lastIndex = pos;
    BLANKT.exec(l);
    return BLANKT.lastIndex >= til;
  };
  for (let m = TOKEN.exec(l); m !== null; m = TOKEN.exec(l)) {
    if (!blankt(m.index)) return false;
    pos = m.index + m[0].length;
  }
  return blankt(l.length);
}

/**
 * Each line (the text split at "\n") that holds a match of `tegn`, a global pattern that never
 * matches a line break, once and in order, with where it starts. A long copy's lines are
 * taken out only where they can matter, not all of them.
 */
function* linjerMed(tekst: string, tegn: RegExp): Generator<readonly [linje: string, start: number]> {
  const re = new RegExp(tegn.source, tegn.flags);
  for (let m = re.exec(tekst); m !== null; m = re.exec(tekst)) {
    const start = tekst.lastIndexOf('\n', m.index) + 1;
    const slutt = tekst.indexOf('\n', m.index);
    const end = slutt < 0 ? tekst.length : slutt;
    yield [tekst.slice(start, end), start];
    if (slutt < 0) break;
    re.lastIndex = slutt + 1;
  }
}

const HAKE = /\[/g;
const FLATES = /[&\t\u00a0]| {2}/gu;

/**
 * A line that holds only labels or codes (a code list row) can never hold a value: the finder
 * passes over labels. It is searched as "#", which keeps the lines around it apart, so the
 * long code lists of a copy cost nothing to read back.
 */
function utenTokenlinjer(tekst: string): string {
  if (!tekst.includes('[')) return tekst;
  let ut = '';
  let pos = 0;
  for (const [l, start] of linjerMed(tekst, HAKE)) {
    if (!erTokenlinje(l)) continue;
    ut += tekst.slice(pos, start) + '#';
    pos = start + l.length;
  }
  return pos === 0 ? tekst : ut + tekst.slice(pos);
}

/** Whether `utenTokenlinjer` reads the line (without its break) as "#". */
function erTokenlinje(l: string): boolean {
  return l.includes('[') && l.trim() !== '' && bareLapper(l);
}

/** The length of a line as `utenTokenlinjer` leaves it. */
const lestLengde = (l: string): number => (erTokenlinje(l) ? 1 : l.length);

/** How much of a long copy is read back at a time when the finder's spans allow it. */
export const KONTROLLBIT = 1 << 20;

/**
 * The spans of `utenTokenlinjer(tekst)` for a finder whose spans are those of windows with
 * `kant` characters of context on either side, found without making that whole second text:
 * the text is taken a piece of whole lines at a time, about `bit` characters, with whole lines
 * on either side until they are `kant` characters as read; each window is read as
 * `utenTokenlinjer` reads it (the reading is line by line, so a window of whole lines reads as
 * its own part of the whole), and it keeps the spans that begin in its piece. The spans come
 * piece by piece, each with the window's offsets.
 */
export function lestIBiter(tekst: string, finn: Finner, valg: Søkevalg, kant: number, bit = KONTROLLBIT): Finnspenn[] {
  const ut: Finnspenn[] = [];
  for (let a = 0; a < tekst.length; ) {
    const brudd = a + bit >= tekst.length ? -1 : tekst.indexOf('\n', a + bit);
    const b = brudd < 0 ? tekst.length : brudd + 1;
    // The context's lengths as read: each of its lines with its break, the text's last without.
    let fra = a;
    let før = 0;
    while (fra > 0 && før < kant) {
      // `fra` is a line's start: the line before it ends at fra - 1.
      const start = tekst.lastIndexOf('\n', fra - 2) + 1;
      før += lestLengde(tekst.slice(start, fra - 1)) + 1;
      fra = start;
    }
    let til = b;
    let etter = 0;
    while (til < tekst.length && etter < kant) {
      const slutt = tekst.indexOf('\n', til);
      const end = slutt < 0 ? tekst.length : slutt;
      etter += lestLengde(tekst.slice(til, end)) + (slutt < 0 ? 0 : 1);
      til = slutt < 0 ? tekst.length : slutt + 1;
    }
    const vindu = utenTokenlinjer(tekst.slice(fra, til));
    const slutt = vindu.length - etter;
    for (const s of finn(vindu, valg)) if (s.start >= før && s.start < slutt) ut.push(s);
    a = b;
  }
  return ut;
}

/** One read-back of one copy; discarded with its counters after the call. */
class Kontrollør {
  rester: Rest[] = [];
  merknader: string[] = [];
  ulest: string[] = [];
  base64Brukt = 0;
  private restnøkler = new Set<string>();
  private sett = new Map<string, Map<string, Map<string, number>>>();
  private finn: Finner;
  private finnOcr: Finner;

  constructor(finn: Finner, private kroker: Kontrollkroker, private kjente: ReadonlySet<string>) {
    this.finn = medStøyfilter(finn);
    this.finnOcr = medStøyfilter(kroker.finnOcr ?? finn);
  }

  merk(sted: string, tekst: string): void {
    this.merknader.push(`${sted}: ${tekst}`);
  }

  uleselig(sted: string, grunn: string): void {
    const linje = `${sted}: ${grunn}`;
    this.ulest.push(linje);
    this.merknader.push(linje);
  }

  private rest(token: string, sted: string): void {
    const k = `${token}\u0000${sted}`;
    if (this.restnøkler.has(k)) return;
    this.restnøkler.add(k);
    this.rester.push({ token, sted });
  }

  /** Spans become remnants, except allowed tokens within the count the user kept. */
  meld(spenn: readonly Finnspenn[], sted: string): void {
    if (spenn.length === 0) return;
    const tillatt = this.kroker.tillatt;
    const m = /^(.*?)((?: \([^()]*\))*)$/su.exec(sted)!;
    const grunn = m[1];
    const suffiks = m[2];
    const antall = new Map<string, number>();
    for (const s of spenn) {
      if (!tillatt?.has(s.token)) {
        this.rest(s.token, sted);
        continue;
      }
      antall.set(s.token, (antall.get(s.token) ?? 0) + 1);
    }
    for (const [token, n] of antall) {
      let perSuffiks = this.sett.get(token);
      if (!perSuffiks) this.sett.set(token, (perSuffiks = new Map()));
      let perGrunn = perSuffiks.get(suffiks);
      if (!perGrunn) perSuffiks.set(suffiks, (perGrunn = new Map()));
      perGrunn.set(grunn, Math.max(perGrunn.get(grunn) ?? 0, n));
      let sum = 0;
      for (const v of perGrunn.values()) sum += v;
      if (sum > (tillatt!.get(token) ?? 0)) this.rest(token, sted);
    }
  }

  søk(tekst: string, sted: string, valg: Søkevalg = {}, finn: Finner = this.finn): void {
    if (!tekst) return;
    this.meld(finn(tekst, valg), sted);
  }

  søkBinært(d: Uint8Array, sted: string): void {
    const t0 = this.kroker.tid ? performance.now() : 0;
    for (const t of binærstrenger(d)) this.søk(t, sted);
    this.kroker.tid?.('strenger i binære data', performance.now() - t0);
  }

  async bytes(data: Uint8Array, navn: string, sted: string, dybde: number, fraBase64 = false): Promise<void> {
    if (dybde > MAKS_DYBDE) return this.uleselig(sted, 'for dypt nøstet, ikke åpnet');
    if (this.kjente.size && this.kjente.has(await sha256hex(data))) return;
    const ext = endelse(navn);
    if (erZip(data)) return this.zip(data, sted, dybde);
    if (erPdf(data) && this.kroker.pdf) {
      const deler = await this.kroker.pdf(data).catch(() => null);
      if (!deler) {
        this.uleselig(sted, 'PDF-en lot seg ikke åpne for kontroll; søkt som strenger');
        return this.søkBinært(data, sted);
      }
      for (const t of deler.tekster) this.søk(t, `${sted} (tekstlaget)`);
      // Object by object: form fields, annotations, metadata, strings no text layer shows.
      const objekter = await lesPdfObjekter(data);
      for (const o of objekter?.tekster ?? []) this.søk(o.tekst, `${sted} (${o.sted})`);
      for (const u of objekter?.uleste ?? []) this.uleselig(`${sted} (${u.sted})`, u.grunn);
      // The page pictures are recognised several at a time and their answers read in page order.
      const svar = iFlukt(deler.bilder, SAMTIDIGE_BILDEANALYSER, (b) => this.ocrSvar(b));
      for (let i = 0; i < deler.bilder.length; i++) await this.bilde(deler.bilder[i], `${sted} (sidebilde ${i + 1})`, svar[i]);
      return this.søkBinært(utenBildedata(data, deler.bilder), sted);
    }
    if (erPdf(data)) {
      // The PDF reading of the verifier comes with the PDF copies; until then a PDF inside a
      // copy is never passed as clean.
      this.uleselig(sted, 'PDF-en kan ikke kontrolleres her ennå; søkt som strenger');
      return this.søkBinært(data, sted);
    }
    if (erGzip(data)) {
      let ut: Uint8Array;
      try {
        ut = ungzip(data);
      } catch {
        this.uleselig(sted, 'gzip-pakket del som ikke lot seg pakke ut');
        return this.søkBinært(data, sted);
      }
      return this.bytes(ut, utpakketNavn(navn), `${sted} (utpakket)`, dybde + 1);
    }
    if (erZlib(data)) {
      let ut: Uint8Array | null = null;
      try {
        ut = inflate(data);
      } catch {
        ut = null;
      }
      if (ut) return this.bytes(ut, utpakketNavn(navn), `${sted} (utpakket)`, dybde + 1);
      this.merk(sted, 'så ut som zlib, men lot seg ikke pakke ut; søkt som strenger');
    }
    if (BILDEENDELSER.has(ext) || erBildeinnhold(data)) return this.bilde(data, sted);
    if (ULESELIGE_BILDER.has(ext) || (/(?:^|\/)media\//u.test(navn) && !serUtSomTekst(data) && !/^(?:emf|wmf)$/u.test(ext))) {
      this.uleselig(sted, `bilde i et format Nivra ikke kan lese (${ext || 'ukjent'})`);
      return this.søkBinært(data, sted);
    }
    const senere = this.zipEtter(data);
    if (senere > 0) return this.zip(data.subarray(senere), `${sted} (zip etter ${senere} byte)`, dybde);
    if (starter(data, 0xff, 0xfe) || starter(data, 0xfe, 0xff)) {
      const tekst = new TextDecoder(data[0] === 0xff ? 'utf-16le' : 'utf-16be').decode(data.subarray(2));
      const xml = XMLENDELSER.has(ext) || tekst.trimStart().startsWith('<');
      return this.tekst(tekst, navn, sted, xml, false, dybde);
    }
    const vedNavn = TEKSTENDELSER.has(ext);
    if (vedNavn || serUtSomTekst(data)) {
      const kjent = this.kroker.somTekst;
      const tekst = (dybde === 0 && kjent !== undefined ? lestSom(data, kjent) : null) ?? utf8EllerLatin1(data);
      const siste = navn.split('/').pop() ?? navn;
      if (siste === '[Content_Types].xml' || ext === 'rels') {
        this.velformet(tekst, navn, sted);
        for (const v of relasjonsverdier(tekst)) this.søk(v, `${sted} (attributt)`, { linjekant: true, sti: true });
        return;
      }
      const xml = XMLENDELSER.has(ext) || tekst.trimStart().startsWith('<');
      await this.tekst(tekst, navn, sted, xml, true, dybde);
      if (!vedNavn) this.søkBinært(data, sted);
      return;
    }
    this.søkBinært(data, sted);
    if (!fraBase64 && !SKRIFTER.has(ext)) this.merk(sted, `binær del Nivra ikke kan lese (${ext || 'uten endelse'}); søkt som strenger`);
  }

  private zipEtter(d: Uint8Array): number {
    if (d.length < 64) return 0;
    const grense = Math.min(d.length - 4, 65536);
    let start = -1;
    for (let i = 1; i <= grense; i++) {
      if (d[i] === 0x50 && d[i + 1] === 0x4b && d[i + 2] === 0x03 && d[i + 3] === 0x04) {
        start = i;
        break;
      }
    }
    if (start < 0) return 0;
    for (let i = d.length - 22; i >= Math.max(0, d.length - 70000); i--) {
      if (d[i] === 0x50 && d[i + 1] === 0x4b && d[i + 2] === 0x05 && d[i + 3] === 0x06) return start;
    }
    return 0;
  }

  private async zip(data: Uint8Array, sted: string, dybde: number): Promise<void> {
    let zip: JSZip;
    try {
      const t0 = this.kroker.tid ? performance.now() : 0;
      zip = await JSZip.loadAsync(data);
      this.kroker.tid?.('pakken åpnet', performance.now() - t0);
    } catch {
      this.uleselig(sted, 'ser ut som zip, men lot seg ikke åpne');
      return this.søkBinært(data, sted);
    }
    // JSZip reads the archive comment but leaves it out of its types.
    const kommentar = (zip as unknown as { comment?: string }).comment;
    if (kommentar) this.søk(kommentar, `${sted} (zip-kommentar)`);
    const navn = Object.keys(zip.files).sort();
    // The next pictures of the package are unpacked ahead and their recognition started, so
    // the back end reads them while the parts before them are searched.
    const bilder = this.kroker.ocr && this.kroker.forut ? navn.filter((n) => !zip.files[n].dir && BILDEENDELSER.has(endelse(n))) : [];
    const tidlig = new Map<string, Promise<Uint8Array>>();
    let nesteBilde = 0;
    const bilderForut = (fra: string): void => {
      // The names are sorted: a picture before this part was read in its turn.
      while (nesteBilde < bilder.length && bilder[nesteBilde] < fra) nesteBilde++;
      while (nesteBilde < bilder.length && tidlig.size < BILDER_FORUT) {
        const n = bilder[nesteBilde++];
        const p = zip.files[n].async('uint8array');
        p.then((d) => this.kroker.forut?.(d), () => undefined);
        tidlig.set(n, p);
      }
    };
    const bok = new Map<string, string>();
    for (const n of navn) {
      const oppføring = zip.files[n];
      const indre = sted ? `${sted} › ${n}` : n;
      if (bilder.length) bilderForut(n);
      this.søk(n.replace(/\/+$/u, '').split('/').pop() ?? n, `${sted} (filnavn i zip)`, { sti: true });
      if (oppføring.comment) this.søk(oppføring.comment, `${sted} (kommentar på ${n})`);
      if (oppføring.dir) continue;
      let innhold: Uint8Array;
      const forut = tidlig.get(n);
      tidlig.delete(n);
      try {
        const t0 = this.kroker.tid ? performance.now() : 0;
        innhold = await (forut ?? oppføring.async('uint8array'));
        this.kroker.tid?.('del pakket ut', performance.now() - t0);
      } catch {
        this.uleselig(indre, 'oppføringen lot seg ikke lese (kryptert eller ødelagt)');
        continue;
      }
      if (ARBEIDSBOKDEL.test(n)) bok.set(n, new TextDecoder().decode(innhold));
      await this.bytes(innhold, n, indre, dybde + 1);
    }
    if (bok.size) this.arbeidsbok(bok, sted);
  }

  /** A workbook's numbers as shown, its cells one after another, and its cells' types. */
  private arbeidsbok(bok: ReadonlyMap<string, string>, sted: string): void {
    const k = arbeidsbokkontroll(bok);
    for (const u of k.ugyldige) this.uleselig(sted ? `${sted} › ${u.del}` : u.del, ARBEIDSBOKTEKST.ugyldige(u.antall));
    for (const l of k.lesninger) {
      const hvor = `${sted ? `${sted} › ${l.del}` : l.del}${l.hvordan}`;
      this.meld(l.celleskille ? utenCelleskjøt(l.tekst, this.finn(l.tekst, l.valg)) : this.finn(l.tekst, l.valg), hvor);
    }
  }

  /** The picture's recognition, null when it failed. */
  private async ocrSvar(data: Uint8Array): Promise<Bildesvar> {
    const ocr = this.kroker.ocr;
    if (!ocr) return UTEN_OCR;
    try {
      return await ocr(data);
    } catch {
      return null;
    }
  }

  private async bilde(data: Uint8Array, sted: string, lest?: Promise<Bildesvar>): Promise<void> {
    const svar = await (lest ?? this.ocrSvar(data));
    if (svar === UTEN_OCR) this.merk(sted, 'bilde ikke lest (ingen OCR)');
    else {
      if (svar === null) this.uleselig(sted, 'bildet kunne ikke leses av maskinen');
      else {
        const tekst = typeof svar === 'string' ? svar : svar.tekst;
        const spenn = this.finnOcr(tekst, { ocr: true });
        this.meld(spenn, sted);
        this.regeltreff(tekst, spenn, sted);
        if (typeof svar !== 'string') this.rutefelt(svar, sted);
        if (typeof svar !== 'string' && svar.uklart) this.uleselig(sted, svar.uklart);
      }
    }
    for (const blokk of metadatablokker(data)) if (!(await this.kjentBlokk(blokk))) this.søkBinært(blokk, `${sted} (metadata)`);
  }

  /** A picture's block that is an attached part (a sealed cut-out: a JPEG segment, a PNG chunk's data). */
  private async kjentBlokk(blokk: Uint8Array): Promise<boolean> {
    if (!this.kjente.size) return false;
    return this.kjente.has(await sha256hex(blokk)) || (blokk.length > 4 && this.kjente.has(await sha256hex(blokk.subarray(4))));
  }

  private regeltreff(tekst: string, spenn: readonly Finnspenn[], sted: string): void {
    const regler = this.kroker.regler;
    if (!regler) return;
    for (const t of regler(tekst)) {
      if (spenn.some((s) => s.start < t.end && t.start < s.end)) continue;
      if (this.kroker.beholdte?.has(t.sifre)) continue;
      this.rest(`${t.navn} (ikke funnet ved skanning)`, sted);
    }
  }

  private rutefelt(svar: Ocrsvar, sted: string): void {
    if (!svar.rutefelt) return;
    const beholdte = [...(this.kroker.beholdte ?? [])];
    const lest = svar.ulesteFelt ?? [];
    for (let i = 0; i < svar.rutefelt; i++) {
      const felt = ocrSifre(lest[i]?.lest ?? '');
      const treff = beholdte.some((b) => b.length === felt.length && [...b].filter((c, j) => c !== felt[j]).length <= 2);
      if (!treff) {
        this.rest('Rutefelt med elleve sifre (ikke sladdet)', sted);
        return;
      }
    }
  }

  /** A part of an Office package that no longer parses makes the whole file refused. */
  private velformet(tekst: string, navn: string, sted: string): void {
    if (!/^(?:word|xl|ppt|docProps|customXml|_rels)\/|^\[Content_Types\]\.xml$|\.rels$/iu.test(navn)) return;
    const brudd = ikkeVelformet(tekst);
    if (brudd) this.uleselig(sted, SKADETEKST.ikkeVelformet(brudd));
  }

  /** A text part: every reading of it, other encodings and Base64 blocks. */
  async tekst(tekst: string, navn: string, sted: string, xml: boolean, iAndreKodinger: boolean, dybde = 0): Promise<void> {
    const forDyp = xml ? forDypTilKontroll(tekst) : null;
    if (forDyp) return this.uleselig(sted, forDyp);
    if (xml) {
      this.velformet(tekst, navn, sted);
      // Positions, counts and cell references joined with their neighbours are no one's number.
      const lest = utenStrukturverdier(tekst, navn);
      // A sheet's cells stand a line apart: digits over a break without a letter join two cells.
      const finn: Finner = erArkdel(navn) ? (t, v) => utenCelleskjøt(t, this.finn(t, v)) : this.finn;
      const hoved = lest.replace(/<[^>]*>/gu, '\n');
      this.søk(dekodEntiteter(hoved), sted, { linjekant: true }, finn);
      const flat = sammenhengende(lest);
      this.søk(flat, `${sted} (sammenhengende)`, {}, finn);
      const attr = lesAttributter(tekst, navn);
      if (attr.tekst.length) this.søk(attr.tekst.join('\n'), `${sted} (attributt)`, { linjekant: true }, finn);
      for (const s of attr.skadet) this.uleselig(sted, SKADETEKST.strukturattributt(s));
      for (const l of kontorlesninger(lest, navn, sammenhengende, sporedeLesninger)) this.søk(l.tekst, `${sted}${l.hvordan}`, l.valg, finn);
    } else {
      // A long copy is read in windows where the finder allows it, so it is not held a second
      // time with its lines of labels alone blanked.
      const kant = tekst.length > 2 * KONTROLLBIT ? this.kroker.vinduskant?.() : undefined;
      if (kant === undefined) this.søk(utenTokenlinjer(tekst), sted, { linjekant: true });
      else this.meld(lestIBiter(tekst, this.finn, { linjekant: true }, kant), sted);
      // Only the lines that flattening changes can show a value the main reading did not:
      // lines with an entity, a tab, a no-break space or two blanks in a row.
      // A line with none of them reads the same flattened; a line of labels alone is not read.
      const endret: string[] = [];
      for (const [l] of linjerMed(tekst, FLATES)) {
        if (erTokenlinje(l)) continue;
        const f = dekodEntiteter(l).replace(/[ \t\u00a0]+/gu, ' ');
        if (f !== l) endret.push(f);
      }
      if (endret.length) this.søk(endret.join('\n'), `${sted} (sammenhengende)`);
    }
    if (iAndreKodinger) this.andreKodinger(tekst, sted);
    await this.base64(tekst, sted, dybde);
  }

  private andreKodinger(tekst: string, sted: string): void {
    if (tekst.includes('\u0000')) this.søk(tekst.replace(/\u0000/gu, ''), `${sted} (uten NUL)`);
    if ((tekst.match(/=[0-9A-F]{2}/gu) ?? []).length >= 2) {
      try {
        this.søk(utf8EllerLatin1(dekodQuotedPrintable(tekst)), `${sted} (quoted-printable)`);
      } catch {
        /* decoding errors are ignored */
      }
    }
    if (/\+[A-Za-z0-9+/]{2,}-/u.test(tekst)) {
      try {
        this.søk(dekodUtf7(tekst), `${sted} (utf-7)`);
      } catch {
        /* decoding errors are ignored */
      }
    }
    for (const m of tekst.matchAll(/^begin \d{3} [^\r\n]*\r?\n([\s\S]*?)\r?\n`?\r?\nend\s*$/gmu)) {
      try {
        const d = dekodUuencode(m[1]);
        this.søk(utf8EllerLatin1(d), `${sted} (uuencode)`);
        this.søkBinært(d, `${sted} (uuencode)`);
      } catch {
        /* decoding errors are ignored */
      }
    }
    if (/\{\\rtf/u.test(tekst)) {
      try {
        this.søk(rtfTilTekst(tekst), `${sted} (rtf)`);
      } catch {
        /* decoding errors are ignored */
      }
    }
    if (/[ÃÂ][\u0080-\u00ff\u0152\u0153\u0160\u0161\u0178\u017d\u017e\u0192\u02c6\u02dc\u2013-\u2122]/u.test(tekst)) {
      const rettet = avMojibake(tekst);
      if (rettet !== null) this.søk(rettet, `${sted} (mojibake)`);
    }
  }

  private async base64(kilde: string, sted: string, dybde: number): Promise<void> {
    // A block may be broken by blanks anywhere, not only at its line ends, and in XML by blanks
    // written as character references (VML's picture data: "&#xA;" every 76 characters).
    const tekst = kilde.includes('&#') ? kilde.replace(BLANK_REFERANSE, ' ') : kilde;
    if (!kanHaBase64Blokk(tekst)) return;
    for (const m of tekst.matchAll(BASE64_BLOKK)) {
      const løp = m[0].replace(/\s+/gu, '');
      if (løp.length % 4 !== 0 || /^[0-9a-fA-F]+$/u.test(løp)) continue;
      let d: Uint8Array;
      try {
        const bin = atob(løp);
        d = new Uint8Array(bin.length);
        for (let i = 0; i < bin.length; i++) d[i] = bin.charCodeAt(i);
      } catch {
        continue;
      }
      if (d.length < 16) continue;
      if (this.base64Brukt >= BASE64_GRENSE) {
        this.merk(sted, `flere base64-blokker enn sjekken leser (${BASE64_GRENSE})`);
        return;
      }
      this.base64Brukt++;
      if (erZip(d) || erPdf(d) || erBildeinnhold(d) || erGzip(d) || erZlib(d)) {
        // One level down from the text that holds it, so blocks inside packages inside blocks end.
        await this.bytes(d, 'blokk.bin', sted, dybde + 1, true);
        continue;
      }
      this.søk(dekodEntiteter(utf8EllerLatin1(d)), `${sted} (base64)`);
      this.søkBinært(d, `${sted} (base64)`);
    }
  }
}

function utpakketNavn(navn: string): string {
  return navn.replace(/\.emz$/iu, '.emf').replace(/\.wmz$/iu, '.wmf').replace(/\.svgz$/iu, '.svg').replace(/\.gz$/iu, '');
}

const OCR_SIFFER: Record<string, string> = {
  O: '0', o: '0', D: '0', Q: '0', I: '1', l: '1', i: '1', '|': '1', '!': '1', Z: '2', z: '2', S: '5', s: '5', G: '6', b: '6', B: '8', g: '9', q: '9',
};
const ocrSifre = (t: string): string => [...t.replace(/\s+/gu, '')].map((c) => OCR_SIFFER[c] ?? c).join('');

/**
 * Reads a finished copy back. Never throws: whatever stops the reading is recorded as an
 * unread part, so a copy that could not be read to the end is never counted as clean.
 */
export async function kontrollerKopi(
  bytes: Uint8Array,
  navn: string,
  finn: Finner,
  kroker: Kontrollkroker = {},
  kjente: ReadonlySet<string> = new Set(),
): Promise<Kontrollresultat> {
  const k = new Kontrollør(finn, kroker, kjente);
  const sted = navn.split('/').pop() || navn;
  try {
    await k.bytes(bytes, navn, sted, 0);
  } catch (e) {
    k.uleselig(sted, `kontrollen ble ikke ferdig (${e instanceof Error ? e.message : String(e)})`);
  }
  return { rester: k.rester, merknader: k.merknader, ulest: k.ulest };
}

export function erRenKopi(r: Kontrollresultat): boolean {
  return r.rester.length === 0 && r.ulest.length === 0;
}

// ---------------------------------------------------------------------------
// Report texts

export const INGEN_KOPI_LISTE = 'Ingen kopi ble skrevet, så ingenting er kontrollert. Hver fil står under med grunnen.';
export const INGEN_KOPI = 'Ingen kopi ble skrevet, så ingenting er kontrollert. Grunnen for hver fil står i Nivra, under «Ferdig».';

function oppramsing(deler: readonly string[]): string {
  if (deler.length <= 1) return deler.join('');
  return `${deler.slice(0, -1).join(', ')} og ${deler[deler.length - 1]}`;
}

/** The summary of a run in which nothing was replaced. */
export function funnoppsummering(beholdt: number, også: readonly string[] = [], utenfor = 0): string {
  const hva =
    beholdt === 0
      ? utenfor > 0
        ? 'ingenting ble funnet i filene'
        : 'ingenting ble funnet'
      : beholdt === 1
        ? 'funnet er satt til «Beholdes»'
        : `alle ${beholdt} funn er satt til «Beholdes»`;
  const liste = [...også, ...(utenfor > 0 ? ['navnene i listene over filer som ikke er med'] : [])];
  const unntak = liste.length ? `, bortsett fra ${oppramsing(liste)}` : '';
  return `Ingenting ble byttet ut: ${hva}. Kopien har de samme opplysningene som originalen${unntak}.${beholdt === 0 ? ' Se over den selv.' : ''}`;
}

export function kontrolltekst(g: { skrevet: number; harVerdier: boolean; bildenumre: readonly string[]; harBeholdt: boolean }): string {
  if (g.skrevet === 0) return INGEN_KOPI_LISTE;
  let t = 'Kontrollert: hver kopi ble lest i sin helhet før den ble skrevet (alle deler, metadata og bilder). ';
  t += g.harVerdier ? 'Ingen av verdiene som skulle byttes ut, sto igjen' : 'Ingenting ble byttet ut, så kontrollen hadde ingen verdier å lete etter';
  t += g.bildenumre.length ? `, og maskinen leste ingen ${g.harVerdier ? 'andre ' : ''}${g.bildenumre.join(' eller ')} i bildene.` : '.';
  if (g.harBeholdt) t += ' Det som er satt til «Beholdes», er ikke kontrollert.';
  return t;
}

export function bareKopimappen(a: number, b: number): string {
  return a > 0 && b > 0 ? ` Gjelder bare filene i kopimappen (${a} av ${a + b}).` : '';
}

/** The picture reader is Tesseract, run by Nivra itself: the advice names it, not a system service. */
export function bildeleserSvarteIkke(hva = 'mappen'): string {
  return `Bildeleseren (Tesseract) svarte ikke. Avslutt Nivra og åpne det igjen, og rens ${hva} på nytt.`;
}

interface Stedfunn {
  fileId: string;
  entityKey: string;
  accepted: boolean;
}

/** The findings of the given files, and the path findings whose entity stands in the given paths. */
export function gjenværende<F extends Stedfunn>(funn: readonly F[], filIder: Iterable<string>, stier: readonly string[]): F[] {
  const ider = new Set(filIder);
  const iStiene = new Set(stifunn(stier).map((f) => f.entityKey));
  return funn.filter((f) => ider.has(f.fileId) || (f.fileId === '__stier__' && iStiene.has(f.entityKey)));
}

/** The number of accepted path findings among the names that cleaning changes. */
export function stirester(funn: ReadonlyArray<Stedfunn & { text: string }>, navn: readonly string[], rens: (n: string) => string): number {
  const endret = navn.filter((n) => rens(n) !== n).map((n) => n.toLowerCase());
  return funn.filter((f) => f.fileId === '__stier__' && f.accepted && endret.some((n) => n.includes(f.text.toLowerCase()))).length;
}

export function bareNavnEndret(g: { skrevne: ReadonlySet<string>; funn: readonly Stedfunn[]; navnMedVerdi: boolean; rørt: () => boolean }): boolean {
  return g.skrevne.size > 0 && !g.funn.some((f) => f.accepted && g.skrevne.has(f.fileId)) && !g.navnMedVerdi && !g.rørt();
}
