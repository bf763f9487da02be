// The presentation renderer: every slide drawn from its DrawingML, so that findings are marked
// on the slides where they stand. Shapes keep their place, size, rotation and outline (from the
// slide, or from the layout's or master's placeholder they inherit), fills and lines come from
// the shape or its style's references into the theme, text inherits its size, weight, colour,
// font and bullets along the placeholder chain and the master's text styles, pictures keep
// their crop, tables their grid and table style, charts their title and series. Lengths are
// shares of the slide width, so a slide scales with its frame. What no slide shows (notes,
// text of layouts and masters, comments, properties, chart data, any other text the reader
// found) goes to the side strip. The XML is parsed as data (DOMParser on XML never runs
// anything); pictures become object URLs.
import { Pakke, type Bildeanalyse } from '../documents';
import {
  A,
  Fargetolk,
  barnA,
  cssFarge,
  fyll,
  fyllelement,
  førsteBarnA,
  lesTema,
  strek,
  temafyll,
  type Farge,
  type Fyll,
  type Tema,
} from './pptx-tema';
import { egenBane, forhåndsbane, justeringer, tekstrute, type Bane } from './pptx-geometri';
import { lagStripe, type Diagramdata } from './pptx-stripe';
import type { Gjengiver, Visning } from './typer';
import { ansiktslag, lagMål, ocrlag, type Visningsekstra } from './pdf.gjengiver';
import { skriftFor } from './word.gjengiver';

export const P = 'http://schemas.openxmlformats.org/presentationml/2006/main';
export const R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
const C = 'http://schemas.openxmlformats.org/drawingml/2006/chart';
const CX = 'http://schemas.microsoft.com/office/drawing/2014/chartex';
const SVG = 'http://www.w3.org/2000/svg';

/**
 * The series of a newer chart (waterfall, treemap, funnel and the like): each names its data
 * by id, and the data holds the category texts (strDim) and the values (numDim) as cached.
 */
function cxSerier(d: Document): { navn: string; kategorier: string[]; verdier: string[] }[] {
  const data = new Map<string, Element>();
  for (const x of [...d.getElementsByTagNameNS(CX, 'data')]) data.set(x.getAttribute('id') ?? '', x);
  const punkter = (dim: Element | undefined) =>
    [...(dim?.getElementsByTagNameNS(CX, 'pt') ?? [])].map((p) => p.textContent ?? '');
  return [...d.getElementsByTagNameNS(CX, 'series')].map((s) => {
    const id = [...s.children].find((c) => c.localName === 'dataId')?.getAttribute('val') ?? '';
    const x = data.get(id);
    const navn = [...([...s.children].find((c) => c.localName === 'tx')?.getElementsByTagNameNS(CX, 'v') ?? [])]
      .map((v) => v.textContent ?? '')
      .join(' ');
    return {
      navn,
      kategorier: punkter(x ? [...x.getElementsByTagNameNS(CX, 'strDim')][0] : undefined),
      verdier: punkter(x ? [...x.getElementsByTagNameNS(CX, 'numDim')][0] : undefined),
    };
  });
}

export const PPTXTEKST = {
  fantIkke: 'Fant ikke presentasjonen i filen.',
  skjult: 'Skjult lysbilde',
  bildeUtenVisning: 'Bilde som ikke kan vises',
  bilde: 'Bilde',
  notater: 'Notater',
  smartArt: 'SmartArt',
  objekt: 'Objekt',
  oppsett: (n: number, navn?: string) => `Oppsett ${n}` + (navn ? `: ${navn}` : ''),
  delvis: (n: number, av: number) => `Viser de første ${n} av ${av} lysbildene.`,
  formerKuttet: (n: number) => `Bare de første ${n} figurene er tegnet`,
};

// A hostile package must not hang the desk: slides, shapes per slide and group depth are bounded.
export const MAKS_LYSBILDER = 1000;
export const MAKS_FORMER = 4000;
export const MAKS_GRUPPEDYBDE = 32;

const BILDETYPER: Record<string, string> = {
  png: 'image/png',
  jpg: 'image/jpeg',
  jpeg: 'image/jpeg',
  gif: 'image/gif',
  bmp: 'image/bmp',
  webp: 'image/webp',
  svg: 'image/svg+xml',
};

export type Rel = { mål: string; type: string; ekstern: boolean };

function katalog(sti: string): string {
  return sti.slice(0, sti.lastIndexOf('/') + 1);
}

/** Resolves a relative part path ("../media/a.png") against the folder of its part. */
export function løsSti(fra: string, mål: string): string {
  if (mål.startsWith('/')) return mål.slice(1);
  const deler = (katalog(fra) + mål).split('/');
  const ut: string[] = [];
  for (const d of deler) {
    if (d === '..') ut.pop();
    else if (d && d !== '.') ut.push(d);
  }
  return ut.join('/');
}

export class Pakkeleser {
  private xml = new Map<string, Promise<Document | null>>();
  private relasjoner = new Map<string, Promise<Map<string, Rel>>>();
  constructor(
    readonly pakke: Pakke,
    readonly parser: DOMParser,
  ) {}
  del(sti: string | undefined): Promise<Document | null> {
    if (!sti) return Promise.resolve(null);
    let p = this.xml.get(sti);
    if (!p) {
      p = (async () => {
        if (!this.pakke.har(sti)) return null;
        const d = this.parser.parseFromString(await this.pakke.tekst(sti), 'application/xml');
        return d.getElementsByTagName('parsererror').length ? null : d;
      })().catch(() => null);
      this.xml.set(sti, p);
    }
    return p;
  }
  rel(sti: string | undefined): Promise<Map<string, Rel>> {
    if (!sti) return Promise.resolve(new Map());
    let p = this.relasjoner.get(sti);
    if (!p) {
      p = (async () => {
        const relsti = katalog(sti) + '_rels/' + sti.slice(sti.lastIndexOf('/') + 1) + '.rels';
        const d = await this.del(relsti);
        const ut = new Map<string, Rel>();
        for (const r of d ? [...d.getElementsByTagName('Relationship')] : []) {
          const ekstern = r.getAttribute('TargetMode') === 'External';
          const mål = r.getAttribute('Target') ?? '';
          ut.set(r.getAttribute('Id') ?? '', {
            mål: ekstern ? mål : løsSti(sti, mål),
            type: r.getAttribute('Type') ?? '',
            ekstern,
          });
        }
        return ut;
      })();
      this.relasjoner.set(sti, p);
    }
    return p;
  }
  async relAv(sti: string | undefined, type: string): Promise<string | undefined> {
    return [...(await this.rel(sti)).values()].find((r) => !r.ekstern && r.type.endsWith('/' + type))?.mål;
  }
}

/** Children by local name, whatever the namespace (p:sp, dsp:sp and the like draw the same). */
const barn = (el: Element | null | undefined, navn: string) =>
  el ? [...el.children].filter((c) => c.localName === navn) : [];
const barnet = (el: Element | null | undefined, navn: string) => barn(el, navn)[0] ?? null;
const første = (el: Element | null | undefined, ns: string, navn: string) =>
  el ? (el.getElementsByTagNameNS(ns, navn)[0] ?? null) : null;
const tall = (el: Element | null | undefined, attr: string, std = 0) => {
  const v = el?.getAttribute(attr);
  return v === null || v === undefined || v === '' || Number.isNaN(Number(v)) ? std : Number(v);
};

export interface Boks {
  x: number;
  y: number;
  b: number;
  h: number;
}

/** A group's child space mapped into its box, so nested shapes land where the group puts them. */
export interface Rom {
  dx: number;
  dy: number;
  sx: number;
  sy: number;
}
const ENHETSROM: Rom = { dx: 0, dy: 0, sx: 1, sy: 1 };

const inni = (rom: Rom, b: Boks): Boks => ({
  x: rom.dx + b.x * rom.sx,
  y: rom.dy + b.y * rom.sy,
  b: b.b * rom.sx,
  h: b.h * rom.sy,
});

function formegenskaper(el: Element): Element | null {
  return barnet(el, 'spPr') ?? barnet(el, 'grpSpPr');
}

function transform(el: Element): Element | null {
  return barnet(formegenskaper(el), 'xfrm') ?? barnet(el, 'xfrm');
}

function xfrmBoks(x: Element | null): Boks | null {
  const off = førsteBarnA(x, 'off');
  const ext = førsteBarnA(x, 'ext');
  if (!off || !ext) return null;
  return { x: tall(off, 'x'), y: tall(off, 'y'), b: tall(ext, 'cx'), h: tall(ext, 'cy') };
}

function ikkeVisuelle(el: Element): Element | null {
  const nv = [...el.children].find((c) => c.localName.startsWith('nv') && c.localName.endsWith('Pr'));
  return nv ? barnet(nv, 'cNvPr') : null;
}

