// PDF copies: never an edited source. Each page is drawn by the back end's page service,
// the replaced places are painted over on that picture, and the new PDF holds the painted
// page pictures with an invisible text layer of the cleaned text where the source text stood.
// A black copy has no text layer at all: only the pictures with black boxes.
import {
  PDFArray,
  PDFDocument,
  PDFHexString,
  PDFName,
  PDFNumber,
  PDFDict,
  PDFRawStream,
  PDFRef,
  PDFString,
  rgb,
  StandardFonts,
  TextRenderingMode,
  endText,
  beginText,
  setFontAndSize,
  setTextRenderingMode,
  showText,
  moveText,
  popGraphicsState,
  pushGraphicsState,
  type PDFFont,
  type PDFPage,
} from 'pdf-lib';
import { inflate } from 'pako';
import { ocrTilTekst, type Bildeanalyse, type Bildeboks, type TekstBoks } from '../documents';
import {
  bildeordre,
  overBindestrek,
  samleSpenn,
  utenBindestreker,
  utsnittområder,
  type Bildeordre,
  type Bildespenn,
  type Fyllboks,
} from './bildegren';
import {
  forseglUtsnitt,
  limTilbake,
  åpneUtsnittpakke,
  type Bildekodek,
  type Utsnittbit,
  type Utsnittlimer,
  type Nøkkelobjekt,
} from '../keys';

/** One character of a drawn page: box and baseline origin in points from the page's top left. */
export interface Sidetegn {
  t: string;
  x0: number;
  y0: number;
  x1: number;
  y1: number;
  gx: number;
  gy: number;
  str: number;
  laget?: boolean;
}

export interface TegnetSide {
  bredde: number;
  hoyde: number;
  px_bredde: number;
  px_hoyde: number;
  /** The PNG picture of the page as Base64; empty when the back end keeps it (`beholdt`). */
  png: string;
  /** The reference of the page picture the back end keeps for its painter, instead of `png`. */
  beholdt?: string;
  tegn: Sidetegn[];
}

/** The back end as the PDF branch needs it. */
export interface Pdfport {
  antallSider(): Promise<number>;
  side(i: number): Promise<TegnetSide>;
  /**
   * The page picture (Base64, or the back end's reference to the picture it keeps) painted by
   * the order, as JPEG bytes; with the order's `utsnitt` areas also the pixels under them
   * before painting.
   */
  sladd(
    bilde: string | { side: string },
    ordre: Bildeordre,
  ): Promise<Uint8Array | { bytes: Uint8Array; utsnitt: Utsnittbit[]; bredde?: number; høyde?: number }>;
}

/** What a pseudonymised PDF copy keeps so that the key holder can have the source pages back. */
export interface Pdfutsnittvalg {
  nøkkel: Pick<Nøkkelobjekt, 'lukk'>;
  /** The key's id, named in the catalog when it has the form of one. */
  nøkkelId?: string | null;
  /** The source's document properties. */
  egenskaper: Record<string, string>;
}

export interface Pdfvalg {
  /**
   * Spans to cover in a page's text (its characters' text, or its recognised text). `igjen`: the
   * same page asked once more in another form (its line-end hyphens taken out), whose kept
   * places were counted the first time.
   */
  spenn(tekst: string, side: number, ocr: boolean, igjen?: boolean): Bildespenn[];
  /** The page's recognition, for pages without a text layer. */
  analyse?(side: number): Bildeanalyse | undefined;
  /** Per page the values its form fields and free-text notes show (`skjemalinjer`). */
  skjema?: readonly (readonly TekstBoks[])[];
  merke(token: string): string;
  svart: boolean;
  /** Black copies: the text printed in a box without a label of its own (the legal basis). */
  svartTekst?: (token: string) => string;
  /** Black copies: what boxes covering no value of their own print (the standard provision's short text). */
  utenVerdi?: string;
  /** The code list of a "kort" copy, made from the cleaned text; pages of its own after the document's. */
  kodeliste?: (tekst: string) => Kodelisteside | null;
  kildenavn: string;
  art: 'pseudonymer' | 'merkelapper';
  nå?: Date;
  /** Pseudonymised copies: the covered pixels, the source text layer and properties, sealed in the copy. */
  utsnitt?: Pdfutsnittvalg;
}

export interface Kodelisteside {
  tittel: string;
  forklaring: string;
  kolonner: readonly [string, string];
  rader: readonly (readonly [string, string])[];
}

export interface Pdfkopi {
  bytes: Uint8Array;
  /** The code list's rows, when the copy has one. */
  koderader?: readonly (readonly [string, string])[];
  /** The cleaned text of every page, as the text layer holds it. */
  tekst: string;
  byttet: number;
  ansikter: number;
}

