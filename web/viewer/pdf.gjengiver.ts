// The PDF renderer: a column of pages, each a picture of the page with a transparent,
// selectable text layer laid exactly over it, whose text is the text the reader produced, so
// that findings are marked where they stand. Pictures come from the program's own page
// service when the view runs in the program and the file has a path, otherwise from pdf.js.
// Pages are drawn one at a time as they come near the visible area.
import { apnePdf, flatPdfSkjema, lesPdfTekstOgFlate, type Bildeanalyse, type Bildeboks as Boks, type PdfTekstside } from '../documents';
import type { Gjengiver, Visfil, Visning } from './typer';

/** A page's size in points. */
export interface Sidestørrelse {
  bredde: number;
  høyde: number;
}

/** One character of a natively drawn page, box in points from the page's top left. */
export interface Sidetegn {
  t: string;
  x0: number;
  y0: number;
  x1: number;
  y1: number;
  str: number;
  vinkel: number;
}

/** Where the page pictures come from. */
export interface Sidekilde {
  art: 'pdfium' | 'pdfjs';
  sider(): Promise<Sidestørrelse[]>;
  bilde(indeks: number, skala: number): Promise<string>;
  tegn?(indeks: number): Promise<Sidetegn[]>;
  lukk(): void;
}

/** Opens the program's page service for a file path; fails when there is none. */
export type Sidetjeneste = (sti: string, utenMerknader: boolean) => Promise<Sidekilde>;

/** A piece of the text layer, in points, `y` the top of its line. */
export interface Tekstbit {
  str: string;
  x: number;
  y: number;
  w: number;
  size: number;
  vinkel: number;
  mono?: boolean;
  etter: string;
}

export const PDFTEKST = {
  ingenFlate: 'Fant ingen 2d-flate å tegne siden på.',
  ingenBilde: 'Klarte ikke å lage bilde av siden.',
  utenPdfium: 'PDF-visning: PDFium ikke tilgjengelig, bruker pdf.js',
  ikkeTegnet: (n: number) => `PDF-visning: side ${n} lot seg ikke tegne`,
};

const GRUNNLINJE_EM = 0.8;

type Mål = (tekst: string, mono: boolean) => number;

/** Width of a text at font size 1, from a canvas; 0.5 (0.6 mono) per character without one. */
export function lagMål(dok: Document): Mål {
  const lerret = dok.createElement('canvas');
  let ctx: CanvasRenderingContext2D | null = null;
  try {
    ctx = lerret.getContext?.('2d') ?? null;
  } catch {
    ctx = null;
  }
  const lager = new Map<string, number>();
  return (tekst, mono) => {
    const nøkkel = (mono ? 'm' : 's') + tekst;
    const har = lager.get(nøkkel);
    if (har !== undefined) return har;
    let b: number;
    if (ctx) {
      ctx.font = mono ? '100px Menlo, Consolas, monospace' : '100px Helvetica, Arial, sans-serif';
      b = ctx.measureText(tekst).width / 100;
    } else b = tekst.length * (mono ? 0.6 : 0.5);
    lager.set(nøkkel, b);
    return b;
  };
}

/** Text-layer pieces of one page text: the pieces in order with what lies between them. */
export function biterFraSidetekst(side: PdfTekstside): Tekstbit[] {
  return side.items.map((b, i) => {
    const neste = side.items[i + 1];
    const etter = side.text.slice(b.end, neste ? neste.start : side.text.length);
    const size = b.size || 10;
    // The reader gives the baseline from the bottom; the layer wants the line's top.
    const bit: Tekstbit = { str: b.str, x: b.x, y: side.height - b.y - GRUNNLINJE_EM * size, w: b.w, size, vinkel: 0, etter };
    if (b.mono) bit.mono = true;
    if (b.rot && b.bbox && b.bbox.y1 - b.bbox.y0 > b.bbox.x1 - b.bbox.x0) bit.vinkel = 270;
    return bit;
  });
}

