// The painting order of a picture's cleaned copy: dark boxes over the recognised words that
// were replaced, faces and the user's veils pixelated, the user's covers filled. Boxes stay
// normalised to the picture with the origin at the lower left, as the analysis gives them;
// the back end paints them and encodes the picture anew, which leaves every metadata block
// (EXIF, XMP, text chunks) behind.
import type { Bildeanalyse, Bildeboks, TekstBoks } from '../documents';
import { slåSammen, tilRute, type Område } from '../keys';

/** A solid box, with the label it shows (empty: none). */
export interface Fyllboks {
  x: number;
  y: number;
  bredde: number;
  hoyde: number;
  merke?: string;
  /** Pure black (black redaction) instead of the dark grey of labelled boxes. */
  svart?: boolean;
  /**
   * A box turned with its text line: the rectangle in the line's own frame, in pixels with the
   * origin at the top left (centre, width and height) and the angle in degrees, counter-clockwise
   * as the picture is seen. The normalised box around it is what the box covers upright.
   */
  skraa?: Skråboks;
}

export interface Skråboks {
  vinkel: number;
  cx: number;
  cy: number;
  bredde: number;
  hoyde: number;
}

/** A pixel rectangle with the origin at the top left. */
export interface Piksler {
  x: number;
  y: number;
  bredde: number;
  hoyde: number;
}

export interface Bildeordre {
  fyll: Fyllboks[];
  pikseler: { boks: Bildeboks; ruter: number }[];
  format: 'png' | 'jpeg';
  kvalitet?: number;
  /** Pixel areas whose pixels the back end keeps before painting (the cut-outs of a pseudonymised copy). */
  utsnitt?: Piksler[];
  utsnittformat?: 'png' | 'jpeg';
}

/**
 * The areas a pseudonymised copy keeps of a picture W × H pixels: every box and pixelated
 * region the order paints (a turned box by the upright box around it), widened by the margin,
 * snapped to the cut-out grid and merged, so that the areas never overlap.
 */
export function utsnittområder(ordre: Pick<Bildeordre, 'fyll' | 'pikseler'>, W: number, H: number): Område[] {
  const tilPx = (b: Bildeboks) => {
    const x0 = Math.floor(b.x * W);
    const y0 = Math.floor((1 - b.y - b.hoyde) * H);
    return { x: x0, y: y0, bredde: Math.ceil((b.x + b.bredde) * W) - x0, hoyde: Math.ceil((1 - b.y) * H) - y0 };
  };
  const bokser = [...ordre.fyll, ...ordre.pikseler.map((p) => p.boks)].filter((b) => b.bredde > 0 && b.hoyde > 0);
  return slåSammen(bokser.map((b) => tilRute(tilPx(b), W, H)));
}

/** A replaced stretch of the recognised text (offsets into the text the reader made of it). */
export interface Bildespenn {
  start: number;
  end: number;
  token: string;
}