/** The page's text from its characters, and for each UTF-16 unit the character it came from. */
export function sidetekst(tegn: readonly Sidetegn[]): { tekst: string; kilde: number[] } {
  let tekst = '';
  const kilde: number[] = [];
  tegn.forEach((c, i) => {
    const t = c.laget ? '\n' : c.t;
    for (let k = 0; k < t.length; k++) kilde.push(i);
    tekst += t;
  });
  return { tekst, kilde };
}

interface Ramme {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
  str: number;
  gy: number;
}

/**
 * The boxes over the spans of a text page, in points from the top left: the characters of
 * each span grouped by their line, each group's union grown by max(1.5, 0.2 × size).
 */
export function tegnbokser(
  tegn: readonly Sidetegn[],
  kilde: readonly number[],
  spenn: readonly Bildespenn[],
): { ramme: Ramme; token: string; første: boolean }[] {
  const ut: { ramme: Ramme; token: string; første: boolean }[] = [];
  for (const s of spenn) {
    const linjer: Ramme[] = [];
    const sett = new Set<number>();
    for (let k = s.start; k < s.end && k < kilde.length; k++) {
      const i = kilde[k];
      if (sett.has(i)) continue;
      sett.add(i);
      const c = tegn[i];
      if (c.laget || !c.t.trim() || c.x1 <= c.x0 || c.y1 <= c.y0) continue;
      const l = linjer.find((r) => Math.abs(r.gy - c.gy) <= 0.5 * Math.max(r.str, c.str, 1));
      if (l) {
        l.x0 = Math.min(l.x0, c.x0);
        l.y0 = Math.min(l.y0, c.y0);
        l.x1 = Math.max(l.x1, c.x1);
        l.y1 = Math.max(l.y1, c.y1);
        l.str = Math.max(l.str, c.str);
      } else linjer.push({ x0: c.x0, y0: c.y0, x1: c.x1, y1: c.y1, str: c.str, gy: c.gy });
    }
    linjer.forEach((r, n) => {
      const g = Math.max(1.5, 0.2 * r.str);
      ut.push({
        ramme: { ...r, x0: r.x0 - g, y0: r.y0 - g, x1: r.x1 + g, y1: r.y1 + g },
        token: s.token,
        første: n === 0,
      });
    });
  }
  return ut;
}

/** A box in points from the top left as a picture box: normalised, origin at the bottom left. */
export function tilBildeboks(r: Pick<Ramme, 'x0' | 'y0' | 'x1' | 'y1'>, W: number, H: number): Bildeboks {
  const x0 = Math.max(0, r.x0 / W);
  const x1 = Math.min(1, r.x1 / W);
  const topp = Math.max(0, r.y0 / H);
  const bunn = Math.min(1, r.y1 / H);
  return { x: x0, y: 1 - bunn, bredde: Math.max(0, x1 - x0), hoyde: Math.max(0, bunn - topp) };
}

/** Characters Helvetica's standard encoding can show; everything else becomes "?". */
export function tilStandardtegn(t: string): string {
  return t
    .replace(/[\u2010-\u2015\u2212]/gu, '-')
    .replace(/[\u2018\u2019\u201a]/gu, "'")
    .replace(/[\u201c\u201d\u201e]/gu, '"')
    .replace(/\u2026/gu, '...')
    .replace(/[\u2022\u2023]/gu, '·')
    .replace(/[^\u0020-\u007e\u00a0-\u00ff]/gu, '?');
}

/** A text with its spans replaced by their tokens. */
function bytt(tekst: string, spenn: readonly Bildespenn[], token: (s: Bildespenn) => string): string {
  let ut = '';
  let pos = 0;
  for (const s of spenn) {
    if (s.start < pos) continue;
    ut += tekst.slice(pos, s.start) + token(s);
    pos = s.end;
  }
  return ut + tekst.slice(pos);
}

interface Lagbit {
  tekst: string;
  x: number;
  /** Baseline in points from the page's bottom. */
  y: number;
  str: number;
}

/** The text layer of a text page: one piece per line, the spans replaced, placed at the line's first character. */
function tekstlagFraTegn(
  tegn: readonly Sidetegn[],
  tekst: string,
  kilde: readonly number[],
  spenn: readonly Bildespenn[],
  H: number,
): Lagbit[] {
  const ut: Lagbit[] = [];
  let start = 0;
  const legg = (slutt: number) => {
    if (slutt <= start) return;
    const del = spenn
      .filter((s) => s.start < slutt && s.end > start)
      .map((s) => ({ ...s, start: Math.max(s.start, start) - start, end: Math.min(s.end, slutt) - start }));
    const linje = bytt(tekst.slice(start, slutt), del, (s) => s.token);
    const første = tegn[kilde[start]];
    if (linje.trim() && første) ut.push({ tekst: linje, x: første.x0, y: H - første.gy, str: Math.max(1, første.str) });
  };
  for (let k = 0; k < tekst.length; k++) {
    if (tekst[k] !== '\n') continue;
    legg(k);
    start = k + 1;
  }
  legg(tekst.length);
  return ut;
}