/** Text-layer pieces from natively read characters: a piece per run on one line and angle. */
export function biterFraTegn(tegn: Sidetegn[]): Tekstbit[] {
  const ut: Tekstbit[] = [];
  let cur: { t: string; x0: number; y0: number; x1: number; y1: number; size: number; vinkel: number } | null = null;
  const avslutt = (etter: string) => {
    if (cur && cur.t) {
      const size = cur.size || cur.y1 - cur.y0 || 10;
      ut.push({ str: cur.t, x: cur.x0, y: cur.y1 - size, w: cur.x1 - cur.x0, size, vinkel: cur.vinkel, etter });
    } else if (ut.length && etter) ut[ut.length - 1].etter = ut[ut.length - 1].etter || etter;
    cur = null;
  };
  for (const c of tegn) {
    if (c.t === '\n' || c.t === '\r') {
      avslutt('\n');
      continue;
    }
    if (c.t.trim() === '') {
      avslutt(' ');
      continue;
    }
    if (cur) {
      const hopp = Math.abs(c.y1 - cur.y1) > Math.max(c.str, cur.size) / 2;
      if (hopp || c.vinkel !== cur.vinkel) avslutt('\n');
    }
    if (!cur) cur = { t: '', x0: c.x0, y0: c.y0, x1: c.x1, y1: c.y1, size: c.str, vinkel: c.vinkel };
    cur.t += c.t;
    cur.x0 = Math.min(cur.x0, c.x0);
    cur.x1 = Math.max(cur.x1, c.x1);
    cur.y0 = Math.min(cur.y0, c.y0);
    cur.y1 = Math.max(cur.y1, c.y1);
  }
  avslutt('');
  return ut;
}

/**
 * Text-layer pieces from a picture's recognised lines, in the units of `str` (points of a
 * page, or pixels of a picture): each line where its box stands, followed by a line break.
 */
export function biterFraBilde(analyse: Pick<Bildeanalyse, 'tekst'>, str: Sidestørrelse): Tekstbit[] {
  const ut: Tekstbit[] = [];
  for (const l of analyse.tekst) {
    const t = l.tekst.trim();
    if (!t) continue;
    const h = l.boks.hoyde * str.høyde;
    // Boxes are normalised with the origin at the lower left; the layer counts from the top.
    const bit: Tekstbit = { str: t, x: l.boks.x * str.bredde, y: (1 - l.boks.y - l.boks.hoyde) * str.høyde, w: l.boks.bredde * str.bredde, size: h || 10, vinkel: 0, etter: '\n' };
    ut.push(bit);
  }
  if (ut.length) ut[ut.length - 1].etter = '';
  return ut;
}

/** The faces of an analysis as corner-marked boxes over a page, placed in percent. */
export function ansiktslag(dok: Document, ansikter: readonly Partial<Boks & { b: number; h: number; høyde: number }>[]): HTMLElement {
  const lag = dok.createElement('div');
  lag.className = 'pdf-ansikter nt';
  ansikter.forEach((a, i) => {
    const f = dok.createElement('div');
    f.className = 'ansikt';
    f.title = 'Ansikt';
    f.dataset.i = String(i);
    const b = a.bredde ?? a.b ?? 0;
    const h = a.hoyde ?? a.høyde ?? a.h ?? 0;
    f.style.cssText = `left:${(a.x ?? 0) * 100}%;top:${(1 - (a.y ?? 0) - h) * 100}%;width:${b * 100}%;height:${h * 100}%`;
    lag.appendChild(f);
  });
  return lag;
}

/** The analyses the reading made of a file's pictures and pages, as the desk hands them on. */
export interface Visningsekstra {
  bilde?: Partial<Bildeanalyse> | null;
  sider?: readonly (Partial<Bildeanalyse> | null | undefined)[];
  medier?: Record<string, Partial<Bildeanalyse> | null | undefined>;
}

const harLinjer = (a: Partial<Bildeanalyse> | null | undefined): a is Pick<Bildeanalyse, 'tekst'> & Partial<Bildeanalyse> =>
  !!a && Array.isArray(a.tekst) && a.tekst.some((l) => !!l?.tekst?.trim());

