// Why a file could not be read, or was skipped, in words the user can act on. The
// bytes themselves often tell more than the reader's error: an old compound-file
// document renamed to .docx, a PDF cut off in a download, a password-protected package.

import { LESEFEIL } from './tekster';
import { filtypeFor, BILDETYPER } from './filtyper';
import { MANGLER_TEKSTGJENKJENNING } from './plattformtekster';
import { Lesegrunn } from './lesegrunn';

const TILGANG = /permission denied|operation not permitted|access is denied|os error (?:1|5|13)\)/i;
const MANGLER = /no such file|cannot find the (?:file|path)|os error [23]\)/i;
const OPPTATT = /resource busy|being used by another process|os error (?:16|32|33)\)/i;

const CFB = [0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1];

function begynnerMed(bytes: Uint8Array, ascii: string): boolean {
  if (bytes.length < ascii.length) return false;
  for (let i = 0; i < ascii.length; i++) if (bytes[i] !== ascii.charCodeAt(i)) return false;
  return true;
}

function feilmelding(feil: unknown): string {
  if (feil instanceof Error) return feil.message;
  if (typeof feil === 'string') return feil;
  return String(feil);
}

function harKryptertPakke(bytes: Uint8Array): boolean {
  const n = Math.min(bytes.length, 65536) & ~1;
  return new TextDecoder('utf-16le').decode(bytes.subarray(0, n)).includes('EncryptedPackage');
}

function slutterMedEof(bytes: Uint8Array): boolean {
  const hale = String.fromCharCode(...bytes.subarray(Math.max(0, bytes.length - 64)));
  return /%%EOF\s*$/.test(hale);
}

/**
 * The short explanation of a failed read. `bytes` is null when reading the file itself
 * failed; `feil` is what was caught.
 */
export function lesefeiltekst(bytes: Uint8Array | null, ext: string, feil: unknown): string {
  const n = feilmelding(feil);
  if (bytes === null) {
    if (TILGANG.test(n)) return LESEFEIL.ingenTilgang;
    if (MANGLER.test(n)) return LESEFEIL.finnesIkke;
    if (OPPTATT.test(n)) return LESEFEIL.opptatt;
    return LESEFEIL.kunneIkkeApnes(n);
  }
  if (bytes.length === 0) return LESEFEIL.tom;
  const office = filtypeFor(ext) !== undefined;
  const cfb = bytes.length >= 8 && CFB.every((b, i) => bytes[i] === b);
  if (cfb && (harKryptertPakke(bytes) || /password/i.test(n))) return LESEFEIL.passord;
  if (cfb && office) return LESEFEIL.gammeltOffice;
  if (/password|passord|encrypt/i.test(n)) return LESEFEIL.passord;
  if (office) {
    if (begynnerMed(bytes, '{\\rtf')) return LESEFEIL.rtf;
    // A package that opened and then stopped the reader (too large when unpacked, too slow)
    // is not a damaged zip: the user gets the reader's own reason.
    if (feil instanceof Lesegrunn) return LESEFEIL.kunneIkkeLeses(n);
    if (begynnerMed(bytes, 'PK')) return LESEFEIL.skadetZip;
    return LESEFEIL.ikkeOffice;
  }
  if (ext === 'pdf') {
    if (!begynnerMed(bytes, '%PDF-')) return LESEFEIL.ikkePdf;
    return slutterMedEof(bytes) ? LESEFEIL.pdfFeil(n) : LESEFEIL.skadetPdf;
  }
  return LESEFEIL.kunneIkkeLeses(n);
}

/** The short reason shown for a skipped image or scanned file. */
export function bildemerknad(ext: string, warning: string | undefined, bildeleserSvarteIkke: boolean): string {
  const bilde = BILDETYPER.has(ext);
  const pdf = ext === 'pdf';
  const subjekt = bilde ? 'Bilde' : pdf ? 'Skannet PDF' : 'Bildene i filen';
  const w = warning ?? '';
  if (bildeleserSvarteIkke) return `${subjekt} · ikke lest, bildeleseren svarte ikke`;
  if (w.includes('macOS')) return bilde ? 'Bilde · Windows mangler tekstgjenkjenning' : 'Skannet PDF · Windows mangler tekstgjenkjenning';
  if (w.includes('tekstgjenkjenning er ikke installert')) return `${bilde ? 'Bilde' : 'Skannet PDF'} · ${MANGLER_TEKSTGJENKJENNING}`;
  const ansikt = bilde ? /(\d+) ansikt/.exec(w) : null;
  if (ansikt) {
    const d = Number(ansikt[1]);
    return `Bilde · ${d} ${d === 1 ? 'ansikt' : 'ansikter'} pikseleres`;
  }
  if ((bilde || pdf) && w.includes('kunne ikke leses')) return `${subjekt} · kunne ikke leses`;
  if (bilde) return 'Bilde · ingen tekst eller ansikter';
  if (pdf && w.includes('ingen sider')) return 'PDF · ingen sider';
  return 'Ingen tekst å lese';
}
