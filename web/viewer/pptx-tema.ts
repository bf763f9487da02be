// Colours, fills and lines of DrawingML as CSS: theme colours through the colour map of the
// master (overridden by layout and slide), the colour transforms a theme uses (tints, shades,
// luminance), and the style references of a shape into the theme's fill and line lists.

export const A = 'http://schemas.openxmlformats.org/drawingml/2006/main';

export interface Farge {
  r: number;
  g: number;
  b: number;
  a: number;
}

/** Colour scheme of the theme, as six-digit hex by slot name (dk1, lt1, accent1 …). */
export type Fargeskjema = Record<string, string>;

export const STANDARDSKJEMA: Fargeskjema = {
  dk1: '000000',
  lt1: 'FFFFFF',
  dk2: '44546A',
  lt2: 'E7E6E6',
  accent1: '4472C4',
  accent2: 'ED7D31',
  accent3: 'A5A5A5',
  accent4: 'FFC000',
  accent5: '5B9BD5',
  accent6: '70AD47',
  hlink: '0563C1',
  folHlink: '954F72',
};

export const STANDARDKART: Record<string, string> = {
  bg1: 'lt1',
  tx1: 'dk1',
  bg2: 'lt2',
  tx2: 'dk2',
  accent1: 'accent1',
  accent2: 'accent2',
  accent3: 'accent3',
  accent4: 'accent4',
  accent5: 'accent5',
  accent6: 'accent6',
  hlink: 'hlink',
  folHlink: 'folHlink',
};

const FORHÅNDSFARGER: Record<string, string> = {
  black: '000000',
  white: 'FFFFFF',
  red: 'FF0000',
  green: '008000',
  blue: '0000FF',
  yellow: 'FFFF00',
  gray: '808080',
  grey: '808080',
  orange: 'FFA500',
  purple: '800080',
  darkBlue: '00008B',
  darkRed: '8B0000',
  darkGreen: '006400',
  lightGray: 'D3D3D3',
  silver: 'C0C0C0',
  navy: '000080',
};

const FARGEELEMENTER = new Set(['srgbClr', 'schemeClr', 'sysClr', 'prstClr', 'scrgbClr', 'hslClr']);

export const barnA = (el: Element | null | undefined, navn: string): Element[] =>
  el ? [...el.children].filter((c) => c.namespaceURI === A && c.localName === navn) : [];
export const førsteBarnA = (el: Element | null | undefined, navn: string): Element | null => barnA(el, navn)[0] ?? null;

function hex(h: string): Farge | null {
  const m = /^([0-9a-f]{6})$/i.exec(h.trim().slice(-6));
  if (!m) return null;
  const n = parseInt(m[1], 16);
  return { r: (n >> 16) & 255, g: (n >> 8) & 255, b: n & 255, a: 1 };
}

export function tilHsl({ r, g, b }: Farge): [number, number, number] {
  const R = r / 255,
    G = g / 255,
    B = b / 255;
  const maks = Math.max(R, G, B),
    min = Math.min(R, G, B);
  const l = (maks + min) / 2;
  if (maks === min) return [0, 0, l];
  const d = maks - min;
  const s = l > 0.5 ? d / (2 - maks - min) : d / (maks + min);
  const h = maks === R ? (G - B) / d + (G < B ? 6 : 0) : maks === G ? (B - R) / d + 2 : (R - G) / d + 4;
  return [h / 6, s, l];
}

export function fraHsl(h: number, s: number, l: number, a: number): Farge {
  if (s === 0) return { r: l * 255, g: l * 255, b: l * 255, a };
  const q = l < 0.5 ? l * (1 + s) : l + s - l * s;
  const p = 2 * l - q;
  const k = (t: number) => {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1 / 6) return p + (q - p) * 6 * t;
    if (t < 1 / 2) return q;
    if (t < 2 / 3) return p + (q - p) * (2 / 3 - t) * 6;
    return p;
  };
  return { r: k(h + 1 / 3) * 255, g: k(h) * 255, b: k(h - 1 / 3) * 255, a };
}

const klem = (v: number, lav = 0, høy = 1) => Math.min(høy, Math.max(lav, v));