/** The user's veils and covers on a page, as boxes measured from its lower left. */
function slørbokser(a: Bildeanalyse | undefined): Bildeboks[] {
  const o = a as { slør?: Bildeboks[]; blokk?: Bildeboks[] } | undefined;
  return [...(o?.slør ?? []), ...(o?.blokk ?? [])];
}

const iBoks = (bokser: readonly Bildeboks[], x: number, y: number): boolean =>
  bokser.some((b) => x >= b.x && x <= b.x + b.bredde && y >= b.y && y <= b.y + b.hoyde);

/**
 * The characters of a text page that lie under the user's veils and covers, as spans that take
 * them out: what the picture hides must not stay readable in the copy's invisible text layer.
 */
export function underSlør(
  tegn: readonly Sidetegn[],
  tekst: string,
  kilde: readonly number[],
  bokser: readonly Bildeboks[],
  W: number,
  H: number,
): Bildespenn[] {
  if (bokser.length === 0) return [];
  const ut: Bildespenn[] = [];
  let start = -1;
  for (let k = 0; k <= tekst.length; k++) {
    const t = k < tekst.length && tekst[k] !== '\n' ? tegn[kilde[k]] : undefined;
    const inne = !!t && iBoks(bokser, (t.x0 + t.x1) / 2 / W, 1 - (t.y0 + t.y1) / 2 / H);
    if (inne && start < 0) start = k;
    else if (!inne && start >= 0) {
      ut.push({ start, end: k, token: '' });
      start = -1;
    }
  }
  return ut;
}

/** The spans and the veiled runs that no span already covers, in order. */
function medSlør(spenn: readonly Bildespenn[], slør: readonly Bildespenn[]): Bildespenn[] {
  if (slør.length === 0) return [...spenn];
  const fri = slør.filter((u) => !spenn.some((s) => s.start < u.end && u.start < s.end));
  return [...spenn, ...fri].sort((a, b) => a.start - b.start);
}

/** The text layer of a recognised page: each line at its box, the spans replaced. */
function tekstlagFraAnalyse(
  a: Bildeanalyse,
  tekst: string,
  spenn: readonly Bildespenn[],
  W: number,
  H: number,
  slør: readonly Bildeboks[] = [],
): Lagbit[] {
  const ut: Lagbit[] = [];
  let pos = 0;
  for (const l of a.tekst) {
    const t = l.tekst.trim();
    if (!t) continue;
    const fra = pos;
    const til = pos + t.length;
    pos = til + 1;
    // A line whose middle lies under a veil or cover is hidden in the picture: not in the layer.
    if (iBoks(slør, l.boks.x + l.boks.bredde / 2, l.boks.y + l.boks.hoyde / 2)) continue;
    const del = spenn
      .filter((s) => s.start < til && s.end > fra)
      .map((s) => ({ ...s, start: Math.max(s.start, fra) - fra, end: Math.min(s.end, til) - fra }));
    const linje = bytt(tekst.slice(fra, til), del, (s) => s.token);
    const str = Math.max(1, l.boks.hoyde * H * 0.8);
    ut.push({ tekst: linje, x: l.boks.x * W, y: l.boks.y * H + 0.2 * str, str });
  }
  return ut;
}

function tegnUsynlig(side: PDFPage, font: PDFFont, biter: readonly Lagbit[]): void {
  const navn = side.node.newFontDictionary(font.name, font.ref);
  side.pushOperators(pushGraphicsState(), beginText(), setTextRenderingMode(TextRenderingMode.Invisible));
  let x = 0;
  let y = 0;
  for (const b of biter) {
    const tekst = tilStandardtegn(b.tekst);
    side.pushOperators(setFontAndSize(navn, b.str), moveText(b.x - x, b.y - y), showText(font.encodeText(tekst)));
    x = b.x;
    y = b.y;
  }
  side.pushOperators(endText(), popGraphicsState());
}

const A4: [number, number] = [595.276, 841.89];

/**
 * A text cut into lines of at most `bredde` points: words split at single spaces and laid
 * greedily with one space between; a word wider than a line is cut into the longest pieces
 * that fit, each cut moved back to just after a hyphen inside the piece when it has one.
 */
