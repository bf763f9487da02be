// The workbook as the spreadsheet view draws it, read from the package's XML: sheets with
// their columns, rows, cells, merged ranges and panes; the cell styles as CSS; comments,
// headers and footers, text in drawings, pictures, defined names and properties. The XML is
// parsed as data (DOMParser on XML runs nothing); a hostile package is bounded by the package
// reader's own limits and by the caps here.
import { normaliserNavnerom, topptekstkoder, type Pakke } from '../documents';
import { fraHsl, tilHsl } from './pptx-tema';
import { skriftFor } from './word.gjengiver';
import { innebygdFormat } from './xlsx-tall';

/** Cells read per sheet at most; a larger sheet is drawn from its first cells and says so. */
export const MAKS_CELLER = 400_000;

export interface Cellemodell {
  r: number;
  k: number;
  s: number;
  /** s (shared string), str, inlineStr, n, b, e, d. */
  t: string;
  v: string;
  runer?: { t: string; css: string }[];
  formel: boolean;
}

export interface Bildemodell {
  fra: { k: number; kdx: number; r: number; rdx: number };
  til?: { k: number; kdx: number; r: number; rdx: number };
  ext?: { cx: number; cy: number };
  url: string;
  navn: string;
}

export interface Arkmodell {
  navn: string;
  tilstand: 0 | 1 | 2;
  diagram: boolean;
  fanefarge?: string;
  rutenett: boolean;
  frosneRader: number;
  frosneKol: number;
  stdHøyde: number;
  stdBredde: number;
  kolBredde: Map<number, number>;
  skjulteKol: Set<number>;
  radHøyde: Map<number, number>;
  skjulteRader: Set<number>;
  radStil: Map<number, number>;
  kolStil: Map<number, number>;
  celler: Map<number, Map<number, Cellemodell>>;
  antallCeller: number;
  kuttet: boolean;
  sammenslått: { r0: number; k0: number; r1: number; k1: number }[];
  kommentarer: { ref: string; forfatter: string; linjer: string[] }[];
  topptekster: { etikett: string; tekst: string[] }[];
  figurtekster: string[];
  bilder: Bildemodell[];
}

export interface Stil {
  css: string;
  kode: string;
  horisontal: string;
  bryt: boolean;
  fyll: boolean;
  kant: { høyre?: string; bunn?: string; venstre?: string; topp?: string };
  loddrett: boolean;
}

export interface Bokmodell {
  ark: Arkmodell[];
  stiler: Stil[];
  dato1904: boolean;
  standardskrift: string;
  /** The default font's size in points. */
  standardpunkt: number;
  navn: { navn: string; ref: string }[];
  egenskaper: { etikett: string; verdi: string }[];
  urler: string[];
}

const R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
const A = 'http://schemas.openxmlformats.org/drawingml/2006/main';

const STANDARDTEMA = ['FFFFFF', '000000', 'E7E6E6', '44546A', '4472C4', 'ED7D31', 'A5A5A5', 'FFC000', '5B9BD5', '70AD47', '0563C1', '954F72'];
/** The legacy 64-colour palette; 64 is the system foreground, 65 the background. */
const PALETT = (
  '000000 FFFFFF FF0000 00FF00 0000FF FFFF00 FF00FF 00FFFF 000000 FFFFFF FF0000 00FF00 0000FF FFFF00 FF00FF 00FFFF ' +
  '800000 008000 000080 808000 800080 008080 C0C0C0 808080 9999FF 993366 FFFFCC CCFFFF 660066 FF8080 0066CC CCCCFF ' +
  '000080 FF00FF FFFF00 00FFFF 800080 800000 008080 0000FF 00CCFF CCFFFF CCFFCC FFFF99 99CCFF FF99CC CC99FF FFCC99 ' +
  '3366FF 33CCCC 99CC00 FFCC00 FF9900 FF6600 666699 969696 003366 339966 003300 333300 993300 993366 333399 333333 000000 FFFFFF'
).split(' ');

