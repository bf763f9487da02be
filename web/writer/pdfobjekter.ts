// The verifier's walk through a PDF copy, object by object: what its text layer and page
// pictures do not show may still stand in it — a form field's value or appearance, an
// annotation's text, the document information and the XMP metadata, a string drawn invisibly
// or in a font the text extraction cannot map. Every string the objects hold and every string
// operand of a content stream is given to the search; a stream it cannot decode (JBIG2, JPEG
// 2000, fax coding, an unknown filter) and a font whose codes map to no characters are named,
// so the copy is not passed as read where it was not.
import {
  PDFArray,
  PDFDict,
  PDFDocument,
  PDFHexString,
  PDFName,
  PDFRawStream,
  PDFRef,
  PDFString,
  type PDFObject,
} from 'pdf-lib';
import { inflate } from 'pako';

export interface Pdfobjektlesing {
  /** Texts to search, each with where it stood. */
  tekster: { sted: string; tekst: string }[];
  /** Parts that could not be read, with the reason. */
  uleste: { sted: string; grunn: string }[];
}

export const PDFOBJEKTTEKST = {
  ukjentFilter: (filter: string) => `en strøm med ${filter} kan ikke leses av kontrollen`,
  ikkeUtpakket: 'en strøm lot seg ikke pakke ut',
  identityH: 'tekst i en skrift uten tegnkart (Identity-H uten ToUnicode) kan ikke leses som tekst',
} as const;

/** Filters the walk decodes itself; a picture coded as JPEG is read by recognition elsewhere. */
const LESBARE = new Set(['FlateDecode', 'Fl', 'ASCIIHexDecode', 'AHx']);
const BILDEFILTRE = new Set(['DCTDecode', 'DCT']);

const navn = (o: PDFObject | undefined): string | null => (o instanceof PDFName ? o.decodeText() : null);

function filtre(dict: PDFDict): string[] {
  const f = dict.get(PDFName.of('Filter'));
  if (f instanceof PDFName) return [f.decodeText()];
  if (f instanceof PDFArray) return f.asArray().map((x) => navn(x) ?? '?');
  return [];
}

function asciiHex(b: Uint8Array): Uint8Array {
  const t = new TextDecoder('latin1')
    .decode(b)
    .replace(/>.*$/su, '')
    .replace(/[^0-9a-f]/giu, '');
  const ut = new Uint8Array(Math.ceil(t.length / 2));
  for (let i = 0; i < ut.length; i++) ut[i] = parseInt((t.slice(2 * i, 2 * i + 2) + '0').slice(0, 2), 16);
  return ut;
}

/** A literal string's bytes with its escapes read (octal, the named ones, a line continuation). */
function literal(t: string, fra: number): { verdi: string; slutt: number } {
  let dybde = 1;
  let ut = '';
  let i = fra;
  while (i < t.length && dybde > 0) {
    const c = t[i];
    if (c === '\\') {
      const n = t[i + 1];
      const oktal = /^[0-7]{1,3}/u.exec(t.slice(i + 1, i + 4));
      if (oktal) {
        ut += String.fromCharCode(parseInt(oktal[0], 8) & 0xff);
        i += 1 + oktal[0].length;
        continue;
      }
      const kjente: Record<string, string> = { n: '\n', r: '\r', t: '\t', b: '\b', f: '\f' };
      if (n === '\r' || n === '\n') ut += '';
      else ut += kjente[n] ?? n ?? '';
      i += 2;
      continue;
    }
    if (c === '(') dybde++;
    if (c === ')') dybde--;
    if (dybde > 0) ut += c;
    i++;
  }
  return { verdi: ut, slutt: i };
}

/** The string operands of a content stream, as their bytes read in Latin-1 and as UTF-16 when they start with its mark. */
export function strengoperander(innhold: Uint8Array): string[] {
  const t = new TextDecoder('latin1').decode(innhold);
  const ut: string[] = [];
  for (let i = 0; i < t.length; i++) {
    const c = t[i];
    if (c === '%') {
      while (i < t.length && t[i] !== '\n' && t[i] !== '\r') i++;
    } else if (c === '(') {
      const { verdi, slutt } = literal(t, i + 1);
      ut.push(verdi);
      i = slutt - 1;
    } else if (c === '<' && t[i + 1] !== '<') {
      const slutt = t.indexOf('>', i);
      if (slutt < 0) break;
      const hex = t.slice(i + 1, slutt).replace(/\s+/gu, '');
      if (/^[0-9a-f]*$/iu.test(hex)) {
        const bytes = asciiHex(new TextEncoder().encode(hex));
        ut.push(String.fromCharCode(...bytes));
      }
      i = slutt;
    } else if (c === '<') i++;
  }
  // Strings of one line joined, so a value drawn in pieces (TJ with kerning) is found whole.
  return ut.length ? [ut.join(''), ut.join(' ')] : [];
}

/** A string from a PDF string object, decoded as PDF text (PDFDocEncoding or UTF-16). */
function strengverdi(o: PDFObject): string | null {
  if (o instanceof PDFString || o instanceof PDFHexString) {
    try {
      return o.decodeText();
    } catch {
      return null;
    }
  }
  return null;
}

