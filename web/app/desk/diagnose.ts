// The desk's diagnostics, switched on by the setting "diag" for support: a short log of
// timings and errors in the settings ("diag-logg", the last 60 entries), a layout report of the
// document shown ("diag-ut"), and after a scan a round that shows every file in turn and logs
// what came on screen. Nothing here changes the review; it only reads the page.

import { lagret } from '../../boot/lagret';
import { kontrollvakt } from '../../gjennomgang';
import type { Diagnosepanel } from './flate';

export const DIAG_MAKS = 60;

export type Diagpost = Record<string, unknown>;

export const diagPå = (): boolean => lagret.les('diag') === '1';

export function lesDiagLogg(): Diagpost[] {
  try {
    const v: unknown = JSON.parse(lagret.les('diag-logg') ?? '[]');
    return Array.isArray(v) ? (v as Diagpost[]) : [];
  } catch {
    return [];
  }
}

/** Appends an entry stamped with the UTC time first; only with diagnostics on. */
export function diagLogg(post: Diagpost, nå = new Date()): void {
  if (!diagPå()) return;
  const t = nå.toISOString().slice(11, 19);
  const logg = [...lesDiagLogg(), { t, ...post }].slice(-DIAG_MAKS);
  lagret.skriv('diag-logg', JSON.stringify(logg));
}

const rund = (n: number) => Math.round(n);

/** One element as the report describes it: place, size and the computed box. */
function element(el: Element | null | undefined): Diagpost | null {
  if (!el) return null;
  const r = el.getBoundingClientRect();
  const cs = getComputedStyle(el);
  return {
    tag: el.tagName.toLowerCase(),
    kl: String(el.getAttribute('class') ?? '').slice(0, 60),
    x: rund(r.left),
    b: rund(r.width),
    h: rund(r.height),
    w: cs.width,
    pad: cs.padding,
    bs: cs.boxSizing,
    pos: cs.position,
    zoom: cs.getPropertyValue('zoom'),
  };
}

const regelTekster = (ark: CSSStyleSheet, passer: (r: CSSStyleRule) => boolean, lengde: number): string[] => {
  const ut: string[] = [];
  for (const r of [...ark.cssRules]) {
    // Style rules only: they are the ones with a selector.
    const stil = r as CSSStyleRule;
    if (typeof stil.selectorText === 'string' && passer(stil)) ut.push(stil.cssText.slice(0, lengde));
  }
  return ut;
};

const alleArk = (): CSSStyleSheet[] => [...document.styleSheets, ...(document.adoptedStyleSheets ?? [])];

function sidestil(side: Element | null): Diagpost | null {
  if (!side) return null;
  const cs = getComputedStyle(side);
  const regler: string[] = [];
  let feil = 0;
  const ark = alleArk();
  for (const a of ark) {
    try {
      regler.push(...regelTekster(a, (r) => safeMatches(side, r.selectorText), 140));
    } catch {
      feil++;
    }
  }
  const stilEl = [...document.querySelectorAll('style')].map((s) => {
    let n = -1;
    try {
      n = s.sheet?.cssRules.length ?? -1;
    } catch {
      n = -1;
    }
    const t = s.textContent ?? '';
    return { lengde: t.length, regler: n, start: t.slice(0, 80) };
  });
  return { display: cs.display, bs: cs.boxSizing, ark: ark.length, feil, regler, stilEl };
}

function safeMatches(el: Element, sel: string): boolean {
  try {
    return el.matches(sel);
  } catch {
    return false;
  }
}

function skriftFinnes(navn: string): boolean {
  try {
    return document.fonts?.check(`12px "${navn}"`) ?? false;
  } catch {
    return false;
  }
}