interface Plassholder {
  type: string;
  idx: string;
}

function plassholder(sp: Element): Plassholder | null {
  const ph = første(sp, P, 'ph');
  if (!ph) return null;
  return { type: ph.getAttribute('type') ?? 'body', idx: ph.getAttribute('idx') ?? '' };
}

const tittelart = (t: string) => t === 'title' || t === 'ctrTitle';

/** The shape in a layout or master that a placeholder inherits from: same index, else same type. */
export function arvetFra(ph: Plassholder, d: Document | null): Element | null {
  if (!d) return null;
  const alle = [...d.getElementsByTagNameNS(P, 'sp')].filter((s) => plassholder(s));
  const samme = (t: string) =>
    t === ph.type ||
    (ph.type === 'ctrTitle' && t === 'title') ||
    (ph.type === 'subTitle' && t === 'body') ||
    (ph.type === 'title' && t === 'ctrTitle');
  return (
    alle.find((s) => ph.idx !== '' && plassholder(s)!.idx === ph.idx && samme(plassholder(s)!.type)) ??
    alle.find((s) => ph.idx !== '' && plassholder(s)!.idx === ph.idx && ph.type === 'body') ??
    alle.find((s) => samme(plassholder(s)!.type)) ??
    null
  );
}

/** Everything a slide is drawn with: its layout and master, their theme, colours and text styles. */
interface Kontekst {
  tolk: Fargetolk;
  tema: Tema;
  kjede: (Document | null)[];
  master: Document | null;
  standardtekst: Element | null;
  rels: Map<string, Rel>;
  sti: string;
  ph?: Plassholder | null;
  gruppefyll?: Fyll | null;
}

// Bullet characters of symbol fonts, as Unicode.
const SYMBOLER: Record<number, string> = {
  0xb7: '•',
  0xa7: '▪',
  0xd8: '➢',
  0x76: '❖',
  0xfc: '✔',
  0xfb: '✘',
  0xfe: '☒',
  0xfd: '☒',
  0xa8: '☐',
  0x6f: '☐',
  0x71: '❑',
  0x6e: '■',
  0x6c: '●',
  0xe0: '→',
  0xe8: '➔',
  0x2d: '–',
  0x3e: '›',
  0xd7: '⋅',
  0xf0: '⇒',
  0x77: '◆',
  0x75: '◆',
  0x9f: '•',
  0xa1: '○',
};

/** A bullet character as it is meant: symbol fonts (Wingdings, unnamed) through their table. */
export function punkttegn(tegn: string, skrift: string | null): string {
  const k = tegn.codePointAt(0) ?? 0;
  const lav = k >= 0xf000 && k <= 0xf0ff ? k - 0xf000 : k;
  if (skrift === 'Symbol' && lav === 0xb7) return '·';
  if (!skrift || /wingdings|symbol|webdings/i.test(skrift) || (k >= 0xf000 && k <= 0xf0ff))
    return SYMBOLER[lav] ?? (lav > 0x7f || k >= 0xf000 ? '•' : tegn);
  return tegn;
}

function romersk(n: number): string {
  const t: [number, string][] = [
    [1000, 'm'],
    [900, 'cm'],
    [500, 'd'],
    [400, 'cd'],
    [100, 'c'],
    [90, 'xc'],
    [50, 'l'],
    [40, 'xl'],
    [10, 'x'],
    [9, 'ix'],
    [5, 'v'],
    [4, 'iv'],
    [1, 'i'],
  ];
  let ut = '';
  for (const [v, s] of t)
    while (n >= v) {
      ut += s;
      n -= v;
    }
  return ut;
}

/** An automatic number in its scheme: "arabicPeriod" 3 gives "3.", "alphaLcParenR" 2 gives "b)". */
export function autonummer(skjema: string, n: number): string {
  const m =
    /^(arabic|alphaLc|alphaUc|romanLc|romanUc|circleNum)\w*?(Period|ParenR|ParenBoth|Plain|Minus|DbPlain|DbPeriod|WdBlackPlain|WdWhitePlain)?$/.exec(
      skjema,
    );
  const art = m?.[1] ?? 'arabic';
  const tegn = m?.[2] ?? 'Period';
  let t: string;
  if (art === 'alphaLc' || art === 'alphaUc') {
    let s = '';
    for (let x = n; x > 0; x = Math.floor((x - 1) / 26)) s = String.fromCharCode(97 + ((x - 1) % 26)) + s;
    t = art === 'alphaUc' ? s.toUpperCase() : s;
  } else if (art === 'romanLc' || art === 'romanUc') t = art === 'romanUc' ? romersk(n).toUpperCase() : romersk(n);
  else if (art === 'circleNum') return n >= 1 && n <= 20 ? String.fromCodePoint(0x2460 + n - 1) : `(${n})`;
  else t = String(n);
  if (tegn === 'ParenR') return t + ')';
  if (tegn === 'ParenBoth') return `(${t})`;
  if (tegn === 'Plain' || tegn === 'DbPlain') return t;
  if (tegn === 'Minus') return t + ' -';
  return t + '.';
}

const M = 'http://schemas.openxmlformats.org/officeDocument/2006/math';
const erFormel = (el: Element) => el.localName === 'm' || el.namespaceURI === M;

/**
 * What a paragraph shows, in order: runs, fields, breaks and equations. An equation (a14:m) may
 * stand in the paragraph or in the branch of alternate content an application chose; the
 * fallback branch is taken only when no choice holds runs or an equation.
 */
function avsnittsdeler(p: Element): Element[] {
  const ut: Element[] = [];
  const legg = (el: Element) => {
    if (el.namespaceURI === A && (el.localName === 'r' || el.localName === 'fld' || el.localName === 'br')) ut.push(el);
    else if (erFormel(el)) ut.push(el);
  };
  for (const c of [...p.children]) {
    if (c.localName !== 'AlternateContent') {
      legg(c);
      continue;
    }
    const brukbar = (g: Element) =>
      [...g.children].some((x) => erFormel(x) || (x.namespaceURI === A && x.localName === 'r'));
    const gren = barn(c, 'Choice').find(brukbar) ?? barn(c, 'Fallback').find(brukbar);
    for (const x of gren ? [...gren.children] : []) legg(x);
  }
  return ut;
}

/** A run's properties; an equation's are those of its first math run. */
function kjøreegenskaper(r: Element): Element | null {
  if (!erFormel(r)) return førsteBarnA(r, 'rPr');
  return r.getElementsByTagNameNS(A, 'rPr')[0] ?? null;
}

class Lysbildetegner {
  urler: string[] = [];
  /** Shapes drawn on the slide being drawn, and whether some were left out. */
  tegnet = 0;
  kuttet = false;
  diagramdata: Diagramdata[] = [];
  constructor(
    readonly dok: Document,
    readonly les: Pakkeleser,
    readonly bredde: number,
    readonly medier: Record<string, Partial<Bildeanalyse> | null | undefined>,
  ) {}
  private målet: ReturnType<typeof lagMål> | null = null;
  private get mål(): ReturnType<typeof lagMål> {
    return (this.målet ??= lagMål(this.dok));
  }

  // Written through calc(): older style parsers (and the tests' DOM) drop a bare container unit.
  lengde(emu: number): string {
    return `calc(${Number(((emu / this.bredde) * 100).toFixed(4))}cqw)`;
  }

  plasser(el: HTMLElement, b: Boks): void {
    el.style.left = this.lengde(b.x);
    el.style.top = this.lengde(b.y);
    el.style.width = this.lengde(b.b);
    el.style.height = this.lengde(b.h);
  }

  // ---- text ---------------------------------------------------------------------------------

  /** The level styles that a paragraph at `nivå` inherits, nearest first. */
  private nivåstiler(k: Kontekst, form: Element | null, txBody: Element, nivå: number): Element[] {
    const navn = `lvl${nivå + 1}pPr`;
    const ut: Element[] = [];
    const fra = (liste: Element | null) => {
      const l = førsteBarnA(liste, navn);
      if (l) ut.push(l);
    };
    fra(førsteBarnA(txBody, 'lstStyle'));
    const ph = form ? plassholder(form) : null;
    if (ph) for (const d of k.kjede) fra(førsteBarnA(barnet(arvetFra(ph, d), 'txBody'), 'lstStyle'));
    const stiler = k.master ? første(k.master.documentElement, P, 'txStyles') : null;
    const art = !ph ? 'otherStyle' : tittelart(ph.type) ? 'titleStyle' : 'bodyStyle';
    if (stiler && !(ph && ['dt', 'ftr', 'sldNum'].includes(ph.type))) fra(barnet(stiler, art));
    else if (stiler && ph) fra(barnet(stiler, 'otherStyle'));
    fra(k.standardtekst);
    return ut;
  }

