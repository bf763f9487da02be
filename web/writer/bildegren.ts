// The painting order of a picture's cleaned copy: dark boxes over the recognised words that
// were replaced, faces and the user's veils pixelated, the user's covers filled. Boxes stay
// normalised to the picture with the origin at the lower left, as the analysis gives them;
// the back end paints them and encodes the picture anew, which leaves every metadata block
// (EXIF, XMP, text chunks) behind.
import type { Bildeanalyse, Bildeboks } from '../documents';

/** A solid box, with the label it shows (empty: none). */
export interface Fyllboks {
  x: number;
  y: number;
  bredde: number;
  hoyde: number;
  merke?: string;
  /** Pure black (black redaction) instead of the dark grey of labelled boxes. */
  svart?: boolean;
}

export interface Bildeordre {
  fyll: Fyllboks[];
  pikseler: { boks: Bildeboks; ruter: number }[];
  format: 'png' | 'jpeg';
  kvalitet?: number;
}

/** A replaced stretch of the recognised text (offsets into the text the reader made of it). */
export interface Bildespenn {
  start: number;
  end: number;
  token: string;
}

type Analyse = Pick<Bildeanalyse, 'tekst'> & {
  ansikter?: Bildeboks[];
  slør?: Bildeboks[];
  blokk?: Bildeboks[];
  bredde?: number;
  hoyde?: number;
};

/** Where each non-blank line stands in the text the reader made: one block per line, trimmed. */
export function linjeplasser(
  analyse: Pick<Bildeanalyse, 'tekst'>,
): { linje: number; start: number; inn: number; lengde: number }[] {
  const ut: { linje: number; start: number; inn: number; lengde: number }[] = [];
  let pos = 0;
  analyse.tekst.forEach((l, i) => {
    const t = l.tekst.trim();
    if (!t) return;
    if (ut.length) pos += 1;
    ut.push({ linje: i, start: pos, inn: l.tekst.length - l.tekst.trimStart().length, lengde: t.length });
    pos += t.length;
  });
  return ut;
}

const klem = (b: Bildeboks): Bildeboks => {
  if (b.x >= 0 && b.y >= 0 && b.x + b.bredde <= 1 && b.y + b.hoyde <= 1)
    return { x: b.x, y: b.y, bredde: b.bredde, hoyde: b.hoyde };
  const x0 = Math.max(0, Math.min(1, b.x));
  const y0 = Math.max(0, Math.min(1, b.y));
  const x1 = Math.max(0, Math.min(1, b.x + b.bredde));
  const y1 = Math.max(0, Math.min(1, b.y + b.hoyde));
  return { x: x0, y: y0, bredde: x1 - x0, hoyde: y1 - y0 };
};

const union = (a: Bildeboks, b: Bildeboks): Bildeboks => {
  const x = Math.min(a.x, b.x);
  const y = Math.min(a.y, b.y);
  return {
    x,
    y,
    bredde: Math.max(a.x + a.bredde, b.x + b.bredde) - x,
    hoyde: Math.max(a.y + a.hoyde, b.y + b.hoyde) - y,
  };
};

/** A machine-readable zone line of a passport or an ID card: it gets a wider margin. */
const erMaskinsone = (t: string): boolean => t.length >= 25 && /^[A-Z0-9<€ >]+$/u.test(t) && t.includes('<<');

/**
 * The boxes over the replaced spans, line by line: the union of the overlapped words (or
 * the span's share of the line without word boxes), grown a little so no stroke of a letter
 * shows at the edges. `W` and `H` are the picture's pixels; the first box of each span
 * carries its label.
 */
export function tekstbokser(
  analyse: Pick<Bildeanalyse, 'tekst'>,
  spenn: readonly Bildespenn[],
  W: number,
  H: number,
  merke: (token: string) => string = (t) => t,
): Fyllboks[] {
  const plasser = linjeplasser(analyse);
  const ut: Fyllboks[] = [];
  for (const s of spenn) {
    let første = true;
    for (const p of plasser) {
      const a = Math.max(s.start, p.start) - p.start;
      const b = Math.min(s.end, p.start + p.lengde) - p.start;
      if (b <= a) continue;
      const linje = analyse.tekst[p.linje];
      const [fra, til] = [a + p.inn, b + p.inn];
      let boks: Bildeboks | null = null;
      if (linje.ord?.length) {
        for (const o of linje.ord) if (o.start < til && o.end > fra) boks = boks ? union(boks, o.boks) : { ...o.boks };
      }
      if (!boks) {
        // No word boxes: the span's share of the line, by its characters.
        const n = Math.max(1, linje.tekst.length);
        const lb = linje.boks;
        boks = { x: lb.x + (lb.bredde * fra) / n, y: lb.y, bredde: (lb.bredde * (til - fra)) / n, hoyde: lb.hoyde };
      }
      const hpx = boks.hoyde * H;
      const sone = erMaskinsone(linje.tekst.trim())
        ? (1.5 * (linje.boks.bredde * W)) / Math.max(1, linje.tekst.length)
        : 0;
      const gx = (Math.max(2, 0.18 * hpx) + sone) / Math.max(1, W);
      const gy = (0.4 * Math.max(2, 0.18 * hpx)) / Math.max(1, H);
      const vokst = klem({ x: boks.x - gx, y: boks.y - gy, bredde: boks.bredde + 2 * gx, hoyde: boks.hoyde + 2 * gy });
      ut.push({ ...vokst, merke: første ? merke(s.token) : '' });
      første = false;
    }
  }
  return ut;
}

