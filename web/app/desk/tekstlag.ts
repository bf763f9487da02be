// The word layer over a rendered document: the view's text split into words and separators,
// each word tied to its offsets in the read text (the text detection ran on), with spans
// created only where they are needed, so that a long document opens quickly. Every mark,
// hit and pointer position on the desk is a word index of this layer.
import { finnSpeilpar, speil, tekstposisjoner, type Bitart, type Speilpar, type Visning } from '../../viewer';

export interface Ord {
  ni: number;
  t: string;
  w: boolean;
  s: number;
  e: number;
  laget: HTMLElement | null;
}

export interface Lagfil {
  id: string;
  text: string;
  maskinlestFra?: number;
}

// A plus before a digit (a country code) is a separator of its own, so a mark can begin on it.
const TOKEN = /([\p{L}\p{N}]+(?:[._%+@'’-][\p{L}\p{N}]+)*)|(\+(?=\p{N})|(?:(?!\+\p{N})[^\p{L}\p{N}])+)/gu;
const BLOKK = 'p,td,th,li,h1,h2,h3,h4,h5,h6,div,tr,section,article,header,footer';

export function tokens(tekst: string): { t: string; w: boolean; i: number }[] {
  const ut: { t: string; w: boolean; i: number }[] = [];
  TOKEN.lastIndex = 0;
  for (let m = TOKEN.exec(tekst); m; m = TOKEN.exec(tekst)) ut.push({ t: m[0], w: m[1] !== undefined, i: m.index });
  return ut;
}

function utenforTekst(el: Element | null): boolean {
  return !!el?.closest('.nt, style, script, defs');
}

export class Tekstlag {
  readonly el: HTMLElement;
  readonly ord: Ord[] = [];
  readonly e2o: Int32Array;
  readonly noder: Text[] = [];
  nodeFra: Int32Array = new Int32Array(1);
  nodeBit: Int32Array = new Int32Array(0);
  readonly bitNoder: number[][] = [];
  readonly biter: HTMLElement[] = [];
  readonly bitLaget = new Set<number>();
  readonly nodeLaget = new Set<number>();
  laget: [number, number][] = [];
  vakt: IntersectionObserver | null = null;
  påLaget: ((første: number, siste: number) => void) | null = null;
  dekning = 1;
  readonly speilpar: Speilpar[];

  constructor(
    readonly fil: Lagfil,
    readonly visning: Visning,
    readonly dok: Document,
  ) {
    this.el = dok.createElement('section');
    this.el.className = 'doc';
    this.el.dataset.kind = visning.art;
    this.el.dataset.d = fil.id;
    this.el.appendChild(visning.rot);
    if (visning.stripe) {
      const a = dok.createElement('aside');
      a.className = 'stripe';
      a.appendChild(visning.stripe);
      this.el.appendChild(a);
    }
    this.speilpar = finnSpeilpar(this.el);
    this.e2o = new Int32Array(fil.text.length + 1).fill(-1);
    this.byggOrd();
    this.byggBiter();
    for (let n = 0; n < this.noder.length; n++) if (this.nodeBit[n] < 0) this.lagNode(n);
    this.flett();
  }

  private byggOrd(): void {
    const gå = this.dok.createTreeWalker(this.el, 4 /* NodeFilter.SHOW_TEXT */);
    for (let n = gå.nextNode(); n; n = gå.nextNode()) {
      const t = n as Text;
      if (t.data && !utenforTekst(t.parentElement)) this.noder.push(t);
    }
    const arter: Bitart[] = this.noder.map((t) =>
      t.parentElement?.closest('.word-bildetekst, .pdf-ocr') ? 'bilde' : !!t.parentElement?.closest('[data-del]'),
    );
    const kart = tekstposisjoner(this.noder.map((t) => t.data), this.fil.text, arter, this.fil.maskinlestFra);
    this.dekning = kart.dekning;
    this.nodeFra = new Int32Array(this.noder.length + 1);
    for (let n = 0; n < this.noder.length; n++) {
      this.nodeFra[n] = this.ord.length;
      const k = kart.kart[n];
      for (const tok of tokens(this.noder[n].data)) {
        const y = k[tok.i];
        const z = k[tok.i + tok.t.length - 1];
        const i = this.ord.length;
        if (y >= 0 && z >= 0 && z - y === tok.t.length - 1) {
          this.ord.push({ ni: n, t: tok.t, w: tok.w, s: y, e: z + 1, laget: null });
          for (let o = y; o <= z; o++) if (this.e2o[o] < 0) this.e2o[o] = i;
        } else this.ord.push({ ni: n, t: tok.t, w: tok.w, s: -1, e: -1, laget: null });
      }
    }
    this.nodeFra[this.noder.length] = this.ord.length;
  }

  private byggBiter(): void {
    this.nodeBit = new Int32Array(this.noder.length).fill(-1);
    const biter = [...this.el.querySelectorAll<HTMLElement>('.vis-bit')];
    const Observer = (globalThis as { IntersectionObserver?: typeof IntersectionObserver }).IntersectionObserver;
    if (biter.length < 2 || !Observer) return;
    this.biter.push(...biter);
    biter.forEach(() => this.bitNoder.push([]));
    const indeks = new Map(biter.map((b, i) => [b, i]));
    for (let n = 0; n < this.noder.length; n++) {
      const b = this.noder[n].parentElement?.closest('.vis-bit') as HTMLElement | null;
      const i = b ? indeks.get(b) : undefined;
      if (i === undefined) continue;
      this.nodeBit[n] = i;
      this.bitNoder[i].push(n);
    }
    this.vakt = new Observer(
      (oppføringer) => {
        for (const o of oppføringer) {
          if (!o.isIntersecting) continue;
          const i = indeks.get(o.target as HTMLElement);
          if (i !== undefined) this.lagBit(i);
        }
      },
      { rootMargin: '800px 0px 800px 0px' },
    );
    for (const b of biter) this.vakt.observe(b);
  }

  private lagNode(n: number): void {
    if (this.nodeLaget.has(n)) return;
    this.nodeLaget.add(n);
    const fra = this.nodeFra[n];
    const til = this.nodeFra[n + 1];
    if (til <= fra) return;
    const node = this.noder[n];
    const frag = this.dok.createDocumentFragment();
    for (let i = fra; i < til; i++) {
      const o = this.ord[i];
      const s = this.dok.createElement('span');
      s.className = o.w ? 'w' : 's';
      s.textContent = o.t;
      s.dataset.i = String(i);
      s.dataset.d = this.fil.id;
      o.laget = s;
      frag.appendChild(s);
    }
    node.parentNode?.replaceChild(frag, node);
  }

  private lagBit(b: number): void {
    if (this.bitLaget.has(b)) return;
    this.bitLaget.add(b);
    this.vakt?.unobserve(this.biter[b]);
    const noder = this.bitNoder[b];
    for (const n of noder) this.lagNode(n);
    this.flett();
    if (noder.length === 0) return;
    const første = this.nodeFra[noder[0]];
    const siste = this.nodeFra[noder[noder.length - 1] + 1] - 1;
    if (siste >= første) this.påLaget?.(første, siste);
  }

  /** The created nodes as merged word ranges. */
  private flett(): void {
    const ut: [number, number][] = [];
    for (const n of [...this.nodeLaget].sort((a, b) => a - b)) {
      const a = this.nodeFra[n];
      const b = this.nodeFra[n + 1] - 1;
      if (b < a) continue;
      const sist = ut[ut.length - 1];
      if (sist && a <= sist[1] + 1) sist[1] = Math.max(sist[1], b);
      else ut.push([a, b]);
    }
    this.laget = ut;
  }

  lagde(): [number, number][] {
    return this.laget;
  }

  /** Creates the spans of a node, or of the whole lazy piece that holds it. */
  lagFor(n: number): void {
    const b = this.nodeBit[n];
    if (b >= 0) this.lagBit(b);
    else if (!this.nodeLaget.has(n)) {
      this.lagNode(n);
      this.flett();
    }
  }

  /** The word's span, creating it when needed. */
  span(i: number): HTMLElement | null {
    const o = this.ord[i];
    if (!o) return null;
    if (!o.laget) this.lagFor(o.ni);
    return o.laget;
  }

  /** Where a word is, without creating spans: its span, else its text node's parent. */
  posEl(i: number): HTMLElement | null {
    const o = this.ord[i];
    if (!o) return null;
    return o.laget ?? this.noder[o.ni]?.parentElement ?? null;
  }

  /** The words covering text offsets start .. end − 1. */
  område(start: number, end: number): [number, number] | null {
    const s = Math.max(0, start);
    const e = Math.min(end, this.e2o.length - 1);
    let a = -1;
    for (let o = s; o < e; o++) if (this.e2o[o] >= 0) { a = this.e2o[o]; break; }
    if (a < 0) return null;
    let b = a;
    for (let o = e - 1; o >= s; o--) if (this.e2o[o] >= 0) { b = this.e2o[o]; break; }
    return [Math.min(a, b), Math.max(a, b)];
  }

  /** The text offsets of the placed words between two word indexes. */
  plass(a: number, b: number): [number, number] | null {
    let s = -1;
    let e = -1;
    for (let i = a; i <= b; i++) {
      const o = this.ord[i];
      if (!o || o.s < 0) continue;
      if (s < 0) s = o.s;
      e = o.e;
    }
    return s < 0 ? null : [s, e];
  }

  delFor(i: number): string | null {
    const el = this.posEl(i);
    if (!el) return null;
    return this.visning.deler.find((d) => d.el.contains(el))?.id ?? null;
  }

  blokk(i: number): Element | null {
    return this.posEl(i)?.closest(BLOKK) ?? null;
  }

  speil(): void {
    speil(this.speilpar);
  }

  lukk(): void {
    this.vakt?.disconnect();
    this.vakt = null;
    try {
      this.visning.lukk?.();
    } catch (e) {
      console.error('visning:', e);
    }
  }
}