  private skrift(navn: string | null | undefined, k: Kontekst): string | null {
    if (!navn) return null;
    if (navn.startsWith('+mj')) navn = k.tema.hovedskrift;
    else if (navn.startsWith('+mn')) navn = k.tema.brødskrift;
    return navn ? skriftFor(navn) : null;
  }

  tekst(txBody: Element, k: Kontekst, form: Element | null, skrifttall?: Farge | null): HTMLElement {
    const boks = this.dok.createElement('div');
    boks.className = 'pptx-tekst';
    const pr = førsteBarnA(txBody, 'bodyPr');
    const ph = form ? plassholder(form) : null;
    // Body properties come from the placeholder chain when the shape leaves them out.
    const prKjede = [pr, ...(ph ? k.kjede.map((d) => førsteBarnA(barnet(arvetFra(ph, d), 'txBody'), 'bodyPr')) : [])];
    const bp = (a: string) => prKjede.map((p) => p?.getAttribute(a)).find((v) => v !== null && v !== undefined) ?? null;
    const anker = bp('anchor') ?? 't';
    boks.dataset.anker = anker;
    const innfelt = (a: string, std: number) => Number(bp(a) ?? std);
    const prst = førsteBarnA(form ? formegenskaper(form) : null, 'prstGeom')?.getAttribute('prst') ?? 'rect';
    const rute = tekstrute(prst);
    const fb = transform(form ?? txBody);
    const fbBoks = xfrmBoks(fb);
    const bw = fbBoks?.b ?? 0,
      bh = fbBoks?.h ?? 0;
    const innsett = [
      innfelt('tIns', 45720) + rute[1] * bh,
      innfelt('rIns', 91440) + rute[2] * bw,
      innfelt('bIns', 45720) + rute[3] * bh,
      innfelt('lIns', 91440) + rute[0] * bw,
    ];
    (['paddingTop', 'paddingRight', 'paddingBottom', 'paddingLeft'] as const).forEach(
      (side, i) => (boks.style[side] = this.lengde(innsett[i])),
    );
    if (bp('wrap') === 'none') boks.style.whiteSpace = 'nowrap';
    const vert = bp('vert');
    if (vert === 'vert' || vert === 'eaVert' || vert === 'wordArtVert' || vert === 'wordArtVertRtl')
      boks.style.writingMode = 'vertical-rl';
    else if (vert === 'vert270') {
      boks.style.writingMode = 'vertical-rl';
      boks.style.transform = 'rotate(180deg)';
    }
    const kolonner = Number(bp('numCol') ?? 1);
    if (kolonner > 1) boks.style.columnCount = String(kolonner);
    const rot = Number(bp('rot') ?? 0);
    if (rot) boks.style.transform = `rotate(${rot / 60000}deg)`;
    const auto = førsteBarnA(pr, 'normAutofit');
    const skala = tall(auto, 'fontScale', 100000) / 100000;
    const linjeminus = tall(auto, 'lnSpcReduction', 0) / 100000;
    const tellere = new Map<number, { skjema: string; n: number }>();
    for (const p of barnA(txBody, 'p')) {
      const avsnitt = this.dok.createElement('p');
      const pPr = førsteBarnA(p, 'pPr');
      const nivå = Math.min(8, tall(pPr, 'lvl', 0));
      const stiler = [pPr, ...this.nivåstiler(k, form, txBody, nivå)].filter((x): x is Element => !!x);
      const attr = (a: string) =>
        stiler.map((s) => s.getAttribute(a)).find((v) => v !== null && v !== undefined) ?? null;
      const barnFra = (n: string) => stiler.map((s) => førsteBarnA(s, n)).find((x) => !!x) ?? null;
      const algn = attr('algn');
      if (algn === 'ctr') avsnitt.style.textAlign = 'center';
      else if (algn === 'r') avsnitt.style.textAlign = 'right';
      else if (algn === 'just' || algn === 'dist') avsnitt.style.textAlign = 'justify';
      const marL = Number(attr('marL') ?? 0);
      const innrykk = Number(attr('indent') ?? 0);
      if (marL) avsnitt.style.paddingLeft = this.lengde(marL);
      if (innrykk) avsnitt.style.textIndent = this.lengde(innrykk);
      const standardRpr = stiler.map((s) => førsteBarnA(s, 'defRPr')).filter((x): x is Element => !!x);
      const størrelse = (rPr: Element | null) =>
        Number([rPr, ...standardRpr].map((r) => r?.getAttribute('sz')).find((v) => v) ?? 1800);
      const mellom = (n: string) => {
        const s = barnFra(n);
        const pts = førsteBarnA(s, 'spcPts');
        const pct = førsteBarnA(s, 'spcPct');
        return pts ? { pt: tall(pts, 'val') / 100 } : pct ? { pct: tall(pct, 'val') / 100000 } : null;
      };
      const runs = avsnittsdeler(p);
      const tekstRuns = runs.filter((r) => r.localName !== 'br');
      const størst = Math.max(0, ...tekstRuns.map((r) => størrelse(kjøreegenskaper(r))));
      const grunnStr = størst || størrelse(førsteBarnA(p, 'endParaRPr'));
      const punktStr = (grunnStr / 100) * skala * 12700;
      avsnitt.style.fontSize = this.lengde(punktStr);
      const ls = mellom('lnSpc');
      if (ls && 'pct' in ls) avsnitt.style.lineHeight = String(Number((ls.pct! * 1.2 * (1 - linjeminus)).toFixed(3)));
      else if (ls && 'pt' in ls) avsnitt.style.lineHeight = this.lengde(ls.pt! * 12700 * (1 - linjeminus));
      else if (linjeminus) avsnitt.style.lineHeight = String(Number((1.2 * (1 - linjeminus)).toFixed(3)));
      const før = mellom('spcBef');
      const etter = mellom('spcAft');
      if (før) avsnitt.style.marginTop = 'pt' in før ? this.lengde(før.pt! * 12700) : `${før.pct! * 1.2}em`;
      if (etter) avsnitt.style.marginBottom = 'pt' in etter ? this.lengde(etter.pt! * 12700) : `${etter.pct! * 1.2}em`;
      // Bullets and numbers are decoration: the reader's text has none.
      const buNone = barnFra('buNone');
      const buChar = barnFra('buChar');
      const buAuto = barnFra('buAutoNum');
      const nærmest = stiler.find(
        (s) => førsteBarnA(s, 'buNone') || førsteBarnA(s, 'buChar') || førsteBarnA(s, 'buAutoNum'),
      );
      let punkt: string | null = null;
      let nummerert = false;
      if (tekstRuns.length && nærmest && !(buNone && førsteBarnA(nærmest, 'buNone'))) {
        if (buAuto && førsteBarnA(nærmest, 'buAutoNum')) {
          const skjema = buAuto.getAttribute('type') ?? 'arabicPeriod';
          const start = tall(buAuto, 'startAt', 1);
          const t = tellere.get(nivå);
          const n = t && t.skjema === skjema ? t.n + 1 : start;
          tellere.set(nivå, { skjema, n });
          punkt = autonummer(skjema, n);
          nummerert = true;
        } else if (buChar)
          punkt = punkttegn(
            buChar.getAttribute('char') ?? '•',
            førsteBarnA(nærmest, 'buFont')?.getAttribute('typeface') ??
              barnFra('buFont')?.getAttribute('typeface') ??
              null,
          );
      }
      for (const dypere of [...tellere.keys()]) if (dypere > nivå) tellere.delete(dypere);
      if (!nummerert) tellere.delete(nivå);
      if (punkt) {
        const b = this.dok.createElement('span');
        b.className = 'pptx-punkt nt';
        b.textContent = punkt;
        const farge = k.tolk.under(barnFra('buClr'));
        if (farge) b.style.color = cssFarge(farge);
        const sz = barnFra('buSzPct');
        const pst = sz ? tall(sz, 'val', 100000) / 100000 : null;
        if (pst && pst !== 1) b.style.fontSize = `${pst}em`;
        avsnitt.appendChild(b);
      }
      for (const r of runs) {
        if (r.localName === 'br') {
          avsnitt.appendChild(this.dok.createElement('br'));
          continue;
        }
        if (r.namespaceURI !== A) {
          avsnitt.appendChild(this.formel(r, k, skala, grunnStr, skrifttall));
          continue;
        }
        const rPr = førsteBarnA(r, 'rPr');
        const kjede = [rPr, ...standardRpr];
        const ra = (a: string) =>
          kjede.map((x) => x?.getAttribute(a)).find((v) => v !== null && v !== undefined) ?? null;
        const rb = (n: string) => kjede.map((x) => førsteBarnA(x, n)).find((x) => !!x) ?? null;
        const span = this.dok.createElement('span');
        span.textContent = førsteBarnA(r, 't')?.textContent ?? '';
        const sz = størrelse(rPr);
        if (sz !== grunnStr) span.style.fontSize = this.lengde((sz / 100) * skala * 12700);
        const fet = ra('b');
        if (fet === '1' || fet === 'true') span.style.fontWeight = '700';
        const kursiv = ra('i');
        if (kursiv === '1' || kursiv === 'true') span.style.fontStyle = 'italic';
        const u = ra('u');
        const strike = ra('strike');
        const pynt = [u && u !== 'none' ? 'underline' : '', strike && strike !== 'noStrike' ? 'line-through' : '']
          .filter(Boolean)
          .join(' ');
        if (pynt) span.style.textDecoration = pynt;
        const hev = Number(ra('baseline') ?? 0);
        if (hev) {
          span.style.verticalAlign = hev > 0 ? 'super' : 'sub';
          span.style.fontSize = this.lengde((sz / 100) * skala * 12700 * 0.7);
        }
        const cap = ra('cap');
        if (cap === 'all') span.style.textTransform = 'uppercase';
        else if (cap === 'small') span.style.fontVariant = 'small-caps';
        const fyllEl =
          rb('solidFill') ?? (rb('gradFill') ? førsteBarnA(førsteBarnA(rb('gradFill'), 'gsLst'), 'gs') : null);
        const farge = fyllEl ? k.tolk.under(fyllEl) : (skrifttall ?? null);
        if (farge) span.style.color = cssFarge(farge);
        if (rb('noFill')) span.style.color = 'transparent';
        const sf = this.skrift(rb('latin')?.getAttribute('typeface'), k);
        if (sf) span.style.fontFamily = sf;
        avsnitt.appendChild(span);
      }
      if (!tekstRuns.length && !runs.length) avsnitt.appendChild(this.dok.createElement('br'));
      // A paragraph's own font (no run names one) comes from its level style.
      const grunnSkrift = standardRpr.map((r) => førsteBarnA(r, 'latin')?.getAttribute('typeface')).find((x) => !!x);
      const gs = this.skrift(grunnSkrift ?? (ph && tittelart(ph.type) ? '+mj-lt' : '+mn-lt'), k);
      if (gs) avsnitt.style.fontFamily = gs;
      const grunnFarge = standardRpr.map((r) => førsteBarnA(r, 'solidFill')).find((x) => !!x);
      const gf = grunnFarge ? k.tolk.under(grunnFarge) : (skrifttall ?? null);
      if (gf) avsnitt.style.color = cssFarge(gf);
      boks.appendChild(avsnitt);
    }
    return boks;
  }

