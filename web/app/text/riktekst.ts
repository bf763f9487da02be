// The formatted text of the text tool: the editor's HTML and its plain text (the text the
// detection reads, whose offsets the marks use), labels put into the HTML, and the Word
// package of a formatted text. HTML that comes in (a saved text) is parsed in an inert
// document and cut down to the editor's own tags and styles; nothing is ever loaded from it.
import JSZip from 'jszip';
import { rtfTegn, xmlTekst } from './eksport';

export const TILLATTE = new Set([
  'B',
  'STRONG',
  'I',
  'EM',
  'U',
  'S',
  'STRIKE',
  'SUB',
  'SUP',
  'P',
  'DIV',
  'BR',
  'HR',
  'H1',
  'H2',
  'H3',
  'UL',
  'OL',
  'LI',
  'SPAN',
  'FONT',
  'BLOCKQUOTE',
]);
const STILER = [
  'font-weight',
  'font-style',
  'text-decoration',
  'text-decoration-line',
  'font-size',
  'font-family',
  'color',
  'background-color',
  'text-align',
  'line-height',
  'margin-left',
  'vertical-align',
];
export const BLOKKER = new Set(['P', 'DIV', 'H1', 'H2', 'H3', 'LI', 'UL', 'OL', 'BLOCKQUOTE', 'HR']);
const FJERNES = new Set(['SCRIPT', 'STYLE', 'IFRAME', 'OBJECT', 'IMG', 'SVG', 'META', 'LINK', 'TITLE']);
export const SIDESKIFT = 'sideskift';

/**
 * An inert document: parsing in it runs no script and fetches no picture. The page's style
 * policy keeps the web view from applying `style` attributes parsed from markup, so each is
 * given to its element's style object (which the policy allows) to be read.
 */
function inert(html: string): HTMLElement {
  const d = document.implementation.createHTMLDocument('');
  d.body.innerHTML = html;
  for (const e of d.body.querySelectorAll<HTMLElement>('[style]')) e.style.cssText = e.getAttribute('style') ?? '';
  return d.body;
}

export interface Tekstbit {
  node: Text;
  fra: number;
}
export interface Tekstkart {
  tekst: string;
  biter: Tekstbit[];
}

/** The plain text of an element as the detection reads it, with where each text node stands in it. */
export function tekstkart(rot: Node): Tekstkart {
  let tekst = '';
  const biter: Tekstbit[] = [];
  const linje = () => {
    if (tekst !== '' && !tekst.endsWith('\n')) tekst += '\n';
  };
  const gå = (n: Node) => {
    for (const b of [...n.childNodes]) {
      if (b.nodeType === 3) {
        const t = (b as Text).data;
        if (t === '') continue;
        biter.push({ node: b as Text, fra: tekst.length });
        tekst += t;
      } else if (b.nodeType === 1) {
        const tag = (b as Element).tagName;
        if (tag === 'BR') tekst += '\n';
        else if (BLOKKER.has(tag)) {
          linje();
          gå(b);
          linje();
        } else gå(b);
      }
    }
  };
  gå(rot);
  return { tekst, biter };
}

function bitVed(k: Tekstkart, pos: number, medLik: boolean): number {
  let lo = 0;
  let hi = k.biter.length - 1;
  let svar = 0;
  while (lo <= hi) {
    const m = (lo + hi) >> 1;
    if (k.biter[m].fra < pos || (medLik && k.biter[m].fra === pos)) {
      svar = m;
      lo = m + 1;
    } else hi = m - 1;
  }
  return svar;
}

/** The DOM range of a stretch of the plain text; null when the text has no nodes. */
export function områdeFor(k: Tekstkart, start: number, end: number, d: Document = document): Range | null {
  if (k.biter.length === 0) return null;
  const a = k.biter[bitVed(k, start, true)];
  const b = k.biter[bitVed(k, end, false)];
  const r = d.createRange();
  r.setStart(a.node, Math.max(0, Math.min(a.node.length, start - a.fra)));
  r.setEnd(b.node, Math.max(0, Math.min(b.node.length, end - b.fra)));
  return r;
}