export function brytLinjer(tekst: string, bredde: number, mål: (t: string) => number): string[] {
  const ord: string[] = [];
  for (const o of tekst.split(' ')) {
    let rest = o;
    while (rest.length > 1 && mål(rest) > bredde) {
      let n = 1;
      while (n < rest.length && mål(rest.slice(0, n + 1)) <= bredde) n++;
      const bindestrek = rest.slice(0, n).lastIndexOf('-');
      if (bindestrek > 0 && bindestrek + 1 < n) n = bindestrek + 1;
      ord.push(rest.slice(0, n));
      rest = rest.slice(n);
    }
    ord.push(rest);
  }
  const linjer: string[] = [];
  let linje: string | null = null;
  for (const o of ord) {
    if (linje === null) linje = o;
    else if (mål(`${linje} ${o}`) <= bredde) linje = `${linje} ${o}`;
    else {
      linjer.push(linje);
      linje = o;
    }
  }
  if (linje !== null) linjer.push(linje);
  return linjer;
}

const TEKSTFARGE = rgb(0.12, 0.15, 0.17);
const STREKFARGE = rgb(0.8, 0.82, 0.84);

/**
 * The code list as pages of their own after the document's, the size of its last page: the
 * title, the introduction, then a row per code with the short label in Helvetica and the
 * full code in Courier, wrapped to its column. Gives the number of pages added.
 */
export async function skrivKodelistesider(doc: PDFDocument, liste: Kodelisteside): Promise<number> {
  const [fet, vanlig, mono] = await Promise.all([
    doc.embedFont(StandardFonts.HelveticaBold),
    doc.embedFont(StandardFonts.Helvetica),
    doc.embedFont(StandardFonts.Courier),
  ]);
  const n = doc.getPageCount();
  const { width, height } = n ? doc.getPage(n - 1).getSize() : { width: A4[0], height: A4[1] };
  const marg = 56;
  const W = width - 112;
  const c = Math.min(150, 0.3 * W);
  const tegn = (t: string) => tilStandardtegn(t.normalize('NFC'));
  let side = doc.addPage([width, height]);
  let sider = 1;
  const skriv = (t: string, x: number, fraTopp: number, font: PDFFont, str: number) =>
    side.drawText(t, { x, y: height - fraTopp, size: str, font, color: TEKSTFARGE });
  let d = 70;
  skriv(tegn(liste.tittel), marg, d, fet, 18);
  d += 30;
  for (const l of brytLinjer(tegn(liste.forklaring), W, (t) => vanlig.widthOfTextAtSize(t, 10.5))) {
    skriv(l, marg, d, vanlig, 10.5);
    d += 15.5;
  }
  d += 12;
  const rad = (venstre: string, høyre: string, fv: PDFFont, fh: PDFFont, str: number) => {
    const linjer = brytLinjer(tegn(høyre), W - c - 8, (t) => fh.widthOfTextAtSize(t, str));
    const h = Math.max(1, linjer.length) * 1.4 * str + 6;
    if (d + h > height - 50) {
      side = doc.addPage([width, height]);
      sider++;
      d = 60;
    }
    skriv(tegn(venstre), marg, d + str, fv, str);
    linjer.forEach((l, i) => skriv(l, marg + c, d + str + i * 1.4 * str, fh, str));
    d += h;
    side.drawLine({
      start: { x: marg, y: height - d + 3 },
      end: { x: marg + W, y: height - d + 3 },
      thickness: 0.5,
      color: STREKFARGE,
    });
  };
  rad(liste.kolonner[0], liste.kolonner[1], fet, fet, 10);
  for (const [kort, full] of liste.rader) rad(kort, full, vanlig, mono, 8.5);
  return sider;
}

/** A field's value as the page shows it: a string, a name (a ticked choice), or the strings of a list. */
function feltverdi(doc: PDFDocument, dict: PDFDict): string {
  for (let d: PDFDict | undefined = dict, n = 0; d && n < 16; n++) {
    const v = d.lookup(PDFName.of('V'));
    if (v instanceof PDFString || v instanceof PDFHexString) return v.decodeText();
    if (v instanceof PDFName) return v.decodeText() === 'Off' ? '' : v.decodeText();
    if (v instanceof PDFArray)
      return v
        .asArray()
        .map((x) => doc.context.lookup(x))
        .map((x) => (x instanceof PDFString || x instanceof PDFHexString ? x.decodeText() : ''))
        .join(', ');
    const forelder: unknown = d.lookup(PDFName.of('Parent'));
    d = forelder instanceof PDFDict ? forelder : undefined;
  }
  return '';
}

/**
 * What a page's form fields and free-text notes show, as recognised lines: their value at the
 * field's rectangle, normalised to the page with the origin at the bottom left. The page
 * service draws them, but its text does not hold them, so the copy finds its spans here and
 * covers the field where one lies. Empty for a file that does not open.
 */