  /**
   * An equation as its text, in the order the reader reads it: the math runs' text is document
   * text; the radical signs and fraction bars this adds are decoration.
   */
  private formel(m: Element, k: Kontekst, skala: number, grunnStr: number, skrifttall?: Farge | null): HTMLElement {
    const ut = this.dok.createElement('span');
    ut.className = 'pptx-formel';
    const pynt = (t: string) => {
      const s = this.dok.createElement('span');
      s.className = 'nt';
      s.textContent = t;
      ut.appendChild(s);
    };
    let teller = 0;
    const gå = (el: Element) => {
      if (++teller > 20000) return;
      if (el.namespaceURI === M && el.localName === 't') {
        ut.appendChild(this.dok.createTextNode(el.textContent ?? ''));
        return;
      }
      if (el.localName.endsWith('Pr') || el.namespaceURI === A) return;
      if (el.namespaceURI === M && el.localName === 'rad') pynt('√');
      if (el.namespaceURI === M && el.localName === 'den') pynt('/');
      for (const c of [...el.children]) gå(c);
    };
    gå(m);
    const rPr = kjøreegenskaper(m);
    const sz = Number(rPr?.getAttribute('sz') ?? grunnStr);
    if (sz !== grunnStr) ut.style.fontSize = this.lengde((sz / 100) * skala * 12700);
    if (rPr?.getAttribute('i') === '1') ut.style.fontStyle = 'italic';
    const farge = k.tolk.under(førsteBarnA(rPr, 'solidFill')) ?? skrifttall ?? null;
    if (farge) ut.style.color = cssFarge(farge);
    ut.style.fontFamily = skriftFor('Cambria Math');
    return ut;
  }

  // ---- shapes -------------------------------------------------------------------------------

  /** The shape's style reference as a fill, line and text colour of the theme. */
  private stilref(el: Element, k: Kontekst) {
    const stil = barnet(el, 'style');
    const ref = (n: string) => førsteBarnA(stil, n);
    const fRef = ref('fillRef');
    const lRef = ref('lnRef');
    const fontRef = ref('fontRef');
    return {
      fyllEl: fRef ? temafyll(k.tema, tall(fRef, 'idx')) : null,
      fyllPh: fRef ? k.tolk.under(fRef) : null,
      ln: lRef && tall(lRef, 'idx') > 0 ? (k.tema.streker[tall(lRef, 'idx') - 1] ?? null) : null,
      lnPh: lRef ? k.tolk.under(lRef) : null,
      tekstfarge: fontRef ? k.tolk.under(fontRef) : null,
    };
  }

  /** The outline and fill of a shape as an SVG under its text (decoration). */
  private omriss(form: HTMLElement, el: Element, k: Kontekst, boks: Boks, arv: (Element | null)[]): void {
    const spPr = formegenskaper(el);
    const geoKilde = [spPr, ...arv.map((a) => (a ? formegenskaper(a) : null))];
    const prstGeom = geoKilde.map((s) => førsteBarnA(s, 'prstGeom')).find((x) => !!x) ?? null;
    const custGeom = geoKilde.map((s) => førsteBarnA(s, 'custGeom')).find((x) => !!x) ?? null;
    const ref = this.stilref(el, k);
    const egenFyll =
      fyllelement(spPr) ?? arv.map((a) => fyllelement(a ? formegenskaper(a) : null)).find((x) => !!x) ?? null;
    let f = egenFyll ? fyll(egenFyll, k.tolk) : ref.fyllEl ? fyll(ref.fyllEl, k.tolk, ref.fyllPh) : null;
    if (f?.art === 'gruppe') f = k.gruppefyll ?? null;
    const lnEgen =
      førsteBarnA(spPr, 'ln') ??
      arv.map((a) => førsteBarnA(a ? formegenskaper(a) : null, 'ln')).find((x) => !!x) ??
      null;
    const s = strek(lnEgen, k.tolk, { ln: ref.ln, ph: ref.lnPh });
    const w = Math.max(1, boks.b),
      h = Math.max(1, boks.h);
    const prst = prstGeom?.getAttribute('prst') ?? 'rect';
    const baner: Bane[] = custGeom
      ? egenBane(custGeom, w, h)
      : [forhåndsbane(prst, w, h, justeringer(prstGeom)) ?? { d: `M0 0 H${w} V${h} H0 Z` }];
    const harFyll = f && f.art !== 'ingen';
    if (!harFyll && !s) return;
    // A plain rectangle with a colour or gradient is a background: no SVG needed.
    if (!custGeom && prst === 'rect' && (!f || f.art === 'farge' || f.art === 'gradient' || f.art === 'ingen')) {
      if (f && (f.art === 'farge' || f.art === 'gradient')) form.style.background = f.css;
      if (s) form.style.outline = `${this.lengde(s.bredde)} ${s.stil} ${s.farge}`;
      return;
    }
    const svg = this.dok.createElementNS(SVG, 'svg') as SVGSVGElement;
    svg.setAttribute('class', 'pptx-omriss nt');
    svg.setAttribute('viewBox', `0 0 ${w} ${h}`);
    svg.setAttribute('preserveAspectRatio', 'none');
    svg.setAttribute('aria-hidden', 'true');
    let fyllverdi = 'none';
    if (f?.art === 'farge') fyllverdi = f.css;
    else if (f?.art === 'gradient') {
      // A gradient outline: the shape's box holds the gradient, clipped to the path.
      form.style.background = f.css;
      form.style.clipPath = `path('${baner[0]?.d ?? ''}')`;
    }
    for (const b of baner) {
      const path = this.dok.createElementNS(SVG, 'path');
      path.setAttribute('d', b.d);
      path.setAttribute('fill', b.åpen ? 'none' : fyllverdi);
      if (s) {
        path.setAttribute('stroke', s.farge);
        path.setAttribute('stroke-width', String(Math.max(s.bredde, 6350)));
        path.setAttribute('vector-effect', 'non-scaling-stroke');
        if (s.stil !== 'solid') path.setAttribute('stroke-dasharray', s.stil === 'dotted' ? '2 2' : '6 3');
      } else path.setAttribute('stroke', 'none');
      svg.appendChild(path);
    }
    form.appendChild(svg);
  }

