// Drawing, moving and resizing veils with the mouse: the rectangles, ovals and free-hand outlines
// the user lays over a page or a picture to hide what is under it in the copies.
import type { Slør } from '../../gjennomgang';
import { lagret } from '../../boot/lagret';
import type { Slørpanel } from './flate';
import { antall, esc, filart } from './hjelpere';
import type { Slørdrag, Slørflytt, Slørform } from './visningstilstand';

export type { Slørdrag, Slørflytt, Slørform };

export const SLØRFORMER: readonly Slørform[] = ['firkant', 'oval', 'frihånd'];

/** A veil as the desk stores it; boxes are fractions 0..1 of the page or picture it lies on. */
export interface Slørfelt extends Slør {
  side?: number;
  medie?: string;
  form?: string;
  punkter?: [number, number][];
  stil?: string;
}


const FLATE = '.pdf-side, [data-slor-medie]';
const SVGNS = 'http://www.w3.org/2000/svg';

export function lagretForm(): Slørform {
  const f = lagret.les('slor-form');
  return SLØRFORMER.includes(f as Slørform) ? (f as Slørform) : 'firkant';
}

const klamp = (v: number, a: number, b: number) => Math.min(b, Math.max(a, v));

/** The veil's box after a move or resize by dx, dy (fractions of its page), kept on the page. */
export function slørEtter(
  v: Pick<Slørflytt, 'måte' | 'x' | 'y' | 'b' | 'h'>,
  dx: number,
  dy: number,
): { x: number; y: number; b: number; h: number } {
  if (v.måte === 'størrelse') {
    return { x: v.x, y: v.y, b: klamp(v.b + dx, 0.01, 1 - v.x), h: klamp(v.h + dy, 0.01, 1 - v.y) };
  }
  return { x: klamp(v.x + dx, 0, 1 - v.b), y: klamp(v.y + dy, 0, 1 - v.h), b: v.b, h: v.h };
}

/** The box spanned by free-hand points, and the points as fractions of that box. */
export function frihåndsboks(pkt: readonly [number, number][]): {
  x: number;
  y: number;
  b: number;
  h: number;
  punkter: [number, number][];
} {
  const xs = pkt.map((p) => p[0]);
  const ys = pkt.map((p) => p[1]);
  const x = Math.min(...xs);
  const y = Math.min(...ys);
  // Fewer than four points make no outline worth keeping.
  const b = pkt.length < 4 ? 0 : Math.max(...xs) - x;
  const h = Math.max(...ys) - y;
  const r = (n: number) => Math.round(n * 10000) / 10000;
  const punkter = pkt.map(
    ([px, py]) => [r((px - x) / Math.max(b, 0.000001)), r((py - y) / Math.max(h, 0.000001))] as [number, number],
  );
  return { x, y, b, h, punkter };
}

function brøk(flate: HTMLElement, e: MouseEvent): [number, number] {
  const r = flate.getBoundingClientRect();
  return [(e.clientX - r.left) / Math.max(r.width, 1), (e.clientY - r.top) / Math.max(r.height, 1)];
}

const pst = (n: number) => `${(n * 100).toFixed(4)}%`;

function settBoks(el: HTMLElement, k: { x: number; y: number; b: number; h: number }): void {
  el.style.left = pst(k.x);
  el.style.top = pst(k.y);
  el.style.width = pst(k.b);
  el.style.height = pst(k.h);
}

const strek = (pkt: readonly [number, number][]) =>
  pkt.map(([x, y]) => `${(x * 1000).toFixed(1)},${(y * 1000).toFixed(1)}`).join(' ');

function justert(b: Slørpanel): void {
  b.ui.justDragged = true;
  setTimeout(() => (b.ui.justDragged = false), 0);
}