/** Applies the transforms under a colour element (tint, shade, luminance, saturation, alpha). */
function omform(f: Farge, el: Element): Farge {
  let ut = { ...f };
  for (const t of [...el.children]) {
    const v = Number(t.getAttribute('val') ?? 0) / 100000;
    switch (t.localName) {
      case 'tint':
        ut = { ...ut, r: 255 - (255 - ut.r) * v, g: 255 - (255 - ut.g) * v, b: 255 - (255 - ut.b) * v };
        break;
      case 'shade':
        ut = { ...ut, r: ut.r * v, g: ut.g * v, b: ut.b * v };
        break;
      case 'lumMod':
      case 'lumOff':
      case 'satMod': {
        const [h, s, l] = tilHsl(ut);
        if (t.localName === 'lumMod') ut = fraHsl(h, s, klem(l * v), ut.a);
        else if (t.localName === 'lumOff') ut = fraHsl(h, s, klem(l + v), ut.a);
        else ut = fraHsl(h, klem(s * v), l, ut.a);
        break;
      }
      case 'alpha':
        ut.a = klem(v);
        break;
      case 'alphaMod':
        ut.a = klem(ut.a * v);
        break;
      case 'alphaOff':
        ut.a = klem(ut.a + v);
        break;
    }
  }
  return ut;
}

export function cssFarge(f: Farge): string {
  const r = Math.round(klem(f.r, 0, 255)),
    g = Math.round(klem(f.g, 0, 255)),
    b = Math.round(klem(f.b, 0, 255));
  if (f.a >= 0.999) return '#' + [r, g, b].map((x) => x.toString(16).padStart(2, '0')).join('');
  return `rgba(${r}, ${g}, ${b}, ${Number(f.a.toFixed(3))})`;
}

/** The colours of one slide: its theme scheme and colour map. */
export class Fargetolk {
  constructor(
    readonly skjema: Fargeskjema = STANDARDSKJEMA,
    readonly kart: Record<string, string> = STANDARDKART,
  ) {}

  /** The same theme with a colour map overridden (layout or slide clrMapOvr). */
  medKart(overstyr: Element | null): Fargetolk {
    const kart = førsteBarnA(overstyr, 'overrideClrMapping');
    if (!kart) return this;
    const nytt = { ...this.kart };
    for (const a of [...kart.attributes]) nytt[a.localName] = a.value;
    return new Fargetolk(this.skjema, nytt);
  }

  /** The colour of a colour element itself (srgbClr, schemeClr …); `ph` stands for phClr. */
  farge(el: Element | null | undefined, ph?: Farge | null): Farge | null {
    if (!el) return null;
    const val = el.getAttribute('val') ?? '';
    let f: Farge | null = null;
    switch (el.localName) {
      case 'srgbClr':
        f = hex(val);
        break;
      case 'sysClr':
        f = hex(el.getAttribute('lastClr') ?? (val === 'window' ? 'FFFFFF' : '000000'));
        break;
      case 'prstClr':
        f = hex(FORHÅNDSFARGER[val] ?? '000000');
        break;
      case 'scrgbClr': {
        const p = (n: string) => (Number(el.getAttribute(n) ?? 0) / 100000) * 255;
        f = { r: p('r'), g: p('g'), b: p('b'), a: 1 };
        break;
      }
      case 'hslClr':
        f = fraHsl(
          Number(el.getAttribute('hue') ?? 0) / 21600000,
          Number(el.getAttribute('sat') ?? 0) / 100000,
          Number(el.getAttribute('lum') ?? 0) / 100000,
          1,
        );
        break;
      case 'schemeClr':
        if (val === 'phClr') f = ph ?? null;
        else f = hex(this.skjema[this.kart[val] ?? val] ?? this.skjema[val] ?? '');
        break;
    }
    return f ? omform(f, el) : null;
  }

  /** The colour of the first colour element under `el` (a solidFill, fontRef, buClr …). */
  under(el: Element | null | undefined, ph?: Farge | null): Farge | null {
    const c = el ? [...el.children].find((x) => x.namespaceURI === A && FARGEELEMENTER.has(x.localName)) : undefined;
    return c ? this.farge(c, ph) : null;
  }
}

/** A fill as CSS background: a colour, a gradient, or nothing drawn. `null`: no fill given here. */
export type Fyll =
  | { art: 'ingen' }
  | { art: 'farge'; css: string }
  | { art: 'gradient'; css: string }
  | { art: 'bilde'; blip: Element }
  | { art: 'gruppe' };

const FYLLNAVN = new Set(['noFill', 'solidFill', 'gradFill', 'pattFill', 'blipFill', 'grpFill']);

export function fyllelement(egenskaper: Element | null | undefined): Element | null {
  return egenskaper
    ? ([...egenskaper.children].find((c) => c.namespaceURI === A && FYLLNAVN.has(c.localName)) ?? null)
    : null;
}

