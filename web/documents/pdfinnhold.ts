// Questions about a PDF that reading, writing and verifying ask: is its text
// machine-read, what can a cleaned copy not carry, what are its properties, and which
// key does a cleaned copy name. Every answer has a fallback; none of these throws.

import {
  PDFArray, PDFDict, PDFDocument, PDFHexString, PDFName, PDFNumber, PDFRawStream, PDFRef, PDFStream, PDFString,
  decodePDFRawStream, type PDFObject, type PDFPage,
} from 'pdf-lib';
import { flatPdfSkjema } from './pdfskjema';
import { PDFVARSEL } from './tekster';

const navn = (s: string) => PDFName.of(s);

async function last(bytes: Uint8Array): Promise<PDFDocument> {
  return PDFDocument.load(bytes, { ignoreEncryption: true, throwOnInvalidObject: false, updateMetadata: false });
}

function opp(pdf: PDFDocument, o: PDFObject | undefined): PDFObject | undefined {
  return o instanceof PDFRef ? pdf.context.lookup(o) : o;
}

function dict(pdf: PDFDocument, o: PDFObject | undefined): PDFDict | undefined {
  const d = opp(pdf, o);
  return d instanceof PDFDict ? d : undefined;
}

const STROMGRENSE = 2000;
const DYBDE = 3;
const BIT = 8192;

function somTekst(bytes: Uint8Array): string {
  const deler: string[] = [];
  for (let i = 0; i < bytes.length; i += BIT) {
    deler.push(String.fromCharCode(...bytes.subarray(i, i + BIT)));
  }
  return deler.join('');
}

function dekodStrom(s: PDFStream): string {
  if (s instanceof PDFRawStream) return somTekst(decodePDFRawStream(s).decode());
  return somTekst(s.getContents());
}