export async function skjemalinjer(bytes: Uint8Array): Promise<TekstBoks[][]> {
  let doc: PDFDocument;
  try {
    doc = await PDFDocument.load(bytes, { ignoreEncryption: true, updateMetadata: false, throwOnInvalidObject: false });
  } catch {
    return [];
  }
  // An encrypted file or a broken page tree opens but gives no pages here: the copy is made from
  // the pages the page service draws, without form lines.
  let sider: ReturnType<PDFDocument['getPages']>;
  try {
    sider = doc.getPages();
  } catch {
    return [];
  }
  return sider.map((side) => {
    try {
      return feltlinjer(doc, side);
    } catch {
      // A page whose box or notes are broken has no form lines of its own.
      return [];
    }
  });
}

/** The form lines of one page (`skjemalinjer`). */
function feltlinjer(doc: PDFDocument, side: ReturnType<PDFDocument['getPages']>[number]): TekstBoks[] {
  const { x: mx, y: my, width: W, height: H } = side.getMediaBox();
  const merknader = side.node.lookup(PDFName.of('Annots'));
  if (!(merknader instanceof PDFArray) || W <= 0 || H <= 0) return [];
  const ut: TekstBoks[] = [];
  for (const ref of merknader.asArray()) {
    const m = doc.context.lookup(ref);
    if (!(m instanceof PDFDict)) continue;
    const type = m.lookup(PDFName.of('Subtype'));
    const rekt = m.lookup(PDFName.of('Rect'));
    if (!(rekt instanceof PDFArray) || rekt.size() < 4) continue;
    let tekst = '';
    if (type === PDFName.of('Widget')) tekst = feltverdi(doc, m);
    else if (type === PDFName.of('FreeText')) {
      const c = m.lookup(PDFName.of('Contents'));
      if (c instanceof PDFString || c instanceof PDFHexString) tekst = c.decodeText();
    }
    tekst = tekst.replace(/\s+/gu, ' ').trim();
    if (!tekst) continue;
    const [x0, y0, x1, y1] = rekt.asArray().map((x) => {
      const n = doc.context.lookup(x);
      return n instanceof PDFNumber ? n.asNumber() : 0;
    });
    const [a, b] = [Math.min(x0, x1) - mx, Math.min(y0, y1) - my];
    ut.push({
      tekst,
      boks: { x: a / W, y: b / H, bredde: Math.abs(x1 - x0) / W, hoyde: Math.abs(y1 - y0) / H },
      tillit: 1,
    });
  }
  return ut;
}