const KANTSTIL: Record<string, string> = {
  thin: '1px solid', hair: '1px solid', dotted: '1px dotted', dashDotDot: '1px dotted', dashed: '1px dashed', dashDot: '1px dashed',
  medium: '2px solid', mediumDashed: '2px dashed', mediumDashDot: '2px dashed', mediumDashDotDot: '2px dashed', slantDashDot: '2px dashed',
  thick: '3px solid', double: '3px double',
};

const EGENSKAPER: [string, string, string][] = [
  ['docProps/core.xml', 'title', 'Tittel'],
  ['docProps/core.xml', 'subject', 'Emne'],
  ['docProps/core.xml', 'creator', 'Forfatter'],
  ['docProps/core.xml', 'lastModifiedBy', 'Sist endret av'],
  ['docProps/core.xml', 'keywords', 'Nøkkelord'],
  ['docProps/core.xml', 'description', 'Beskrivelse'],
  ['docProps/core.xml', 'category', 'Kategori'],
  ['docProps/core.xml', 'contentStatus', 'Status'],
  ['docProps/app.xml', 'Company', 'Firma'],
  ['docProps/app.xml', 'Manager', 'Leder'],
];

const BILDETYPER: Record<string, string> = {
  png: 'image/png', jpg: 'image/jpeg', jpeg: 'image/jpeg', gif: 'image/gif', bmp: 'image/bmp', svg: 'image/svg+xml', webp: 'image/webp',
};

const TOPPTEKST: [string, string][] = [
  ['oddHeader', 'Topptekst'], ['oddFooter', 'Bunntekst'], ['evenHeader', 'Topptekst, partallssider'],
  ['evenFooter', 'Bunntekst, partallssider'], ['firstHeader', 'Topptekst, første side'], ['firstFooter', 'Bunntekst, første side'],
];

const barn = (el: Element | null | undefined, navn: string): Element[] => (el ? [...el.children].filter((c) => c.localName === navn) : []);
const barnet = (el: Element | null | undefined, navn: string): Element | null => barn(el, navn)[0] ?? null;
const alle = (el: Element | Document | null | undefined, navn: string): Element[] =>
  el ? [...el.getElementsByTagName('*')].filter((c) => c.localName === navn) : [];
const tall = (v: string | null | undefined, std = 0): number => {
  const n = v === null || v === undefined || v === '' ? NaN : Number(v);
  return Number.isFinite(n) ? n : std;
};
const sann = (v: string | null | undefined) => v === '1' || v === 'true';

/** "_x000D_" and its kind in shared strings are the characters they escape. */
const dekodX = (s: string) => s.replace(/_x([0-9A-Fa-f]{4})_/g, (_, h: string) => String.fromCharCode(parseInt(h, 16)));

/** Column index from 0 of letters: A 0, Z 25, AA 26. */
export function kolonnetall(bokstaver: string): number {
  let n = 0;
  for (const c of bokstaver.toUpperCase()) n = n * 26 + (c.charCodeAt(0) - 64);
  return n - 1;
}

export function lesRef(ref: string): { r: number; k: number } | null {
  const m = /^\$?([A-Za-z]{1,3})\$?(\d+)$/.exec(ref.trim());
  return m ? { r: Number(m[2]) - 1, k: kolonnetall(m[1]) } : null;
}

function løsSti(fra: string, mål: string): string {
  if (mål.startsWith('/')) return mål.slice(1);
  const deler = (fra.slice(0, fra.lastIndexOf('/') + 1) + mål).split('/');
  const ut: string[] = [];
  for (const d of deler) {
    if (d === '..') ut.pop();
    else if (d && d !== '.') ut.push(d);
  }
  return ut.join('/');
}

