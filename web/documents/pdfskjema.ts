// Filled form fields are drawn into the page content before a PDF is read, so their
// values are read, searched and drawn like printed text, and a cleaned copy cannot keep
// a value in a field that the page no longer shows. Fields whose value cannot be drawn
// are counted, so the user is told what the copy lacks.

import {
  PDFArray, PDFDict, PDFDocument, PDFHexString, PDFName, PDFNumber, PDFRef, PDFStream, PDFString,
  PDFTextField, PDFDropdown, PDFOptionList, StandardFonts,
  beginMarkedContent, endMarkedContent, pushGraphicsState, popGraphicsState, concatTransformationMatrix, drawObject,
  type PDFObject,
} from 'pdf-lib';
import { apnePdf } from './pdfjs';

export interface Flatresultat {
  /** The flattened PDF, or the input itself when nothing was flattened. */
  bytes: Uint8Array;
  /** Filled fields whose value could not be drawn. */
  tapt: number;
  /** Fields exist but the file could not be rewritten: draw no annotations at all. */
  utenMerknader: boolean;
}

export const FELTMERKE = 'NivraFelt';

interface Feltobjekt {
  type?: string;
  value?: unknown;
  hidden?: boolean;
}

const harVerdi = (f: Feltobjekt) => {
  const v = f.value;
  if (f.type === 'checkbox' || f.type === 'radiobutton') return typeof v === 'string' && v !== '' && v !== 'Off';
  if (typeof v === 'string') return v.trim() !== '';
  return Array.isArray(v) && v.length > 0;
};

/** Filled fields as pdf.js sees them: null when there is no form, 0 when it cannot tell. */
export async function utfylteSkjemafelt(doc: { getFieldObjects(): Promise<Record<string, object[]> | null> }): Promise<number | null> {
  // pdf.js types its field objects as bare objects; the few members read here are all optional.
  let felt: Record<string, Feltobjekt[]> | null;
  try {
    felt = (await doc.getFieldObjects()) as Record<string, Feltobjekt[]> | null;
  } catch {
    return 0;
  }
  if (!felt || Object.keys(felt).length === 0) return null;
  let n = 0;
  for (const widgets of Object.values(felt)) if (widgets.some((w) => !w.hidden && harVerdi(w))) n++;
  return n;
}

const cache = new WeakMap<Uint8Array, Promise<Flatresultat>>();

/** Cached per byte buffer: reading, warnings and rendering share one rewrite. */
export function flatPdfSkjema(bytes: Uint8Array): Promise<Flatresultat> {
  let p = cache.get(bytes);
  if (!p) {
    p = flat(bytes);
    cache.set(bytes, p);
  }
  return p;
}

async function flat(bytes: Uint8Array): Promise<Flatresultat> {
  const uendret = (tapt: number, utenMerknader: boolean): Flatresultat => ({ bytes, tapt, utenMerknader });
  let antall: number | null;
  try {
    const doc = await apnePdf(bytes);
    try {
      antall = await utfylteSkjemafelt(doc);
    } finally {
      void doc.destroy();
    }
  } catch {
    return uendret(0, false);
  }
  if (antall === null) return uendret(0, false);
  try {
    const pdf = await PDFDocument.load(bytes, { ignoreEncryption: true, updateMetadata: false });
    if (pdf.isEncrypted) return uendret(antall, antall > 0);
    const { ut, tapt } = await skrivOm(pdf);
    return { bytes: ut, tapt, utenMerknader: false };
  } catch {
    return uendret(antall, antall > 0);
  }
}

const navn = (s: string) => PDFName.of(s);

function slaOpp(pdf: PDFDocument, o: PDFObject | undefined): PDFObject | undefined {
  return o instanceof PDFRef ? pdf.context.lookup(o) : o;
}

/** An entry of a field, inherited through at most 32 parents. */
function arvet(pdf: PDFDocument, d: PDFDict, nokkel: string): PDFObject | undefined {
  let node: PDFDict | undefined = d;
  for (let i = 0; node && i <= 32; i++) {
    const v = node.get(navn(nokkel));
    if (v !== undefined) return slaOpp(pdf, v);
    const forelder = slaOpp(pdf, node.get(navn('Parent')));
    node = forelder instanceof PDFDict ? forelder : undefined;
  }
  return undefined;
}