/** A page's recognised lines as its text layer, marked as recognised; null when it has none. */
export function ocrlag(dok: Document, analyse: Partial<Bildeanalyse> | null | undefined, str: Sidestørrelse, mål: Mål): HTMLElement | null {
  if (!harLinjer(analyse)) return null;
  const lag = byggTekstlag(dok, biterFraBilde(analyse, str), mål);
  lag.classList.add('pdf-ocr');
  return lag;
}

function settStrekk(span: HTMLElement, strekk: number): void {
  const deler: string[] = [];
  const vinkel = Number(span.dataset.vinkel ?? 0);
  if (vinkel) deler.push(`rotate(${vinkel}deg)`);
  if (Math.abs(strekk - 1) > 0.001) deler.push(`scaleX(${strekk.toFixed(4)})`);
  deler.push(`translateY(-${GRUNNLINJE_EM}em)`);
  span.style.transform = deler.join(' ');
}

/** The text layer of one page: one absolutely placed span per piece, stretched to its width. */
export function byggTekstlag(dok: Document, biter: Tekstbit[], mål: Mål): HTMLElement {
  const lag = dok.createElement('div');
  lag.className = 'pdf-tekst';
  for (const b of biter) {
    const span = dok.createElement('span');
    span.textContent = b.str;
    span.style.left = `calc(${b.x.toFixed(2)} * var(--pdf-e))`;
    span.style.top = `calc(${(b.y + GRUNNLINJE_EM * b.size).toFixed(2)} * var(--pdf-e))`;
    span.style.fontSize = `calc(${b.size.toFixed(2)} * var(--pdf-e))`;
    span.dataset.w = b.w.toFixed(2);
    if (b.vinkel) span.dataset.vinkel = String(b.vinkel);
    if (b.mono) span.classList.add('pdf-mono');
    let strekk = b.w / Math.max(1e-6, mål(b.str, !!b.mono) * b.size);
    if (!(strekk >= 0.05 && strekk <= 20)) strekk = 1;
    settStrekk(span, strekk);
    lag.appendChild(span);
    // What stands between two pieces in the page text is text too, so the layer reads as the page.
    if (b.etter) lag.appendChild(dok.createTextNode(b.etter));
  }
  return lag;
}

/** A page element: the picture and, over it, the text layer. */
export function byggSide(dok: Document, n: number, str: Sidestørrelse, tekstlag: HTMLElement | null): HTMLElement {
  const side = dok.createElement('div');
  side.className = 'pdf-side';
  side.dataset.side = String(n);
  side.style.setProperty('--pdf-b', String(str.bredde));
  side.style.setProperty('--pdf-h', String(str.høyde));
  side.style.aspectRatio = `${str.bredde} / ${str.høyde}`;
  const bilde = dok.createElement('img');
  bilde.className = 'pdf-bilde';
  bilde.alt = '';
  bilde.draggable = false;
  side.appendChild(bilde);
  if (tekstlag) side.appendChild(tekstlag);
  return side;
}

/** Re-fits each span of a page's text layer to its width in points after the layout changed. */
export function rettStrekk(side: HTMLElement): void {
  const bredde = side.getBoundingClientRect().width;
  if (!bredde || side.dataset.tilpasset === String(bredde)) return;
  const e = bredde / Number(side.style.getPropertyValue('--pdf-b') || 1);
  for (const span of side.querySelectorAll<HTMLElement>('.pdf-tekst > span')) {
    const mål = Number(span.dataset.w ?? 0) * e;
    const nå = span.getBoundingClientRect();
    const vinkel = Number(span.dataset.vinkel ?? 0);
    const har = vinkel === 90 || vinkel === 270 ? nå.height : nå.width;
    if (!mål || !har) continue;
    const gammel = /scaleX\(([\d.]+)\)/.exec(span.style.transform);
    const strekk = (gammel ? Number(gammel[1]) : 1) * (mål / har);
    if (strekk >= 0.05 && strekk <= 20) settStrekk(span, strekk);
  }
  side.dataset.tilpasset = String(bredde);
}

