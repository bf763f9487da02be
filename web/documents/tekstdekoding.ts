// Plain files arrive as bytes without a declared encoding, often from old Norwegian
// systems. This module decides how to read them (UTF-8, UTF-16, the DOS code page
// IBM 865, windows-1252, or UTF-8 with stray windows-1252 bytes), says so in a note,
// and finds the rows of a plain text or a CSV file.

import type { Rad, Tekstblokk } from './leseresultat';
import { kodingsnotatTekst } from './tekster';
import { utf8UtenAvkuttetHale } from './avkutting';

export type Koding = 'utf-8' | 'utf-16' | 'blandet' | 'ibm865' | 'windows-1252';

export interface Tekstdekoding {
  tekst: string;
  koding: Koding;
  /** Bytes read as windows-1252 inside otherwise valid UTF-8 ("blandet" only). */
  avvik?: number;
  /** A UTF-8 byte-order mark was present (and is not part of `tekst`). */
  bom?: boolean;
  /** The UTF-8 text ended inside a character, which is left out (the file was cut off). */
  avkuttet?: boolean;
}

// Bytes 128-255 of IBM 865 (Nordic DOS): code page 437 with ø, Ø and ¤ at 155, 157, 175.
const IBM865 =
  'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜø£Ø₧ƒáíóúñÑªº¿⌐¬½¼¡«¤' +
  '░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀' +
  'αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0';

// Bytes 128-159 of windows-1252 as the WHATWG Encoding Standard decodes them; the five
// unassigned bytes become the C1 controls of the same number. 160-255 equal Latin-1.
const W1252_80 = '€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008dŽ\u008f\u0090‘’“”•–—˜™š›œ\u009džŸ';

/** The Norwegian letters of IBM 865 that take part in the code-page vote. */
const NORSKE_865 = new Set([129, 130, 132, 134, 142, 143, 145, 146, 148, 153, 154, 155, 157]);

const BIT = 32768;

export function tegn865(b: number): string {
  return b < 128 ? String.fromCharCode(b) : IBM865[b - 128];
}

export function tegn1252(b: number): string {
  if (b < 128 || b >= 160) return String.fromCharCode(b);
  return W1252_80[b - 128];
}

/** One character per byte (code = byte value), built in slices so no call gets too many arguments. */
export function somLatin1(bytes: Uint8Array): string {
  const deler: string[] = [];
  for (let i = 0; i < bytes.length; i += BIT) {
    deler.push(String.fromCharCode(...bytes.subarray(i, i + BIT)));
  }
  return deler.join('');
}

const UTF8 = new TextEncoder();
/** From here a text is encoded into a buffer of its exact size. */
const LANG_UTF8 = 1 << 20;

/**
 * A text as UTF-8, as `TextEncoder.encode` gives it (a lone surrogate half becomes U+FFFD).
 * The web view's `encode` writes a text of two-byte characters into a buffer three bytes a
 * character long, copies that out and copies it once more into the array: a copy of tens of
 * megabytes passed through some four times its size. A long text is therefore measured first
 * and written straight into an array of its size.
 */
export function somUtf8(tekst: string): Uint8Array {
  if (tekst.length < LANG_UTF8) return UTF8.encode(tekst);
  let n = tekst.length;
  for (let i = 0; i < tekst.length; i++) {
    const c = tekst.charCodeAt(i);
    if (c < 0x80) continue;
    if (c < 0x800) n += 1;
    else if (c >= 0xd800 && c < 0xdc00 && (tekst.charCodeAt(i + 1) & 0xfc00) === 0xdc00) {
      // A pair: two units, four bytes.
      n += 2;
      i++;
    } else n += 2;
  }
  const ut = new Uint8Array(n);
  UTF8.encodeInto(tekst, ut);
  return ut;
}

/** Whether a text has no lone surrogate half; an engine that cannot tell answers no. */
export function velformet(t: string): boolean {
  const f = (t as { isWellFormed?: () => boolean }).isWellFormed;
  return typeof f === 'function' && f.call(t);
}

/** How much of a text is encoded at a time when it is compared with bytes. */
const SAMMENLIGNINGSSTYKKE = 1 << 16;
/** The one buffer the comparison writes into, made at its first use: a folder compares every copy. */
let sammenligning: Uint8Array | undefined;