class Leser {
  private lager = new Map<string, Promise<Document | null>>();
  constructor(
    readonly pakke: Pakke,
    readonly parser: DOMParser,
  ) {}
  del(sti: string | undefined): Promise<Document | null> {
    if (!sti || !this.pakke.har(sti)) return Promise.resolve(null);
    let p = this.lager.get(sti);
    if (!p) {
      p = (async () => {
        const d = this.parser.parseFromString(normaliserNavnerom(await this.pakke.tekst(sti)), 'application/xml');
        return d.getElementsByTagName('parsererror').length ? null : d;
      })().catch(() => null);
      this.lager.set(sti, p);
    }
    return p;
  }
  async rel(sti: string): Promise<Map<string, { mål: string; type: string; ekstern: boolean }>> {
    const d = await this.del(sti.slice(0, sti.lastIndexOf('/') + 1) + '_rels/' + sti.slice(sti.lastIndexOf('/') + 1) + '.rels');
    const ut = new Map<string, { mål: string; type: string; ekstern: boolean }>();
    for (const r of alle(d, 'Relationship')) {
      const ekstern = r.getAttribute('TargetMode') === 'External';
      const mål = r.getAttribute('Target') ?? '';
      ut.set(r.getAttribute('Id') ?? '', { mål: ekstern ? mål : løsSti(sti, mål), type: r.getAttribute('Type') ?? '', ekstern });
    }
    return ut;
  }
}

// ---- Colours --------------------------------------------------------------------------

const tilHex = (f: { r: number; g: number; b: number }) =>
  [f.r, f.g, f.b].map((x) => Math.round(Math.min(255, Math.max(0, x))).toString(16).padStart(2, '0')).join('');

/** The CSS colour of a colour element (fgColor, color …), or null for "auto" and none. */
export function farge(el: Element | null, tema: readonly string[]): string | null {
  if (!el || sann(el.getAttribute('auto'))) return null;
  let hex: string | null = null;
  const rgb = el.getAttribute('rgb');
  const th = el.getAttribute('theme');
  const ix = el.getAttribute('indexed');
  if (rgb && /^[0-9A-Fa-f]{6,8}$/.test(rgb)) hex = rgb.slice(-6);
  else if (th !== null) hex = tema[tall(th)] ?? null;
  else if (ix !== null) hex = PALETT[tall(ix)] ?? null;
  if (!hex) return null;
  const tint = tall(el.getAttribute('tint'));
  if (tint) {
    const n = parseInt(hex, 16);
    const [h, s, l] = tilHsl({ r: (n >> 16) & 255, g: (n >> 8) & 255, b: n & 255, a: 1 });
    hex = tilHex(fraHsl(h, s, tint < 0 ? l * (1 + tint) : l * (1 - tint) + tint, 1));
  }
  return '#' + hex.toLowerCase();
}

async function lesTemafarger(les: Leser, bokSti: string): Promise<string[]> {
  const rel = [...(await les.rel(bokSti)).values()].find((r) => r.type.endsWith('/theme'));
  const d = await les.del(rel?.mål ?? 'xl/theme/theme1.xml');
  const skjema = alle(d, 'clrScheme')[0];
  if (!skjema) return STANDARDTEMA;
  const verdi = (navn: string, std: string) => {
    const e = barnet(skjema, navn);
    const c = e?.children[0];
    return (c?.getAttribute('lastClr') ?? c?.getAttribute('val') ?? std).slice(-6);
  };
  // Index 0 and 1, 2 and 3 are swapped against the scheme's order of dk1, lt1, dk2, lt2.
  return [
    verdi('lt1', 'FFFFFF'), verdi('dk1', '000000'), verdi('lt2', 'E7E6E6'), verdi('dk2', '44546A'),
    ...['accent1', 'accent2', 'accent3', 'accent4', 'accent5', 'accent6', 'hlink', 'folHlink'].map((n, i) => verdi(n, STANDARDTEMA[4 + i])),
  ];
}

// ---- Styles -------------------------------------------------------------------------------

interface Skrift {
  navn?: string;
  str?: number;
  fet: boolean;
  kursiv: boolean;
  under?: string;
  gjennom: boolean;
  farge: string | null;
  heving?: string;
}

