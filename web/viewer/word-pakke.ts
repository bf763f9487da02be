// The Word package made ready for the preview library, so that it shows what a reviewer must
// see: text boxes as bordered cells after their paragraph, check boxes as ☒ and ☐, fields,
// moves, custom XML and content controls unwrapped to their text, headers and footers carried
// into later sections that have none, and an A4 page where a section gives no size. The parts
// are parsed as data (DOMParser on XML runs nothing); the package is written anew uncompressed.
import JSZip from 'jszip';

export const W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';
const WP = 'http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing';
const A = 'http://schemas.openxmlformats.org/drawingml/2006/main';

/** Parts prepared: the body, headers, footers, notes and comments. */
const FORBEREDT = /^word\/(?:document|header\d*|footer\d*|footnotes|endnotes|comments)\.xml$/i;
const MAKS_BOKSER = 500;
const A4 = { w: '11906', h: '16838' };
const MARG = { top: '1417', right: '1417', bottom: '1417', left: '1417', header: '708', footer: '708', gutter: '0' };

export const BOKS_HØYRE = 'NivraBoksHoyre';
export const BOKS_VENSTRE = 'NivraBoksVenstre';
export const IKKE_TEKST = 'NivraIkkeTekst';

const wBarn = (el: Element | null | undefined, navn: string): Element[] =>
  el ? [...el.children].filter((c) => c.namespaceURI === W && c.localName === navn) : [];
const wAttr = (el: Element | null | undefined, navn: string): string | null => el?.getAttributeNS(W, navn) ?? el?.getAttribute(`w:${navn}`) ?? null;

function lagW(d: Document, navn: string, attr: Record<string, string> = {}, barn: Node[] = []): Element {
  const el = d.createElementNS(W, `w:${navn}`);
  for (const [k, v] of Object.entries(attr)) el.setAttributeNS(W, `w:${k}`, v);
  for (const b of barn) el.appendChild(b);
  return el;
}

/** Replaces an element by its children. */
function pakkUt(el: Element): void {
  const p = el.parentNode;
  if (!p) return;
  while (el.firstChild) p.insertBefore(el.firstChild, el);
  p.removeChild(el);
}

const alleNS = (rot: Document | Element, ns: string, navn: string): Element[] => [...rot.getElementsByTagNameNS(ns, navn)];
const nærmeste = (el: Element, test: (e: Element) => boolean): Element | null => {
  for (let p: Element | null = el; p; p = p.parentElement) if (test(p)) return p;
  return null;
};

/** The box's look from its DrawingML or VML shape: width in twentieths of a point, line and fill colours. */
function boksutseende(holder: Element): { bredde?: number; linje: string | null; fyll?: string; flyt: 'høyre' | 'venstre' | null } {
  let bredde: number | undefined;
  let linje: string | null = '000000';
  let fyll: string | undefined;
  let flyt: 'høyre' | 'venstre' | null = null;
  const ext = holder.getElementsByTagNameNS(WP, 'extent')[0];
  if (ext) bredde = Math.round(Number(ext.getAttribute('cx') ?? 0) / 635) || undefined;
  const ln = [...holder.getElementsByTagNameNS(A, 'ln')][0];
  if (ln) {
    if (ln.getElementsByTagNameNS(A, 'noFill').length) linje = null;
    else {
      const c = ln.getElementsByTagNameNS(A, 'srgbClr')[0]?.getAttribute('val');
      if (c) linje = c;
    }
  }
  const spPr = [...holder.getElementsByTagName('*')].find((e) => e.localName === 'spPr');
  const sf = spPr ? [...spPr.children].find((c) => c.localName === 'solidFill') : undefined;
  const fc = sf?.getElementsByTagNameNS(A, 'srgbClr')[0]?.getAttribute('val');
  if (fc) fyll = fc;
  // VML: the shape's style, stroke and fill.
  const vml = [...holder.getElementsByTagName('*')].find((e) => ['shape', 'rect', 'roundrect'].includes(e.localName) && /vml/.test(e.namespaceURI ?? ''));
  if (vml && !ext) {
    const m = /(?:^|;)\s*width\s*:\s*([\d.]+)pt/i.exec(vml.getAttribute('style') ?? '');
    if (m) bredde = Math.round(Number(m[1]) * 20);
    if (vml.getAttribute('stroked') === 'f' || vml.getAttribute('stroked') === 'false') linje = null;
    else {
      const sc = /^#?([0-9a-f]{6})/i.exec(vml.getAttribute('strokecolor') ?? '');
      if (sc) linje = sc[1];
    }
    const fc2 = /^#?([0-9a-f]{6})/i.exec(vml.getAttribute('fillcolor') ?? '');
    if (fc2 && vml.getAttribute('filled') !== 'f') fyll = fc2[1];
  }
  const anker = holder.getElementsByTagNameNS(WP, 'anchor')[0];
  if (anker && [...anker.children].some((c) => ['wrapSquare', 'wrapTight', 'wrapThrough'].includes(c.localName))) {
    const ph = [...anker.children].find((c) => c.localName === 'positionH');
    const just = ph ? [...ph.children].find((c) => c.localName === 'align')?.textContent?.trim() : undefined;
    const forskyv = Number(ph ? ([...ph.children].find((c) => c.localName === 'posOffset')?.textContent ?? 0) : 0);
    if (just === 'right' || just === 'outside' || (!just && forskyv > 2_000_000)) flyt = 'høyre';
    else if (just !== 'center') flyt = 'venstre';
  }
  return { bredde, linje, fyll, flyt };
}