  private stilForm(form: HTMLElement, el: Element, x: Element | null): void {
    const grader = tall(x, 'rot') / 60000;
    const flipH = x?.getAttribute('flipH') === '1';
    const flipV = x?.getAttribute('flipV') === '1';
    const t = [
      grader ? `rotate(${Number(grader.toFixed(3))}deg)` : '',
      flipH ? 'scaleX(-1)' : '',
      flipV ? 'scaleY(-1)' : '',
    ]
      .filter(Boolean)
      .join(' ');
    if (t) form.style.transform = t;
    const nv = ikkeVisuelle(el);
    if (nv?.getAttribute('hidden') === '1' || nv?.getAttribute('hidden') === 'true') {
      form.classList.add('pptx-skjult-form');
      form.dataset.skjult = '1';
    }
    const beskr = nv?.getAttribute('descr');
    if (beskr) form.title = beskr;
  }

  async bilde(pic: Element, k: Kontekst, boks: Boks): Promise<HTMLElement> {
    const blipFill = barnet(pic, 'blipFill');
    const blip = førsteBarnA(blipFill, 'blip');
    // A picture (p:pic) or the shape properties of a shape filled with one.
    const erFyll = pic.localName === 'spPr';
    const id = blip?.getAttributeNS(R, 'embed') ?? blip?.getAttributeNS(R, 'link') ?? '';
    const rel = k.rels.get(id);
    const ext = rel?.mål.split('.').pop()?.toLowerCase() ?? '';
    const ramme = this.dok.createElement('div');
    ramme.className = 'pptx-bilde';
    const spPr = erFyll ? pic : formegenskaper(pic);
    const prst = førsteBarnA(spPr, 'prstGeom')?.getAttribute('prst') ?? 'rect';
    if (prst === 'roundRect')
      ramme.style.borderRadius = this.lengde(
        (Math.min(boks.b, boks.h) * (justeringer(førsteBarnA(spPr, 'prstGeom')).get('adj') ?? 16667)) / 100000,
      );
    else if (prst === 'ellipse') ramme.style.borderRadius = '50%';
    // A filled shape's outline is its own drawing.
    const s = erFyll
      ? null
      : strek(førsteBarnA(spPr, 'ln'), k.tolk, { ln: this.stilref(pic, k).ln, ph: this.stilref(pic, k).lnPh });
    if (s) ramme.style.outline = `${this.lengde(s.bredde)} ${s.stil} ${s.farge}`;
    if (rel && !rel.ekstern && BILDETYPER[ext] && this.les.pakke.har(rel.mål)) {
      const img = this.dok.createElement('img');
      img.alt = '';
      img.draggable = false;
      const data = await this.les.pakke.bytes(rel.mål);
      let url: string;
      try {
        url = URL.createObjectURL(new Blob([data as BlobPart], { type: BILDETYPER[ext] }));
        this.urler.push(url);
      } catch {
        let bin = '';
        for (let i = 0; i < data.length; i += 0x8000) bin += String.fromCharCode(...data.subarray(i, i + 0x8000));
        url = `data:${BILDETYPER[ext]};base64,${btoa(bin)}`;
      }
      img.src = url;
      // The crop: the frame shows the middle of the picture, the picture itself grows beyond it.
      const src = førsteBarnA(blipFill, 'srcRect');
      const [l, t, r, b] = ['l', 't', 'r', 'b'].map((a) => tall(src, a) / 100000);
      const bw = 1 - l - r,
        bh = 1 - t - b;
      if (src && bw > 0 && bh > 0 && (l || t || r || b)) {
        img.style.position = 'absolute';
        img.style.width = `${Number((100 / bw).toFixed(4))}%`;
        img.style.height = `${Number((100 / bh).toFixed(4))}%`;
        img.style.left = `${Number(((-l / bw) * 100).toFixed(4))}%`;
        img.style.top = `${Number(((-t / bh) * 100).toFixed(4))}%`;
        img.style.maxWidth = 'none';
      }
      const alfa = førsteBarnA(blip, 'alphaModFix');
      if (alfa) img.style.opacity = String(tall(alfa, 'amt', 100000) / 100000);
      if (førsteBarnA(blip, 'grayscl')) img.style.filter = 'grayscale(1)';
      ramme.appendChild(img);
      const flate = this.dok.createElement('div');
      flate.className = 'pptx-ansiktsflate nt';
      flate.dataset.slorMedie = rel.mål;
      flate.dataset.medie = rel.mål;
      const analyse = this.medier[rel.mål];
      const ansikter = analyse?.ansikter ?? [];
      // Analyses give the height as "hoyde": the shared layer reads every spelling of it.
      if (ansikter.length) flate.appendChild(ansiktslag(this.dok, ansikter));
      ramme.appendChild(flate);
      // The recognised lines lie over the whole picture, the part the crop hides too, so the
      // text the reading found in it is where it stands (and can be marked there). Its lengths
      // are points of the picture's full size, one point being a share of the slide's width.
      const helB = boks.b / (src && bw > 0 ? bw : 1) / 12700;
      const helH = boks.h / (src && bh > 0 ? bh : 1) / 12700;
      const lag = helB > 0 && helH > 0 ? ocrlag(this.dok, analyse, { bredde: helB, høyde: helH }, this.mål) : null;
      if (lag) {
        lag.classList.add('word-bildetekst', 'pptx-bildetekst');
        lag.dataset.del = 'bilde';
        lag.dataset.medie = rel.mål;
        lag.style.setProperty('--pdf-e', this.lengde(12700));
        for (const p of ['left', 'top', 'width', 'height'] as const) if (img.style[p]) lag.style[p] = img.style[p];
        ramme.appendChild(lag);
      }
      return ramme;
    }
    const d = this.dok.createElement('div');
    d.className = 'pptx-uten-bilde nt';
    d.textContent = rel ? PPTXTEKST.bildeUtenVisning : PPTXTEKST.bilde;
    ramme.appendChild(d);
    return ramme;
  }

  // ---- tables -------------------------------------------------------------------------------

  private async tabellstil(
    tbl: Element,
    k: Kontekst,
  ): Promise<(rad: number, kol: number, rader: number, kolonner: number, celle: HTMLTableCellElement) => void> {
    const tblPr = førsteBarnA(tbl, 'tblPr');
    const på = (a: string) => tblPr?.getAttribute(a) === '1' || tblPr?.getAttribute(a) === 'true';
    const stilerSti = await this.les.relAv('ppt/presentation.xml', 'tableStyles');
    const stiler = await this.les.del(stilerSti ?? 'ppt/tableStyles.xml');
    const id =
      førsteBarnA(tblPr, 'tableStyleId')?.textContent?.trim() || stiler?.documentElement.getAttribute('def') || '';
    const ingen = () => undefined;
    if (!id || id === '{2D5ABB26-0587-4C30-8999-92F81FD0307C}') return ingen;
    const farge = (slot: string, tint?: number) => {
      const hex = k.tema.skjema[k.tolk.kart[slot] ?? slot] ?? k.tema.skjema[slot] ?? '000000';
      const n = parseInt(hex, 16);
      let [r, g, b] = [(n >> 16) & 255, (n >> 8) & 255, n & 255];
      if (tint !== undefined) [r, g, b] = [r, g, b].map((c) => 255 - (255 - c) * tint);
      return cssFarge({ r, g, b, a: 1 });
    };
    const pt = (emu: number) => this.lengde(emu);
    if (id === '{5940675A-B579-460E-94D1-54222C63F5DA}') {
      return (_r, _k, _n, _m, c) => {
        c.style.border = `${pt(12700)} solid ${farge('tx1')}`;
      };
    }
    const def = stiler
      ? [...stiler.getElementsByTagNameNS(A, 'tblStyle')].find((s) => s.getAttribute('styleId') === id)
      : undefined;
    if (def) {
      const del = (n: string) => førsteBarnA(def, n);
      const bruk = (n: string, c: HTMLTableCellElement) => {
        const d = del(n);
        if (!d) return;
        const tcStyle = førsteBarnA(d, 'tcStyle');
        const f = fyll(fyllelement(førsteBarnA(tcStyle, 'fill')), k.tolk);
        if (f && (f.art === 'farge' || f.art === 'gradient')) c.style.background = f.css;
        const ramme = førsteBarnA(tcStyle, 'tcBdr');
        for (const [side, css] of [
          ['left', 'borderLeft'],
          ['right', 'borderRight'],
          ['top', 'borderTop'],
          ['bottom', 'borderBottom'],
          ['insideH', 'borderBottom'],
          ['insideV', 'borderRight'],
        ] as const) {
          const s = strek(førsteBarnA(førsteBarnA(ramme, side), 'ln'), k.tolk);
          if (s) c.style[css] = `${pt(s.bredde)} ${s.stil} ${s.farge}`;
        }
        const tx = førsteBarnA(d, 'tcTxStyle');
        const tf = k.tolk.under(tx);
        if (tf) c.style.color = cssFarge(tf);
        if (tx?.getAttribute('b') === 'on') c.style.fontWeight = '700';
      };
      return (r, kol, n, m, c) => {
        bruk('wholeTbl', c);
        if (på('bandRow') && !(på('firstRow') && r === 0))
          bruk((r - (på('firstRow') ? 1 : 0)) % 2 === 0 ? 'band1H' : 'band2H', c);
        if (på('bandCol')) bruk((kol - (på('firstCol') ? 1 : 0)) % 2 === 0 ? 'band1V' : 'band2V', c);
        if (på('firstCol') && kol === 0) bruk('firstCol', c);
        if (på('lastCol') && kol === m - 1) bruk('lastCol', c);
        if (på('firstRow') && r === 0) bruk('firstRow', c);
        if (på('lastRow') && r === n - 1) bruk('lastRow', c);
      };
    }
    const ENFARGE: Record<string, string> = {
      '{073A0DAA-6AF3-43AB-8588-CEC1D06C72B9}': 'dk1',
      '{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}': 'accent1',
      '{21E4AEA4-8DFA-4A89-87EB-49C32662AFE8}': 'accent2',
      '{F5AB1C69-6EDB-4FF4-983F-18BD219EF322}': 'accent3',
      '{00A15C55-8517-42AA-B614-E9B94910E393}': 'accent4',
      '{7DF18680-E054-41AD-8BC1-D1AEF772440D}': 'accent5',
      '{93296810-A885-4BE3-A3E7-6D5BEEA58F35}': 'accent6',
    };
    const slot = ENFARGE[id] ?? 'accent1';
    return (r, kol, n, m, c) => {
      c.style.background = farge(slot, 0.2);
      c.style.color = farge('dk1');
      c.style.border = `${pt(12700)} solid ${farge('lt1')}`;
      if (
        (på('bandRow') && (r - (på('firstRow') ? 1 : 0)) % 2 === 0) ||
        (på('bandCol') && (kol - (på('firstCol') ? 1 : 0)) % 2 === 0)
      )
        c.style.background = farge(slot, 0.4);
      const kant =
        (på('firstRow') && r === 0) ||
        (på('lastRow') && r === n - 1) ||
        (på('firstCol') && kol === 0) ||
        (på('lastCol') && kol === m - 1);
      if (kant) {
        c.style.background = farge(slot);
        c.style.color = farge('lt1');
        c.style.fontWeight = '700';
      }
      if (på('firstRow') && r === 0) c.style.borderBottom = `${pt(38100)} solid ${farge('lt1')}`;
      if (på('lastRow') && r === n - 1) c.style.borderTop = `${pt(38100)} solid ${farge('lt1')}`;
    };
  }