/**
 * Whether `d` is a well-formed text's UTF-8, byte for byte. The text is encoded a piece at a
 * time into one small buffer and compared, so a long copy can be held against its text without
 * a second array or string of its size. A text with a lone surrogate half never is: the U+FFFD
 * it is written as does not read back as it.
 */
export function erUtf8Av(d: Uint8Array, tekst: string): boolean {
  if (!velformet(tekst)) return false;
  sammenligning ??= new Uint8Array(3 * SAMMENLIGNINGSSTYKKE);
  const buf = sammenligning;
  let p = 0;
  for (let i = 0; i < tekst.length; ) {
    let j = Math.min(tekst.length, i + SAMMENLIGNINGSSTYKKE);
    // A pair is never cut: each half alone would be written as U+FFFD.
    if (j < tekst.length && (tekst.charCodeAt(j - 1) & 0xfc00) === 0xd800) j--;
    const { written } = UTF8.encodeInto(tekst.slice(i, j), buf);
    if (p + written > d.length) return false;
    for (let k = 0; k < written; k++) if (buf[k] !== d[p + k]) return false;
    p += written;
    i = j;
  }
  return p === d.length;
}

export function tilBase64(bytes: Uint8Array): string {
  return btoa(somLatin1(bytes));
}

export function fraBase64(tekst: string): Uint8Array {
  const s = atob(tekst);
  const ut = new Uint8Array(s.length);
  for (let i = 0; i < s.length; i++) ut[i] = s.charCodeAt(i);
  return ut;
}

function dekod(koding: string, bytes: Uint8Array, fatal = false): string {
  return new TextDecoder(koding, { fatal, ignoreBOM: true }).decode(bytes);
}

function strengUtf8(bytes: Uint8Array): string | null {
  try {
    return dekod('utf-8', bytes, true);
  } catch {
    return null;
  }
}

/** The zero-byte test: "le", "be" or nothing, from the first 4096 bytes. */
function utf16Retning(bytes: Uint8Array): 'le' | 'be' | null {
  if (bytes.length < 4) return null;
  const n = Math.min(bytes.length, 4096);
  let odde = 0;
  let jevne = 0;
  for (let i = 0; i < n; i++) {
    if (bytes[i] !== 0) continue;
    if (i % 2 === 1) odde++;
    else jevne++;
  }
  const h = n / 2;
  if (odde > 0.6 * h && jevne < 0.1 * h) return 'le';
  if (jevne > 0.6 * h && odde < 0.1 * h) return 'be';
  return null;
}

export function erUtf16(bytes: Uint8Array): boolean {
  if (bytes.length >= 2 && ((bytes[0] === 0xff && bytes[1] === 0xfe) || (bytes[0] === 0xfe && bytes[1] === 0xff))) {
    return true;
  }
  return utf16Retning(bytes) !== null;
}

export type Blandemodus = 'flest' | 'alltid' | 'ett';

/** Length of a well-formed UTF-8 sequence starting at `i`, or 0. */
function sekvensLengde(bytes: Uint8Array, i: number): number {
  const b = bytes[i];
  const n = b >= 194 && b <= 223 ? 2 : b >= 224 && b <= 239 ? 3 : b >= 240 && b <= 244 ? 4 : 0;
  if (n === 0 || i + n > bytes.length) return 0;
  for (let k = 1; k < n; k++) if ((bytes[i + k] & 0xc0) !== 0x80) return 0;
  const b2 = bytes[i + 1];
  if ((b === 224 && b2 < 160) || (b === 237 && b2 >= 160) || (b === 240 && b2 < 144) || (b === 244 && b2 >= 144)) {
    return 0;
  }
  return n;
}

function kodepunkt(bytes: Uint8Array, i: number, n: number): number {
  if (n === 2) return ((bytes[i] & 0x1f) << 6) | (bytes[i + 1] & 0x3f);
  if (n === 3) return ((bytes[i] & 0x0f) << 12) | ((bytes[i + 1] & 0x3f) << 6) | (bytes[i + 2] & 0x3f);
  return ((bytes[i] & 0x07) << 18) | ((bytes[i + 1] & 0x3f) << 12) | ((bytes[i + 2] & 0x3f) << 6) | (bytes[i + 3] & 0x3f);
}

function godtatt(bytes: Uint8Array, i: number, n: number, modus: Blandemodus): boolean {
  if (modus === 'alltid' || n === 4) return true;
  const cp = kodepunkt(bytes, i, n);
  return (cp >= 160 && cp <= 255) || (cp >= 768 && cp <= 879) || (cp >= 8192 && cp <= 8399);
}