type Analyse = Pick<Bildeanalyse, 'tekst'> & {
  ansikter?: Bildeboks[];
  tvang?: Bildeboks[];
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

/** A machine-readable zone line of a passport or an ID card: it gets a wider margin. */
const erMaskinsone = (t: string): boolean => t.length >= 25 && /^[A-Z0-9<€ >]+$/u.test(t) && t.includes('<<');

/** A box while the boxes of one picture are made: pixels, origin at the top left. */
interface Råboks extends Piksler {
  merke: string;
  /** Part of a box that was already covered: it shows no label. */
  rest?: boolean;
  skraa?: Skråboks;
}

const areal = (b: Piksler) => Math.max(0, b.bredde) * Math.max(0, b.hoyde);
function snitt(a: Piksler, b: Piksler): Piksler | null {
  const x0 = Math.max(a.x, b.x);
  const y0 = Math.max(a.y, b.y);
  const x1 = Math.min(a.x + a.bredde, b.x + b.bredde);
  const y1 = Math.min(a.y + a.hoyde, b.y + b.hoyde);
  return x1 > x0 && y1 > y0 ? { x: x0, y: y0, bredde: x1 - x0, hoyde: y1 - y0 } : null;
}
const pikselunion = (a: Piksler, b: Piksler): Piksler => {
  const x = Math.min(a.x, b.x);
  const y = Math.min(a.y, b.y);
  return {
    x,
    y,
    bredde: Math.max(a.x + a.bredde, b.x + b.bredde) - x,
    hoyde: Math.max(a.y + a.hoyde, b.y + b.hoyde) - y,
  };
};

/** What is left of a rectangle once the covered rectangles are taken out (at most a few pieces each). */
function utenfor(b: Piksler, dekket: readonly Piksler[]): Piksler[] {
  let biter: Piksler[] = [b];
  for (const d of dekket) {
    const neste: Piksler[] = [];
    for (const r of biter) {
      const s = snitt(r, d);
      if (!s) {
        neste.push(r);
        continue;
      }
      const [rx1, ry1, sx1, sy1] = [r.x + r.bredde, r.y + r.hoyde, s.x + s.bredde, s.y + s.hoyde];
      if (s.y > r.y) neste.push({ x: r.x, y: r.y, bredde: r.bredde, hoyde: s.y - r.y });
      if (sy1 < ry1) neste.push({ x: r.x, y: sy1, bredde: r.bredde, hoyde: ry1 - sy1 });
      if (s.x > r.x) neste.push({ x: r.x, y: s.y, bredde: s.x - r.x, hoyde: s.hoyde });
      if (sx1 < rx1) neste.push({ x: sx1, y: s.y, bredde: rx1 - sx1, hoyde: s.hoyde });
    }
    biter = neste.filter((r) => r.bredde >= 1 && r.hoyde >= 1);
  }
  return biter;
}

/** The share of a rectangle that the covered rectangles take. */
const dekning = (b: Piksler, dekket: readonly Piksler[]): number =>
  dekket.length ? 1 - utenfor(b, dekket).reduce((s, r) => s + areal(r), 0) / Math.max(1e-9, areal(b)) : 0;

/** The upright rectangle around a turned one. */
function rundt(s: Skråboks): Piksler {
  const v = (s.vinkel * Math.PI) / 180;
  const [c, n] = [Math.abs(Math.cos(v)), Math.abs(Math.sin(v))];
  const bredde = s.bredde * c + s.hoyde * n;
  const hoyde = s.bredde * n + s.hoyde * c;
  return { x: s.cx - bredde / 2, y: s.cy - hoyde / 2, bredde, hoyde };
}

/**
 * A turned line's words as one box in the line's own frame. Each word box is upright around
 * a turned word; its true width and height follow from the angle, and the words' extent along
 * the baseline and across it makes the box. Null when the angle makes the sizes unreadable.
 */
function skråboks(ord: readonly Piksler[], vinkel: number): Skråboks | null {
  const v = (vinkel * Math.PI) / 180;
  const [c, n] = [Math.cos(v), Math.sin(v)];
  const nevner = c * c - n * n;
  if (nevner < 0.5 || !ord.length) return null;
  // Along the baseline (u) and across it (w, downwards), as seen on the picture.
  const u = (x: number, y: number) => x * c - y * n;
  const w = (x: number, y: number) => x * n + y * c;
  let [u0, u1, w0, w1] = [Infinity, -Infinity, Infinity, -Infinity];
  for (const o of ord) {
    const br = Math.max(1, (o.bredde * Math.abs(c) - o.hoyde * Math.abs(n)) / nevner);
    const hø = Math.max(1, (o.hoyde * Math.abs(c) - o.bredde * Math.abs(n)) / nevner);
    const [mx, my] = [o.x + o.bredde / 2, o.y + o.hoyde / 2];
    u0 = Math.min(u0, u(mx, my) - br / 2);
    u1 = Math.max(u1, u(mx, my) + br / 2);
    w0 = Math.min(w0, w(mx, my) - hø / 2);
    w1 = Math.max(w1, w(mx, my) + hø / 2);
  }
  const hoyde = w1 - w0;
  const gx = Math.max(2, 0.18 * hoyde);
  const gy = Math.max(2, 0.2 * hoyde);
  const [mu, mw] = [(u0 + u1) / 2, (w0 + w1) / 2];
  // Back from the frame to the picture.
  return { vinkel, cx: mu * c + mw * n, cy: -mu * n + mw * c, bredde: u1 - u0 + 2 * gx, hoyde: hoyde + 2 * gy };
}

/**
 * Boxes that describe the same place become one: a box whose centre lies inside another and
 * that lies half inside it with the same label, or 70 % inside while covering 60 % of it, is
 * taken into it (a turned box wins over an upright one; upright ones unite); two that overlap
 * by 85 % keep one. Upright neighbours that overlap a little are cut at the middle of the
 * overlap, so two values side by side get two boxes and each its own label.
 */
export function slåSammenBokser<T extends Piksler & { merke: string; skraa?: Skråboks }>(inn: readonly T[]): T[] {
  const ut = inn.map((b) => ({ ...b }));
  const midtInne = (a: Piksler, b: Piksler) => {
    const [mx, my] = [a.x + a.bredde / 2, a.y + a.hoyde / 2];
    return mx >= b.x && mx <= b.x + b.bredde && my >= b.y && my <= b.y + b.hoyde;
  };
  let endret = true;
  while (endret) {
    endret = false;
    ytre: for (let i = 0; i < ut.length; i++) {
      for (let j = 0; j < ut.length; j++) {
        if (i === j) continue;
        const [a, b] = [ut[i], ut[j]];
        const s = snitt(a, b);
        if (!s) continue;
        const iA = areal(s) / Math.max(1e-9, areal(a));
        const iB = areal(s) / Math.max(1e-9, areal(b));
        const sammen = midtInne(a, b) && ((iA >= 0.5 && a.merke === b.merke) || (iA >= 0.7 && iB >= 0.6));
        if (!sammen && iA < 0.85) continue;
        // a goes into b.
        const merke = b.merke || a.merke;
        if (a.skraa && !b.skraa) Object.assign(b, { ...a, merke });
        else if (!a.skraa && !b.skraa && sammen) Object.assign(b, pikselunion(a, b), { merke });
        else b.merke = merke;
        ut.splice(i, 1);
        endret = true;
        break ytre;
      }
    }
  }
  // Upright neighbours cut at the middle of a small overlap.
  for (let i = 0; i < ut.length; i++) {
    for (let j = i + 1; j < ut.length; j++) {
      const [a, b] = [ut[i], ut[j]];
      if (a.skraa || b.skraa) continue;
      const s = snitt(a, b);
      if (!s) continue;
      const minst = Math.min(a.bredde, a.hoyde, b.bredde, b.hoyde);
      if (s.bredde <= s.hoyde && s.bredde <= minst / 4) {
        const midt = s.x + s.bredde / 2;
        const [v, h] = a.x <= b.x ? [a, b] : [b, a];
        v.bredde = midt - v.x;
        h.bredde = h.x + h.bredde - midt;
        h.x = midt;
      } else if (s.hoyde < s.bredde && s.hoyde <= minst / 4) {
        const midt = s.y + s.hoyde / 2;
        const [o, u] = a.y <= b.y ? [a, b] : [b, a];
        o.hoyde = midt - o.y;
        u.hoyde = u.y + u.hoyde - midt;
        u.y = midt;
      }
    }
  }
  return ut;
}

/**
 * The boxes over the replaced spans, line by line: the union of the overlapped words (or
 * the span's share of the line without word boxes), grown a little so no stroke of a letter
 * shows at the edges; a turned line gets a box turned with it. `W` and `H` are the picture's
 * pixels; the first box of each span carries its label. `dekket` are pixel rectangles already
 * covered (the boxes of a PDF page's text layer): a box they cover wholly is left out, one they
 * cover by half or more is painted only where they do not reach, without a label.
 */
export function tekstbokser(
  analyse: Pick<Bildeanalyse, 'tekst'>,
  spenn: readonly Bildespenn[],
  W: number,
  H: number,
  merke: (token: string) => string = (t) => t,
  dekket: readonly Piksler[] = [],
): Fyllboks[] {
  const plasser = linjeplasser(analyse);
  const tilPx = (b: Bildeboks): Piksler => ({
    x: b.x * W,
    y: (1 - b.y - b.hoyde) * H,
    bredde: b.bredde * W,
    hoyde: b.hoyde * H,
  });
  const rå: Råboks[] = [];
  for (const s of spenn) {
    let første = true;
    for (const p of plasser) {
      const a = Math.max(s.start, p.start) - p.start;
      const b = Math.min(s.end, p.start + p.lengde) - p.start;
      if (b <= a) continue;
      const linje = analyse.tekst[p.linje];
      const [fra, til] = [a + p.inn, b + p.inn];
      const sone = erMaskinsone(linje.tekst.trim())
        ? (1.5 * (linje.boks.bredde * W)) / Math.max(1, linje.tekst.length)
        : 0;
      const lapp = første ? merke(s.token) : '';
      første = false;
      const ord = (linje.ord ?? []).filter((o) => o.start < til && o.end > fra).map((o) => tilPx(o.boks));
      const vinkel = linje.vinkel ?? 0;
      if (ord.length && Math.abs(vinkel) >= 1) {
        const skraa = skråboks(ord, vinkel);
        if (skraa) {
          skraa.bredde += 2 * sone;
          rå.push({ ...rundt(skraa), merke: lapp, skraa });
          continue;
        }
      }
      let boks: Piksler;
      let g: number;
      if (ord.length) {
        boks = ord.reduce(pikselunion);
        g = Math.max(2, 0.18 * boks.hoyde);
      } else {
        // No word boxes: the span's share of the line, by its characters.
        const n = Math.max(1, linje.tekst.length);
        const lb = tilPx(linje.boks);
        boks = { x: lb.x + (lb.bredde * fra) / n, y: lb.y, bredde: (lb.bredde * (til - fra)) / n, hoyde: lb.hoyde };
        g = Math.max(2, 0.18 * Math.min(boks.bredde, boks.hoyde));
      }
      const vokst = {
        x: boks.x - g - sone,
        y: boks.y - 0.4 * g,
        bredde: boks.bredde + 2 * (g + sone),
        hoyde: boks.hoyde + 0.8 * g,
      };
      const dekt = dekning(vokst, dekket);
      if (dekt >= 1 - 1e-9) continue;
      if (dekt >= 0.5) for (const r of utenfor(vokst, dekket)) rå.push({ ...r, merke: '', rest: true });
      else rå.push({ ...vokst, merke: lapp });
    }
  }
  return slåSammenBokser(rå).map((b) => {
    const n = klem({ x: b.x / W, y: 1 - (b.y + b.hoyde) / H, bredde: b.bredde / W, hoyde: b.hoyde / H });
    return { ...n, merke: b.merke, ...(b.skraa ? { skraa: b.skraa } : {}) };
  });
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
  /**
   * What the boxes that cover no value of their own print (a licence's signature, the user's
   * covers, comb fields): in black copies with a legal basis, the standard provision's short text.
   */
  utenVerdi?: string;
  /** Labels left off (black redaction shows no token). */
  utenMerker?: boolean;
  ruter?: number;
  /** Pixel rectangles already covered (a PDF page's text-layer boxes). */
  dekket?: readonly Piksler[];
}

const BAKSIDEORD = /referansenummer|f.?rerkortnummer|f.?rerkortklasser|f.?rerrett\s*(?:fra|til)/giu;
const FØRERKORT = /F[ØO]RERKORT|DRIVING\s+LIC|F[ÜU]HRERSCHEIN|PERMIS\s+DE\s+COND|E[ØO]S-?\s?MODELL/iu;
const FELTNUMRE = ['1', '2', '3', '4a', '4b', '4c', '4d', '5'];
const median = (t: number[]): number => {
  const s = [...t].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

/**
 * The page's turn in degrees: the median of its lines' angles, 0 when it reads upright. A
 * licence photographed askew turns all its lines alike, and its signature with them.
 */
function sidevinkel(linjer: readonly Pick<TekstBoks, 'vinkel'>[]): number {
  const v = median(linjer.map((l) => l.vinkel ?? 0));
  return Math.abs(v) < 1 ? 0 : v;
}

/**
 * The signature of a driving licence, which recognition never reads as text: on the back
 * (its field names) the area below the line of ten or more digits; on the front (a licence
 * title and its numbered fields 1 to 4d) field 7, below field 5 to the right of the numbers.
 * Measured in the page's own frame, so a card photographed turned has the area turned with
 * it (`skraa`; the normalised box is what that covers upright). Normalised, origin at the
 * bottom left; null when the picture is no licence.
 */
export function førerkortfelt(
  analyse: Pick<Bildeanalyse, 'tekst'>,
  W: number,
  H: number,
): (Bildeboks & { skraa?: Skråboks }) | null {
  const linjer = analyse.tekst.filter((l) => l.tekst.trim());
  if (linjer.length < 4) return null;
  const tekst = linjer.map((l) => l.tekst).join('\n');
  const vinkel = sidevinkel(linjer);
  const v = (vinkel * Math.PI) / 180;
  const [c, n] = [Math.cos(v), Math.sin(v)];
  const nevner = c * c - n * n;
  // A line's rectangle in the page's frame (u along the lines, w downwards across them), from
  // its upright box in pixels: the centre turned, the sides those of the rectangle whose turn
  // gives that box. Near 45 degrees that cannot be told, and the box's own sides stand.
  const px = (b: Bildeboks) => {
    const [bx, by, bb, bh] = [b.x * W, (1 - b.y - b.hoyde) * H, b.bredde * W, b.hoyde * H];
    const [mx, my] = [bx + bb / 2, by + bh / 2];
    const [ac, an] = [Math.abs(c), Math.abs(n)];
    const skjønnbar = Math.abs(nevner) >= 0.5;
    const bredde = skjønnbar ? Math.max(1, (bb * ac - bh * an) / nevner) : bb;
    const hoyde = skjønnbar ? Math.max(1, (bh * ac - bb * an) / nevner) : bh;
    const [u, w] = [mx * c - my * n, mx * n + my * c];
    return { x: u - bredde / 2, y: w - hoyde / 2, bredde, hoyde };
  };
  // From the frame back to the picture: the rectangle turned, and the upright box around it.
  const ut = (x0: number, y0: number, x1: number, y1: number): (Bildeboks & { skraa?: Skråboks }) | null => {
    if (!vinkel) return klem({ x: x0 / W, y: 1 - y1 / H, bredde: (x1 - x0) / W, hoyde: (y1 - y0) / H });
    const punkt = (u: number, w: number) => [u * c + w * n, -u * n + w * c];
    const hjørner = [punkt(x0, y0), punkt(x1, y0), punkt(x0, y1), punkt(x1, y1)];
    const xs = hjørner.map((h) => h[0]);
    const ys = hjørner.map((h) => h[1]);
    const [l, r, o, u] = [Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)];
    const boks = klem({ x: l / W, y: 1 - u / H, bredde: (r - l) / W, hoyde: (u - o) / H });
    // A quarter turn leaves the rectangle upright: its box is exact.
    const rett = Math.abs(vinkel / 90 - Math.round(vinkel / 90)) < 1 / 90;
    if (rett) return boks;
    const [cx, cy] = punkt((x0 + x1) / 2, (y0 + y1) / 2);
    return { ...boks, skraa: { vinkel, cx, cy, bredde: x1 - x0, hoyde: y1 - y0 } };
  };
  if ((tekst.match(BAKSIDEORD) ?? []).length >= 2) {
    const tall = linjer.find((l) => (l.tekst.match(/\d/gu) ?? []).length >= 10);
    if (!tall) return null;
    const b = px(tall.boks);
    const topp = b.y + b.hoyde / 2 + 0.45 * b.hoyde;
    return ut(b.x - 0.14 * b.bredde, topp, b.x + 1.14 * b.bredde, topp + 2.8 * b.hoyde);
  }
  if (!FØRERKORT.test(tekst)) return null;
  const felt: { rad: number; b: ReturnType<typeof px> }[] = [];
  for (const l of linjer) {
    const m = /^\s*(\d[a-d]?)[.)]?\s/iu.exec(l.tekst);
    const rad = m ? FELTNUMRE.indexOf(m[1].toLowerCase()) : -1;
    if (rad >= 0 && !felt.some((f) => f.rad === rad)) felt.push({ rad, b: px(l.boks) });
  }
  felt.sort((a, b) => a.rad - b.rad);
  if (felt.length < 3 || felt[felt.length - 1].rad < 6) return null;
  const [første, siste] = [felt[0], felt[felt.length - 1]];
  const midt = (b: ReturnType<typeof px>) => b.y + b.hoyde / 2;
  const steg = (midt(siste.b) - midt(første.b)) / (siste.rad - første.rad);
  if (!(steg > 0)) return null;
  const rad5 = midt(første.b) + (7 - første.rad) * steg;
  const venstre = median(felt.map((f) => f.b.x));
  return ut(venstre + 0.6 * siste.b.hoyde, rad5 + 0.6 * steg, venstre + 12 * steg, rad5 + 3.9 * steg);
}