const TOKEN =
  /\((?:\\.|[^\\)])*\)|<[0-9A-Fa-f\s]*>|<<|>>|\[|\]|\/[^\s/[\]()<>{}%]*|[-+]?(?:\d+\.?\d*|\.\d+)|[A-Za-z'"*][A-Za-z0-9'"*]*|%[^\r\n]*/g;

interface Tegning {
  usynligTekst: boolean;
  /** Names drawn with Do, with the scale factor in force. */
  tegnet: { navn: string; skala: number }[];
}

/** Walks the operators of a content stream far enough to follow q, Q, cm, Do, Tr and BT. */
function gjennomga(tekst: string, startskala: number): Tegning {
  const ut: Tegning = { usynligTekst: false, tegnet: [] };
  let modus37 = false;
  let bt = false;
  let skala = startskala;
  const stabel: number[] = [];
  let operander: string[] = [];
  TOKEN.lastIndex = 0;
  for (let m = TOKEN.exec(tekst); m; m = TOKEN.exec(tekst)) {
    const t = m[0];
    if (t[0] === '%') continue;
    if (/^[A-Za-z'"*]/.test(t) && t !== 'true' && t !== 'false' && t !== 'null') {
      switch (t) {
        case 'q':
          stabel.push(skala);
          break;
        case 'Q':
          skala = stabel.pop() ?? startskala;
          break;
        case 'cm': {
          const [a, b, c, d] = operander.slice(-6).map(Number);
          if ([a, b, c, d].every(Number.isFinite)) skala *= Math.abs(a * d - b * c);
          break;
        }
        case 'Do': {
          const n = operander[operander.length - 1];
          if (n?.startsWith('/')) ut.tegnet.push({ navn: n.slice(1), skala });
          break;
        }
        case 'Tr': {
          const r = operander[operander.length - 1];
          if (r === '3' || r === '7') modus37 = true;
          break;
        }
        case 'BT':
          bt = true;
          break;
        case 'ID': {
          // Inline image data is binary; skip to its end marker.
          const slutt = tekst.slice(TOKEN.lastIndex).search(/\sEI(?=\s|$)/);
          TOKEN.lastIndex = slutt < 0 ? tekst.length : TOKEN.lastIndex + slutt + 3;
          break;
        }
      }
      operander = [];
    } else {
      operander.push(t);
      if (operander.length > 16) operander.shift();
    }
  }
  ut.usynligTekst = modus37 && bt;
  return ut;
}

class Maskinlest extends Error {}

/**
 * True when the text layer is machine-read: an invisible text layer, every page covered
 * by one page-sized picture, or a file too odd to examine.
 */
export async function erMaskinlestPdf(bytes: Uint8Array): Promise<boolean> {
  try {
    const pdf = await last(bytes);
    if (pdf.isEncrypted) return true;
    const sider = pdf.getPages();
    if (sider.length === 0) return false;
    let strommer = 0;
    const dekod = (s: PDFObject | undefined): string => {
      if (!(s instanceof PDFStream) || ++strommer > STROMGRENSE) throw new Maskinlest();
      try {
        return dekodStrom(s);
      } catch {
        throw new Maskinlest();
      }
    };
    let alleDekket = true;
    for (const side of sider) if (!sideDekket(pdf, side, dekod)) alleDekket = false;
    return alleDekket;
  } catch {
    // A file that cannot be loaded or walked is not trusted to have a real text layer.
    return true;
  }
}

function sideDekket(pdf: PDFDocument, side: PDFPage, dekod: (s: PDFObject | undefined) => string): boolean {
  const { width, height } = side.getSize();
  const sideflate = 0.8 * width * height;
  const innhold = opp(pdf, side.node.get(navn('Contents')));
  const strommer: PDFObject[] = innhold instanceof PDFArray ? innhold.asArray().map((o) => opp(pdf, o)!) : innhold ? [innhold] : [];
  const tekst = strommer.map(dekod).join('\n');
  let dekket = false;
  const sett = new Map<PDFObject, number>();
  let niva: { tekst: string; skala: number; ressurser: PDFDict | undefined }[] = [
    { tekst, skala: 1, ressurser: side.node.Resources() },
  ];
  for (let dybde = 0; dybde <= DYBDE && niva.length > 0; dybde++) {
    const neste: typeof niva = [];
    for (const n of niva) {
      const t = gjennomga(n.tekst, n.skala);
      if (t.usynligTekst) throw new Maskinlest();
      const xobj = dict(pdf, n.ressurser?.get(navn('XObject')));
      for (const { navn: xn, skala } of t.tegnet) {
        const x = opp(pdf, xobj?.get(navn(xn)));
        if (!(x instanceof PDFStream)) continue;
        const subtype = opp(pdf, x.dict.get(navn('Subtype')))?.toString();
        if (subtype === '/Image') {
          if (skala >= sideflate) dekket = true;
        } else if (subtype === '/Form' && dybde < DYBDE) {
          const m = opp(pdf, x.dict.get(navn('Matrix')));
          let det = 1;
          if (m instanceof PDFArray && m.size() === 6) {
            const [a, b, c, d] = [0, 1, 2, 3].map((i) => (opp(pdf, m.get(i)) as PDFNumber | undefined)?.asNumber?.() ?? NaN);
            if ([a, b, c, d].every(Number.isFinite)) det = Math.abs(a * d - b * c);
          }
          const s = skala * det;
          const for_ = sett.get(x);
          if (for_ !== undefined && for_ >= s) continue;
          sett.set(x, s);
          const egne = dict(pdf, x.dict.get(navn('Resources')));
          neste.push({ tekst: dekod(x), skala: s, ressurser: egne ?? n.ressurser });
        }
      }
    }
    niva = neste;
  }
  return dekket;
}

function tellNavnetre(pdf: PDFDocument, node: PDFDict | undefined, dybde = 0): number {
  if (!node || dybde > 32) return 0;
  let n = 0;
  const navnene = opp(pdf, node.get(navn('Names')));
  if (navnene instanceof PDFArray) n += Math.floor(navnene.size() / 2);
  const barn = opp(pdf, node.get(navn('Kids')));
  if (barn instanceof PDFArray) for (const k of barn.asArray()) n += tellNavnetre(pdf, dict(pdf, k), dybde + 1);
  return n;
}

/** What a cleaned copy of this PDF leaves out, in words for the user; empty when nothing. */
export async function lesPdfInnhold(bytes: Uint8Array): Promise<string[]> {
  const varsler: string[] = [];
  let harFelt = true;
  let xfa = false;
  try {
    const pdf = await last(bytes);
    const katalog = pdf.catalog;
    const navnene = dict(pdf, katalog.get(navn('Names')));
    let vedlegg = tellNavnetre(pdf, dict(pdf, navnene?.get(navn('EmbeddedFiles'))));
    for (const side of pdf.getPages()) {
      const annots = opp(pdf, side.node.get(navn('Annots')));
      if (!(annots instanceof PDFArray)) continue;
      for (const a of annots.asArray()) {
        if (opp(pdf, dict(pdf, a)?.get(navn('Subtype')))?.toString() === '/FileAttachment') vedlegg++;
      }
    }
    if (katalog.has(navn('Collection'))) varsler.push(PDFVARSEL.portefolje(vedlegg));
    else if (vedlegg > 0) varsler.push(PDFVARSEL.vedlegg(vedlegg));
    const acro = dict(pdf, katalog.get(navn('AcroForm')));
    const felt = opp(pdf, acro?.get(navn('Fields')));
    harFelt = felt instanceof PDFArray && felt.size() > 0;
    xfa = acro?.has(navn('XFA')) ?? false;
    if (xfa) varsler.push(PDFVARSEL.xfa);
    const apning = dict(pdf, katalog.get(navn('OpenAction')));
    if (navnene?.has(navn('JavaScript')) || opp(pdf, apning?.get(navn('S')))?.toString() === '/JavaScript') {
      varsler.push(PDFVARSEL.javascript);
    }
  } catch {
    harFelt = true;
  }
  if (harFelt) {
    try {
      const flat = await flatPdfSkjema(bytes);
      if (flat.tapt > 0 && !xfa) varsler.push(flat.utenMerknader ? PDFVARSEL.ulesteFelt(flat.tapt) : PDFVARSEL.tapteFelt(flat.tapt));
    } catch {
      // Flattening is total; nothing to add.
    }
  }
  return varsler;
}

export interface PdfEgenskaper {
  Title?: string;
  Author?: string;
  Subject?: string;
  Keywords?: string;
  Creator?: string;
  Producer?: string;
  CreationDate?: string;
  ModDate?: string;
}

export async function pdfEgenskaper(bytes: Uint8Array): Promise<PdfEgenskaper> {
  let pdf: PDFDocument;
  try {
    pdf = await last(bytes);
  } catch {
    return {};
  }
  const ut: PdfEgenskaper = {};
  const les = (nokkel: keyof PdfEgenskaper, f: () => string | Date | undefined) => {
    try {
      const v = f();
      const s = v instanceof Date ? (Number.isNaN(v.getTime()) ? '' : v.toISOString()) : v;
      if (s) ut[nokkel] = s;
    } catch {
      // A property that cannot be read is left out.
    }
  };
  les('Title', () => pdf.getTitle());
  les('Author', () => pdf.getAuthor());
  les('Subject', () => pdf.getSubject());
  les('Keywords', () => pdf.getKeywords());
  les('Creator', () => pdf.getCreator());
  les('Producer', () => pdf.getProducer());
  les('CreationDate', () => pdf.getCreationDate());
  les('ModDate', () => pdf.getModificationDate());
  return ut;
}

/** The pseudonym key id a cleaned copy names in its catalog, or null. */
export async function pdfKatalogNøkkel(bytes: Uint8Array): Promise<string | null> {
  try {
    const pdf = await last(bytes);
    const v = opp(pdf, pdf.catalog.get(navn('NivraNokkel')));
    if (!(v instanceof PDFString || v instanceof PDFHexString)) return null;
    const id = v.decodeText();
    return /^[0-9A-Z]{4}-[0-9A-Z]{4}$/.test(id) ? id : null;
  } catch {
    return null;
  }
}
