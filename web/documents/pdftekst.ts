// The text layer of a PDF as page texts with positioned pieces, and all pages as one
// document text with line blocks and table rows. Filled form fields are flattened into
// the pages first (pdfskjema), so their values are read like printed text.

import { pdfjs, apnePdf, medFrist, TIDSGRENSE, type PDFDocumentProxy } from './pdfjs';
import { flatPdfSkjema } from './pdfskjema';
import type { Rad, Tekstblokk } from './leseresultat';

/** Page coordinates in points, origin at the bottom left; `y` is the baseline. */
export interface PdfTekstbit {
  str: string;
  start: number;
  end: number;
  x: number;
  y: number;
  w: number;
  size: number;
  mono?: boolean;
  rot?: boolean;
  bbox?: { x0: number; y0: number; x1: number; y1: number };
}

export interface PdfTekstside {
  width: number;
  height: number;
  text: string;
  items: PdfTekstbit[];
}

export interface PdfTekstdokument {
  text: string;
  blocks: Tekstblokk[];
  rader: Rad[];
  pageStarts: number[];
}

export interface ApnetPdf {
  doc: PDFDocumentProxy;
  utenMerknader: boolean;
  flatet: boolean;
}

/** Opens the flattened bytes when flattening changed anything, else the input. */
export async function åpnePdfForLesing(bytes: Uint8Array): Promise<ApnetPdf> {
  const flat = await flatPdfSkjema(bytes);
  const flatet = flat.bytes !== bytes;
  const doc = await apnePdf(flat.bytes);
  return { doc, utenMerknader: flat.utenMerknader, flatet };
}

interface Bit extends PdfTekstbit {
  felt: number;
  slutterLinje?: boolean;
  kolonneEtter?: boolean;
  /** Width of the widest plain space piece seen right after this piece. */
  mellomrom?: number;
}

const kolonnegap = (size: number) => Math.max(1.6 * size, 14);

/** "K A R I  N O R D M A N N" reads as "KARI NORDMANN"; ordinary text stays as it is. */
export function reparerSperring(s: string): string {
  if (s.length < 5 || !/\S \S/.test(s)) return s;
  const deler = s.split(/ {2,}/);
  if (!deler.every((d) => /^\S( \S)*$/.test(d))) return s;
  return deler.map((d) => d.replace(/ /g, '')).join(' ');
}

type Matrise = number[];

function bitAv(item: { str: string; transform: Matrise; width: number }, vt: Matrise, hoyde: number, mono: boolean, felt: number): Bit {
  const [a, b, c, d, e, f] = pdfjs.Util.transform(vt, item.transform) as Matrise;
  const hs = Math.hypot(a, b);
  const vs = Math.hypot(c, d) || hs || 1;
  const size = vs;
  const bit: Bit = { str: reparerSperring(item.str), start: 0, end: 0, x: e, y: hoyde - f, w: item.width, size, felt };
  if (mono) bit.mono = true;
  const rot = Math.abs(b) > 0.01 * hs || Math.abs(c) > 0.01 * vs || a < 0 || d > 0;
  if (rot) {
    bit.rot = true;
    // The piece's box from its baseline, in viewport space first (y down), then page space.
    const ret = hs > 0 ? [a / hs, b / hs] : [1, 0];
    const opp = vs > 0 ? [c / vs, d / vs] : [0, -1];
    const punkter: [number, number][] = [];
    for (const [bx, by] of [[e, f], [e + ret[0] * item.width, f + ret[1] * item.width]]) {
      for (const k of [-0.3, 0.95]) punkter.push([bx + opp[0] * k * size, by + opp[1] * k * size]);
    }
    const xs = punkter.map((p) => p[0]);
    const ys = punkter.map((p) => hoyde - p[1]);
    bit.bbox = { x0: Math.min(...xs), y0: Math.min(...ys), x1: Math.max(...xs), y1: Math.max(...ys) };
  }
  return bit;
}