/** The whole painting order of one picture. */
export function bildeordre(analyse: Analyse, spenn: readonly Bildespenn[], v: Bildevalg): Bildeordre {
  const merke = v.utenMerker ? () => '' : (t: string) => merketekst((v.merke ?? ((x: string) => x))(t));
  const fyll = tekstbokser(analyse, spenn, v.bredde, v.hoyde, merke, v.dekket);
  const utenVerdi = v.utenMerker ? '' : merketekst(v.utenVerdi ?? '');
  // A licence whose values were found has its signature covered too, without a label of its own.
  const signatur = spenn.length ? førerkortfelt(analyse, v.bredde, v.hoyde) : null;
  if (signatur && signatur.bredde > 0 && signatur.hoyde > 0) fyll.push({ ...signatur, merke: utenVerdi });
  for (const b of analyse.blokk ?? []) fyll.push({ ...klem(b), merke: utenVerdi });
  // A comb field recognition could not read is covered whole, a little beyond its lines.
  for (const b of analyse.tvang ?? []) {
    const g = Math.max(2, 0.12 * b.hoyde * v.hoyde);
    const [gx, gy] = [g / Math.max(1, v.bredde), g / Math.max(1, v.hoyde)];
    fyll.push({
      ...klem({ x: b.x - gx, y: b.y - gy, bredde: b.bredde + 2 * gx, hoyde: b.hoyde + 2 * gy }),
      merke: utenVerdi,
    });
  }
  const pikseler: Bildeordre['pikseler'] = [];
  for (const a of analyse.ansikter ?? []) pikseler.push({ boks: ansiktsboks(a), ruter: v.ruter ?? 4 });
  for (const s of analyse.slør ?? []) {
    const b = klem(s);
    const minst = Math.max(1e-9, Math.min(b.bredde * v.bredde, b.hoyde * v.hoyde));
    pikseler.push({ boks: b, ruter: Math.max(3, Math.round((3 * b.bredde * v.bredde) / minst)) });
  }
  return { fyll, pikseler, format: v.format };
}