/** Writes the cleaned PDF of a document, page by page. */
export async function lagPdfkopi(port: Pdfport, v: Pdfvalg): Promise<Pdfkopi> {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const antall = await port.antallSider();
  const tekster: string[] = [];
  let byttet = 0;
  let ansikter = 0;
  const utsnittsider: { bredde: number; høyde: number; lag: Utsnittbit[][] }[] = [];
  const kildelag: Kildeside[] = [];
  for (let i = 0; i < antall; i++) {
    const s = await port.side(i);
    const { tekst, kilde } = sidetekst(s.tegn);
    // The page's form values join what recognition read on it: both stand in its picture only.
    const felt = v.skjema?.[i] ?? [];
    const lest = v.analyse?.(i);
    // The rest of the page's analysis stays as it was: the user's veils and covers lie there.
    const a: Bildeanalyse | undefined = felt.length
      ? {
          ...lest,
          tekst: [...(lest?.tekst ?? []), ...felt],
          ansikter: lest?.ansikter ?? [],
          stottet: true,
          sprak: lest?.sprak ?? null,
        }
      : lest;
    const merke = v.svart ? (t: string) => v.svartTekst?.(t) ?? '' : v.merke;
    const utenVerdi = v.svart && v.utenVerdi ? { utenVerdi: v.utenVerdi } : {};
    let ordre: Bildeordre;
    let lag: Lagbit[] = [];
    if (tekst.trim() || !a) {
      const spenn = samleSpenn(
        overBindestrek(tekst, [
          ...v.spenn(tekst, i, false),
          ...utenBindestreker(tekst, (t) => v.spenn(t, i, false, true)),
        ]),
      );
      byttet += spenn.length;
      const fyll: Fyllboks[] = tegnbokser(s.tegn, kilde, spenn).map((b) => ({
        ...tilBildeboks(b.ramme, s.bredde, s.hoyde),
        merke: b.første ? merke(b.token) : '',
      }));
      ordre = { fyll, pikseler: [], format: 'jpeg' };
      if (a) {
        // A picture on a text page (a pasted scan): what recognition read in it is covered
        // too, except where the text layer's boxes already lie.
        const ocrTekst = ocrTilTekst(a).text;
        const ocrSpenn = samleSpenn(overBindestrek(ocrTekst, v.spenn(ocrTekst, i, true)));
        const dekket = fyll.map((f) => ({
          x: f.x * s.px_bredde,
          y: (1 - f.y - f.hoyde) * s.px_hoyde,
          bredde: f.bredde * s.px_bredde,
          hoyde: f.hoyde * s.px_hoyde,
        }));
        const bilde = bildeordre(a, ocrSpenn, {
          format: 'jpeg',
          bredde: s.px_bredde,
          hoyde: s.px_hoyde,
          merke,
          ...utenVerdi,
          dekket,
        });
        fyll.push(...bilde.fyll);
        ordre.pikseler = bilde.pikseler;
        ansikter += bilde.pikseler.length;
        byttet += bilde.fyll.length ? ocrSpenn.length : 0;
      }
      const utenSlør = medSlør(spenn, underSlør(s.tegn, tekst, kilde, slørbokser(a), s.bredde, s.hoyde));
      lag = tekstlagFraTegn(s.tegn, tekst, kilde, utenSlør, s.hoyde);
      tekster.push(bytt(tekst, utenSlør, (x) => x.token));
    } else {
      const ocr = ocrTilTekst(a).text;
      const spenn = samleSpenn(overBindestrek(ocr, v.spenn(ocr, i, true)));
      byttet += spenn.length;
      ordre = bildeordre(a, spenn, { format: 'jpeg', bredde: s.px_bredde, hoyde: s.px_hoyde, merke, ...utenVerdi });
      ansikter += ordre.pikseler.length;
      const bokser = slørbokser(a);
      lag = tekstlagFraAnalyse(a, ocr, spenn, s.bredde, s.hoyde, bokser);
      tekster.push(bytt(ocr, spenn, (x) => x.token));
    }
    if (v.svart) for (const f of ordre.fyll) f.svart = true;
    const områder = v.utsnitt && !v.svart ? utsnittområder(ordre, s.px_bredde, s.px_hoyde) : [];
    if (områder.length) {
      ordre.utsnitt = områder.map((o) => ({ x: o.x, y: o.y, bredde: o.bredde, hoyde: o.høyde }));
      ordre.utsnittformat = 'jpeg';
    }
    const malt = await port.sladd(s.beholdt ? { side: s.beholdt } : s.png, { ...ordre, kvalitet: 82 });
    const jpeg = malt instanceof Uint8Array ? malt : malt.bytes;
    if (v.utsnitt) {
      const biter = malt instanceof Uint8Array ? [] : malt.utsnitt;
      // The size the pieces were cut from is the decoded picture's, as the painter saw it.
      const [bredde, høyde] =
        malt instanceof Uint8Array ? [s.px_bredde, s.px_hoyde] : [malt.bredde ?? s.px_bredde, malt.høyde ?? s.px_hoyde];
      utsnittsider.push({ bredde, høyde, lag: [biter] });
      // The source's own text, where the copy's layer has tokens.
      const egne =
        tekst.trim() || !a
          ? tekstlagFraTegn(s.tegn, tekst, kilde, [], s.hoyde)
          : tekstlagFraAnalyse(a, ocrTilTekst(a).text, [], s.bredde, s.hoyde);
      kildelag.push({ bredde: s.bredde, hoyde: s.hoyde, biter: egne });
    }
    const side = doc.addPage([s.bredde, s.hoyde]);
    const bilde = await doc.embedJpg(jpeg);
    side.drawImage(bilde, { x: 0, y: 0, width: s.bredde, height: s.hoyde });
    if (!v.svart && lag.length) tegnUsynlig(side, font, lag);
  }
  const tekst = tekster.join('\n\n');
  const liste = v.kodeliste?.(tekst);
  if (liste?.rader.length) {
    const n = await skrivKodelistesider(doc, liste);
    doc.catalog.set(PDFName.of('NivraKodelisteSider'), PDFNumber.of(n));
  }
  if (v.utsnitt) {
    const konvolutt = await forseglUtsnitt(v.utsnitt.nøkkel, {
      art: 'pdf',
      forside: false,
      sider: utsnittsider,
      tekstlag: kildelag,
      egenskaper: v.utsnitt.egenskaper,
    });
    const strøm = doc.context.stream(konvolutt, { Type: 'NivraUtsnitt' });
    doc.catalog.set(PDFName.of('NivraUtsnitt'), doc.context.register(strøm));
    const id = v.utsnitt.nøkkelId;
    if (id && NØKKEL_ID.test(id)) doc.catalog.set(PDFName.of('NivraNokkel'), PDFString.of(id));
  }
  const nå = v.nå ?? new Date();
  doc.setTitle(`${v.kildenavn} (renset kopi)`);
  doc.setProducer('Nivra');
  doc.setCreator('Nivra');
  doc.setAuthor('');
  doc.setSubject(
    v.svart ? 'Renset kopi med svart sladd.' : `Renset kopi. Personopplysninger er byttet ut med ${v.art}.`,
  );
  doc.setCreationDate(nå);
  doc.setModificationDate(nå);
  if (!v.svart)
    await doc.attach(new TextEncoder().encode(tekst), 'renset-tekst.txt', {
      mimeType: 'text/plain',
      description: 'Renset tekst fra dette dokumentet, uten personopplysninger.',
    });
  const bytes = await doc.save({ useObjectStreams: false });
  return { bytes, tekst, byttet, ansikter, ...(liste?.rader.length ? { koderader: liste.rader } : {}) };
}