/** A face box grown to take in hair, ears and chin: 26 % of its width to the left and 34 % of its height upwards. */
export function ansiktsboks(b: Bildeboks): Bildeboks {
  const bredde = b.bredde * 1.26;
  const hoyde = b.hoyde * 1.32;
  // Upwards is towards a larger y, since the origin is at the bottom.
  return klem({ x: b.x - b.bredde * 0.26 * 0.5, y: b.y + b.hoyde * 0.34 - (hoyde - b.hoyde), bredde, hoyde });
}

/** A label as the picture shows it: one line, no control characters (the back end draws any letter). */
export function merketekst(t: string): string {
  return t.replace(/[\p{Cc}\p{Cf}\u2028\u2029]/gu, ' ').trim();
}

export interface Bildevalg {
  format: 'png' | 'jpeg';
  /** Pixels of the picture the analysis was made of. */
  bredde: number;
  hoyde: number;
  merke?: (token: string) => string;
  /** Labels left off (black redaction shows no token). */
  utenMerker?: boolean;
  ruter?: number;
}

/** The whole painting order of one picture. */
export function bildeordre(analyse: Analyse, spenn: readonly Bildespenn[], v: Bildevalg): Bildeordre {
  const merke = v.utenMerker ? () => '' : (t: string) => merketekst((v.merke ?? ((x: string) => x))(t));
  const fyll = tekstbokser(analyse, spenn, v.bredde, v.hoyde, merke);
  for (const b of analyse.blokk ?? []) fyll.push({ ...klem(b), merke: '' });
  const pikseler: Bildeordre['pikseler'] = [];
  for (const a of analyse.ansikter ?? []) pikseler.push({ boks: ansiktsboks(a), ruter: v.ruter ?? 4 });
  for (const s of analyse.slør ?? []) {
    const b = klem(s);
    const minst = Math.max(1e-9, Math.min(b.bredde * v.bredde, b.hoyde * v.hoyde));
    pikseler.push({ boks: b, ruter: Math.max(3, Math.round((3 * b.bredde * v.bredde) / minst)) });
  }
  return { fyll, pikseler, format: v.format };
}

/** The spans over a picture's text: found occurrences and the accepted findings, overlaps joined. */
export function samleSpenn(spenn: readonly Bildespenn[]): Bildespenn[] {
  const sortert = [...spenn].filter((s) => s.end > s.start).sort((a, b) => a.start - b.start || b.end - a.end);
  const ut: Bildespenn[] = [];
  for (const s of sortert) {
    const siste = ut[ut.length - 1];
    if (siste && s.start < siste.end) siste.end = Math.max(siste.end, s.end);
    else ut.push({ ...s });
  }
  return ut;
}

/**
 * The number of pages (image directories) of a TIFF file, or null when the bytes are no
 * TIFF. A loop or an offset outside the file ends the count; at most 10,000 are counted.
 */
export function tiffSider(b: Uint8Array): number | null {
  if (b.length < 8) return null;
  const le = b[0] === 0x49 && b[1] === 0x49;
  if (!le && !(b[0] === 0x4d && b[1] === 0x4d)) return null;
  const v = new DataView(b.buffer, b.byteOffset, b.byteLength);
  if (v.getUint16(2, le) !== 42) return null;
  let pos = v.getUint32(4, le);
  const sett = new Set<number>();
  let n = 0;
  while (pos !== 0 && pos + 2 <= b.length && !sett.has(pos) && n < 10_000) {
    sett.add(pos);
    n++;
    const antall = v.getUint16(pos, le);
    const neste = pos + 2 + 12 * antall;
    if (neste + 4 > b.length) break;
    pos = v.getUint32(neste, le);
  }
  return n;
}