/**
 * A value broken over a line end with a hyphen ("9600 Hammer-" / "fest") goes on to the rest of
 * its word on the next line: the finding stops at the hyphen, but the place it names does not,
 * and the copy must not show half of it. Spans are in the text's own offsets.
 */
export function overBindestrek(tekst: string, spenn: readonly Bildespenn[]): Bildespenn[] {
  return spenn.map((s) => {
    let e = s.end;
    // The span ends on the hyphen, or just before it.
    if (tekst[e] === '-' && /\p{L}/u.test(tekst[e - 1] ?? '')) e++;
    if (tekst[e - 1] !== '-' || tekst[e] !== '\n' || !/\p{L}/u.test(tekst[e - 2] ?? '')) return s;
    let j = e + 1;
    while (j < tekst.length && /[\p{L}\p{N}]/u.test(tekst[j])) j++;
    return j > e + 1 ? { ...s, end: j } : s;
  });
}

/**
 * The spans of a page's text found with its line-end hyphens taken out ("Trom-" / "sø" read as
 * "Tromsø"), in the page text's own offsets: a value the occurrence search knows whole is found
 * where hyphenation split it, and its boxes cover both lines.
 */
export function utenBindestreker(tekst: string, finn: (t: string) => Bildespenn[]): Bildespenn[] {
  const kart: number[] = [];
  let ren = '';
  for (let k = 0; k < tekst.length; k++) {
    if (
      tekst[k] === '-' &&
      tekst[k + 1] === '\n' &&
      /\p{L}/u.test(tekst[k - 1] ?? '') &&
      /\p{Ll}/u.test(tekst[k + 2] ?? '')
    ) {
      k++;
      continue;
    }
    kart.push(k);
    ren += tekst[k];
  }
  if (ren.length === tekst.length) return [];
  return finn(ren).map((s) => ({ ...s, start: kart[s.start], end: kart[s.end - 1] + 1 }));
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