/**
 * UTF-8 with stray windows-1252 bytes, as files get when two programs have written to
 * them. Null when the bytes do not look like that in the given mode.
 */
export function blandetDekoding(bytes: Uint8Array, modus: Blandemodus = 'flest'): { tekst: string; avvik: number } | null {
  let a = 0;
  let b = 0;
  for (let i = 0; i < bytes.length; ) {
    if (bytes[i] < 128) {
      i++;
      continue;
    }
    const n = sekvensLengde(bytes, i);
    if (n > 0 && godtatt(bytes, i, n, modus)) {
      a++;
      i += n;
    } else {
      b++;
      i++;
    }
  }
  if (b === 0 || (modus === 'flest' && a <= b) || (modus === 'ett' && a === 0)) return null;
  const deler: string[] = [];
  let fra = 0; // start of the pending run of ASCII and accepted sequences
  for (let i = 0; i < bytes.length; ) {
    if (bytes[i] < 128) {
      i++;
      continue;
    }
    const n = sekvensLengde(bytes, i);
    if (n > 0 && godtatt(bytes, i, n, modus)) {
      i += n;
      continue;
    }
    if (i > fra) deler.push(dekod('utf-8', bytes.subarray(fra, i)));
    deler.push(tegn1252(bytes[i]));
    i++;
    fra = i;
  }
  if (fra < bytes.length) deler.push(dekod('utf-8', bytes.subarray(fra)));
  return { tekst: deler.join(''), avvik: b };
}

const erAsciiBokstav = (b: number | undefined) => b !== undefined && ((b >= 65 && b <= 90) || (b >= 97 && b <= 122));
const erStor = (c: string) => c !== c.toLowerCase() && c === c.toUpperCase();
const erLiten = (c: string) => c !== c.toUpperCase() && c === c.toLowerCase();
const erBokstav = (c: string) => /\p{L}/u.test(c);

function plausibel(c: string, forrige: number | undefined, neste: number | undefined): boolean {
  if (!erBokstav(c) || !erAsciiBokstav(neste)) return false;
  if (erAsciiBokstav(forrige)) return erLiten(c) || (forrige! >= 65 && forrige! <= 90);
  return erStor(c);
}

/** Whether the high bytes read more plausibly as IBM 865 letters than as windows-1252. */
export function ligner865(bytes: Uint8Array): boolean {
  let dos = 0;
  let win = 0;
  for (let p = 0; p < bytes.length; p++) {
    const b = bytes[p];
    if (b < 128) continue;
    const forrige = p > 0 ? bytes[p - 1] : undefined;
    const neste = bytes[p + 1];
    if (NORSKE_865.has(b) && plausibel(tegn865(b), forrige, neste)) dos++;
    if (plausibel(tegn1252(b), forrige, neste)) win++;
  }
  return dos > win;
}

function somTabell(bytes: Uint8Array, tegn: (b: number) => string): string {
  const deler: string[] = [];
  let fra = 0;
  for (let i = 0; i < bytes.length; i++) {
    if (bytes[i] < 128) continue;
    if (i > fra) deler.push(somLatin1(bytes.subarray(fra, i)));
    deler.push(tegn(bytes[i]));
    fra = i + 1;
  }
  if (fra < bytes.length) deler.push(somLatin1(bytes.subarray(fra)));
  return deler.join('');
}

