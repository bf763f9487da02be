// Text-like files that were cut off or damaged still read: whatever bytes there are decode
// to text, so nothing fails and the copy is written. The user must still hear that the file
// is not whole, as they do for a package or a picture that does not open. Each format is
// asked what it can tell: a UTF-8 character broken at the end, a JSON value or a quoted CSV
// field still open, a MIME boundary never closed, an Apple Mail file shorter than its own
// length line, a compound file (.msg) shorter than the sectors it points to.

import type { Leseresultat } from './leseresultat';

const LEAD_LENGDE = (b: number): number => (b >= 0xc2 && b <= 0xdf ? 2 : b >= 0xe0 && b <= 0xef ? 3 : b >= 0xf0 && b <= 0xf4 ? 4 : 0);
const erFortsettelse = (b: number): boolean => (b & 0xc0) === 0x80;
const strengUtf8 = new TextDecoder('utf-8', { fatal: true });

/**
 * Where a UTF-8 text ends once a character broken off at its very end is left out, or null
 * when the bytes do not end that way. A lone high byte may as well be a windows-1252 letter
 * ("café" among UTF-8 text), so one byte alone counts as a break only when the text before it
 * is UTF-8 with letters past ASCII and the byte starts a Latin letter (æ, ø, å, é: C2 to C5,
 * which as windows-1252 would be Â to Å); a broken character of two or three bytes always does.
 */
export function utf8UtenAvkuttetHale(bytes: Uint8Array): number | null {
  const n = bytes.length;
  for (let k = 1; k <= 3 && k <= n; k++) {
    const lead = bytes[n - k];
    if (erFortsettelse(lead)) continue;
    const trengs = LEAD_LENGDE(lead);
    if (trengs <= k) return null;
    for (let i = n - k + 1; i < n; i++) if (!erFortsettelse(bytes[i])) return null;
    const forut = bytes.subarray(0, n - k);
    try {
      strengUtf8.decode(forut);
    } catch {
      return null;
    }
    if (k === 1 && (lead > 0xc5 || !forut.some((b) => b >= 0x80))) return null;
    return n - k;
  }
  return null;
}

/** Whether a JSON text is still inside a string, an object or an array where it ends. */
function jsonÅpen(t: string): boolean {
  let dybde = 0;
  let iStreng = false;
  let innhold = false;
  for (let i = 0; i < t.length; i++) {
    const c = t.charCodeAt(i);
    if (iStreng) {
      if (c === 0x5c) i++;
      else if (c === 0x22) iStreng = false;
      continue;
    }
    if (c === 0x22) {
      iStreng = true;
      innhold = true;
    } else if (c === 0x7b || c === 0x5b) {
      dybde++;
      innhold = true;
    } else if (c === 0x7d || c === 0x5d) dybde = Math.max(0, dybde - 1);
  }
  return innhold && (iStreng || dybde > 0);
}

/** Whether a CSV text ends inside a quoted field. */
function csvÅpen(t: string): boolean {
  let iSitat = false;
  let feltstart = true;
  for (let i = 0; i < t.length; i++) {
    const c = t[i];
    if (iSitat) {
      if (c === '"') {
        if (t[i + 1] === '"') i++;
        else iSitat = false;
      }
      continue;
    }
    if (feltstart && c === '"') iSitat = true;
    feltstart = c === ',' || c === ';' || c === '\t' || c === '\n' || c === '\r';
  }
  return iSitat;
}

const GRENSE = /\bboundary\s*=\s*(?:"([^"\r\n]{1,200})"|([^\s;"]{1,200}))/giu;

/** A MIME boundary the message declares but never closes with "--{boundary}--". */
function åpenGrense(t: string): string | null {
  for (const m of t.matchAll(GRENSE)) {
    const g = m[1] ?? m[2];
    if (!t.includes(`--${g}--`)) return g;
  }
  return null;
}

/** An Apple Mail file: its first line gives the message's length in bytes. */
function emlxKortere(bytes: Uint8Array): { har: number; skal: number } | null {
  let i = 0;
  while (i < bytes.length && i < 20 && bytes[i] >= 0x30 && bytes[i] <= 0x39) i++;
  if (i === 0 || i >= 20) return null;
  const lengde = Number(new TextDecoder().decode(bytes.subarray(0, i)));
  let start = i;
  while (start < bytes.length && (bytes[start] === 0x20 || bytes[start] === 0x09)) start++;
  if (bytes[start] === 0x0d) start++;
  if (bytes[start] !== 0x0a) return null;
  start++;
  const har = bytes.length - start;
  return har < lengde ? { har, skal: lengde } : null;
}

const FRI = 0xffffffff;
const SISTE_VANLIGE = 0xfffffffa;

/**
 * The length a compound file must have for the sectors its allocation table uses, or null
 * when the file is long enough (or not a compound file this can judge).
 */
