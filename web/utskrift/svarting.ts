// What the print page does to a laid-out document before it is printed: covers every label
// with a black box, tells empty Word pages, reads CSV rows, and cuts the layout into page
// rectangles without cutting through a line, a picture or a table row.

export const SLADDEFARGE = '#1b2123';

/** The rows of a CSV text as cell ranges; ";" when the first line has at least as many as ",". */
export function csvRader(tekst: string): { start: number; end: number }[][] {
  const brudd = tekst.search(/\r?\n|\r/);
  const første = brudd < 0 ? tekst : tekst.slice(0, brudd);
  const skille = (første.match(/;/g)?.length ?? 0) >= (første.match(/,/g)?.length ?? 0) ? ';' : ',';
  const rader: { start: number; end: number }[][] = [];
  let rad: { start: number; end: number }[] = [];
  let start = 0;
  let sitat = false;
  const slutt = (i: number, radSlutt: boolean) => {
    rad.push({ start, end: i });
    if (radSlutt) {
      if (!(rad.length === 1 && rad[0].end === rad[0].start)) rader.push(rad);
      rad = [];
    }
  };
  for (let i = 0; i < tekst.length; i++) {
    const c = tekst[i];
    if (c === '"') sitat = !sitat;
    else if (sitat) continue;
    else if (c === skille) {
      slutt(i, false);
      start = i + 1;
    } else if (c === '\n' || c === '\r') {
      slutt(i, true);
      if (c === '\r' && tekst[i + 1] === '\n') i++;
      start = i + 1;
    }
  }
  if (start < tekst.length || rad.length) slutt(tekst.length, true);
  return rader;
}

export const liggendeCsv = (rader: { start: number; end: number }[][]) => rader.some((r) => r.length > 6);

/** Whether a Word page section shows nothing (headers and footers aside). */
export function tomSide(seksjon: Element): boolean {
  const innhold = [...seksjon.children].filter((c) => c.tagName !== 'HEADER' && c.tagName !== 'FOOTER');
  if (!innhold.length) return false;
  return innhold.every(
    (c) =>
      !(c.textContent ?? '').replace(/[\s\u200b\u00a0]/g, '') &&
      !c.querySelector('img, svg, canvas, table, object, video, image, [aria-label="sladdet"]'),
  );
}

const escRegex = (s: string) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