/** Field groups go after the ordinary piece nearest to the left or above them. */
function plasserFelt(biter: Bit[]): Bit[] {
  const vanlige = biter.filter((b) => b.felt === 0);
  const grupper = new Map<number, Bit[]>();
  for (const b of biter) if (b.felt !== 0) (grupper.get(b.felt) ?? grupper.set(b.felt, []).get(b.felt)!).push(b);
  if (grupper.size === 0) return biter;
  const rette = vanlige.filter((b) => !b.rot);
  const etter = new Map<Bit | null, Bit[][]>();
  const fest = (anker: Bit | null, g: Bit[]) => (etter.get(anker) ?? etter.set(anker, []).get(anker)!).push(g);
  for (const g of grupper.values()) {
    const forste = g[0];
    if (forste.rot || rette.length === 0) {
      fest(vanlige.length ? vanlige[vanlige.length - 1] : null, g);
      continue;
    }
    let best: Bit | null = null;
    let bestAvstand = Infinity;
    for (const k of rette) {
      const sammeLinje = Math.abs(k.y - forste.y) <= Math.max(k.size, forste.size) / 2;
      let avstand: number;
      if (sammeLinje) {
        if (!(k.x < forste.x)) continue;
        avstand = 0;
      } else if (k.y > forste.y) {
        avstand = k.y - forste.y;
      } else continue;
      if (avstand < bestAvstand || (avstand === bestAvstand && best && k.x > best.x)) {
        best = k;
        bestAvstand = avstand;
      }
    }
    fest(best, g);
  }
  const ordne = (gs: Bit[][]) =>
    gs.sort((g1, g2) => {
      const a = g1[0];
      const b = g2[0];
      if (Math.abs(a.y - b.y) > Math.max(a.size, b.size) / 2) return b.y - a.y;
      return a.x - b.x;
    });
  const ut: Bit[] = [];
  for (const g of ordne(etter.get(null) ?? [])) ut.push(...g);
  for (const b of vanlige) {
    ut.push(b);
    for (const g of ordne(etter.get(b) ?? [])) ut.push(...g);
  }
  return ut;
}

const enkeltTegn = (s: string) => s.length === 1 && s !== ' ';

function skilletegn(b: Bit, neste: Bit): string {
  if (b.slutterLinje || Math.abs(neste.y - b.y) > b.size / 2) return '\n';
  if (b.kolonneEtter || neste.x - (b.x + b.w) > kolonnegap(b.size)) return '\n';
  if (enkeltTegn(b.str) && enkeltTegn(neste.str)) {
    const tett = b.mellomrom !== undefined ? b.mellomrom < 0.9 * b.size : neste.x - (b.x + b.w) < 0.45 * b.size;
    if (tett) return '';
  }
  return ' ';
}

/**
 * The most text pieces one PDF may give. A page can draw the same small form again and
 * again inside itself, so a file of a hundred kilobytes can ask for billions of pieces; the
 * reading stops here instead of growing until the page runs out of memory.
 */
export const MAKS_TEKSTBITER = 2_000_000;

/**
 * The most characters of text one PDF may give: with the pieces, this bounds what the reader
 * holds of one document (some 40 MB of text), far above any real document's text.
 */
export const MAKS_TEKSTTEGN = 20_000_000;

const forMyeTekst = (grense: string, nr: number): Error => new Error(`PDF-en har mer tekst enn Nivra kan lese (over ${grense}, stoppet på side ${nr})`);

type Tekstinnhold = Awaited<ReturnType<Awaited<ReturnType<PDFDocumentProxy['getPage']>>['getTextContent']>>;

// The text content as it streams in, counted against what is left of the document's share.
async function tekstinnhold(side: Awaited<ReturnType<PDFDocumentProxy['getPage']>>, medMerket: boolean, nr: number, telling: { biter: number; tegn: number }): Promise<Tekstinnhold> {
  const leser = side.streamTextContent({ includeMarkedContent: medMerket }).getReader() as ReadableStreamDefaultReader<Tekstinnhold>;
  const ut = { items: [] as Tekstinnhold['items'], styles: {} as Tekstinnhold['styles'], lang: null } as Tekstinnhold;
  const les = async (): Promise<Tekstinnhold> => {
    for (;;) {
      const { value, done } = await leser.read();
      if (done) return ut;
      Object.assign(ut.styles, value.styles);
      for (const item of value.items) {
        ut.items.push(item);
        if ('str' in item) telling.tegn += item.str.length;
      }
      telling.biter += value.items.length;
      if (telling.biter > MAKS_TEKSTBITER) throw forMyeTekst(`${MAKS_TEKSTBITER} tekstbiter`, nr);
      if (telling.tegn > MAKS_TEKSTTEGN) throw forMyeTekst(`${MAKS_TEKSTTEGN} tegn`, nr);
    }
  };
  try {
    return await medFrist(les(), TIDSGRENSE.side, `Side ${nr}`);
  } catch (e) {
    void leser.cancel().catch(() => undefined);
    throw e;
  }
}

