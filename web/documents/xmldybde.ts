// How deep the elements of an XML part are nested, counted in one pass without building
// anything. Office parts come from outside: a 108 kB Word file can hold a million nested
// content controls, which no real document has and which made the copy and its check run for a
// quarter of an hour in the web view. The readers refuse such a part before they parse it, the
// spreadsheet reader before SheetJS sees the package, and the check of a copy leaves it unread.
import { Lesegrunn } from './lesegrunn';

/**
 * The deepest nesting a part may have: far beyond what Word, Excel or PowerPoint write (tables
 * in tables in content controls stay below a hundred; libxml2 stops at 2048), and above the
 * 5000 levels of tracked changes the Word reader is built to read as one.
 */
export const XML_DYBDE = 10_000;

/** A part nested deeper than any real Office document. */
export class XmlForDyp extends Lesegrunn {}

export const forDypTekst = (navn: string, grense = XML_DYBDE): string =>
  `delen «${navn}» er nøstet dypere enn ${grense} nivåer`;

type Kilde = string | Uint8Array;

const LT = 0x3c as const;
const GT = 0x3e as const;
const SKRÅSTREK = 0x2f;
const UTROP = 0x21;
const SPØRSMÅL = 0x3f;

const kode = (k: Kilde, i: number): number => (typeof k === 'string' ? k.charCodeAt(i) : (k[i] ?? NaN));

function finn(k: Kilde, tegn: typeof LT | typeof GT, fra: number): number {
  return typeof k === 'string' ? k.indexOf(tegn === LT ? '<' : '>', fra) : k.indexOf(tegn, fra);
}

function finnTekst(k: Kilde, s: string, fra: number): number {
  if (typeof k === 'string') return k.indexOf(s, fra);
  const første = s.charCodeAt(0);
  for (let i = k.indexOf(første, fra); i >= 0; i = k.indexOf(første, i + 1)) {
    let j = 1;
    while (j < s.length && k[i + j] === s.charCodeAt(j)) j++;
    if (j === s.length) return i;
  }
  return -1;
}

function begynner(k: Kilde, s: string, i: number): boolean {
  for (let j = 0; j < s.length; j++) if (kode(k, i + j) !== s.charCodeAt(j)) return false;
  return true;
}

/**
 * The deepest element nesting of the XML text (or its UTF-8 bytes), counted up to `grense` + 1:
 * the count stops as soon as it is past the limit. Tags are what the readers and the copy take
 * for tags (from "<" to the next ">"); comments, CDATA sections, processing instructions and
 * declarations are passed over whole, and an end tag without its start is not counted below 0.
 */
export function xmlDybde(xml: Kilde, grense = XML_DYBDE): number {
  let dybde = 0;
  let dypest = 0;
  const n = xml.length;
  let i = finn(xml, LT, 0);
  // Past a construct that ends at `p` with a closing of `m` characters; -1 when it never ends.
  const forbi = (p: number, m: number): number => (p < 0 ? -1 : p + m);
  while (i >= 0 && i < n) {
    const neste = kode(xml, i + 1);
    let slutt: number;
    if (neste === UTROP) {
      if (begynner(xml, '<!--', i)) slutt = forbi(finnTekst(xml, '-->', i + 4), 3);
      else if (begynner(xml, '<![CDATA[', i)) slutt = forbi(finnTekst(xml, ']]>', i + 9), 3);
      else slutt = forbi(finn(xml, GT, i + 2), 1);
    } else if (neste === SPØRSMÅL) {
      slutt = forbi(finnTekst(xml, '?>', i + 2), 2);
    } else {
      const gt = finn(xml, GT, i + 1);
      if (gt < 0) break;
      if (neste === SKRÅSTREK) dybde = Math.max(0, dybde - 1);
      else if (kode(xml, gt - 1) !== SKRÅSTREK && (dybde += 1) > dypest) {
        dypest = dybde;
        if (dypest > grense) return dypest;
      }
      slutt = gt + 1;
    }
    // A comment, section or instruction that never ends holds the rest of the part.
    if (slutt < 0) break;
    i = finn(xml, LT, slutt);
  }
  return dypest;
}

/** Refuses a part nested deeper than `grense`, with the reason the user sees. */
export function sjekkXmlDybde(xml: Kilde, navn: string, grense = XML_DYBDE): void {
  if (xmlDybde(xml, grense) > grense) throw new XmlForDyp(forDypTekst(navn, grense));
}

/** Why the check of a copy leaves an XML text unread: nested past the limit; null when it is not. */
export function forDypTilKontroll(xml: string): string | null {
  return xmlDybde(xml) > XML_DYBDE ? `nøstet dypere enn ${XML_DYBDE} nivåer, ikke lest` : null;
}

/** Whether a part's text is XML to be counted: it begins, past blanks, with a tag. */
export function serUtSomXml(xml: Kilde): boolean {
  const n = Math.min(xml.length, 1024);
  for (let i = 0; i < n; i++) {
    const c = kode(xml, i);
    if (c === LT) return true;
    // A byte-order mark, blanks and line ends may come first.
    if (c !== 0x20 && c !== 0x09 && c !== 0x0a && c !== 0x0d && c !== 0xfeff && c !== 0xef && c !== 0xbb && c !== 0xbf)
      return false;
  }
  return false;
}