  async tabell(tbl: Element, k: Kontekst): Promise<HTMLElement> {
    const t = this.dok.createElement('table');
    t.className = 'pptx-tabell';
    const grid = barnA(førsteBarnA(tbl, 'tblGrid'), 'gridCol').map((g) => tall(g, 'w'));
    const sum = grid.reduce((a, b) => a + b, 0);
    if (sum > 0) {
      const cg = this.dok.createElement('colgroup');
      for (const w of grid) {
        const col = this.dok.createElement('col');
        col.style.width = this.lengde(w);
        cg.appendChild(col);
      }
      t.appendChild(cg);
      t.style.width = this.lengde(sum);
    }
    const stil = await this.tabellstil(tbl, k);
    const rader = barnA(tbl, 'tr');
    for (let ri = 0; ri < rader.length; ri++) {
      const tr = rader[ri];
      const rad = t.insertRow();
      const h = tall(tr, 'h');
      if (h) rad.style.height = this.lengde(h);
      const celler = barnA(tr, 'tc');
      for (let ci = 0; ci < celler.length; ci++) {
        const tc = celler[ci];
        if (tc.getAttribute('hMerge') === '1' || tc.getAttribute('vMerge') === '1') continue;
        const celle = rad.insertCell();
        const span = tall(tc, 'gridSpan', 1);
        if (span > 1) celle.colSpan = span;
        const rs = tall(tc, 'rowSpan', 1);
        if (rs > 1) celle.rowSpan = rs;
        stil(ri, ci, rader.length, celler.length, celle);
        const tcPr = førsteBarnA(tc, 'tcPr');
        const f = fyll(fyllelement(tcPr), k.tolk);
        if (f?.art === 'ingen') celle.style.background = 'none';
        else if (f && (f.art === 'farge' || f.art === 'gradient')) celle.style.background = f.css;
        for (const [n, css] of [
          ['lnL', 'borderLeft'],
          ['lnR', 'borderRight'],
          ['lnT', 'borderTop'],
          ['lnB', 'borderBottom'],
        ] as const) {
          const ln = førsteBarnA(tcPr, n);
          if (!ln) continue;
          const s = strek(ln, k.tolk);
          celle.style[css] = s ? `${this.lengde(s.bredde)} ${s.stil} ${s.farge}` : 'none';
        }
        const marg = [
          tall(tcPr, 'marT', 45720),
          tall(tcPr, 'marR', 91440),
          tall(tcPr, 'marB', 45720),
          tall(tcPr, 'marL', 91440),
        ];
        (['paddingTop', 'paddingRight', 'paddingBottom', 'paddingLeft'] as const).forEach(
          (side, i) => (celle.style[side] = this.lengde(marg[i])),
        );
        const anker = tcPr?.getAttribute('anchor');
        celle.style.verticalAlign = anker === 'ctr' ? 'middle' : anker === 'b' ? 'bottom' : 'top';
        const tx = førsteBarnA(tc, 'txBody');
        if (tx) {
          const innhold = this.tekst(tx, { ...k, kjede: [], master: null }, null);
          innhold.style.padding = '0';
          celle.appendChild(innhold);
        }
      }
    }
    return t;
  }

  // ---- charts, diagrams ---------------------------------------------------------------------

  async diagram(id: string, k: Kontekst): Promise<HTMLElement | null> {
    const sti = k.rels.get(id)?.mål;
    const d = await this.les.del(sti);
    if (!d) return null;
    const tekstAv = (el: Element | null) =>
      el
        ? [...el.getElementsByTagNameNS(A, 't')].map((t) => t.textContent ?? '').join('') ||
          [...el.getElementsByTagNameNS(C, 'v')].map((v) => v.textContent ?? '').join(' ')
        : '';
    const erCx = d.documentElement.namespaceURI === CX;
    const tittel = erCx
      ? tekstAv(første(d.documentElement, CX, 'title')) ||
        [...(første(d.documentElement, CX, 'title')?.getElementsByTagNameNS(CX, 'v') ?? [])]
          .map((v) => v.textContent ?? '')
          .join(' ')
      : tekstAv(barnet(første(d.documentElement, C, 'chart'), 'title'));
    // The axes' own titles (a chart without a title of its own does not take one of theirs).
    const aksetitler = erCx
      ? []
      : [...d.getElementsByTagNameNS(C, 'title')]
          .filter((t) => /^(catAx|valAx|dateAx|serAx)$/.test(t.parentElement?.localName ?? ''))
          .map((t) => tekstAv(t))
          .filter((t) => t.trim());
    const serier = erCx
      ? cxSerier(d)
      : [...d.getElementsByTagNameNS(C, 'ser')].map((s) => {
          const verdier = (n: string) =>
            [...(barnet(s, n)?.getElementsByTagNameNS(C, 'pt') ?? [])].map((p) => første(p, C, 'v')?.textContent ?? '');
          return {
            navn: tekstAv(barnet(s, 'tx')),
            kategorier: verdier('cat'),
            verdier: verdier('val').concat(verdier('yVal')),
          };
        });
    this.diagramdata.push({
      tittel,
      serier: serier.map((s) => ({
        navn: s.navn,
        verdier: s.kategorier
          .map((c, i): [string, string] => [c, s.verdier[i] ?? ''])
          .concat(s.kategorier.length ? [] : s.verdier.map((v): [string, string] => ['', v])),
      })),
    });
    const ut = this.dok.createElement('div');
    ut.className = 'pptx-diagram';
    if (tittel) {
      const h = this.dok.createElement('div');
      h.className = 'pptx-diagramtittel';
      h.textContent = tittel;
      ut.appendChild(h);
    }
    const tall_ = serier.flatMap((s) => s.verdier.map(Number)).filter((v) => Number.isFinite(v));
    const maks = Math.max(1e-9, ...tall_.map(Math.abs));
    const søyler = this.dok.createElement('div');
    søyler.className = 'pptx-soyler nt';
    const farger = ['accent1', 'accent2', 'accent3', 'accent4', 'accent5', 'accent6'].map(
      (a) => '#' + (k.tema.skjema[a] ?? '4472C4'),
    );
    serier.forEach((s, si) =>
      s.verdier.forEach((v) => {
        const b = this.dok.createElement('i');
        b.style.height = `${(Math.abs(Number(v) || 0) / maks) * 100}%`;
        b.style.background = farger[si % farger.length];
        søyler.appendChild(b);
      }),
    );
    ut.appendChild(søyler);
    // Rows of texts under the bars: axis titles, categories, the series' names (always there).
    const rad = (klasse: string, tekster: string[]) => {
      const r = this.dok.createElement('div');
      r.className = klasse;
      for (const t of tekster) {
        const sp = this.dok.createElement('span');
        sp.textContent = t;
        r.appendChild(sp);
      }
      return r;
    };
    if (aksetitler.length) ut.appendChild(rad('pptx-aksetitler', aksetitler));
    const kat = serier[0]?.kategorier ?? [];
    if (kat.length) ut.appendChild(rad('pptx-kategorier', kat));
    ut.appendChild(
      rad(
        'pptx-forklaring',
        serier.map((s) => s.navn).filter((n) => !!n),
      ),
    );
    return ut;
  }