/** What the copy paints on a page: boxes of this colour, the label centred in white. */
const KOPIBOKS = '#1b2123';
/** Pixels per point of the copy's page pictures (200 dots per inch): a label the copy would
 *  draw smaller than 7 of its pixels it leaves out, and so does this view. */
const KOPISKALA = 200 / 72;

/**
 * The copy view of a page as the copy is made: over each hidden place, line by line, a box
 * over its words grown by max(1.5, 0.2 × size) points, dark with the label centred in white on
 * the first line (black and without a label in a black copy). The boxes lie over the picture,
 * so nothing of the original shows through, and the text layer keeps its own words, so no
 * label pushes the words after it out of place. In points, so they follow the zoom.
 */
export function tegnKopiflater(side: HTMLElement, mål: Mål = lagMål(side.ownerDocument)): void {
  side.querySelector(':scope > .pdf-kopi')?.remove();
  const dok = side.ownerDocument;
  if (!dok.body?.classList.contains('copy')) return;
  const ord = [...side.querySelectorAll<HTMLElement>('.pdf-tekst .m.ktok')];
  if (!ord.length) return;
  const sb = side.getBoundingClientRect();
  const e = sb.width / Number(side.style.getPropertyValue('--pdf-b') || 1);
  if (!(e > 0)) return;
  const steder = new Map<string, HTMLElement[]>();
  for (const o of ord) {
    const k = o.dataset.o ?? '';
    if (!steder.has(k)) steder.set(k, []);
    steder.get(k)!.push(o);
  }
  const lag = dok.createElement('div');
  lag.className = 'pdf-kopi nt';
  lag.setAttribute('aria-hidden', 'true');
  for (const ordene of steder.values()) {
    const svart = ordene.some((o) => o.classList.contains('svart'));
    const merke = ordene.find((o) => o.dataset.tok)?.dataset.tok ?? '';
    const linjer: { x0: number; y0: number; x1: number; y1: number }[] = [];
    for (const o of ordene) {
      for (const r of o.getClientRects()) {
        if (r.width <= 0 || r.height <= 0) continue;
        const b = { x0: (r.left - sb.left) / e, y0: (r.top - sb.top) / e, x1: (r.right - sb.left) / e, y1: (r.bottom - sb.top) / e };
        const l = linjer.find((x) => Math.abs((x.y0 + x.y1) / 2 - (b.y0 + b.y1) / 2) <= 0.5 * Math.max(x.y1 - x.y0, b.y1 - b.y0));
        if (l) Object.assign(l, { x0: Math.min(l.x0, b.x0), y0: Math.min(l.y0, b.y0), x1: Math.max(l.x1, b.x1), y1: Math.max(l.y1, b.y1) });
        else linjer.push(b);
      }
    }
    linjer.forEach((l, n) => {
      const g = Math.max(1.5, 0.2 * (l.y1 - l.y0));
      const [x0, y0, x1, y1] = [l.x0 - g, l.y0 - g, l.x1 + g, l.y1 + g];
      const boks = dok.createElement('div');
      boks.className = 'pdf-kopiboks' + (svart ? ' svart' : '');
      boks.style.cssText =
        `left:calc(${x0.toFixed(2)} * var(--pdf-e));top:calc(${y0.toFixed(2)} * var(--pdf-e));` +
        `width:calc(${(x1 - x0).toFixed(2)} * var(--pdf-e));height:calc(${(y1 - y0).toFixed(2)} * var(--pdf-e));` +
        `background:${svart ? '#000' : KOPIBOKS}`;
      if (n === 0 && !svart && merke) {
        // As large as the box allows: 70 % of its height at most, clear of its sides.
        const h = y1 - y0;
        const plass = x1 - x0 - 2 * Math.max(2 / KOPISKALA, 0.15 * h);
        const str = Math.min(0.7 * h, plass / Math.max(1e-6, mål(merke, false)));
        if (str * KOPISKALA >= 7) {
          const t = dok.createElement('span');
          t.textContent = merke;
          t.style.fontSize = `calc(${str.toFixed(2)} * var(--pdf-e))`;
          boks.appendChild(t);
        }
      }
      lag.appendChild(boks);
    });
  }
  side.appendChild(lag);
}