function sammensattKortere(b: Uint8Array): { har: number; skal: number } | null {
  if (b.length < 512 || b[0] !== 0xd0 || b[1] !== 0xcf || b[2] !== 0x11 || b[3] !== 0xe0) return null;
  const v = new DataView(b.buffer, b.byteOffset, b.byteLength);
  const skift = v.getUint16(30, true);
  if (skift !== 9 && skift !== 12) return null;
  const sektor = 1 << skift;
  const antallFat = v.getUint32(44, true);
  let skal = 0;
  const trenger = (s: number) => (skal = Math.max(skal, (s + 2) * sektor));
  const fat: number[] = [];
  for (let i = 0; i < 109 && fat.length < antallFat; i++) {
    const s = v.getUint32(76 + i * 4, true);
    if (s <= SISTE_VANLIGE) fat.push(s);
  }
  for (const s of fat) trenger(s);
  const katalog = v.getUint32(48, true);
  if (katalog <= SISTE_VANLIGE) trenger(katalog);
  // Every sector the table marks as used must be in the file.
  for (let k = 0; k < fat.length; k++) {
    const o = (fat[k] + 1) * sektor;
    if (o + sektor > b.length) continue;
    for (let i = 0; i < sektor / 4; i++) {
      if (v.getUint32(o + i * 4, true) !== FRI) trenger(k * (sektor / 4) + i);
    }
  }
  // Writers may leave the last sector short when it ends a stream.
  return b.length + sektor <= skal ? { har: b.length, skal: skal - sektor } : null;
}

const bytetall = (n: number): string => n.toLocaleString('nb-NO').replace(/\u00a0/gu, ' ');

/** Why the file looks cut off or damaged, or null when nothing shows it. */
export function avkuttingsgrunn(ext: string, bytes: Uint8Array, tekst: string, brukketTegn: boolean): string | null {
  if (brukketTegn) return 'den slutter midt i et tegn';
  switch (ext) {
    case 'json':
      return jsonÅpen(tekst) ? 'JSON-en slutter før alle klammer og anførselstegn er lukket' : null;
    case 'csv':
      return csvÅpen(tekst) ? 'et felt i anførselstegn er ikke lukket der filen slutter' : null;
    case 'eml':
    case 'mbox': {
      const g = åpenGrense(tekst);
      return g === null ? null : `MIME-delen med grensen «${g}» blir aldri avsluttet`;
    }
    case 'emlx': {
      const k = emlxKortere(bytes);
      if (k) return `meldingen skal være ${bytetall(k.skal)} byte, men filen har bare ${bytetall(k.har)}`;
      const g = åpenGrense(tekst);
      return g === null ? null : `MIME-delen med grensen «${g}» blir aldri avsluttet`;
    }
    case 'msg': {
      const k = sammensattKortere(bytes);
      return k ? `filen er ${bytetall(k.har)} byte, men delene den viser til trenger minst ${bytetall(k.skal)}` : null;
    }
  }
  return null;
}

export const avkuttingsnotat = (grunn: string): string =>
  `Filen ser ut til å være avkuttet eller skadet: ${grunn}. Det som står i filen, er lest og renset; resten av originalen finnes ikke i den og er ikke i kopien.`;

/** Kinds read as text whatever their bytes, where a cut shows only in the format itself. */
export const TEKSTLIKE = new Set(['txt', 'md', 'csv', 'json', 'eml', 'mbox', 'emlx', 'msg']);

/** The read result with the damage note added after any note it had. */
export function medAvkuttingsnotat(ext: string, bytes: Uint8Array, r: Leseresultat, rå: string, brukketTegn: boolean): Leseresultat {
  if (r.warning && !r.text) return r;
  const grunn = avkuttingsgrunn(ext, bytes, rå, brukketTegn);
  if (!grunn) return r;
  const notat = avkuttingsnotat(grunn);
  r.notat = r.notat ? `${r.notat.replace(/[.\s]*$/u, '')}. ${notat}` : notat;
  return r;
}

/** A picture cut off: the share of its height the file still holds. */
export const bildeAvkuttetNotat = (vist: number): string =>
  `Bildet ser ut til å være avkuttet: filen har bare de øverste ${Math.max(1, Math.round(vist * 100))} % av det. Det som vises, er lest og renset; resten finnes ikke i filen og er ikke i kopien.`;

/** A JPEG whose data stops before its end marker (trailing zero bytes allowed). */
export function jpegUtenSlutt(b: Uint8Array): boolean {
  if (b.length < 4 || b[0] !== 0xff || b[1] !== 0xd8) return false;
  let n = b.length;
  while (n > 2 && b[n - 1] === 0) n--;
  return !(b[n - 2] === 0xff && b[n - 1] === 0xd9);
}

export const JPEG_UTEN_SLUTT =
  'Bildet ser ut til å være avkuttet: JPEG-filen slutter før bildet er ferdig. Det som vises, er lest og renset; resten finnes ikke i filen og er ikke i kopien.';