export function fyll(el: Element | null, tolk: Fargetolk, ph?: Farge | null): Fyll | null {
  if (!el) return null;
  switch (el.localName) {
    case 'noFill':
      return { art: 'ingen' };
    case 'grpFill':
      return { art: 'gruppe' };
    case 'solidFill': {
      const f = tolk.under(el, ph);
      return f ? { art: 'farge', css: cssFarge(f) } : null;
    }
    case 'pattFill': {
      // A pattern is shown as its foreground colour: the texture is no part of the text.
      const f = tolk.under(førsteBarnA(el, 'fgClr'), ph) ?? tolk.under(førsteBarnA(el, 'bgClr'), ph);
      return f ? { art: 'farge', css: cssFarge(f) } : null;
    }
    case 'gradFill': {
      const stopp = barnA(førsteBarnA(el, 'gsLst'), 'gs')
        .map((gs) => ({ pos: Number(gs.getAttribute('pos') ?? 0) / 1000, f: tolk.under(gs, ph) }))
        .filter((s): s is { pos: number; f: Farge } => !!s.f)
        .sort((a, b) => a.pos - b.pos);
      if (!stopp.length) return null;
      if (stopp.length === 1) return { art: 'farge', css: cssFarge(stopp[0].f) };
      const liste = stopp.map((s) => `${cssFarge(s.f)} ${Number(s.pos.toFixed(2))}%`).join(', ');
      if (førsteBarnA(el, 'path')) return { art: 'gradient', css: `radial-gradient(circle, ${liste})` };
      // DrawingML measures the angle clockwise from the x axis; CSS from the top.
      const vinkel = Number(førsteBarnA(el, 'lin')?.getAttribute('ang') ?? 0) / 60000 + 90;
      return { art: 'gradient', css: `linear-gradient(${Number(vinkel.toFixed(2))}deg, ${liste})` };
    }
    case 'blipFill':
      return { art: 'bilde', blip: el };
  }
  return null;
}

export interface Strek {
  bredde: number;
  farge: string;
  stil: 'solid' | 'dashed' | 'dotted';
}

/** A line (a:ln), with the theme's line style as its base when the shape's style names one. */
export function strek(
  ln: Element | null,
  tolk: Fargetolk,
  grunn?: { ln: Element | null; ph: Farge | null },
): Strek | null {
  const kilder = [ln, grunn?.ln ?? null].filter((x): x is Element => !!x);
  if (!kilder.length) return null;
  // The shape's own fill of the line wins over the theme's; no fill is no line.
  const f = kilder.map((k) => fyllelement(k)).find((x) => !!x) ?? null;
  if (!f || f.localName === 'noFill') return null;
  const farge =
    f.localName === 'gradFill'
      ? tolk.under(førsteBarnA(førsteBarnA(f, 'gsLst'), 'gs'), grunn?.ph)
      : tolk.under(f, grunn?.ph);
  if (!farge) return null;
  const w = kilder.map((k) => k.getAttribute('w')).find((x) => x !== null);
  const dash = kilder.map((k) => førsteBarnA(k, 'prstDash')?.getAttribute('val')).find((x) => !!x) ?? 'solid';
  return {
    bredde: w === undefined ? 9525 : Number(w),
    farge: cssFarge(farge),
    stil: /dot/i.test(dash) && !/dash/i.test(dash) ? 'dotted' : dash === 'solid' ? 'solid' : 'dashed',
  };
}

/** The theme part: colour scheme, major and minor Latin fonts, fill, line and background lists. */
export interface Tema {
  skjema: Fargeskjema;
  hovedskrift: string;
  brødskrift: string;
  fyll: Element[];
  streker: Element[];
  bakgrunner: Element[];
}

export function lesTema(d: Document | null): Tema {
  const skjema = { ...STANDARDSKJEMA };
  const rot = d?.documentElement ?? null;
  const clr = rot?.getElementsByTagNameNS(A, 'clrScheme')[0];
  for (const c of clr ? [...clr.children] : []) {
    const f = new Fargetolk(STANDARDSKJEMA).under(c);
    if (f) skjema[c.localName] = cssFarge({ ...f, a: 1 }).slice(1);
  }
  const skrift = (n: string) =>
    rot?.getElementsByTagNameNS(A, n)[0]?.getElementsByTagNameNS(A, 'latin')[0]?.getAttribute('typeface') ?? '';
  const liste = (n: string) => {
    const l = rot?.getElementsByTagNameNS(A, n)[0];
    return l ? [...l.children] : [];
  };
  return {
    skjema,
    hovedskrift: skrift('majorFont') || 'Calibri Light',
    brødskrift: skrift('minorFont') || 'Calibri',
    fyll: liste('fillStyleLst'),
    streker: liste('lnStyleLst'),
    bakgrunner: liste('bgFillStyleLst'),
  };
}

/** The theme fill a style or background reference names: 1… in the fill list, 1001… in the background list. */
export function temafyll(tema: Tema, idx: number): Element | null {
  if (idx >= 1001) return tema.bakgrunner[idx - 1001] ?? null;
  if (idx >= 1) return tema.fyll[idx - 1] ?? null;
  return null;
}