  /** A diagram (SmartArt) from the drawing part the application saved beside its data. */
  async smartArt(data: Element, k: Kontekst, mål: HTMLElement, boks: Boks): Promise<boolean> {
    const dm = k.rels.get(data.getAttributeNS(R, 'dm') ?? '')?.mål;
    const dmDok = await this.les.del(dm);
    const ext = dmDok ? [...dmDok.getElementsByTagName('*')].find((e) => e.localName === 'dataModelExt') : undefined;
    const tegning = ext ? k.rels.get(ext.getAttribute('relId') ?? '')?.mål : undefined;
    const d = await this.les.del(tegning);
    const tre = d ? [...d.getElementsByTagName('*')].find((e) => e.localName === 'spTree') : undefined;
    if (!tre || !tegning) return false;
    const rom: Rom = { dx: boks.x, dy: boks.y, sx: 1, sy: 1 };
    await this.former(
      tre,
      { ...k, rels: await this.les.rel(tegning), sti: tegning, kjede: [], ph: null },
      mål,
      false,
      rom,
    );
    return true;
  }

  /**
   * A diagram saved without its drawing: marked as SmartArt, with the text of its data model's
   * points in their order, so that what the reader found in it stands on the slide.
   */
  async smartArtTekst(data: Element, k: Kontekst): Promise<HTMLElement> {
    const ut = this.dok.createElement('div');
    ut.className = 'pptx-smartart';
    const merke = this.dok.createElement('div');
    merke.className = 'pptx-objekt nt';
    merke.textContent = PPTXTEKST.smartArt;
    const dm = await this.les.del(k.rels.get(data.getAttributeNS(R, 'dm') ?? '')?.mål);
    const punkter = dm ? [...dm.getElementsByTagName('*')].filter((e) => e.localName === 'pt') : [];
    for (const pt of punkter.slice(0, MAKS_FORMER)) {
      const type = pt.getAttribute('type') ?? 'node';
      const t = barnet(pt, 't');
      if (!t || type === 'parTrans' || type === 'sibTrans' || type === 'pres') continue;
      if (!t.getElementsByTagNameNS(A, 't').length) continue;
      ut.appendChild(this.tekst(t, { ...k, kjede: [], master: null, ph: null }, null));
    }
    if (!ut.childElementCount) return merke;
    merke.classList.add('pptx-smartart-merke');
    ut.prepend(merke);
    return ut;
  }

  // ---- the shape tree -----------------------------------------------------------------------

  async former(
    tre: Element,
    k: Kontekst,
    mål: HTMLElement,
    pynt: boolean,
    rom: Rom = ENHETSROM,
    dybde = 0,
  ): Promise<void> {
    if (dybde > MAKS_GRUPPEDYBDE) {
      this.kuttet = true;
      return;
    }
    for (let el of [...tre.children]) {
      if (this.tegnet >= MAKS_FORMER) {
        this.kuttet = true;
        return;
      }
      if (el.localName === 'AlternateContent') {
        // The branch this renderer understands: a choice holding shapes it draws, else the fallback.
        const valg = barn(el, 'Choice').find((c) =>
          [...c.children].some((x) => ['sp', 'pic', 'grpSp', 'graphicFrame', 'cxnSp'].includes(x.localName)),
        );
        const gren = valg ?? barnet(el, 'Fallback');
        const første_ = gren ? [...gren.children][0] : undefined;
        if (!første_) continue;
        el = første_;
      }
      if (!['sp', 'grpSp', 'pic', 'cxnSp', 'graphicFrame'].includes(el.localName)) continue;
      const ph = el.localName === 'sp' ? plassholder(el) : null;
      if (pynt && ph) continue;
      const x = transform(el);
      let boks = xfrmBoks(x);
      const arv = ph ? k.kjede.map((d) => arvetFra(ph, d)) : [];
      if (!boks) for (const a of arv) if (!boks && a) boks = xfrmBoks(transform(a));
      if (el.localName === 'grpSp') {
        // The group's children live in its child space (chOff, chExt), mapped into its box.
        const chOff = førsteBarnA(x, 'chOff');
        const chExt = førsteBarnA(x, 'chExt');
        let indre = rom;
        if (boks && chOff && chExt) {
          const ytre = inni(rom, boks);
          const cx = tall(chExt, 'cx'),
            cy = tall(chExt, 'cy');
          const sx = cx ? ytre.b / cx : 1,
            sy = cy ? ytre.h / cy : 1;
          indre = { dx: ytre.x - tall(chOff, 'x') * sx, dy: ytre.y - tall(chOff, 'y') * sy, sx, sy };
        }
        const gf = fyll(fyllelement(formegenskaper(el)), k.tolk);
        await this.former(
          el,
          { ...k, gruppefyll: gf && gf.art !== 'gruppe' ? gf : k.gruppefyll },
          mål,
          pynt,
          indre,
          dybde + 1,
        );
        continue;
      }
      if (!boks) continue;
      this.tegnet++;
      const plass = inni(rom, boks);
      const form = this.dok.createElement('div');
      form.className = 'pptx-form' + (pynt ? ' nt' : '');
      this.plasser(form, plass);
      this.stilForm(form, el, x);
      if (el.localName === 'sp' || el.localName === 'cxnSp') {
        this.omriss(form, el, k, plass, arv);
        // A shape filled with a picture shows it (with its faces and recognised text) under its text.
        const spPr = formegenskaper(el);
        if (fyllelement(spPr)?.localName === 'blipFill') form.prepend(await this.bilde(spPr!, k, plass));
        const tx = barnet(el, 'txBody');
        if (tx) form.appendChild(this.tekst(tx, { ...k, ph }, el, this.stilref(el, k).tekstfarge));
      } else if (el.localName === 'pic') {
        form.appendChild(await this.bilde(el, k, plass));
      } else if (el.localName === 'graphicFrame') {
        const data = første(el, A, 'graphicData');
        const uri = data?.getAttribute('uri') ?? '';
        const tbl = første(data, A, 'tbl');
        const innhold = [...(data?.children ?? [])][0];
        if (tbl) form.appendChild(await this.tabell(tbl, k));
        else if (/chart/.test(uri) && innhold) {
          const d = await this.diagram(innhold.getAttributeNS(R, 'id') ?? '', k);
          if (d) form.appendChild(d);
        } else if (/diagram/.test(uri) && innhold) {
          if (!(await this.smartArt(innhold, k, mål, boks))) form.appendChild(await this.smartArtTekst(innhold, k));
        } else {
          const bilde = data ? [...data.getElementsByTagName('*')].find((e) => e.localName === 'pic') : undefined;
          if (bilde) form.appendChild(await this.bilde(bilde, k, plass));
          else {
            const m = this.dok.createElement('div');
            m.className = 'pptx-objekt nt';
            m.textContent = PPTXTEKST.objekt;
            form.appendChild(m);
          }
        }
      }
      mål.appendChild(form);
    }
  }