/** The layout report of the document shown, written to "diag-ut". */
export function skrivDiagnose(b: Diagnosepanel, filId: string): void {
  if (!diagPå()) return;
  const lag = b.DOC(filId);
  const rot = lag?.el ?? null;
  const sc = b.SC;
  const p = rot ? [...rot.querySelectorAll('p')] : [];
  const lengst = p.reduce<Element | null>(
    (m, x) => (!m || x.getBoundingClientRect().width > m.getBoundingClientRect().width ? x : m),
    null,
  );
  const ord = rot?.querySelector('.w') ?? null;
  const sider = rot ? [...rot.querySelectorAll('section')].slice(0, 3) : [];
  const kd = rot ? [...rot.querySelectorAll('section')].find((s) => /^kd/.test(s.getAttribute('class') ?? '')) : null;
  const rapport = {
    tid: new Date().toISOString(),
    fil: b.filAv(filId)?.name ?? b.info.find((f) => f.id === filId)?.navn ?? filId,
    ua: navigator.userAgent,
    dpr: window.devicePixelRatio,
    zoom: b.zoom,
    vindu: [window.innerWidth, window.innerHeight],
    scroller: sc ? { b: sc.clientWidth, sb: sc.scrollWidth, sl: sc.scrollLeft } : null,
    rot: element(rot),
    sider: sider.map(element),
    tabell: element(rot?.querySelector('table')),
    lengsteAvsnitt: element(lengst),
    ord: ord ? { ...element(ord), font: getComputedStyle(ord).font } : null,
    skrifter: Object.fromEntries(['Calibri', 'Nivra Sans', 'Carlito'].map((s) => [s, skriftFinnes(s)])),
    stiler: rot ? rot.querySelectorAll('style').length : 0,
    sideStil: sidestil(kd ?? null),
  };
  lagret.skriv('diag-ut', JSON.stringify(rapport));
}

const to = (n: number) => Math.round(n * 100) / 100;

/**
 * How far the PDF text layer's spans stray from the widths and places the reader measured:
 * width error in percent, place error in pixels; null without such spans.
 */
export function strekkfeil(side: HTMLElement): Diagpost | null {
  const b = Number(getComputedStyle(side).getPropertyValue('--pdf-b') || side.style.getPropertyValue('--pdf-b'));
  const sr = side.getBoundingClientRect();
  if (!(b > 0) || !(sr.width > 0)) return null;
  const k = sr.width / b;
  const bredde: number[] = [];
  const plass: number[] = [];
  for (const s of side.querySelectorAll<HTMLElement>('.pdf-tekst > span[data-w]')) {
    if (s.hasAttribute('data-v')) continue;
    const w = Number(s.dataset.w) * k;
    if (!(w > 0)) continue;
    const r = s.getBoundingClientRect();
    bredde.push((Math.abs(r.width - w) / w) * 100);
    plass.push(r.left - sr.left - Number(s.dataset.x ?? 0) * k);
  }
  if (bredde.length === 0) return null;
  const snitt = (l: number[]) => l.reduce((a, x) => a + x, 0) / l.length;
  const p95 = (l: number[]) => [...l].sort((x, y) => Math.abs(x) - Math.abs(y))[Math.floor(l.length * 0.95)] ?? 0;
  return {
    posSnittPx: to(snitt(plass)),
    posP95Px: to(p95(plass)),
    snitt: to(snitt(bredde)),
    p95: to(p95(bredde)),
    n: bredde.length,
  };
}

const pause = (ms: number) => new Promise((r) => setTimeout(r, ms));