function tekstbokser(d: Document): void {
  const innhold = alleNS(d, W, 'txbxContent');
  const behandlet = new Set<Element>();
  let n = 0;
  for (const tb of innhold) {
    if (n >= MAKS_BOKSER) break;
    if (!tb.isConnected) continue;
    // The outermost holder inside the run: an alternate content, a drawing or a picture.
    let holder: Element | null = null;
    for (let p: Element | null = tb.parentElement; p; p = p.parentElement) {
      if (p.namespaceURI === W && (p.localName === 'r' || p.localName === 'p')) break;
      if (p.localName === 'AlternateContent' || (p.namespaceURI === W && (p.localName === 'drawing' || p.localName === 'pict'))) holder = p;
    }
    const avsnitt = holder ? nærmeste(holder, (e) => e.namespaceURI === W && e.localName === 'p') : null;
    if (!holder || !avsnitt || behandlet.has(holder)) continue;
    behandlet.add(holder);
    n++;
    const u = boksutseende(holder);
    const bredde = String(u.bredde ?? 4000);
    const kant = (side: string) => lagW(d, side, u.linje ? { val: 'single', sz: '6', space: '0', color: u.linje } : { val: 'none', sz: '0', space: '0', color: 'auto' });
    const marg = (side: string, w: string) => lagW(d, side, { w, type: 'dxa' });
    const tblPr = lagW(d, 'tblPr', {}, [
      ...(u.flyt ? [lagW(d, 'tblStyle', { val: u.flyt === 'høyre' ? BOKS_HØYRE : BOKS_VENSTRE })] : []),
      lagW(d, 'tblW', { w: bredde, type: 'dxa' }),
      lagW(d, 'tblBorders', {}, ['top', 'left', 'bottom', 'right'].map(kant)),
      lagW(d, 'tblCellMar', {}, [marg('top', '72'), marg('left', '144'), marg('bottom', '72'), marg('right', '144')]),
    ]);
    const tcPr = lagW(d, 'tcPr', {}, [lagW(d, 'tcW', { w: bredde, type: 'dxa' }), ...(u.fyll ? [lagW(d, 'shd', { val: 'clear', color: 'auto', fill: u.fyll })] : [])]);
    const tc = lagW(d, 'tc', {}, [tcPr]);
    for (const b of [...tb.children]) tc.appendChild(b);
    const siste = tc.lastElementChild;
    if (!siste || !(siste.namespaceURI === W && siste.localName === 'p')) tc.appendChild(lagW(d, 'p'));
    const tbl = lagW(d, 'tbl', {}, [tblPr, lagW(d, 'tblGrid', {}, [lagW(d, 'gridCol', { w: bredde })]), lagW(d, 'tr', {}, [tc])]);
    holder.parentNode?.removeChild(holder);
    avsnitt.parentNode?.insertBefore(tbl, avsnitt.nextSibling);
  }
}

function omslag(d: Document): void {
  for (const f of alleNS(d, W, 'fldSimple')) pakkUt(f);
  for (const navn of ['moveFromRangeStart', 'moveFromRangeEnd', 'moveToRangeStart', 'moveToRangeEnd', 'customXmlPr']) for (const e of alleNS(d, W, navn)) e.remove();
  // Moved text is shown as the deletion and insertion it is.
  for (const [fra, til] of [['moveFrom', 'del'], ['moveTo', 'ins']] as const) {
    for (const e of alleNS(d, W, fra)) {
      const ny = d.createElementNS(W, `w:${til}`);
      for (const a of [...e.attributes]) ny.setAttributeNode(a.cloneNode() as Attr);
      while (e.firstChild) ny.appendChild(e.firstChild);
      e.replaceWith(ny);
      if (til === 'del') for (const t of alleNS(ny, W, 't')) {
        const dt = d.createElementNS(W, 'w:delText');
        for (const a of [...t.attributes]) dt.setAttributeNode(a.cloneNode() as Attr);
        while (t.firstChild) dt.appendChild(t.firstChild);
        t.replaceWith(dt);
      }
    }
  }
  for (const navn of ['customXml', 'smartTag']) for (const e of alleNS(d, W, navn).reverse()) pakkUt(e);
  for (const sdt of alleNS(d, W, 'sdt').reverse()) {
    for (const p of [...wBarn(sdt, 'sdtPr'), ...wBarn(sdt, 'sdtEndPr')]) p.remove();
    for (const c of wBarn(sdt, 'sdtContent')) pakkUt(c);
    pakkUt(sdt);
  }
}