/** Pages drawn by pdf.js on a canvas, as JPEG pictures. */
async function pdfjsKilde(bytes: Uint8Array, dok: Document, utenMerknader: boolean): Promise<Sidekilde> {
  const pdf = await apnePdf(bytes);
  const urler: string[] = [];
  return {
    art: 'pdfjs',
    async sider() {
      const ut: Sidestørrelse[] = [];
      for (let i = 1; i <= pdf.numPages; i++) {
        const vp = (await pdf.getPage(i)).getViewport({ scale: 1 });
        ut.push({ bredde: vp.width, høyde: vp.height });
      }
      return ut;
    },
    async bilde(i, skala) {
      const side = await pdf.getPage(i + 1);
      const vp = side.getViewport({ scale: skala });
      const lerret = dok.createElement('canvas');
      lerret.width = Math.ceil(vp.width);
      lerret.height = Math.ceil(vp.height);
      const ctx = lerret.getContext('2d');
      if (!ctx) throw new Error(PDFTEKST.ingenFlate);
      ctx.fillStyle = '#fff';
      ctx.fillRect(0, 0, lerret.width, lerret.height);
      // 'print' does not wait for animation frames, which a window never shown does not get.
      await side.render({ canvasContext: ctx, viewport: vp, intent: 'print', annotationMode: utenMerknader ? 0 : 1 }).promise;
      const blob = await new Promise<Blob | null>((ok) => lerret.toBlob(ok, 'image/jpeg', 0.88));
      if (!blob) throw new Error(PDFTEKST.ingenBilde);
      const url = URL.createObjectURL(blob);
      urler.push(url);
      return url;
    },
    lukk() {
      for (const u of urler) URL.revokeObjectURL(u);
      void pdf.destroy();
    },
  };
}

export interface PdfValg {
  sidetjeneste?: Sidetjeneste | null;
}

/** Pixels drawn per point of a page. */
export function bildeskala(pikselforhold: number): number {
  return Math.min(4, (96 / 72) * Math.max(1.5, Math.min(pikselforhold || 1, 2.5)));
}