const NØKKEL_ID = /^[0-9A-Z]{4}-[0-9A-Z]{4}$/u;

/** A source page's own text layer as a restored copy draws it again: page size in points and its lines. */
interface Kildeside {
  bredde: number;
  hoyde: number;
  biter: Lagbit[];
}

export const PDFTILBAKE = {
  feilNøkkel: 'utsnittene i PDF-en er laget med en nøkkel Nivra ikke har, eller endret',
  skadet: 'utsnittene i PDF-en er skadet',
  andreSider: 'PDF-en har ikke de samme sidene som da den ble laget',
  ikkeLest: 'filen lar seg ikke lese som PDF',
  utenSidebilde: (p: number) => `side ${p} har ikke sidebildet Nivra la inn`,
  annenStørrelse: (p: number) => `side ${p} har en annen størrelse enn da utsnittene ble tatt`,
} as const;

/** The first JPEG picture a page draws, as its stream holds it. */
function sidebilde(doc: PDFDocument, side: PDFPage): Uint8Array | null {
  const ressurser = side.node.Resources();
  const x = ressurser?.lookup(PDFName.of('XObject'));
  if (!(x instanceof PDFDict)) return null;
  for (const [, verdi] of x.entries()) {
    const obj = verdi instanceof PDFRef ? doc.context.lookup(verdi) : verdi;
    if (!(obj instanceof PDFRawStream)) continue;
    if (obj.dict.get(PDFName.of('Subtype')) !== PDFName.of('Image')) continue;
    if (obj.dict.get(PDFName.of('Filter')) !== PDFName.of('DCTDecode')) continue;
    return obj.getContents();
  }
  return null;
}

const erKildeside = (x: unknown): x is Kildeside =>
  !!x &&
  typeof x === 'object' &&
  Number.isFinite((x as Kildeside).bredde) &&
  Number.isFinite((x as Kildeside).hoyde) &&
  Array.isArray((x as Kildeside).biter);

/**
 * A pseudonymised PDF copy made back into its source pages: each page picture with the kept
 * pixels pasted in, the source's own text layer and properties. Null when the copy keeps
 * nothing (a label copy, or one from an older Nivra).
 */