function avkrysning(d: Document): void {
  for (const cb of alleNS(d, W, 'checkBox')) {
    const run = nærmeste(cb, (e) => e.namespaceURI === W && e.localName === 'r');
    if (!run) continue;
    const c = wBarn(cb, 'checked')[0];
    const std = wBarn(cb, 'default')[0];
    const på = c ? !['0', 'false'].includes(wAttr(c, 'val') ?? '1') : ['1', 'true'].includes(wAttr(std, 'val') ?? '0');
    const ny = lagW(d, 'r', {}, [lagW(d, 'rPr', {}, [lagW(d, 'rStyle', { val: IKKE_TEKST })]), lagW(d, 't', {}, [d.createTextNode(på ? '☒' : '☐')])]);
    run.parentNode?.insertBefore(ny, run.nextSibling);
  }
}

/** Sections without references of a kind take the earlier sections'; sections without a size get A4. */
function seksjoner(d: Document): void {
  const kropp = alleNS(d, W, 'body')[0];
  if (!kropp) return;
  const alle = alleNS(kropp, W, 'sectPr').filter((s) => !nærmeste(s, (e) => e.localName === 'sectPrChange'));
  if (!alle.length || alle[alle.length - 1].parentElement !== kropp) {
    const s = lagW(d, 'sectPr');
    kropp.appendChild(s);
    alle.push(s);
  }
  const arvet = new Map<string, Element>();
  for (const s of alle) {
    for (const art of ['headerReference', 'footerReference']) {
      const egne = wBarn(s, art);
      const typer = new Set(egne.map((e) => `${art}|${wAttr(e, 'type') ?? 'default'}`));
      for (const [nøkkel, ref] of arvet) {
        if (!nøkkel.startsWith(art + '|') || typer.has(nøkkel)) continue;
        s.insertBefore(ref.cloneNode(true), s.firstChild);
      }
      for (const e of egne) arvet.set(`${art}|${wAttr(e, 'type') ?? 'default'}`, e);
    }
    if (!wBarn(s, 'pgSz').length) {
      s.appendChild(lagW(d, 'pgSz', A4));
      if (!wBarn(s, 'pgMar').length) s.appendChild(lagW(d, 'pgMar', MARG));
    }
    // A section that starts on a new page (Word's default) gets its page: the view only breaks
    // at page breaks, and the next section's header and footer stand on the page it starts.
    const avsnitt = s.parentElement?.localName === 'pPr' ? s.parentElement.parentElement : null;
    const type = wBarn(s, 'type')[0];
    if (avsnitt && (type ? wAttr(type, 'val') : 'nextPage') !== 'continuous' && avsnitt.nextElementSibling) {
      const løp = lagW(d, 'r');
      løp.appendChild(lagW(d, 'br', { type: 'page' }));
      avsnitt.appendChild(løp);
    }
  }
}

export interface Forberedt {
  bytes: Uint8Array;
  /** Whether the body carried the page breaks Word last laid out. */
  sideskift: boolean;
}

/** The package as the preview should read it; the original when it cannot be prepared. */
export async function forberedWordpakke(bytes: Uint8Array, parser: DOMParser, serialiser: XMLSerializer): Promise<Forberedt> {
  let zip: JSZip;
  try {
    zip = await JSZip.loadAsync(bytes, { checkCRC32: false });
  } catch {
    return { bytes, sideskift: true };
  }
  let sideskift = false;
  const ut = new JSZip();
  for (const [navn, fil] of Object.entries(zip.files)) {
    if (fil.dir) continue;
    if (!FORBEREDT.test(navn)) {
      ut.file(navn, await fil.async('uint8array'));
      continue;
    }
    const xml = await fil.async('string');
    const d = parser.parseFromString(xml, 'application/xml');
    if (d.getElementsByTagName('parsererror').length) {
      ut.file(navn, xml);
      continue;
    }
    if (/^word\/document\.xml$/i.test(navn)) sideskift = d.getElementsByTagNameNS(W, 'lastRenderedPageBreak').length > 0;
    tekstbokser(d);
    omslag(d);
    avkrysning(d);
    if (/^word\/document\.xml$/i.test(navn)) seksjoner(d);
    ut.file(navn, serialiser.serializeToString(d));
  }
  return { bytes: await ut.generateAsync({ type: 'uint8array', compression: 'STORE' }), sideskift };
}