/** After a scan: every listed file shown in turn, with what came on screen, then the top bar's look. */
export async function diagnoseRunde(b: Diagnosepanel): Promise<void> {
  if (!diagPå()) return;
  diagLogg({ hendelse: 'skanning ferdig' });
  // Showing a file counts it as opened; the round is not the user opening it.
  const åpnet = new Set(b.åpnet);
  const fra = b.ui.doc;
  for (const f of b.info) {
    if (b.lukket) return;
    const t0 = performance.now();
    await b.visDok(f.id);
    const lag = b.DOC(f.id);
    const merker = lag
      ? new Set([...lag.el.querySelectorAll<HTMLElement>('[data-o]')].map((e) => e.dataset.o))
      : new Set();
    diagLogg({
      åpnet: f.navn,
      ms: Math.round(performance.now() - t0),
      vises: !!lag && b.SC.contains(lag.el),
      feil: b.feil.get(f.id) ?? null,
      steder: b.dokTall(f.id).n,
      merkerPåSiden: merker.size,
      ocrLinjer: lag ? lag.el.querySelectorAll('.pdf-ocr span').length : 0,
      ansikter: lag ? lag.el.querySelectorAll('.ansikt').length : 0,
    });
    const bilder = lag ? [...lag.el.querySelectorAll<HTMLImageElement>('img.pdf-bilde')] : [];
    if (lag && bilder.length > 0) {
      const t1 = performance.now();
      const trenger = Math.min(2, bilder.length);
      for (let i = 0; i < 40 && bilder.filter((x) => x.complete && x.naturalWidth > 0).length < trenger; i++)
        await pause(500);
      const side = lag.el.querySelector<HTMLElement>('.pdf-side, section');
      const cs = side ? getComputedStyle(side) : null;
      diagLogg({
        bilder: f.navn,
        sider: bilder.length,
        tegnet: bilder.filter((x) => x.complete && x.naturalWidth > 0).length,
        ms: Math.round(performance.now() - t1),
        vei: (bilder[0].getAttribute('src') ?? '').slice(0, 22),
        utenBilde: lag.el.querySelectorAll('.pdf-uten-bilde').length,
        side:
          side && cs
            ? [
                rund(side.getBoundingClientRect().width),
                rund(side.getBoundingClientRect().height),
                cs.containerType,
                cs.width,
                cs.display,
              ]
            : null,
        strekkfeil: side ? strekkfeil(side) : null,
      });
    }
  }
  for (const id of [...b.åpnet]) if (!åpnet.has(id)) b.åpnet.delete(id);
  if (!b.lukket && fra) await b.visDok(fra);
  diagLogg({ hendelse: 'runde ferdig' });
  const bar = b.$('.chrome');
  const cs = bar ? getComputedStyle(bar) : null;
  const regler: string[] = [];
  if (bar) {
    for (const a of alleArk()) {
      try {
        regler.push(
          ...regelTekster(
            a,
            (r) =>
              r.selectorText.includes('chrome') &&
              (r.style.background !== '' || r.style.backgroundImage !== '' || r.style.backgroundColor !== '') &&
              safeMatches(bar, r.selectorText),
            160,
          ),
        );
      } catch {
        regler.push('?');
      }
    }
  }
  diagLogg({
    topp: (cs?.backgroundImage ?? '').slice(0, 90),
    farge: cs?.backgroundColor ?? null,
    html: document.documentElement.className,
    chrome: bar?.getAttribute('class') ?? null,
    regler,
  });
  if (lagret.les('diag-skriv') === '1') await diagnoseSkriv(b);
}

export const RESTER_MAKS = 200;

/**
 * The copies written after the round: the trial's time and findings, the copies' time, and the
 * lines the copy writer's remnant check gave. A line keeps the file and the code the remnant
 * stood for; the text round it holds the very value and stays out of the settings.
 */
async function diagnoseSkriv(b: Diagnosepanel): Promise<void> {
  const skriv = b.kopier?.diagnoseSkriv;
  if (!skriv || b.lukket) return;
  const rester: string[] = [];
  const navn = new Map(b.info.map((f) => [f.id, f.navn]));
  const før = kontrollvakt.rest;
  kontrollvakt.rest = (fileId, tekst) => {
    if (rester.length < RESTER_MAKS) rester.push(`${navn.get(fileId) ?? fileId} ${tekst.split(': ')[0]}`);
  };
  try {
    const svar = await skriv.call(b.kopier);
    lagret.skriv('diag-prove', JSON.stringify(svar.prøve));
    lagret.skriv('diag-lag-ms', svar.lagMs === null ? '' : String(svar.lagMs));
    if (svar.feil) diagLogg({ skriv: 'feil', feil: svar.feil });
  } finally {
    kontrollvakt.rest = før;
    lagret.skriv('diag-rester', JSON.stringify(rester));
  }
}