function lesSkrift(f: Element, tema: readonly string[]): Skrift {
  const v = (n: string) => barnet(f, n)?.getAttribute('val');
  const finnes = (n: string) => {
    const e = barnet(f, n);
    return !!e && e.getAttribute('val') !== '0' && e.getAttribute('val') !== 'false';
  };
  const u = barnet(f, 'u');
  return {
    navn: v('name') ?? v('rFont') ?? undefined,
    str: v('sz') ? tall(v('sz')) : undefined,
    fet: finnes('b'),
    kursiv: finnes('i'),
    under: u ? (u.getAttribute('val') ?? 'single') : undefined,
    gjennom: finnes('strike'),
    farge: farge(barnet(f, 'color'), tema),
    heving: v('vertAlign') ?? undefined,
  };
}

function skriftCss(f: Skrift, std: Skrift | null): string {
  const css: string[] = [];
  if (f.navn && f.navn !== std?.navn) css.push(`font-family:${skriftFor(f.navn)}`);
  if (f.str && f.str !== std?.str) css.push(`font-size:${f.str}pt`);
  if (f.fet) css.push('font-weight:bold');
  if (f.kursiv) css.push('font-style:italic');
  const linjer = [f.under && f.under !== 'none' ? 'underline' : '', f.gjennom ? 'line-through' : ''].filter(Boolean);
  if (linjer.length) css.push(`text-decoration:${linjer.join(' ')}${f.under?.startsWith('double') ? ' double' : ''}`);
  if (f.farge) css.push(`color:${f.farge}`);
  if (f.heving === 'superscript') css.push('vertical-align:super;font-size:smaller');
  if (f.heving === 'subscript') css.push('vertical-align:sub;font-size:smaller');
  return css.join(';');
}

function fyllfarge(fill: Element | undefined, tema: readonly string[]): string | null {
  if (!fill) return null;
  const mønster = barnet(fill, 'patternFill');
  if (mønster) {
    const type = mønster.getAttribute('patternType') ?? (barnet(mønster, 'fgColor') ? 'solid' : 'none');
    if (type === 'none') return null;
    const fg = farge(barnet(mønster, 'fgColor'), tema);
    const bg = farge(barnet(mønster, 'bgColor'), tema);
    if (type === 'solid') return fg ?? bg;
    return fg ?? (/gray/i.test(type) ? '#e8e8e8' : bg);
  }
  const gradient = barnet(fill, 'gradientFill');
  if (gradient) return farge(barnet(barn(gradient, 'stop')[0], 'color'), tema);
  return null;
}

async function lesStiler(les: Leser, sti: string | undefined, tema: readonly string[]): Promise<{ stiler: Stil[]; standard: Skrift | null }> {
  const d = await les.del(sti);
  if (!d) return { stiler: [], standard: null };
  const rot = d.documentElement;
  const koder = new Map<number, string>();
  for (const f of barn(barnet(rot, 'numFmts'), 'numFmt')) koder.set(tall(f.getAttribute('numFmtId')), f.getAttribute('formatCode') ?? 'General');
  const skrifter = barn(barnet(rot, 'fonts'), 'font').map((f) => lesSkrift(f, tema));
  const fyll = barn(barnet(rot, 'fills'), 'fill');
  const kanter = barn(barnet(rot, 'borders'), 'border');
  const standard = skrifter[0] ?? null;
  const kantav = (b: Element | undefined, side: string): string | undefined => {
    const e = barnet(b, side);
    const st = e?.getAttribute('style');
    if (!st || !KANTSTIL[st]) return undefined;
    return `${KANTSTIL[st]} ${farge(barnet(e, 'color'), tema) ?? '#000'}`;
  };
  const stiler = barn(barnet(rot, 'cellXfs'), 'xf').map((xf): Stil => {
    const css: string[] = [];
    const f = skrifter[tall(xf.getAttribute('fontId'))];
    if (f) {
      const s = skriftCss(f, standard);
      if (s) css.push(s);
    }
    const fylt = fyllfarge(fyll[tall(xf.getAttribute('fillId'))], tema);
    if (fylt) css.push(`background:${fylt}`);
    const b = kanter[tall(xf.getAttribute('borderId'))];
    const just = barnet(xf, 'alignment');
    const h = just?.getAttribute('horizontal') ?? '';
    const vert = just?.getAttribute('vertical') ?? 'bottom';
    css.push(`vertical-align:${vert === 'center' || vert === 'distributed' ? 'middle' : vert === 'top' ? 'top' : 'bottom'}`);
    const innrykk = tall(just?.getAttribute('indent'));
    if (innrykk) css.push(`${h === 'right' ? 'padding-right' : 'padding-left'}:${innrykk * 9 + 2}px`);
    const loddrett = tall(just?.getAttribute('textRotation')) === 255;
    if (loddrett) css.push('writing-mode:vertical-rl;text-orientation:upright');
    const bryt = sann(just?.getAttribute('wrapText')) || h === 'justify' || h === 'distributed';
    const id = tall(xf.getAttribute('numFmtId'));
    return {
      css: css.join(';'),
      kode: koder.get(id) ?? innebygdFormat(id),
      horisontal: h,
      bryt,
      fyll: !!fylt,
      kant: { høyre: kantav(b, 'right'), bunn: kantav(b, 'bottom'), venstre: kantav(b, 'left'), topp: kantav(b, 'top') },
      loddrett,
    };
  });
  return { stiler, standard };
}