function tall(o: PDFObject | undefined): number | undefined {
  return o instanceof PDFNumber ? o.asNumber() : undefined;
}

function fireTall(pdf: PDFDocument, o: PDFObject | undefined): number[] | null {
  const a = slaOpp(pdf, o);
  if (!(a instanceof PDFArray) || a.size() !== 4) return null;
  const ut: number[] = [];
  for (let i = 0; i < 4; i++) {
    const v = tall(slaOpp(pdf, a.get(i)));
    if (v === undefined || !Number.isFinite(v)) return null;
    ut.push(v);
  }
  return ut;
}

function seksTall(pdf: PDFDocument, o: PDFObject | undefined): number[] {
  const a = slaOpp(pdf, o);
  if (!(a instanceof PDFArray) || a.size() !== 6) return [1, 0, 0, 1, 0, 0];
  const ut: number[] = [];
  for (let i = 0; i < 6; i++) ut.push(tall(slaOpp(pdf, a.get(i))) ?? NaN);
  return ut.every(Number.isFinite) ? ut : [1, 0, 0, 1, 0, 0];
}

/** Whether a widget holds a value worth telling the user about when it cannot be drawn. */
function widgetHarVerdi(pdf: PDFDocument, w: PDFDict): boolean {
  const as = slaOpp(pdf, w.get(navn('AS')));
  const v = as instanceof PDFName ? as : arvet(pdf, w, 'V');
  if (v instanceof PDFName) return v.asString() !== '/Off';
  if (v instanceof PDFString || v instanceof PDFHexString) return v.decodeText().trim() !== '';
  if (v instanceof PDFArray) return v.size() > 0;
  if (v instanceof PDFDict) return true; // a signature
  return false;
}

/** The placement of a widget's appearance: its BBox, through its Matrix, onto the Rect. */
function plassering(rect: number[], bbox: number[], m: number[]): number[] | null {
  const hjorner = [
    [bbox[0], bbox[1]], [bbox[2], bbox[1]], [bbox[0], bbox[3]], [bbox[2], bbox[3]],
  ].map(([x, y]) => [m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]]);
  const minX = Math.min(...hjorner.map((p) => p[0]));
  const maxX = Math.max(...hjorner.map((p) => p[0]));
  const minY = Math.min(...hjorner.map((p) => p[1]));
  const maxY = Math.max(...hjorner.map((p) => p[1]));
  if (!(maxX - minX > 0) || !(maxY - minY > 0)) return null;
  const rx0 = Math.min(rect[0], rect[2]);
  const ry0 = Math.min(rect[1], rect[3]);
  const sx = Math.abs(rect[2] - rect[0]) / (maxX - minX);
  const sy = Math.abs(rect[3] - rect[1]) / (maxY - minY);
  return [sx, 0, 0, sy, rx0 - minX * sx, ry0 - minY * sy];
}

/** The widget's normal appearance as a Form XObject reference, or null. */
function utseende(pdf: PDFDocument, w: PDFDict): PDFRef | null {
  const ap = slaOpp(pdf, w.get(navn('AP')));
  if (!(ap instanceof PDFDict)) return null;
  let n = ap.get(navn('N'));
  const nObj = slaOpp(pdf, n);
  if (nObj instanceof PDFDict && !(nObj instanceof PDFStream)) {
    const as = slaOpp(pdf, w.get(navn('AS')));
    if (!(as instanceof PDFName)) return null;
    n = nObj.get(as);
  }
  if (!(n instanceof PDFRef)) return null;
  const strom = pdf.context.lookup(n);
  if (!(strom instanceof PDFStream)) return null;
  if (!fireTall(pdf, strom.dict.get(navn('BBox')))) return null;
  if (!strom.dict.has(navn('Subtype'))) {
    strom.dict.set(navn('Type'), navn('XObject'));
    strom.dict.set(navn('Subtype'), navn('Form'));
  }
  return n;
}