export function dekodTekstfil(bytes: Uint8Array): Tekstdekoding {
  if (bytes.length >= 3 && bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf) {
    const rest = bytes.subarray(3);
    const streng = strengUtf8(rest);
    if (streng !== null) return { tekst: streng, koding: 'utf-8', bom: true };
    const hel = utf8UtenAvkuttetHale(rest);
    if (hel !== null) return { tekst: strengUtf8(rest.subarray(0, hel))!, koding: 'utf-8', bom: true, avkuttet: true };
    const blandet = blandetDekoding(rest, 'alltid');
    if (blandet) return { tekst: blandet.tekst, koding: 'blandet', avvik: blandet.avvik, bom: true };
    return { tekst: dekod('utf-8', rest), koding: 'utf-8', bom: true };
  }
  if (bytes.length >= 2 && bytes[0] === 0xff && bytes[1] === 0xfe) {
    return { tekst: dekod('utf-16le', bytes.subarray(2)), koding: 'utf-16' };
  }
  if (bytes.length >= 2 && bytes[0] === 0xfe && bytes[1] === 0xff) {
    return { tekst: dekod('utf-16be', bytes.subarray(2)), koding: 'utf-16' };
  }
  const retning = utf16Retning(bytes);
  if (retning) return { tekst: dekod(retning === 'le' ? 'utf-16le' : 'utf-16be', bytes), koding: 'utf-16' };
  const streng = strengUtf8(bytes);
  if (streng !== null) return { tekst: streng, koding: 'utf-8' };
  // A file cut inside its last character is UTF-8 still, not another code page.
  const hel = utf8UtenAvkuttetHale(bytes);
  if (hel !== null) return { tekst: strengUtf8(bytes.subarray(0, hel))!, koding: 'utf-8', avkuttet: true };
  const flest = blandetDekoding(bytes, 'flest');
  if (flest) return { tekst: flest.tekst, koding: 'blandet', avvik: flest.avvik };
  if (ligner865(bytes)) return { tekst: somTabell(bytes, tegn865), koding: 'ibm865' };
  const ett = blandetDekoding(bytes, 'ett');
  if (ett) return { tekst: ett.tekst, koding: 'blandet', avvik: ett.avvik };
  return { tekst: somTabell(bytes, tegn1252), koding: 'windows-1252' };
}

export function tekstAvBytes(bytes: Uint8Array): string {
  return dekodTekstfil(bytes).tekst;
}

/** The note that tells the user how the file was read and how its copy is stored. */
export function kodingsnotat(koding: Koding, avvik: number | undefined, medMerke: boolean): string | undefined {
  return kodingsnotatTekst(koding, avvik ?? 0, medMerke);
}

const erBlank = (s: string) => s.trim() === '';

/** Rows of a plain text (runs of lines) or of a CSV file (records of two or more cells). */
export function tekstrader(tekst: string, erCsv: boolean): Rad[] {
  return erCsv ? csvRader(tekst) : linjerader(tekst);
}

function linjerader(tekst: string): Rad[] {
  const rader: Rad[] = [];
  let run: Tekstblokk[] = [];
  const lukk = () => {
    if (run.length >= 2) {
      const rad: Rad = run;
      rad.avsnitt = true;
      rader.push(rad);
    }
    run = [];
  };
  let start = 0;
  while (start <= tekst.length) {
    let slutt = tekst.indexOf('\n', start);
    if (slutt < 0) slutt = tekst.length;
    const linje = tekst.slice(start, slutt);
    if (erBlank(linje)) lukk();
    else run.push({ start, end: linje.endsWith('\r') ? slutt - 1 : slutt });
    start = slutt + 1;
  }
  lukk();
  return rader;
}

/** The most frequent of ";", tab and "," outside quotes over the first 20 records. */
export function csvSkilletegn(tekst: string): string {
  const tall: Record<string, number> = { ';': 0, '\t': 0, ',': 0 };
  let sitert = false;
  let linjer = 0;
  for (let i = 0; i < tekst.length && linjer < 20; i++) {
    const c = tekst[i];
    if (c === '"') sitert = !sitert;
    else if (!sitert) {
      if (c === '\n') linjer++;
      else if (c in tall) tall[c]++;
    }
  }
  let best = ',';
  let flest = 0;
  for (const c of [';', '\t', ',']) {
    if (tall[c] > flest) {
      best = c;
      flest = tall[c];
    }
  }
  return best;
}

function csvRader(tekst: string): Rad[] {
  const skille = csvSkilletegn(tekst);
  const rader: Rad[] = [];
  let celler: Tekstblokk[] = [];
  let sitert = false;
  let fra = 0;
  const celle = (til: number) => {
    let s = fra;
    let e = til;
    if (e > s && tekst[e - 1] === '\r') e--;
    if (e - s >= 2 && tekst[s] === '"' && tekst[e - 1] === '"') {
      s++;
      e--;
    }
    if (!erBlank(tekst.slice(s, e))) celler.push({ start: s, end: e });
  };
  for (let i = 0; i <= tekst.length; i++) {
    const c = i < tekst.length ? tekst[i] : '\n';
    if (c === '"' && i < tekst.length) {
      sitert = !sitert;
      continue;
    }
    if (sitert && i < tekst.length) continue;
    if (c === skille) {
      celle(i);
      fra = i + 1;
    } else if (c === '\n') {
      celle(i);
      if (celler.length >= 2) rader.push(celler);
      celler = [];
      fra = i + 1;
    }
  }
  return rader;
}