const escHtml = (t: string) => t.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

/** A plain text as editor HTML: one block per line, an empty line kept as a line of its own. */
export function tekstTilHtml(tekst: string): string {
  if (tekst === '') return '';
  return tekst
    .split(/\r?\n/u)
    .map((l) => (l === '' ? '<div><br></div>' : `<div>${escHtml(l)}</div>`))
    .join('');
}

/** The HTML as the editor holds it once taken in: cleaned, then serialised by the page. */
export function somIEditoren(html: string): string {
  const d = document.createElement('div');
  d.innerHTML = rensHtml(html);
  return d.innerHTML;
}

/**
 * HTML cut down to the editor's tags and inline styles: other tags give their text only,
 * scripts, styles, frames, pictures and the like go whole, and no attribute but an allowed
 * style (and the page-break class) is kept, so no link, handler or source survives.
 */
export function rensHtml(html: string): string {
  const rot = inert(html);
  const rens = (el: Element) => {
    for (const b of [...el.childNodes]) {
      if (b.nodeType === 3) continue;
      if (b.nodeType !== 1) {
        b.remove();
        continue;
      }
      const e = b as HTMLElement;
      if (FJERNES.has(e.tagName)) {
        e.remove();
        continue;
      }
      rens(e);
      if (!TILLATTE.has(e.tagName) || e.tagName === 'FONT') {
        const ny = rot.ownerDocument.createElement(
          BLOKKER.has(e.tagName) || /^(TABLE|TR|SECTION|ARTICLE|H[4-6]|PRE)$/u.test(e.tagName) ? 'div' : 'span',
        );
        ny.append(...e.childNodes);
        e.replaceWith(ny);
        continue;
      }
      const stil = STILER.map((p) => [p, e.style.getPropertyValue(p)] as const).filter(
        ([, v]) => v !== '' && !/url\(|expression/iu.test(v),
      );
      const side = e.tagName === 'HR' && e.classList.contains(SIDESKIFT);
      for (const a of [...e.attributes]) e.removeAttribute(a.name);
      for (const [p, v] of stil) e.style.setProperty(p, v);
      if (side) e.className = SIDESKIFT;
    }
  };
  rens(rot);
  return rot.innerHTML;
}

/** The HTML with each stretch of its plain text replaced by a span holding the stretch's label. */
export function medLapper(
  html: string,
  steder: readonly { start: number; end: number; lapp: string }[],
  klasse = 'rt-lapp',
): string {
  const rot = inert(html);
  const k = tekstkart(rot);
  for (const s of [...steder].sort((a, b) => b.start - a.start)) {
    const r = områdeFor(k, s.start, s.end, rot.ownerDocument);
    if (!r) continue;
    r.deleteContents();
    const span = rot.ownerDocument.createElement('span');
    if (klasse) span.className = klasse;
    span.textContent = s.lapp;
    r.insertNode(span);
  }
  return rot.innerHTML;
}

/** Where a DOM position stands in the plain text; null for a node the map does not know. */
export function tekstposisjon(k: Tekstkart, node: Node, offset: number): number | null {
  if (node.nodeType === 3) {
    const b = k.biter.find((x) => x.node === node);
    return b ? b.fra + offset : null;
  }
  const barn = node.childNodes[offset];
  if (barn) {
    const b = k.biter.find((x) => x.node === barn || barn.contains(x.node));
    if (b) return b.fra;
  }
  let siste: Tekstbit | null = null;
  for (const b of k.biter) if (node.contains(b.node)) siste = b;
  return siste ? siste.fra + siste.node.length : null;
}

/** The caret stands in loose text at the top of the editor (not inside a block). */
export function løsTekstØverst(felt: HTMLElement): boolean {
  const a = felt.ownerDocument.getSelection()?.anchorNode ?? null;
  if (!a || a === felt || !felt.contains(a)) return false;
  let barn: Node = a;
  while (barn.parentNode && barn.parentNode !== felt) barn = barn.parentNode;
  if (barn.nodeType === 3) return true;
  return barn.nodeType === 1 && !BLOKKER.has((barn as Element).tagName) && (barn as Element).tagName !== 'BR';
}

// ---------------------------------------------------------------------------------------
// Pasting formatted text

const BEHOLDER = new Set([
  'TABLE',
  'TR',
  'SECTION',
  'ARTICLE',
  'HEADER',
  'FOOTER',
  'H4',
  'H5',
  'H6',
  'PRE',
  'DL',
  'DT',
  'DD',
  'ADDRESS',
  'MAIN',
  'NAV',
  'ASIDE',
  'FIGURE',
  'FIGCAPTION',
  'CAPTION',
  'FORM',
  'FIELDSET',
  'DETAILS',
  'SUMMARY',
  'CENTER',
]);
const CELLER = new Set(['BR', 'THEAD', 'TBODY', 'TFOOT', 'COLGROUP', 'COL', 'TD', 'TH']);
const bryter = (tag: string) => BLOKKER.has(tag) || BEHOLDER.has(tag) || CELLER.has(tag);

function bevarerMellomrom(e: HTMLElement, arvet: boolean): boolean {
  const ws = e.style.getPropertyValue('white-space');
  if (ws) return ws.startsWith('pre') || ws === 'break-spaces';
  const wc = e.style.getPropertyValue('white-space-collapse');
  if (wc) return wc === 'preserve' || wc === 'preserve-breaks' || wc === 'break-spaces';
  return e.tagName === 'PRE' || arvet;
}

/** The allowed inline styles of an element, read before its attributes go. */
function tillatteStiler(e: HTMLElement): [string, string][] {
  return STILER.map((p) => [p, e.style.getPropertyValue(p)] as [string, string]).filter(
    ([, v]) => v !== '' && !/url\(|expression/iu.test(v),
  );
}

/**
 * Pasted HTML cut down to what the editor writes, with white space collapsed as a browser
 * shows it: other blocks become DIVs, other inline tags SPANs, table cells are separated
 * by tabs, and scripts, styles, frames and pictures go whole with every attribute but the
 * allowed styles (so no link, source or handler survives).
 */
export function rensLimtHtml(html: string): string {
  const rot = inert(html);
  const d = rot.ownerDocument;
  let linjestart = true;
  let heltFørst = true;
  let sisteBlank: Text | null = null;
  let blankFraLinjeskift = false;

  const brudd = () => {
    heltFørst = false;
    if (sisteBlank) {
      sisteBlank.data = sisteBlank.data.replace(/ $/u, '');
      if (sisteBlank.data === '') sisteBlank.remove();
      sisteBlank = null;
    }
    linjestart = true;
  };

  const tekstnode = (t: Text, bevar: boolean) => {
    if (bevar) {
      const linjer = t.data.split(/\r\n|\r|\n/u);
      if (linjer.length > 1) {
        const del = d.createDocumentFragment();
        linjer.forEach((l, i) => {
          if (i > 0) del.append(d.createElement('br'));
          if (l !== '') del.append(d.createTextNode(l));
        });
        linjestart = linjer[linjer.length - 1] === '';
        t.replaceWith(del);
      } else if (t.data !== '') linjestart = false;
      sisteBlank = null;
      heltFørst = false;
      return;
    }
    const før = t.data;
    let ny = før.replace(/[ \t\r\n]+/gu, ' ');
    const ledende = /^[ \t\r\n]+/u.exec(før)?.[0] ?? '';
    if (ny.startsWith(' ')) {
      const fjern = sisteBlank !== null || (linjestart && !(heltFørst && !/[\r\n]/u.test(ledende)));
      if (fjern) ny = ny.slice(1);
    }
    if (ny === '') {
      t.remove();
      return;
    }
    t.data = ny;
    heltFørst = false;
    linjestart = false;
    if (ny.endsWith(' ')) {
      sisteBlank = t;
      blankFraLinjeskift = /[\r\n][ \t\r\n]*$/u.test(før);
    } else sisteBlank = null;
  };

  const celleslutt = (celle: Element) => {
    let ut: Element = celle;
    while (ut.lastElementChild && ut.lastChild === ut.lastElementChild) ut = ut.lastElementChild;
    ut.append(d.createTextNode('\t'));
  };

  const gå = (el: Element, bevar: boolean) => {
    for (const b of [...el.childNodes]) {
      if (b.nodeType === 3) {
        tekstnode(b as Text, bevar);
        continue;
      }
      if (b.nodeType !== 1) {
        b.remove();
        continue;
      }
      const e = b as HTMLElement;
      const tag = e.tagName;
      if (FJERNES.has(tag)) {
        e.remove();
        continue;
      }
      if (tag === 'TD' || tag === 'TH') {
        for (;;) {
          // Blank text beside the wrapper (the source's own line breaks) does not count.
          const andre = [...e.childNodes].filter((n) => !(n.nodeType === 3 && /^[ \t\r\n]*$/u.test((n as Text).data)));
          const kun = andre.length === 1 && andre[0].nodeType === 1 ? (andre[0] as Element) : null;
          if (kun && (kun.tagName === 'P' || kun.tagName === 'DIV')) kun.replaceWith(...kun.childNodes);
          else break;
        }
        if (e.childNodes.length === 1 && e.firstElementChild?.tagName === 'BR') e.firstElementChild.remove();
      }
      let fulgt = false;
      if (tag === 'TD' || tag === 'TH') {
        let neste = e.nextElementSibling;
        while (neste && neste.tagName !== 'TD' && neste.tagName !== 'TH') neste = neste.nextElementSibling;
        fulgt = neste !== null;
      }
      const egenBevar = bevarerMellomrom(e, bevar);
      const stil = tillatteStiler(e);
      const side = tag === 'HR' && e.classList.contains(SIDESKIFT);
      const bryt = bryter(tag);
      if (bryt) brudd();
      if (tag === 'BR') {
        for (const a of [...e.attributes]) e.removeAttribute(a.name);
        continue;
      }
      gå(e, egenBevar);
      if (bryt) brudd();
      // Added after the walk, so that collapsing white space leaves the tab between the cells.
      if (fulgt) celleslutt(e);
      if (!TILLATTE.has(tag) || tag === 'FONT') {
        const ny = d.createElement(BEHOLDER.has(tag) ? 'div' : 'span');
        ny.append(...e.childNodes);
        e.replaceWith(ny);
        continue;
      }
      for (const a of [...e.attributes]) e.removeAttribute(a.name);
      for (const [p, v] of stil) e.style.setProperty(p, v);
      if (side) e.className = SIDESKIFT;
    }
  };
  gå(rot, false);
  // After the walk, only a single blank that came from a line break goes.
  const sb = sisteBlank as Text | null;
  if (sb && sb.data === ' ' && blankFraLinjeskift) sb.remove();
  return rot.innerHTML;
}

/**
 * The pasted HTML without a blank at its edges, and whether a blank belongs before or after
 * it: the editor types those blanks itself, so that they join the words around the paste.
 */
export function limKanter(html: string, ren: string): { før: boolean; html: string; etter: boolean } {
  const rot = inert(html);
  const kant = (først: boolean): { blank: boolean; sti: boolean } => {
    let n: Node | null = rot;
    let brudd = false;
    while (n && n.nodeType === 1) {
      const b: Node | null = først ? n.firstChild : n.lastChild;
      if (b && b.nodeType === 1 && bryter((b as Element).tagName)) brudd = true;
      n = b;
    }
    if (!n || n.nodeType !== 3) return { blank: false, sti: brudd };
    const t = n as Text;
    const m = først ? /^ /u : / $/u;
    if (!m.test(t.data)) return { blank: false, sti: brudd };
    t.data = t.data.replace(m, '');
    if (t.data === '') {
      let tom: Node = t;
      while (tom.parentNode && tom.parentNode !== rot && (tom.parentNode as Element).childNodes.length === 1) {
        const forelder = tom.parentNode as Element;
        if (forelder.querySelector('br, hr')) break;
        tom = forelder;
      }
      tom.parentNode?.removeChild(tom);
    }
    return { blank: true, sti: brudd };
  };
  const tekstFør = rot.textContent ?? '';
  const a = kant(true);
  const b = kant(false);
  const før = a.blank || (/^\s/u.test(ren) && !/^[\s\u00a0]/u.test(tekstFør) && !a.sti);
  const etter = b.blank || (/\s$/u.test(ren) && !/[\s\u00a0]$/u.test(tekstFør) && !b.sti);
  return { før, html: rot.innerHTML, etter };
}

// ---------------------------------------------------------------------------------------
// Sizes and colours

const STØRRELSESORD: Record<string, number> = {
  'xx-small': 7,
  'x-small': 7.5,
  small: 10,
  medium: 12,
  large: 13.5,
  'x-large': 18,
  'xx-large': 24,
  'xxx-large': 36,
  '-webkit-xxx-large': 36,
};

/** A CSS size in points: the keywords, px (× 0.75) and pt; null for anything else. */
export function punktstørrelse(css: string): number | null {
  const v = css.trim().toLowerCase();
  if (v in STØRRELSESORD) return STØRRELSESORD[v];
  const m = /^(\d+(?:\.\d+)?|\.\d+)(px|pt)$/u.exec(v);
  if (!m) return null;
  return m[2] === 'px' ? Number(m[1]) * 0.75 : Number(m[1]);
}

/** A CSS colour as six upper-case hex digits; null for a transparent or unreadable one. */
export function hexFarge(css: string): string | null {
  const v = css.trim().toLowerCase();
  const rgb = /^rgba?\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*(?:,\s*([\d.]+%?)\s*)?\)$/u.exec(v);
  if (rgb) {
    if (rgb[4] !== undefined && parseFloat(rgb[4]) === 0) return null;
    return [rgb[1], rgb[2], rgb[3]]
      .map((n) => Math.min(255, Number(n)).toString(16).padStart(2, '0'))
      .join('')
      .toUpperCase();
  }
  const hex = /^#([0-9a-f]{3}|[0-9a-f]{6})$/u.exec(v);
  if (!hex) return null;
  const h = hex[1].length === 3 ? [...hex[1]].map((c) => c + c).join('') : hex[1];
  return h.toUpperCase();
}

// ---------------------------------------------------------------------------------------
// The paragraph model of the exports

export interface Løp {
  tekst: string;
  fet?: boolean;
  kursiv?: boolean;
  understrek?: boolean;
  gjennom?: boolean;
  hevet?: 'super' | 'sub';
  pt?: number;
  skrift?: string;
  farge?: string;
  bakgrunn?: string;
}
type Løpformat = Omit<Løp, 'tekst'>;
interface Avsnittformat {
  just?: 'left' | 'center' | 'right' | 'both';
  linje?: number;
  innrykk?: number;
  sitat?: boolean;
}
export interface Avsnitt extends Avsnittformat {
  biter: Løp[];
  nivå?: 1 | 2 | 3;
  punkt?: string;
  strek?: boolean;
  skift?: boolean;
}

function avsnittformat(e: HTMLElement, f: Avsnittformat): Avsnittformat {
  const s = e.style;
  const ut: Avsnittformat = { ...f };
  const just = s.textAlign;
  if (just === 'center' || just === 'right' || just === 'left') ut.just = just;
  else if (just === 'justify') ut.just = 'both';
  const linje = s.lineHeight;
  if (/^\d+(\.\d+)?$/u.test(linje)) ut.linje = Number(linje);
  const venstre = s.getPropertyValue('margin-left');
  const marg = venstre ? punktstørrelse(venstre) : null;
  if (e.tagName === 'BLOCKQUOTE') {
    ut.innrykk = (ut.innrykk ?? 0) + (marg ?? 36);
    if (!venstre && !s.getPropertyValue('margin')) ut.sitat = true;
  } else if (marg !== null) ut.innrykk = (ut.innrykk ?? 0) + marg;
  return ut;
}

function løpformat(e: HTMLElement, f: Løpformat): Løpformat {
  const s = e.style;
  const tag = e.tagName;
  const g: Løpformat = { ...f };
  if (tag === 'B' || tag === 'STRONG' || s.fontWeight === 'bold' || /^[6-9]00$/u.test(s.fontWeight)) g.fet = true;
  if (tag === 'I' || tag === 'EM' || s.fontStyle === 'italic') g.kursiv = true;
  const dek = `${s.textDecoration} ${s.getPropertyValue('text-decoration-line')}`;
  if (tag === 'U' || dek.includes('underline')) g.understrek = true;
  if (tag === 'S' || tag === 'STRIKE' || dek.includes('line-through')) g.gjennom = true;
  if (tag === 'SUP' || s.verticalAlign === 'super') g.hevet = 'super';
  if (tag === 'SUB' || s.verticalAlign === 'sub') g.hevet = 'sub';
  const pt = s.fontSize ? punktstørrelse(s.fontSize) : null;
  if (pt !== null) g.pt = pt;
  const skrift = s.fontFamily
    .split(',')[0]
    ?.trim()
    .replace(/^["']|["']$/gu, '');
  if (skrift) g.skrift = skrift;
  const farge = s.color ? hexFarge(s.color) : null;
  if (farge) g.farge = farge;
  const bak = s.backgroundColor ? hexFarge(s.backgroundColor) : null;
  if (bak) g.bakgrunn = bak;
  return g;
}

/** The paragraphs of editor HTML, with the formatting a Word package or RTF can carry. */
export function avsnittFraHtml(html: string): Avsnitt[] {
  const ut: Avsnitt[] = [];
  let nå: Avsnitt = { biter: [] };
  const skyll = (pf: Avsnittformat = {}) => {
    if (nå.biter.length > 0 || nå.nivå || nå.punkt || nå.strek || nå.skift) ut.push(nå);
    nå = { biter: [], ...pf };
  };
  const gå = (n: Node, f: Løpformat, pf: Avsnittformat, liste: { ol: boolean; n: number } | null) => {
    for (const b of [...n.childNodes]) {
      if (b.nodeType === 3) {
        const t = (b as Text).data;
        if (t) nå.biter.push({ tekst: t, ...f });
        continue;
      }
      if (b.nodeType !== 1) continue;
      const e = b as HTMLElement;
      const tag = e.tagName;
      if (tag === 'BR') {
        skyll(pf);
        continue;
      }
      if (tag === 'HR') {
        skyll();
        ut.push(e.classList.contains(SIDESKIFT) ? { biter: [], skift: true } : { biter: [], strek: true });
        continue;
      }
      const g = løpformat(e, f);
      if (tag === 'UL' || tag === 'OL') {
        skyll();
        gå(e, g, avsnittformat(e, pf), { ol: tag === 'OL', n: 0 });
        skyll();
      } else if (BLOKKER.has(tag)) {
        skyll();
        const egen = avsnittformat(e, pf);
        Object.assign(nå, egen);
        if (/^H[1-3]$/u.test(tag)) nå.nivå = Number(tag[1]) as 1 | 2 | 3;
        if (tag === 'LI' && liste) nå.punkt = liste.ol ? String(++liste.n) : '•';
        gå(e, g, egen, liste);
        skyll();
      } else gå(e, g, pf, liste);
    }
  };
  gå(inert(html), {}, {}, null);
  skyll();
  return ut;
}

// ---------------------------------------------------------------------------------------
// Word, formatted

const W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';
const R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
export const OVERSKRIFT_PT: Record<number, number> = { 1: 26, 2: 20, 3: 15 };
const LISTEINNRYKK = 36;

const størrelse = (l: Løp, a: Avsnitt) => (a.nivå ? OVERSKRIFT_PT[a.nivå] : l.pt);

function løpXml(l: Løp, a: Avsnitt): string {
  const pt = størrelse(l, a);
  const skrift = l.skrift ? xmlTekst(l.skrift) : '';
  // The properties stand in the order Word's schema gives them.
  const pr = [
    skrift ? `<w:rFonts w:ascii="${skrift}" w:hAnsi="${skrift}" w:cs="${skrift}"/>` : '',
    l.fet || a.nivå ? '<w:b/>' : '',
    l.kursiv || a.sitat ? '<w:i/>' : '',
    l.gjennom ? '<w:strike/>' : '',
    l.farge ? `<w:color w:val="${l.farge}"/>` : '',
    pt ? `<w:sz w:val="${Math.round(pt * 2)}"/>` : '',
    l.understrek ? '<w:u w:val="single"/>' : '',
    l.bakgrunn ? `<w:shd w:val="clear" w:color="auto" w:fill="${l.bakgrunn}"/>` : '',
    l.hevet ? `<w:vertAlign w:val="${l.hevet === 'super' ? 'superscript' : 'subscript'}"/>` : '',
  ].join('');
  const biter = l.tekst.split('\t').map((b) => (b === '' ? '' : `<w:t xml:space="preserve">${xmlTekst(b)}</w:t>`));
  return `<w:r>${pr ? `<w:rPr>${pr}</w:rPr>` : ''}${biter.join('<w:tab/>')}</w:r>`;
}

const innrykkTwips = (a: Avsnitt) => Math.round(20 * ((a.innrykk ?? 0) + (a.punkt ? LISTEINNRYKK : 0)));

function avsnittXml(a: Avsnitt): string {
  if (a.skift) return '<w:p><w:r><w:br w:type="page"/></w:r></w:p>';
  if (a.strek)
    return '<w:p><w:pPr><w:pBdr><w:bottom w:val="single" w:sz="6" w:space="1" w:color="auto"/></w:pBdr></w:pPr></w:p>';
  const avstand = [
    a.nivå ? 'w:before="240" w:after="120"' : '',
    a.linje ? `w:line="${Math.round(240 * a.linje)}" w:lineRule="auto"` : '',
  ]
    .filter(Boolean)
    .join(' ');
  const venstre = innrykkTwips(a);
  const pr = [
    a.nivå ? '<w:keepNext/>' : '',
    avstand ? `<w:spacing ${avstand}/>` : '',
    venstre || a.punkt ? `<w:ind w:left="${venstre}"${a.punkt ? ' w:hanging="360"' : ''}/>` : '',
    a.just && a.just !== 'left' ? `<w:jc w:val="${a.just}"/>` : '',
  ].join('');
  const merke = a.punkt
    ? `<w:r><w:t xml:space="preserve">${a.punkt === '•' ? '•' : `${a.punkt}.`}</w:t><w:tab/></w:r>`
    : '';
  return `<w:p>${pr ? `<w:pPr>${pr}</w:pPr>` : ''}${merke}${a.biter.map((l) => løpXml(l, a)).join('')}</w:p>`;
}

/** A Word package of a formatted text: fonts, sizes, colours, headings, lists, rules, page breaks and page numbers. */
export async function htmlTilDocx(html: string): Promise<Uint8Array> {
  const zip = new JSZip();
  const hode = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>';
  zip.file(
    '[Content_Types].xml',
    hode +
      '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">' +
      '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>' +
      '<Default Extension="xml" ContentType="application/xml"/>' +
      '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>' +
      '<Override PartName="/word/footer1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml"/>' +
      '</Types>',
  );
  zip.file(
    '_rels/.rels',
    hode +
      '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
      '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>' +
      '</Relationships>',
  );
  zip.file(
    'word/_rels/document.xml.rels',
    hode +
      '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
      '<Relationship Id="rIdFot" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer" Target="footer1.xml"/>' +
      '</Relationships>',
  );
  zip.file(
    'word/footer1.xml',
    hode +
      `<w:ftr xmlns:w="${W}" xmlns:r="${R}"><w:p><w:pPr><w:jc w:val="center"/></w:pPr>` +
      '<w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText xml:space="preserve"> PAGE </w:instrText></w:r>' +
      '<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>1</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r>' +
      '</w:p></w:ftr>',
  );
  const avsnitt = avsnittFraHtml(html);
  zip.file(
    'word/document.xml',
    hode +
      `<w:document xmlns:w="${W}" xmlns:r="${R}"><w:body>` +
      (avsnitt.length ? avsnitt.map(avsnittXml).join('') : '<w:p/>') +
      '<w:sectPr><w:footerReference w:type="default" r:id="rIdFot"/><w:pgSz w:w="11906" w:h="16838"/>' +
      '<w:pgMar w:top="1417" w:right="1417" w:bottom="1417" w:left="1417" w:header="708" w:footer="708" w:gutter="0"/></w:sectPr>' +
      '</w:body></w:document>',
  );
  return zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
}

// ---------------------------------------------------------------------------------------
// RTF, formatted

const JUST_RTF = { left: '\\ql', center: '\\qc', right: '\\qr', both: '\\qj' } as const;

/** An RTF file of a formatted text, with the same page as the Word package and page numbers. */
export function htmlTilRtf(html: string): string {
  const avsnitt = avsnittFraHtml(html);
  const skrifter = ['Calibri'];
  const farger: string[] = [];
  const skriftNr = (s?: string) => {
    if (!s) return 0;
    if (!skrifter.includes(s)) skrifter.push(s);
    return skrifter.indexOf(s);
  };
  const fargeNr = (f?: string) => {
    if (!f) return 0;
    if (!farger.includes(f)) farger.push(f);
    return farger.indexOf(f) + 1;
  };
  const løp = (l: Løp, a: Avsnitt) => {
    const f = skriftNr(l.skrift);
    const cf = fargeNr(l.farge);
    const bak = fargeNr(l.bakgrunn);
    return (
      `{\\f${f}\\fs${Math.round((størrelse(l, a) ?? 11) * 2)}` +
      (l.fet || a.nivå ? '\\b' : '') +
      (l.kursiv || a.sitat ? '\\i' : '') +
      (l.understrek ? '\\ul' : '') +
      (l.gjennom ? '\\strike' : '') +
      (l.hevet === 'super' ? '\\super' : l.hevet === 'sub' ? '\\sub' : '') +
      (cf ? `\\cf${cf}` : '') +
      (bak ? `\\highlight${bak}` : '') +
      ` ${rtfTegn(l.tekst)}}`
    );
  };
  const deler = avsnitt.map((a) => {
    if (a.skift) return '\\page';
    if (a.strek) return '{\\pard\\brdrb\\brdrs\\brdrw10\\brsp20 \\par}';
    const merke = a.punkt ? `${a.punkt === '•' ? '\\bullet' : `${a.punkt}.`}\\tab ` : '';
    return (
      '{\\pard' +
      `\\li${innrykkTwips(a)}` +
      (a.punkt ? '\\fi-360' : '') +
      (a.nivå ? '\\sb240\\sa120\\keepn' : '') +
      (a.linje ? `\\sl${Math.round(240 * a.linje)}\\slmult1` : '') +
      JUST_RTF[a.just ?? 'left'] +
      ' ' +
      merke +
      a.biter.map((l) => løp(l, a)).join('') +
      '\\par}'
    );
  });
  const fonttbl = '{\\fonttbl' + skrifter.map((s, i) => `{\\f${i} ${rtfTegn(s)};}`).join('') + '}';
  const rgb = (h: string) =>
    `\\red${parseInt(h.slice(0, 2), 16)}\\green${parseInt(h.slice(2, 4), 16)}\\blue${parseInt(h.slice(4, 6), 16)};`;
  const colortbl = '{\\colortbl;' + farger.map(rgb).join('') + '}';
  return (
    '{\\rtf1\\ansi\\ansicpg1252\\deff0' +
    fonttbl +
    colortbl +
    '\\paperw11906\\paperh16838\\margl1417\\margr1417\\margt1417\\margb1417\n' +
    '{\\footer\\pard\\qc\\f0\\fs20 \\chpgn\\par}\n' +
    deler.join('\n') +
    '\n}'
  );
}