async function skrivOm(pdf: PDFDocument): Promise<{ ut: Uint8Array; tapt: number }> {
  const katalog = pdf.catalog;
  const acro = slaOpp(pdf, katalog.get(navn('AcroForm')));
  const xfa = acro instanceof PDFDict && acro.has(navn('XFA'));
  if (acro instanceof PDFDict && !xfa) {
    try {
      const skjema = pdf.getForm();
      const font = await pdf.embedFont(StandardFonts.Helvetica);
      const trenger = slaOpp(pdf, acro.get(navn('NeedAppearances')));
      const felter = skjema.getFields();
      if (trenger !== undefined && trenger.toString() === 'true') {
        for (const f of felter) {
          if (f instanceof PDFTextField || f instanceof PDFDropdown || f instanceof PDFOptionList) skjema.markFieldAsDirty(f.ref);
        }
      }
      for (const f of felter) {
        try {
          if (skjema.fieldIsDirty(f.ref)) f.defaultUpdateAppearances(font);
        } catch {
          // A field that cannot get an appearance is counted as lost below.
        }
      }
    } catch {
      // Appearances stay as the file has them.
    }
  }

  const tapteFelt = new Set<PDFDict>();
  for (const side of pdf.getPages()) {
    const annots = slaOpp(pdf, side.node.get(navn('Annots')));
    if (!(annots instanceof PDFArray)) continue;
    const beholdt: PDFObject[] = [];
    const tegn: { ref: PDFRef; m: number[] }[] = [];
    for (let i = 0; i < annots.size(); i++) {
      const raa = annots.get(i);
      const a = slaOpp(pdf, raa);
      if (!(a instanceof PDFDict) || slaOpp(pdf, a.get(navn('Subtype')))?.toString() !== '/Widget') {
        beholdt.push(raa);
        continue;
      }
      const flagg = tall(slaOpp(pdf, a.get(navn('F')))) ?? 0;
      const skjult = (flagg & 2) !== 0 || (flagg & 32) !== 0;
      if (skjult) continue;
      const rect = fireTall(pdf, a.get(navn('Rect')));
      const ref = !xfa && rect && rect[2] !== rect[0] && rect[3] !== rect[1] ? utseende(pdf, a) : null;
      const strom = ref ? (pdf.context.lookup(ref) as PDFStream) : null;
      const m = strom && rect ? plassering(rect, fireTall(pdf, strom.dict.get(navn('BBox')))!, seksTall(pdf, strom.dict.get(navn('Matrix')))) : null;
      if (ref && m) {
        tegn.push({ ref, m });
      } else if (widgetHarVerdi(pdf, a)) {
        const forelder = slaOpp(pdf, a.get(navn('Parent')));
        tapteFelt.add(a.has(navn('T')) || !(forelder instanceof PDFDict) ? a : forelder);
      }
    }
    if (tegn.length > 0) {
      // The page's own content may leave the graphics state changed; the fields are
      // drawn after it has been put back.
      const start = pdf.context.register(pdf.context.contentStream([pushGraphicsState()]));
      const slutt = pdf.context.register(pdf.context.contentStream([popGraphicsState()]));
      side.node.normalize();
      side.node.wrapContentStreams(start, slutt);
      const ops = tegn.flatMap(({ ref, m }) => {
        const xnavn = side.node.newXObject(FELTMERKE, ref);
        return [
          beginMarkedContent(FELTMERKE), pushGraphicsState(), concatTransformationMatrix(m[0], m[1], m[2], m[3], m[4], m[5]),
          drawObject(xnavn), popGraphicsState(), endMarkedContent(),
        ];
      });
      side.node.addContentStream(pdf.context.register(pdf.context.contentStream(ops)));
    }
    if (beholdt.length > 0) side.node.set(navn('Annots'), pdf.context.obj(beholdt));
    else side.node.delete(navn('Annots'));
  }
  katalog.delete(navn('AcroForm'));
  const ut = await pdf.save({ useObjectStreams: false, updateFieldAppearances: false });
  return { ut, tapt: tapteFelt.size };
}