export function lagPdfGjengiver(valg: PdfValg = {}): Gjengiver {
  return {
    kan: (ext) => ext === 'pdf',
    async gjengi(bytes: Uint8Array, fil: Visfil, dok: Document, ekstra?: unknown): Promise<Visning> {
      const analyser = (ekstra as Visningsekstra | undefined)?.sider ?? [];
      let tekst: PdfTekstside[] | null = null;
      let utenMerknader = false;
      let tekstfeil: unknown = null;
      try {
        const r = await lesPdfTekstOgFlate(bytes);
        tekst = r.sider;
        utenMerknader = r.utenMerknader;
      } catch (e) {
        tekstfeil = e;
      }
      let kilde: Sidekilde | null = null;
      if (valg.sidetjeneste && fil.path) {
        try {
          kilde = await valg.sidetjeneste(fil.path, utenMerknader);
        } catch {
          console.info(PDFTEKST.utenPdfium);
        }
      }
      if (!kilde) {
        try {
          // Filled forms are drawn from the flattened copy, whose values stand in the page itself.
          const data = utenMerknader ? (await flatPdfSkjema(bytes)).bytes : bytes;
          kilde = await pdfjsKilde(data, dok, utenMerknader);
        } catch (e) {
          if (!tekst) throw tekstfeil ?? e;
        }
      }
      const størrelser = kilde ? await kilde.sider() : (tekst ?? []).map((s) => ({ bredde: s.width, høyde: s.height }));
      const rot = dok.createElement('section');
      rot.className = 'vis-pdf';
      rot.dataset.kilde = kilde?.art ?? 'ingen';
      const mål = lagMål(dok);
      const sider: HTMLElement[] = [];
      for (let i = 0; i < størrelser.length; i++) {
        const sidetekst = tekst?.[i];
        let biter: Tekstbit[] = sidetekst ? biterFraSidetekst(sidetekst) : [];
        if (!sidetekst && kilde?.tegn) biter = biterFraTegn(await kilde.tegn(i).catch(() => []));
        const analyse = analyser[i];
        // A scanned page has no text of its own: its recognised lines are the layer the marks sit on.
        const lag = biter.length ? byggTekstlag(dok, biter, mål) : ocrlag(dok, analyse, størrelser[i], mål);
        const side = byggSide(dok, i + 1, størrelser[i], lag);
        if (!lag) side.classList.add('pdf-uten-tekst');
        if (analyse?.ansikter?.length) side.appendChild(ansiktslag(dok, analyse.ansikter));
        sider.push(side);
        rot.appendChild(side);
      }
      const skala = bildeskala(dok.defaultView?.devicePixelRatio ?? 1);
      const tegnet = new Set<number>();
      let kø: Promise<void> = Promise.resolve();
      let lukket = false;
      const tegn = (i: number) => {
        if (tegnet.has(i) || !kilde) return;
        tegnet.add(i);
        const k = kilde;
        kø = kø.then(async () => {
          if (lukket) return;
          try {
            const url = await k.bilde(i, skala);
            const img = sider[i].querySelector<HTMLImageElement>('.pdf-bilde');
            if (img && !lukket) img.src = url;
          } catch {
            sider[i].classList.add('pdf-uten-bilde');
            console.info(PDFTEKST.ikkeTegnet(i + 1));
          }
        });
      };
      const vindu = dok.defaultView as (Window & typeof globalThis) | null;
      let vakt: IntersectionObserver | null = null;
      if (sider.length) tegn(0);
      if (vindu && 'IntersectionObserver' in vindu) {
        vakt = new vindu.IntersectionObserver(
          (poster) => {
            for (const p of poster) {
              if (!p.isIntersecting) continue;
              const side = p.target as HTMLElement;
              tegn(sider.indexOf(side));
              // Laid out now: the layer is fitted to the page's own widths, not only after a zoom.
              if (!dok.body?.classList.contains('copy')) rettStrekk(side);
            }
          },
          { rootMargin: '1200px 0px' },
        );
        for (const s of sider) vakt.observe(s);
      } else sider.forEach((_, i) => tegn(i));
      const tilpass = () => {
        if (dok.body?.classList.contains('copy')) return;
        for (const s of sider) if (s.isConnected) rettStrekk(s);
      };
      // The copy view follows the desk's paint: when the marks or the view change, the boxes
      // of the copy are drawn again at the next frame.
      let kopiRamme = 0;
      const kopi = () => {
        if (kopiRamme || !vindu) return;
        kopiRamme = vindu.requestAnimationFrame(() => {
          kopiRamme = 0;
          for (const s of sider) if (s.isConnected) tegnKopiflater(s, mål);
        });
      };
      const MO = vindu?.MutationObserver;
      const kopivakt = MO ? new MO((poster) => poster.some((p) => !(p.target as Element).closest?.('.pdf-kopi')) && kopi()) : null;
      kopivakt?.observe(rot, { subtree: true, attributes: true, attributeFilter: ['class', 'data-tok'] });
      if (dok.body) kopivakt?.observe(dok.body, { attributes: true, attributeFilter: ['class'] });
      vindu?.addEventListener('nivra-zoom', tilpass);
      vindu?.addEventListener('resize', tilpass);
      void dok.fonts?.ready.then(tilpass);
      return {
        art: 'pdf',
        rot,
        deler: sider.length > 1 ? sider.map((el, i) => ({ id: `side-${i + 1}`, navn: `Side ${i + 1}`, el })) : [],
        lukk() {
          lukket = true;
          vakt?.disconnect();
          kopivakt?.disconnect();
          if (kopiRamme) vindu?.cancelAnimationFrame(kopiRamme);
          vindu?.removeEventListener('nivra-zoom', tilpass);
          vindu?.removeEventListener('resize', tilpass);
          kilde?.lukk();
        },
      };
    },
  };
}

export default lagPdfGjengiver();