/** Every string a dictionary or array holds, to any depth within the object. */
function strengerI(o: PDFObject, ut: string[], dybde = 0): void {
  if (dybde > 32) return;
  const s = strengverdi(o);
  if (s !== null) {
    if (s.trim()) ut.push(s);
    return;
  }
  if (o instanceof PDFDict) for (const [, v] of o.entries()) strengerI(v, ut, dybde + 1);
  else if (o instanceof PDFArray) for (const v of o.asArray()) strengerI(v, ut, dybde + 1);
}

/** Whether a font is coded Identity-H and has no map from its codes to characters. */
function utenTegnkart(doc: PDFDocument, dict: PDFDict): boolean {
  if (navn(dict.get(PDFName.of('Type'))) !== 'Font') return false;
  if (navn(dict.get(PDFName.of('Encoding'))) !== 'Identity-H') return false;
  return !(doc.context.lookup(dict.get(PDFName.of('ToUnicode'))) instanceof PDFRawStream);
}

/** The PDF walked object by object; null when it does not open. */
export async function lesPdfObjekter(data: Uint8Array): Promise<Pdfobjektlesing | null> {
  let doc: PDFDocument;
  try {
    doc = await PDFDocument.load(data, { ignoreEncryption: true, updateMetadata: false, throwOnInvalidObject: false });
  } catch {
    return null;
  }
  const tekster: Pdfobjektlesing['tekster'] = [];
  const uleste: Pdfobjektlesing['uleste'] = [];
  let identityH = false;
  for (const [ref, obj] of doc.context.enumerateIndirectObjects()) {
    const sted = `objekt ${(ref as PDFRef).objectNumber}`;
    if (obj instanceof PDFRawStream) {
      const d = obj.dict;
      const type = navn(d.get(PDFName.of('Type')));
      // Nivra's own sealed cut-outs, and attachments, which the verifier reads apart.
      if (type === 'NivraUtsnitt' || type === 'EmbeddedFile') continue;
      const strenger: string[] = [];
      strengerI(d, strenger);
      for (const s of strenger) tekster.push({ sted, tekst: s });
      const f = filtre(d);
      if (f.some((x) => BILDEFILTRE.has(x))) continue;
      const ukjent = f.find((x) => !LESBARE.has(x));
      if (ukjent) {
        uleste.push({ sted, grunn: PDFOBJEKTTEKST.ukjentFilter(ukjent) });
        continue;
      }
      let innhold = obj.getContents();
      try {
        for (const x of f) innhold = x === 'FlateDecode' || x === 'Fl' ? inflate(innhold) : asciiHex(innhold);
      } catch {
        uleste.push({ sted, grunn: PDFOBJEKTTEKST.ikkeUtpakket });
        continue;
      }
      // Pixels and font programs hold no text to read as text.
      const subtype = navn(d.get(PDFName.of('Subtype')));
      if (
        subtype === 'Image' ||
        d.has(PDFName.of('Length1')) ||
        subtype === 'Type1C' ||
        subtype === 'CIDFontType0C' ||
        subtype === 'OpenType'
      )
        continue;
      if (type === 'Metadata' || subtype === 'XML') {
        tekster.push({ sted: `${sted} (XMP)`, tekst: new TextDecoder().decode(innhold) });
        continue;
      }
      for (const s of strengoperander(innhold)) if (s.trim()) tekster.push({ sted, tekst: s });
      continue;
    }
    if (obj instanceof PDFDict && utenTegnkart(doc, obj)) identityH = true;
    const strenger: string[] = [];
    strengerI(obj, strenger);
    for (const s of strenger) tekster.push({ sted, tekst: s });
  }
  if (identityH) uleste.push({ sted: 'skrifter', grunn: PDFOBJEKTTEKST.identityH });
  return { tekster, uleste };
}

/**
 * The PDF's bytes with the given page pictures' data blanked, for the search of strings in
 * binary data: a picture's entropy-coded bytes are noise in which any short name turns up by
 * chance ("sara" in five megabytes of JPEG), and the pictures are read apart, by recognition
 * and through their metadata. A picture not found whole in the bytes is left as it is.
 */
export function utenBildedata(data: Uint8Array, bilder: readonly Uint8Array[]): Uint8Array {
  let ut: Uint8Array | null = null;
  let fra = 0;
  const likt = (i: number, b: Uint8Array) => {
    for (let k = 0; k < b.length; k++) if (data[i + k] !== b[k]) return false;
    return true;
  };
  for (const b of bilder) {
    if (b.length < 4) continue;
    let funnet = -1;
    for (const start of [fra, 0]) {
      for (let i = data.indexOf(b[0], start); i >= 0 && i + b.length <= data.length; i = data.indexOf(b[0], i + 1))
        if (data[i + 1] === b[1] && likt(i, b)) {
          funnet = i;
          break;
        }
      if (funnet >= 0) break;
    }
    if (funnet < 0) continue;
    ut ??= data.slice();
    ut.fill(0x20, funnet, funnet + b.length);
    fra = funnet + b.length;
  }
  return ut ?? data;
}