/** Left button down: starts moving a veil or drawing a new one. True when the press is taken. */
export function slørNed(b: Slørpanel, e: MouseEvent): boolean {
  if (e.button !== 0 || b.ui.copy || b.ui.modal) return false;
  const t = e.target as Element;
  const eksisterende = t.closest<HTMLElement>('.ansikt.manuelt[data-slor-id]');
  if (eksisterende && !t.closest('.slor-verktoy')) {
    const id = eksisterende.dataset.slorId ?? '';
    const v = (b.lager.slør ?? []).find((x) => x.id === id) as Slørfelt | undefined;
    const flate = eksisterende.closest<HTMLElement>(FLATE);
    if (!v || !flate) return false;
    e.preventDefault();
    const [mx, my] = brøk(flate, e);
    b.ui.slørFlytt = {
      id,
      flate,
      boks: eksisterende,
      måte: t.closest('.slor-h') ? 'størrelse' : 'flytt',
      mx,
      my,
      x: v.x,
      y: v.y,
      b: v.b,
      h: v.h,
      flyttet: false,
    };
    return true;
  }
  if (!b.ui.tegnSlør && !e.altKey) return false;
  if (t.closest('.slor-x, .slor-verktoy')) return false;
  const side = t.closest<HTMLElement>(FLATE);
  const lag = b.DOC(b.ui.doc);
  if (!side || !lag || !lag.el.contains(side)) return false;
  e.preventDefault();
  const form = b.ui.slørForm;
  const [x0, y0] = brøk(side, e).map((n) => klamp(n, 0, 1)) as [number, number];
  let boks: HTMLElement;
  let linje: SVGPolylineElement | null = null;
  if (form === 'frihånd') {
    boks = document.createElement('div');
    boks.className = 'slor-strek-lag nt';
    const svg = document.createElementNS(SVGNS, 'svg');
    svg.setAttribute('viewBox', '0 0 1000 1000');
    svg.setAttribute('preserveAspectRatio', 'none');
    svg.setAttribute('class', 'slor-strek nt');
    linje = document.createElementNS(SVGNS, 'polyline');
    svg.appendChild(linje);
    boks.appendChild(svg);
  } else {
    boks = document.createElement('div');
    boks.className = `ansikt manuelt ny nt form-${form}`;
    settBoks(boks, { x: x0, y: y0, b: 0, h: 0 });
  }
  side.appendChild(boks);
  const medie = side.getAttribute('data-slor-medie');
  b.ui.slørDrag = {
    side,
    fil: lag.fil.id,
    nr: Number(side.dataset.side ?? '1') || 1,
    medie,
    x0,
    y0,
    boks,
    form,
    punkter: [[x0, y0]],
    linje,
  };
  linje?.setAttribute('points', strek(b.ui.slørDrag.punkter));
  return true;
}

/** Pointer moved: follows a veil move or drawing. True when it did. */
export function slørMus(b: Slørpanel, e: MouseEvent): boolean {
  const f = b.ui.slørFlytt;
  if (f) {
    const [mx, my] = brøk(f.flate, e);
    const r = f.flate.getBoundingClientRect();
    if (!f.flyttet && Math.hypot((mx - f.mx) * r.width, (my - f.my) * r.height) < 3) return true;
    f.flyttet = true;
    settBoks(f.boks, slørEtter(f, mx - f.mx, my - f.my));
    return true;
  }
  const d = b.ui.slørDrag;
  if (!d) return false;
  const [x, y] = brøk(d.side, e).map((n) => klamp(n, 0, 1)) as [number, number];
  if (d.form === 'frihånd') {
    const r = d.side.getBoundingClientRect();
    const [lx, ly] = d.punkter[d.punkter.length - 1];
    if (Math.hypot((x - lx) * r.width, (y - ly) * r.height) >= 3) {
      d.punkter.push([x, y]);
      d.linje?.setAttribute('points', strek(d.punkter));
    }
    return true;
  }
  settBoks(d.boks, { x: Math.min(d.x0, x), y: Math.min(d.y0, y), b: Math.abs(x - d.x0), h: Math.abs(y - d.y0) });
  return true;
}

/** Button released: ends a veil move or drawing and stores the result. True when it did. */
export function slørSlipp(b: Slørpanel, e: MouseEvent): boolean {
  const f = b.ui.slørFlytt;
  if (f) {
    b.ui.slørFlytt = null;
    if (!f.flyttet) return true;
    const [mx, my] = brøk(f.flate, e);
    const ny = slørEtter(f, mx - f.mx, my - f.my);
    const alle = (b.lager.slør ?? []) as Slørfelt[];
    if (!alle.some((x) => x.id === f.id)) return true;
    b.send({ art: 'angrepunkt' });
    b.send({ art: 'sett', lager: { ...b.lager, slør: alle.map((x) => (x.id === f.id ? { ...x, ...ny } : x)) } });
    b.send({ art: 'mal' });
    justert(b);
    return true;
  }
  const d = b.ui.slørDrag;
  if (!d) return false;
  b.ui.slørDrag = null;
  d.boks.remove();
  justert(b);
  const [x1, y1] = brøk(d.side, e).map((n) => klamp(n, 0, 1)) as [number, number];
  let boks: { x: number; y: number; b: number; h: number };
  let punkter: [number, number][] | undefined;
  if (d.form === 'frihånd') {
    const fb = frihåndsboks(d.punkter);
    boks = { x: fb.x, y: fb.y, b: fb.b, h: fb.h };
    punkter = fb.punkter;
  } else {
    boks = { x: Math.min(d.x0, x1), y: Math.min(d.y0, y1), b: Math.abs(x1 - d.x0), h: Math.abs(y1 - d.y0) };
  }
  const r = d.side.getBoundingClientRect();
  // A click or a slip of the hand is not a veil.
  if (boks.b * r.width < 6 || boks.h * r.height < 6) return true;
  const v: Slørfelt = { id: `slør-${b.lager.neste}`, fil: d.fil, side: d.nr, ...boks };
  if (d.medie !== null) v.medie = d.medie;
  if (d.form !== 'firkant') v.form = d.form;
  if (punkter) v.punkter = punkter;
  b.send({ art: 'angrepunkt' });
  b.send({ art: 'sett', lager: { ...b.lager, slør: [...(b.lager.slør ?? []), v], neste: b.lager.neste + 1 } });
  b.send({ art: 'mal' });
  b.send({ art: 'toast', tekst: 'Området pikseleres i kopien.', angre: true });
  return true;
}

