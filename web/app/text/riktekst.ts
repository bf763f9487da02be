// The formatted text of the text tool: the editor's HTML and its plain text (the text the
// detection reads, whose offsets the marks use), labels put into the HTML, and the Word
// package of a formatted text. HTML that comes in (a saved text) is parsed in an inert
// document and cut down to the editor's own tags and styles; nothing is ever loaded from it.
import JSZip from 'jszip';
import { xmlTekst } from './eksport';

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

/** An inert document: parsing in it runs no script and fetches no picture. */
function inert(html: string): HTMLElement {
  const d = document.implementation.createHTMLDocument('');
  d.body.innerHTML = html;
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

export interface Løp {
  tekst: string;
  fet?: boolean;
  kursiv?: boolean;
  understrek?: boolean;
  gjennom?: boolean;
  hevet?: 'super' | 'sub';
}
export interface Avsnitt {
  biter: Løp[];
  nivå?: 1 | 2 | 3;
  punkt?: string;
  strek?: boolean;
  skift?: boolean;
  just?: 'left' | 'center' | 'right' | 'both';
  sitat?: boolean;
}

/** The paragraphs of editor HTML, with the formatting a Word package can carry. */
export function avsnittFraHtml(html: string): Avsnitt[] {
  const ut: Avsnitt[] = [];
  let nå: Avsnitt = { biter: [] };
  const skyll = () => {
    if (nå.biter.length > 0 || nå.nivå || nå.punkt || nå.strek || nå.skift) ut.push(nå);
    const { just, sitat } = nå;
    nå = { biter: [], ...(just ? { just } : {}), ...(sitat ? { sitat } : {}) };
  };
  const gå = (n: Node, f: Omit<Løp, 'tekst'>, liste: { ol: boolean; n: number } | null) => {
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
        skyll();
        continue;
      }
      if (tag === 'HR') {
        skyll();
        ut.push(e.classList.contains(SIDESKIFT) ? { biter: [], skift: true } : { biter: [], strek: true });
        continue;
      }
      const s = e.style;
      const g: Omit<Løp, 'tekst'> = { ...f };
      if (tag === 'B' || tag === 'STRONG' || s.fontWeight === 'bold' || /^[6-9]00$/u.test(s.fontWeight)) g.fet = true;
      if (tag === 'I' || tag === 'EM' || s.fontStyle === 'italic') g.kursiv = true;
      const dek = `${s.textDecoration} ${s.getPropertyValue('text-decoration-line')}`;
      if (tag === 'U' || dek.includes('underline')) g.understrek = true;
      if (tag === 'S' || tag === 'STRIKE' || dek.includes('line-through')) g.gjennom = true;
      if (tag === 'SUP' || s.verticalAlign === 'super') g.hevet = 'super';
      if (tag === 'SUB' || s.verticalAlign === 'sub') g.hevet = 'sub';
      if (tag === 'UL' || tag === 'OL') {
        skyll();
        gå(e, g, { ol: tag === 'OL', n: 0 });
        skyll();
      } else if (BLOKKER.has(tag)) {
        skyll();
        const just = s.textAlign;
        if (just === 'center' || just === 'right' || just === 'left') nå.just = just;
        else if (just === 'justify') nå.just = 'both';
        if (tag === 'BLOCKQUOTE') nå.sitat = true;
        if (/^H[1-3]$/u.test(tag)) nå.nivå = Number(tag[1]) as 1 | 2 | 3;
        if (tag === 'LI' && liste) nå.punkt = liste.ol ? String(++liste.n) : '•';
        gå(e, g, liste);
        skyll();
        if (tag === 'BLOCKQUOTE') delete nå.sitat;
      } else gå(e, g, liste);
    }
  };
  gå(inert(html), {}, null);
  skyll();
  return ut;
}

const W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';
const OVERSKRIFT_PT: Record<number, number> = { 1: 26, 2: 20, 3: 15 };

function løpXml(l: Løp, a: Avsnitt): string {
  const pr = [
    l.fet || a.nivå ? '<w:b/>' : '',
    l.kursiv || a.sitat ? '<w:i/>' : '',
    l.gjennom ? '<w:strike/>' : '',
    a.nivå ? `<w:sz w:val="${OVERSKRIFT_PT[a.nivå] * 2}"/>` : '',
    l.understrek ? '<w:u w:val="single"/>' : '',
    l.hevet ? `<w:vertAlign w:val="${l.hevet === 'super' ? 'superscript' : 'subscript'}"/>` : '',
  ].join('');
  const biter = l.tekst.split('\t').map((b) => (b === '' ? '' : `<w:t xml:space="preserve">${xmlTekst(b)}</w:t>`));
  return `<w:r>${pr ? `<w:rPr>${pr}</w:rPr>` : ''}${biter.join('<w:tab/>')}</w:r>`;
}

function avsnittXml(a: Avsnitt): string {
  if (a.skift) return '<w:p><w:r><w:br w:type="page"/></w:r></w:p>';
  if (a.strek)
    return '<w:p><w:pPr><w:pBdr><w:bottom w:val="single" w:sz="6" w:space="1" w:color="auto"/></w:pBdr></w:pPr></w:p>';
  const pr = [
    a.nivå ? '<w:keepNext/><w:spacing w:before="240" w:after="120"/>' : '',
    a.punkt || a.sitat ? `<w:ind w:left="720"${a.punkt ? ' w:hanging="360"' : ''}/>` : '',
    a.just && a.just !== 'left' ? `<w:jc w:val="${a.just}"/>` : '',
  ].join('');
  const merke = a.punkt
    ? `<w:r><w:t xml:space="preserve">${a.punkt === '•' ? '•' : `${a.punkt}.`}</w:t><w:tab/></w:r>`
    : '';
  return `<w:p>${pr ? `<w:pPr>${pr}</w:pPr>` : ''}${merke}${a.biter.map((l) => løpXml(l, a)).join('')}</w:p>`;
}

/** A Word package of a formatted text: headings, bold, italic, lists, rules and page breaks kept. */
export async function htmlTilDocx(html: string): Promise<Uint8Array> {
  const zip = new JSZip();
  zip.file(
    '[Content_Types].xml',
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>' +
      '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">' +
      '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>' +
      '<Default Extension="xml" ContentType="application/xml"/>' +
      '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>' +
      '</Types>',
  );
  zip.file(
    '_rels/.rels',
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>' +
      '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
      '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>' +
      '</Relationships>',
  );
  const avsnitt = avsnittFraHtml(html);
  zip.file(
    'word/document.xml',
    `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document xmlns:w="${W}"><w:body>` +
      (avsnitt.length ? avsnitt.map(avsnittXml).join('') : '<w:p/>') +
      '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/>' +
      '<w:pgMar w:top="1417" w:right="1417" w:bottom="1417" w:left="1417" w:header="708" w:footer="708" w:gutter="0"/></w:sectPr>' +
      '</w:body></w:document>',
  );
  return zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
}