// ---- Strings ------------------------------------------------------------------------------

type Delt = { t: string; runer?: { t: string; css: string }[] };

function lesStreng(si: Element, tema: readonly string[], standard: Skrift | null): Delt {
  const runer = barn(si, 'r');
  if (!runer.length) return { t: dekodX(barn(si, 't').map((t) => t.textContent ?? '').join('')) };
  const ut: { t: string; css: string }[] = [];
  for (const t of barn(si, 't')) ut.push({ t: dekodX(t.textContent ?? ''), css: '' });
  for (const r of runer) {
    const pr = barnet(r, 'rPr');
    ut.push({ t: dekodX(barn(r, 't').map((t) => t.textContent ?? '').join('')), css: pr ? skriftCss(lesSkrift(pr, tema), standard) : '' });
  }
  return { t: ut.map((x) => x.t).join(''), runer: ut };
}

// ---- Sheets -------------------------------------------------------------------------------

async function lesArk(
  les: Leser, sti: string, navn: string, tilstand: 0 | 1 | 2, diagram: boolean,
  delte: Delt[], tema: readonly string[], standard: Skrift | null, personer: Map<string, string>, urler: string[],
): Promise<Arkmodell> {
  const ark: Arkmodell = {
    navn, tilstand, diagram, rutenett: true, frosneRader: 0, frosneKol: 0, stdHøyde: 15, stdBredde: 64,
    kolBredde: new Map(), skjulteKol: new Set(), radHøyde: new Map(), skjulteRader: new Set(), radStil: new Map(), kolStil: new Map(),
    celler: new Map(), antallCeller: 0, kuttet: false, sammenslått: [], kommentarer: [], topptekster: [], figurtekster: [], bilder: [],
  };
  const d = await les.del(sti);
  const rot = d?.documentElement;
  if (!rot) return ark;
  const pr = barnet(rot, 'sheetPr');
  ark.fanefarge = farge(barnet(pr, 'tabColor'), tema) ?? undefined;
  const visning = barn(barnet(rot, 'sheetViews'), 'sheetView')[0];
  if (visning) {
    if (visning.getAttribute('showGridLines') === '0' || visning.getAttribute('showGridLines') === 'false') ark.rutenett = false;
    const rute = barnet(visning, 'pane');
    if (rute && /frozen/i.test(rute.getAttribute('state') ?? '')) {
      ark.frosneRader = Math.max(0, Math.floor(tall(rute.getAttribute('ySplit'))));
      ark.frosneKol = Math.max(0, Math.floor(tall(rute.getAttribute('xSplit'))));
    }
  }
  const format = barnet(rot, 'sheetFormatPr');
  if (format) {
    ark.stdHøyde = tall(format.getAttribute('defaultRowHeight'), 15);
    const b = format.getAttribute('baseColWidth');
    const dc = format.getAttribute('defaultColWidth');
    if (dc) ark.stdBredde = Math.trunc(tall(dc) * 7 + 0.5);
    else if (b) ark.stdBredde = Math.ceil((tall(b) * 7 + 5) / 8) * 8;
  }
  for (const c of barn(barnet(rot, 'cols'), 'col')) {
    const fra = tall(c.getAttribute('min'), 1) - 1;
    const til = Math.min(tall(c.getAttribute('max'), fra + 1) - 1, fra + 16384);
    for (let k = fra; k <= til && k < 16384; k++) {
      if (c.getAttribute('width')) ark.kolBredde.set(k, Math.trunc(tall(c.getAttribute('width')) * 7 + 0.5));
      if (sann(c.getAttribute('hidden'))) ark.skjulteKol.add(k);
      if (c.getAttribute('style')) ark.kolStil.set(k, tall(c.getAttribute('style')));
    }
  }
  let radnr = -1;
  for (const rad of barn(barnet(rot, 'sheetData'), 'row')) {
    const r = rad.getAttribute('r') ? tall(rad.getAttribute('r')) - 1 : radnr + 1;
    radnr = r;
    if (rad.getAttribute('ht')) ark.radHøyde.set(r, tall(rad.getAttribute('ht')));
    if (sann(rad.getAttribute('hidden'))) ark.skjulteRader.add(r);
    if (sann(rad.getAttribute('customFormat')) && rad.getAttribute('s')) ark.radStil.set(r, tall(rad.getAttribute('s')));
    let kol = -1;
    for (const c of barn(rad, 'c')) {
      if (ark.antallCeller >= MAKS_CELLER) {
        ark.kuttet = true;
        break;
      }
      const ref = c.getAttribute('r');
      const p = ref ? lesRef(ref) : null;
      const k = p ? p.k : kol + 1;
      kol = k;
      const t = c.getAttribute('t') ?? 'n';
      const vEl = barnet(c, 'v');
      let v = vEl?.textContent ?? '';
      let runer: Delt['runer'];
      if (t === 's') {
        const s = delte[tall(v, -1)];
        v = s?.t ?? '';
        runer = s?.runer;
      } else if (t === 'inlineStr') {
        const s = lesStreng(barnet(c, 'is') ?? c, tema, standard);
        v = s.t;
        runer = s.runer;
      }
      const celle: Cellemodell = { r, k, s: tall(c.getAttribute('s')), t, v, formel: !!barnet(c, 'f'), ...(runer ? { runer } : {}) };
      if (!ark.celler.has(r)) ark.celler.set(r, new Map());
      ark.celler.get(r)!.set(k, celle);
      ark.antallCeller++;
    }
  }
  for (const m of barn(barnet(rot, 'mergeCells'), 'mergeCell')) {
    const [a, b] = (m.getAttribute('ref') ?? '').split(':');
    const p = a ? lesRef(a) : null;
    const q = b ? lesRef(b) : p;
    if (p && q) ark.sammenslått.push({ r0: Math.min(p.r, q.r), k0: Math.min(p.k, q.k), r1: Math.max(p.r, q.r), k1: Math.max(p.k, q.k) });
  }
  const hf = barnet(rot, 'headerFooter');
  for (const [navnet, etikett] of TOPPTEKST) {
    const t = barnet(hf, navnet)?.textContent ?? '';
    const biter = t ? topptekstkoder(t) : [];
    if (biter.length) ark.topptekster.push({ etikett, tekst: biter });
  }

  const rel = await les.rel(sti);
  for (const r of rel.values()) {
    if (r.ekstern) continue;
    if (r.type.endsWith('/comments')) {
      const cd = await les.del(r.mål);
      const forfattere = barn(barnet(cd?.documentElement, 'authors'), 'author').map((a) => a.textContent ?? '');
      for (const cm of alle(cd, 'comment')) {
        const tekst = barn(barnet(cm, 'text') ?? cm, 'r').length
          ? alle(barnet(cm, 'text'), 't').map((t) => t.textContent ?? '').join('')
          : alle(cm, 't').map((t) => t.textContent ?? '').join('');
        const linjer = dekodX(tekst).split(/\r?\n/).filter((l) => l.trim());
        if (linjer.length) ark.kommentarer.push({ ref: cm.getAttribute('ref') ?? '', forfatter: forfattere[tall(cm.getAttribute('authorId'))] ?? '', linjer });
      }
    } else if (/\/threadedComment$/i.test(r.type)) {
      const cd = await les.del(r.mål);
      for (const cm of alle(cd, 'threadedComment')) {
        const tekst = alle(cm, 'text').map((t) => t.textContent ?? '').join('\n');
        const linjer = tekst.split(/\r?\n/).filter((l) => l.trim());
        if (linjer.length) ark.kommentarer.push({ ref: cm.getAttribute('ref') ?? '', forfatter: personer.get(cm.getAttribute('personId') ?? '') ?? '', linjer });
      }
    } else if (r.type.endsWith('/drawing')) {
      await lesTegning(les, r.mål, ark, urler);
    }
  }
  return ark;
}