  /** The slide's background: its own, else its layout's, else its master's. */
  async bakgrunn(lysbilde: HTMLElement, kilder: { d: Document | null; sti?: string }[], k: Kontekst): Promise<void> {
    for (const { d, sti } of kilder) {
      const bg = d ? første(d.documentElement, P, 'bg') : null;
      if (!bg) continue;
      const bgPr = barnet(bg, 'bgPr');
      const ref = barnet(bg, 'bgRef');
      const f = bgPr
        ? fyll(fyllelement(bgPr), k.tolk)
        : ref
          ? fyll(temafyll(k.tema, tall(ref, 'idx')), k.tolk, k.tolk.under(ref))
          : null;
      if (f?.art === 'farge' || f?.art === 'gradient') lysbilde.style.background = f.css;
      else if (f?.art === 'bilde') {
        const id = førsteBarnA(f.blip, 'blip')?.getAttributeNS(R, 'embed') ?? '';
        const rel = (await this.les.rel(sti)).get(id);
        const ext = rel?.mål.split('.').pop()?.toLowerCase() ?? '';
        if (rel && !rel.ekstern && BILDETYPER[ext] && this.les.pakke.har(rel.mål)) {
          try {
            const url = URL.createObjectURL(
              new Blob([(await this.les.pakke.bytes(rel.mål)) as BlobPart], { type: BILDETYPER[ext] }),
            );
            this.urler.push(url);
            lysbilde.style.backgroundImage = `url("${url}")`;
            lysbilde.style.backgroundSize = '100% 100%';
          } catch {
            // No object URLs here: the slide keeps a white background.
          }
        }
      }
      return;
    }
  }
}

export interface Lysbildekilde {
  sti: string;
  dok: Document;
  navn: string;
  layout: { sti?: string; dok: Document | null };
  master: { sti?: string; dok: Document | null };
}

const pptxGjengiver: Gjengiver = {
  kan: (ext) => ['pptx', 'pptm', 'ppsx', 'ppsm', 'potx', 'potm'].includes(ext),
  async gjengi(bytes, fil, dok, ekstra): Promise<Visning> {
    const vindu = dok.defaultView as (Window & typeof globalThis) | null;
    const parser = vindu ? new vindu.DOMParser() : new DOMParser();
    const les = new Pakkeleser(await Pakke.åpne(bytes), parser);
    const rot = dok.createElement('section');
    rot.className = 'pptx';
    const rotrels = await les.del('_rels/.rels');
    const presSti =
      [...(rotrels?.getElementsByTagName('Relationship') ?? [])]
        .filter((r) => (r.getAttribute('Type') ?? '').endsWith('/officeDocument'))
        .map((r) => løsSti('', r.getAttribute('Target') ?? ''))[0] ?? 'ppt/presentation.xml';
    const pres = await les.del(presSti);
    if (!pres) {
      const p = dok.createElement('p');
      p.className = 'nt';
      p.textContent = PPTXTEKST.fantIkke;
      rot.appendChild(p);
      return { art: 'pptx', rot, deler: [] };
    }
    const sz = første(pres.documentElement, P, 'sldSz');
    const bredde = tall(sz, 'cx', 9144000) || 9144000;
    const høyde = tall(sz, 'cy', 6858000) || 6858000;
    const presRels = await les.rel(presSti);
    const medier = ((ekstra as Visningsekstra | undefined)?.medier ?? {}) as Lysbildetegner['medier'];
    const tegner = new Lysbildetegner(dok, les, bredde, medier);
    const deler: Visning['deler'] = [];
    const standardtekst = første(pres.documentElement, P, 'defaultTextStyle');
    const oppslag = async (sti: string, navn: string): Promise<Lysbildekilde | null> => {
      const d = await les.del(sti);
      if (!d) return null;
      const erLayout = d.documentElement.localName === 'sldLayout';
      const layoutSti = erLayout ? undefined : await les.relAv(sti, 'slideLayout');
      const masterSti = await les.relAv(erLayout ? sti : layoutSti, 'slideMaster');
      return {
        sti,
        dok: d,
        navn,
        layout: { sti: layoutSti, dok: await les.del(layoutSti) },
        master: { sti: masterSti, dok: await les.del(masterSti) },
      };
    };
    const kilder: Lysbildekilde[] = [];
    const ids = [...pres.getElementsByTagNameNS(P, 'sldId')];
    for (const [i, sid] of ids.slice(0, MAKS_LYSBILDER).entries()) {
      const rel = presRels.get(sid.getAttributeNS(R, 'id') ?? '');
      const k = rel && !rel.ekstern ? await oppslag(rel.mål, `Lysbilde ${i + 1}`) : null;
      if (k) kilder.push(k);
    }
    if (!kilder.length) {
      // A package without slides (a template) shows its layouts instead.
      const layouter = [...presRels.values()].filter((r) => r.type.endsWith('/slideMaster'));
      let n = 0;
      for (const m of layouter) {
        for (const r of (await les.rel(m.mål)).values()) {
          if (!r.type.endsWith('/slideLayout')) continue;
          const d = await les.del(r.mål);
          const navn = d ? første(d.documentElement, P, 'cSld')?.getAttribute('name') : undefined;
          const k = await oppslag(r.mål, PPTXTEKST.oppsett(++n, navn || undefined));
          if (k) kilder.push({ ...k, layout: { sti: undefined, dok: null } });
        }
      }
    }
    const temaer = new Map<string, Tema>();
    if (ids.length > MAKS_LYSBILDER || kilder.length > MAKS_LYSBILDER) {
      const p = dok.createElement('p');
      p.className = 'pptx-delvis nt';
      p.textContent = PPTXTEKST.delvis(MAKS_LYSBILDER, Math.max(ids.length, kilder.length));
      rot.appendChild(p);
      kilder.length = Math.min(kilder.length, MAKS_LYSBILDER);
    }
    for (const [i, kilde] of kilder.entries()) {
      tegner.tegnet = 0;
      tegner.kuttet = false;
      const n = i + 1;
      const sld = kilde.dok;
      const { dok: layout, sti: layoutSti } = kilde.layout;
      const { dok: master, sti: masterSti } = kilde.master;
      const temaSti = await les.relAv(masterSti, 'theme');
      if (!temaer.has(temaSti ?? '')) temaer.set(temaSti ?? '', lesTema(await les.del(temaSti)));
      const tema = temaer.get(temaSti ?? '')!;
      const kartEl = master ? første(master.documentElement, P, 'clrMap') : null;
      const kart: Record<string, string> = {};
      for (const a of kartEl ? [...kartEl.attributes] : []) kart[a.localName] = a.value;
      let tolk = new Fargetolk(tema.skjema, Object.keys(kart).length ? kart : undefined);
      for (const d of [layout, sld]) tolk = tolk.medKart(d ? første(d.documentElement, P, 'clrMapOvr') : null);
      const skjult = sld.documentElement.getAttribute('show') === '0';
      const ramme = dok.createElement('div');
      ramme.className = 'pptx-ramme' + (skjult ? ' pptx-skjult' : '');
      ramme.dataset.lysbilde = String(n);
      const hode = dok.createElement('div');
      hode.className = 'pptx-hode nt';
      hode.textContent = kilde.navn + (skjult ? ` · ${PPTXTEKST.skjult}` : '');
      const lysbilde = dok.createElement('div');
      lysbilde.className = 'pptx-lysbilde';
      lysbilde.style.aspectRatio = `${bredde} / ${høyde}`;
      const kjede = [layout, master].filter((d) => d !== sld);
      const grunn = { tolk, tema, kjede, master, standardtekst, rels: new Map<string, Rel>(), sti: kilde.sti };
      await tegner.bakgrunn(
        lysbilde,
        [
          { d: sld, sti: kilde.sti },
          { d: layout, sti: layoutSti },
          { d: master, sti: masterSti },
        ],
        grunn,
      );
      const visMaster = (d: Document | null) => d?.documentElement.getAttribute('showMasterSp') !== '0';
      if (visMaster(sld)) {
        const lag: [Document | null, string | undefined][] = [];
        if (visMaster(layout)) lag.push([master, masterSti]);
        lag.push([layout, layoutSti]);
        for (const [d, sti] of lag) {
          if (!d || !sti || d === sld) continue;
          const tre = første(d.documentElement, P, 'spTree');
          if (tre) await tegner.former(tre, { ...grunn, kjede: [], rels: await les.rel(sti), sti }, lysbilde, true);
        }
      }
      const egne = dok.createElement('div');
      egne.className = 'pptx-lag-egne';
      const tre = første(sld.documentElement, P, 'spTree');
      if (tre) await tegner.former(tre, { ...grunn, rels: await les.rel(kilde.sti) }, egne, false);
      lysbilde.appendChild(egne);
      if (tegner.kuttet) hode.textContent += ` · ${PPTXTEKST.formerKuttet(MAKS_FORMER)}`;
      ramme.append(hode, lysbilde);
      rot.appendChild(ramme);
      deler.push({ id: `lysbilde-${n}`, navn: kilde.navn, el: ramme, ...(skjult ? { skjult: true } : {}) });
    }
    const stripe = await lagStripe({ dok, les, kilder, rot, fil, diagramdata: tegner.diagramdata, presSti });
    return {
      art: 'pptx',
      rot,
      deler,
      enOmGangen: false,
      ...(stripe ? { stripe } : {}),
      lukk: () => tegner.urler.forEach((u) => URL.revokeObjectURL(u)),
    };
  },
};
export default pptxGjengiver;