/** Covers every occurrence of the labels in the element's text; the answer is how many. */
export function svartUt(el: HTMLElement, lapper: readonly string[], hjemler?: Record<string, string> | null): number {
  const unike = [...new Set(lapper.filter((l) => l))].sort((a, b) => b.length - a.length);
  if (!unike.length) return 0;
  const mønster = new RegExp(unike.map(escRegex).join('|'), 'gu');
  const dok = el.ownerDocument;
  const noder: Text[] = [];
  const starter: number[] = [];
  let tekst = '';
  const gå = dok.createTreeWalker(el, 4);
  for (let n = gå.nextNode(); n; n = gå.nextNode()) {
    if ((n.parentElement as Element | null)?.closest('style, script')) continue;
    noder.push(n as Text);
    starter.push(tekst.length);
    tekst += (n as Text).data;
  }
  // A start on a node border lies at the beginning of the later node, an end at the end of the earlier.
  const sted = (pos: number, erSlutt: boolean): [Text, number] => {
    let lo = 0;
    let hi = noder.length - 1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (erSlutt ? starter[mid] < pos : starter[mid] <= pos) lo = mid;
      else hi = mid - 1;
    }
    return [noder[lo], pos - starter[lo]];
  };
  const treff: { r: Range; b: number; h: number; hjemmel?: string }[] = [];
  for (const m of tekst.matchAll(mønster)) {
    const r = dok.createRange();
    const [sn, so] = sted(m.index, false);
    const [en, eo] = sted(m.index + m[0].length, true);
    r.setStart(sn, so);
    r.setEnd(en, eo);
    let b = 0;
    let h = 0;
    for (const rekt of r.getClientRects?.() ?? []) {
      if (!rekt.width && !rekt.height) continue;
      b += rekt.width;
      h = Math.max(h, rekt.height);
    }
    treff.push({ r, b, h, hjemmel: hjemler?.[m[0]] });
  }
  for (const t of treff.reverse()) {
    const boks = dok.createElement('span');
    boks.setAttribute('aria-label', 'sladdet');
    const container = t.r.commonAncestorContainer;
    const maks = (container.nodeType === 1 ? (container as HTMLElement) : container.parentElement)?.getBoundingClientRect?.().width || Infinity;
    const s = boks.style;
    s.display = 'inline-block';
    s.height = t.h ? `${t.h.toFixed(2)}px` : '1.1em';
    s.verticalAlign = 'text-bottom';
    s.background = SLADDEFARGE;
    s.setProperty('print-color-adjust', 'exact');
    s.setProperty('-webkit-print-color-adjust', 'exact');
    if (t.hjemmel) {
      s.minWidth = `${t.b.toFixed(2)}px`;
      s.padding = '0 3px';
      s.color = '#fff';
      s.fontWeight = '600';
      s.fontSize = `${Math.max(7, 0.6 * (t.h || 14)).toFixed(1)}px`;
      s.lineHeight = t.h ? `${t.h.toFixed(2)}px` : '1.1em';
      s.fontFamily = 'system-ui, "Helvetica Neue", Arial, sans-serif';
      s.whiteSpace = 'nowrap';
      s.textAlign = 'center';
      s.overflow = 'hidden';
      s.letterSpacing = '0';
      s.textDecoration = 'none';
      s.fontStyle = 'normal';
      boks.textContent = t.hjemmel;
    } else s.width = `${Math.min(t.b, maks).toFixed(2)}px`;
    t.r.deleteContents();
    t.r.insertNode(boks);
  }
  return treff.length;
}

export interface Siderekt {
  x: number;
  y: number;
  b: number;
  h: number;
  marg?: number;
  liggende?: boolean;
}

/** Vertical extents that must not be cut: text lines, pictures, table rows, boxes. */
export function blokker(el: HTMLElement, P: number): [number, number][] {
  const dok = el.ownerDocument;
  const y0 = (dok.defaultView?.scrollY ?? 0);
  const ut: [number, number][] = [];
  const legg = (r: DOMRect) => {
    if (r.height > 0.5 && r.height < P) ut.push([r.top + y0, r.bottom + y0]);
  };
  const gå = dok.createTreeWalker(el, 4);
  for (let n = gå.nextNode(); n; n = gå.nextNode()) {
    const r = dok.createRange();
    r.selectNodeContents(n);
    for (const rekt of r.getClientRects?.() ?? []) legg(rekt);
  }
  for (const e of el.querySelectorAll('img, tr, svg, canvas, [aria-label="sladdet"]')) legg(e.getBoundingClientRect());
  ut.sort((a, b) => a[0] - b[0]);
  const flettet: [number, number][] = [];
  for (const b of ut) {
    const siste = flettet[flettet.length - 1];
    if (siste && b[0] < siste[1]) siste[1] = Math.max(siste[1], b[1]);
    else flettet.push([b[0], b[1]]);
  }
  return flettet;
}

/** Cuts [topp, bunn) into pages of height P, moving a cut up to the top of a block it would cross. */
export function kutt(topp: number, bunn: number, P: number, blokkliste: [number, number][]): [number, number][] {
  if (bunn - topp <= 1.02 * P) return [[topp, bunn]];
  const ut: [number, number][] = [];
  let nå = topp;
  while (bunn - nå >= 1) {
    let snitt = Math.min(nå + P, bunn);
    const gjennom = blokkliste.find(([a, b]) => a < snitt && b > snitt);
    if (gjennom && gjennom[0] > nå + 0.3 * P) snitt = gjennom[0];
    ut.push([nå, snitt]);
    nå = snitt;
  }
  return ut;
}