async function lesTegning(les: Leser, sti: string, ark: Arkmodell, urler: string[]): Promise<void> {
  const d = await les.del(sti);
  if (!d) return;
  const rel = await les.rel(sti);
  const sted = (e: Element | null) =>
    e ? { k: tall(barnet(e, 'col')?.textContent), kdx: tall(barnet(e, 'colOff')?.textContent), r: tall(barnet(e, 'row')?.textContent), rdx: tall(barnet(e, 'rowOff')?.textContent) } : undefined;
  for (const anker of [...d.documentElement.children]) {
    if (!['twoCellAnchor', 'oneCellAnchor'].includes(anker.localName)) continue;
    for (const e of [...anker.getElementsByTagName('*')]) {
      if (e.localName === 'cNvPr') {
        for (const a of ['descr', 'title']) {
          const v = e.getAttribute(a);
          if (v?.trim()) ark.figurtekster.push(v.trim());
        }
      }
    }
    for (const p of [...anker.getElementsByTagNameNS(A, 'p')]) {
      const t = [...p.getElementsByTagNameNS(A, 't')].map((x) => x.textContent ?? '').join('');
      if (t.trim()) ark.figurtekster.push(t);
    }
    // Charts: their titles and the string caches of their series.
    for (const g of [...anker.getElementsByTagName('*')].filter((e) => e.localName === 'chart')) {
      const id = g.getAttributeNS(R, 'id') ?? g.getAttribute('r:id');
      const mål = id ? rel.get(id) : undefined;
      const cd = mål && !mål.ekstern ? await les.del(mål.mål) : null;
      for (const v of cd ? [...cd.getElementsByTagName('*')].filter((e) => e.localName === 'v' || (e.localName === 't' && e.namespaceURI === A)) : []) {
        const t = v.textContent?.trim();
        if (t && !/^-?[\d.,E+-]+$/.test(t)) ark.figurtekster.push(t);
      }
    }
    const blip = [...anker.getElementsByTagNameNS(A, 'blip')][0];
    const id = blip?.getAttributeNS(R, 'embed') ?? blip?.getAttribute('r:embed');
    const mål = id ? rel.get(id) : undefined;
    if (!mål || mål.ekstern) continue;
    const ext = mål.mål.slice(mål.mål.lastIndexOf('.') + 1).toLowerCase();
    const type = BILDETYPER[ext];
    if (!type || !les.pakke.har(mål.mål)) continue;
    const bytes = await les.pakke.bytes(mål.mål);
    let url: string;
    try {
      url = URL.createObjectURL(new Blob([bytes as BlobPart], { type }));
    } catch {
      continue;
    }
    urler.push(url);
    const fra = sted(barnet(anker, 'from'))!;
    const e = barnet(anker, 'ext');
    ark.bilder.push({
      fra,
      ...(anker.localName === 'twoCellAnchor' ? { til: sted(barnet(anker, 'to')) } : {}),
      ...(e ? { ext: { cx: tall(e.getAttribute('cx')), cy: tall(e.getAttribute('cy')) } } : {}),
      url,
      navn: mål.mål,
    });
  }
}