async function lesSide(doc: PDFDocumentProxy, nr: number, medMerket: boolean, telling: { biter: number; tegn: number }): Promise<PdfTekstside> {
  const side = await medFrist(doc.getPage(nr), TIDSGRENSE.side, `Side ${nr}`);
  const vp = side.getViewport({ scale: 1 });
  const innhold = await tekstinnhold(side, medMerket, nr, telling);
  const biter: Bit[] = [];
  const stabel: boolean[] = [];
  let felt = 0;
  let feltNr = 0;
  for (const item of innhold.items) {
    if ('type' in item) {
      if (item.type === 'beginMarkedContent' || item.type === 'beginMarkedContentProps') {
        const erFelt = (item as { tag?: string | null }).tag === 'NivraFelt';
        stabel.push(erFelt);
        if (erFelt) felt = ++feltNr;
      } else if (item.type === 'endMarkedContent') {
        if (stabel.pop()) felt = 0;
      }
      continue;
    }
    const mono = innhold.styles[item.fontName]?.fontFamily === 'monospace';
    if (item.str.trim() === '') {
      const forrige = biter[biter.length - 1];
      if (!forrige || forrige.felt !== felt) continue;
      if (item.hasEOL) forrige.slutterLinje = true;
      else {
        const str = bitAv(item, vp.transform, vp.height, mono, felt);
        const size = str.size || forrige.size;
        if (item.width > kolonnegap(size)) forrige.kolonneEtter = true;
        else forrige.mellomrom = Math.max(forrige.mellomrom ?? 0, item.width);
      }
      continue;
    }
    const bit = bitAv(item, vp.transform, vp.height, mono, felt);
    if (item.hasEOL) bit.slutterLinje = true;
    biter.push(bit);
  }
  side.cleanup();
  const ordnet = feltNr > 0 ? plasserFelt(biter) : biter;
  const deler: string[] = [];
  let lengde = 0;
  const items: PdfTekstbit[] = ordnet.map((b, i) => {
    if (i > 0) {
      const s = skilletegn(ordnet[i - 1], b);
      deler.push(s);
      lengde += s.length;
    }
    const ut: PdfTekstbit = { str: b.str, start: lengde, end: lengde + b.str.length, x: b.x, y: b.y, w: b.w, size: b.size };
    if (b.mono) ut.mono = true;
    if (b.rot) {
      ut.rot = true;
      ut.bbox = b.bbox;
    }
    deler.push(b.str);
    lengde += b.str.length;
    return ut;
  });
  return { width: vp.width, height: vp.height, text: deler.join(''), items };
}

/** Every page of the PDF as text with positioned pieces; pdf.js errors reach the caller. */
export async function lesPdfTekst(bytes: Uint8Array): Promise<PdfTekstside[]> {
  const { doc, flatet } = await åpnePdfForLesing(bytes);
  try {
    const sider: PdfTekstside[] = [];
    const telling = { biter: 0, tegn: 0 };
    for (let nr = 1; nr <= doc.numPages; nr++) sider.push(await lesSide(doc, nr, flatet, telling));
    return sider;
  } finally {
    void doc.destroy();
  }
}

/** All pages as one text: a blank line between pages, a block per line, rows of lines on one baseline. */
export function pdfTekstMedBlokker(sider: PdfTekstside[]): PdfTekstdokument {
  const deler: string[] = [];
  const blocks: Tekstblokk[] = [];
  const rader: Rad[] = [];
  const pageStarts: number[] = [];
  let lengde = 0;
  sider.forEach((side, i) => {
    if (i > 0) {
      deler.push('\n\n');
      lengde += 2;
    }
    pageStarts.push(lengde);
    deler.push(side.text);
    let rad: Tekstblokk[] = [];
    let radBit: PdfTekstbit | null = null;
    const lukk = () => {
      if (rad.length >= 2) rader.push(rad);
      rad = [];
    };
    let start = 0;
    while (start <= side.text.length) {
      let slutt = side.text.indexOf('\n', start);
      if (slutt < 0) slutt = side.text.length;
      if (slutt > start) {
        const blokk = { start: lengde + start, end: lengde + slutt };
        blocks.push(blokk);
        const bit = side.items.find((b) => b.end > start) ?? null;
        const sammen =
          bit && radBit && !bit.rot && !radBit.rot && Math.abs(bit.y - radBit.y) <= Math.max(bit.size, radBit.size) / 2;
        if (!sammen) lukk();
        rad.push(blokk);
        radBit = bit;
      }
      start = slutt + 1;
    }
    lukk();
    lengde += side.text.length;
  });
  return { text: deler.join(''), blocks, rader, pageStarts };
}

export interface PdfSpenn {
  start: number;
  end: number;
  token: string;
}

/** The writer's occurrence finder run on each page text alone; offsets are page-local. */
export function pdfSpenn(
  sider: PdfTekstside[],
  finn: (sidetekst: string) => { start: number; end: number; token: string }[],
): { spans: PdfSpenn[][]; text: string } {
  const spans = sider.map((s) =>
    finn(s.text)
      .map(({ start, end, token }) => ({ start, end, token }))
      .sort((a, b) => a.start - b.start),
  );
  return { spans, text: pdfTekstMedBlokker(sider).text };
}