/** The shape chooser's click: the shape is a setting, not a decision, so it takes no undo step. */
export function velgForm(b: Slørpanel, form: string | undefined): void {
  if (!SLØRFORMER.includes(form as Slørform)) return;
  b.ui.slørForm = form as Slørform;
  lagret.skriv('slor-form', form!);
  b.tegnDokket();
}

/** Brings the shape chooser in line with drawing mode and the chosen shape. */
export function visFormer(
  b: Pick<Slørpanel, '$'> & { readonly ui: Pick<Slørpanel['ui'], 'tegnSlør' | 'slørForm'> },
): void {
  const former = b.$('#slorFormer');
  if (!former) return;
  former.hidden = !b.ui.tegnSlør;
  for (const k of Array.from(former.querySelectorAll<HTMLElement>('[data-form]'))) {
    const på = k.dataset.form === b.ui.slørForm;
    k.classList.toggle('on', på);
    k.setAttribute('aria-checked', String(på));
  }
}

const FORMIKON: Record<Slørform, string> = {
  firkant: '<rect x="3" y="4" width="14" height="12" rx="1.5"/>',
  oval: '<ellipse cx="10" cy="10" rx="7.5" ry="6"/>',
  frihånd: '<path d="M4 13c1-6 6-9 9-7s1 6-3 7 3 3 6 0"/>',
};

/** The docket's shape chooser, shown while veils are drawn. */
export function formerHtml(): string {
  const knapp = (f: Slørform, navn: string, tittel: string) =>
    `<button type="button" class="slor-form-knapp" role="radio" aria-checked="false" data-act="slor-form" data-form="${f}" title="${tittel}"><svg viewBox="0 0 20 20" aria-hidden="true" fill="none" stroke="currentColor" stroke-width="1.6">${FORMIKON[f]}</svg>${navn}</button>`;
  return `<div class="slor-former" id="slorFormer" hidden role="radiogroup" aria-label="Formen du tegner med">${knapp('firkant', 'Firkant', 'Firkant')}${knapp('oval', 'Oval', 'Oval')}${knapp('frihånd', 'Frihånd', 'Frihånd: tegn rundt det som skal skjules')}</div>`;
}

/** The register's "Sløret" section: every veil, with where it lies and how it is hidden. */
export function sløretSeksjon(b: Pick<Slørpanel, 'lager' | 'infoAv'>): string {
  const alle = (b.lager.slør ?? []) as Slørfelt[];
  if (alle.length === 0) return '';
  const filer = new Set(alle.map((v) => v.fil)).size;
  const rader = alle
    .map((v) => {
      const f = b.infoAv(v.fil);
      const dekket = v.stil === 'blokk';
      const hvor =
        v.medie !== undefined ? 'bilde i dokumentet' : f && filart(f.ext) === 'pdf' ? `side ${v.side ?? 1}` : 'bildet';
      return `<button type="button" class="slor-rad" data-act="slor-ga" data-id="${esc(v.id)}"><span class="slor-ikon${dekket ? ' blokk' : ''}"></span><span class="slor-fil">${esc(f?.navn ?? '')}</span><span class="n">${hvor} · ${dekket ? 'dekket' : 'pikselert'}</span></button>`;
    })
    .join('');
  return `<section class="pg"><h3 class="colh">Sløret <span class="n">${antall(alle.length, 'område', 'områder')} i ${antall(filer, 'fil', 'filer')}</span></h3><div class="slor-liste">${rader}</div></section>`;
}