/** Reads the whole workbook model the view draws. */
export async function lesBokmodell(pakke: Pakke, parser: DOMParser): Promise<Bokmodell> {
  const les = new Leser(pakke, parser);
  const rotrel = await (async () => {
    const d = await les.del('_rels/.rels');
    for (const r of alle(d, 'Relationship')) if ((r.getAttribute('Type') ?? '').endsWith('/officeDocument')) return løsSti('', r.getAttribute('Target') ?? '');
    return undefined;
  })();
  const bokSti = rotrel && pakke.har(rotrel) ? rotrel : 'xl/workbook.xml';
  const urler: string[] = [];
  const bok = await les.del(bokSti);
  const rel = await les.rel(bokSti);
  const tema = await lesTemafarger(les, bokSti);
  const stilSti = [...rel.values()].find((r) => r.type.endsWith('/styles'))?.mål ?? 'xl/styles.xml';
  const { stiler, standard } = await lesStiler(les, stilSti, tema);
  const sstSti = [...rel.values()].find((r) => r.type.endsWith('/sharedStrings'))?.mål ?? 'xl/sharedStrings.xml';
  const sst = await les.del(sstSti);
  const delte = barn(sst?.documentElement, 'si').map((si) => lesStreng(si, tema, standard));
  const personer = new Map<string, string>();
  for (const r of rel.values()) {
    if (!/\/person$/i.test(r.type)) continue;
    for (const p of alle(await les.del(r.mål), 'person')) personer.set(p.getAttribute('id') ?? '', p.getAttribute('displayName') ?? '');
  }
  const rot = bok?.documentElement;
  const pr = barnet(rot, 'workbookPr');
  const dato1904 = sann(pr?.getAttribute('date1904'));
  const ark: Arkmodell[] = [];
  for (const s of barn(barnet(rot, 'sheets'), 'sheet')) {
    const id = s.getAttributeNS(R, 'id') ?? s.getAttribute('r:id') ?? '';
    const mål = rel.get(id);
    const st = s.getAttribute('state');
    const tilstand: 0 | 1 | 2 = st === 'veryHidden' ? 2 : st === 'hidden' ? 1 : 0;
    const navn = s.getAttribute('name') || `Ark${ark.length + 1}`;
    const diagram = !!mål && /\/chartsheet$/i.test(mål.type);
    ark.push(await lesArk(les, mål && !mål.ekstern ? mål.mål : '', navn, tilstand, diagram, delte, tema, standard, personer, urler));
  }
  const navn: Bokmodell['navn'] = [];
  for (const n of barn(barnet(rot, 'definedNames'), 'definedName')) {
    const nv = n.getAttribute('name') ?? '';
    if (!nv || nv.startsWith('_xlnm.') || sann(n.getAttribute('hidden'))) continue;
    navn.push({ navn: nv, ref: n.textContent ?? '' });
  }
  const egenskaper: Bokmodell['egenskaper'] = [];
  for (const [sti, lokal, etikett] of EGENSKAPER) {
    const d = await les.del(sti);
    const v = d ? [...d.documentElement.children].find((c) => c.localName === lokal)?.textContent?.trim() : '';
    if (v) egenskaper.push({ etikett, verdi: v });
  }
  const standardskrift = standard ? [standard.navn ? `font-family:${skriftFor(standard.navn)}` : '', standard.str ? `font-size:${standard.str}pt` : ''].filter(Boolean).join(';') : '';
  return { ark, stiler, dato1904, standardskrift, standardpunkt: standard?.str ?? 11, navn, egenskaper, urler };
}