export async function gjenopprettPdf(
  bytes: Uint8Array,
  nøkler: readonly Pick<Nøkkelobjekt, 'åpne'>[],
  kodek: Bildekodek | Utsnittlimer,
): Promise<{ bytes: Uint8Array; områder: number } | null> {
  let doc: PDFDocument;
  let strøm: unknown;
  try {
    doc = await PDFDocument.load(bytes, { ignoreEncryption: true, updateMetadata: false });
    // A file without a catalog loads too; it is no PDF this can read.
    strøm = doc.catalog.lookup(PDFName.of('NivraUtsnitt'));
  } catch {
    throw new Error(PDFTILBAKE.ikkeLest);
  }
  if (!(strøm instanceof PDFRawStream)) return null;
  let post;
  try {
    post = await åpneUtsnittpakke(nøkler, strøm.getContents());
  } catch {
    throw new Error(PDFTILBAKE.skadet);
  }
  if (!post) throw new Error(PDFTILBAKE.feilNøkkel);
  if (post.art !== 'pdf') throw new Error(PDFTILBAKE.skadet);
  const liste = doc.catalog.lookup(PDFName.of('NivraKodelisteSider'));
  const kodesider = liste instanceof PDFNumber ? liste.asNumber() : 0;
  const sider = doc.getPages();
  if (
    sider.length - (post.forside ? 1 : 0) - kodesider !== post.sider.length ||
    post.tekstlag.length !== post.sider.length
  )
    throw new Error(PDFTILBAKE.andreSider);
  if (!post.tekstlag.every(erKildeside)) throw new Error(PDFTILBAKE.skadet);
  const lag = post.tekstlag as Kildeside[];
  const ut = await PDFDocument.create({ updateMetadata: false });
  const font = await ut.embedFont(StandardFonts.Helvetica);
  let områder = 0;
  for (const [i, s] of post.sider.entries()) {
    const p = i + 1;
    const jpeg = sidebilde(doc, sider[i + (post.forside ? 1 : 0)]);
    if (!jpeg) throw new Error(PDFTILBAKE.utenSidebilde(p));
    const antall = s.lag.reduce((n, l) => n + l.length, 0);
    const størrelse = { bredde: Number(s.bredde), høyde: Number(s.høyde) };
    const bilde = antall
      ? await limTilbake(jpeg, s.lag, kodek, 'image/jpeg', 0.92, størrelse, PDFTILBAKE.annenStørrelse(p))
      : jpeg;
    områder += antall;
    const side = ut.addPage([lag[i].bredde, lag[i].hoyde]);
    side.drawImage(await ut.embedJpg(bilde), { x: 0, y: 0, width: lag[i].bredde, height: lag[i].hoyde });
    const biter = lag[i].biter.filter((b) => typeof b.tekst === 'string' && [b.x, b.y, b.str].every(Number.isFinite));
    if (biter.length) tegnUsynlig(side, font, biter);
  }
  const e = post.egenskaper as Record<string, unknown>;
  const tekst = (k: string) => (typeof e[k] === 'string' && e[k] ? (e[k] as string) : null);
  const dato = (k: string) => {
    const t = tekst(k);
    const d = t ? new Date(t) : null;
    return d && !Number.isNaN(d.getTime()) ? d : null;
  };
  const [tittel, forfatter, emne, ord, laget, produsent] = [
    'Title',
    'Author',
    'Subject',
    'Keywords',
    'Creator',
    'Producer',
  ].map(tekst);
  if (tittel) ut.setTitle(tittel);
  if (forfatter) ut.setAuthor(forfatter);
  if (emne) ut.setSubject(emne);
  if (ord) ut.setKeywords([ord]);
  if (laget) ut.setCreator(laget);
  if (produsent) ut.setProducer(produsent);
  const [opprettet, endret] = [dato('CreationDate'), dato('ModDate')];
  if (opprettet) ut.setCreationDate(opprettet);
  if (endret) ut.setModificationDate(endret);
  return { bytes: await ut.save({ useObjectStreams: false }), områder };
}

/** A PDF copy's parts for the verifier: the page pictures (JPEG streams) and the attached files' texts. */
export async function pdfdeler(bytes: Uint8Array): Promise<{ bilder: Uint8Array[]; vedlegg: string[] } | null> {
  let doc: PDFDocument;
  try {
    doc = await PDFDocument.load(bytes, { ignoreEncryption: true, updateMetadata: false });
  } catch {
    return null;
  }
  const bilder: Uint8Array[] = [];
  const vedlegg: string[] = [];
  for (const [, obj] of doc.context.enumerateIndirectObjects()) {
    if (!(obj instanceof PDFRawStream)) continue;
    const filter = obj.dict.get(PDFName.of('Filter'));
    const type = obj.dict.get(PDFName.of('Type'));
    const innhold = obj.getContents();
    if (filter === PDFName.of('DCTDecode')) bilder.push(innhold);
    else if (type === PDFName.of('EmbeddedFile')) {
      try {
        const rå = filter === PDFName.of('FlateDecode') ? inflate(innhold) : innhold;
        vedlegg.push(new TextDecoder().decode(rå));
      } catch {
        return null;
      }
    }
  }
  return { bilder, vedlegg };
}

/**
 * Pictures as one PDF, one picture per A4 page (landscape for a wide picture), never
 * enlarged: a pixel is 0.75 point. Used for black copies of pictures.
 */
export async function bilderSomPdf(bilder: readonly Uint8Array[], tittel: string): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  for (const b of bilder) {
    const bilde = b[0] === 137 && b[1] === 80 ? await doc.embedPng(b) : await doc.embedJpg(b);
    const w = bilde.width * 0.75;
    const h = bilde.height * 0.75;
    const [sw, sh] = w > h ? [842, 595] : [595, 842];
    const skala = Math.min(1, sw / w, sh / h);
    const side = doc.addPage([w * skala, h * skala]);
    side.drawImage(bilde, { x: 0, y: 0, width: w * skala, height: h * skala });
  }
  doc.setTitle(tittel.replace(/\.[^.]*$/u, ''));
  doc.setProducer('Nivra');
  doc.setCreator('Nivra');
  doc.setAuthor('');
  doc.setSubject('Renset kopi med svart sladd.');
  return doc.save({ useObjectStreams: false });
}
