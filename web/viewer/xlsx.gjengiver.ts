// The spreadsheet renderer: a grid per sheet with sheet tabs, one sheet shown at a time, the
// way a spreadsheet program shows it: column widths and row heights, fonts, fills, borders and
// alignment, merged cells, frozen panes, hidden rows and columns marked, pictures over the
// grid, and numbers and dates under their number formats in Norwegian form. Each shown text is
// aligned with the text the reader produced for its cell, so a finding maps onto the digits
// shown; what the grid adds (grouping spaces, currency, "SANN") is decoration. What a reviewer
// must see but the grid does not show goes into the side strip.
import { Pakke, xlsTilXlsx } from '../documents';
import { lesBokmodell, type Arkmodell, type Bokmodell, type Cellemodell, type Stil } from './xlsx-modell';
import { erDatokode, formaterTall, justerMotLest, tekstseksjon } from './xlsx-tall';
import type { Gjengiver, Visfil, Visning } from './typer';

/** Rows drawn per sheet; the rest is named in a note above the grid. */
export const MAKS_RADER = 5000;

export const XLSXTEKST = {
  ingenArk: 'Boken har ingen ark.',
  delvis: (vist: number, alle: number) => `Viser de første ${vist} radene av ${alle}. Resten vises ikke her, men er lest og søkt gjennom.`,
  skjult: 'Skjult ark: vises ikke i Excel før det tas frem.',
  veldigSkjult: 'Veldig skjult ark: vises ikke i Excel og kan bare gjøres synlig med makro.',
  diagramark: 'Diagramark. Teksten i diagrammet står i stripen.',
  tommeRader: (a: number, b: number) => `Rad ${a}–${b} er tomme`,
  tommeKolonner: (a: string, b: string) => `Kolonne ${a}–${b} er tomme`,
  skjultRad: 'Skjult rad',
  skjultKolonne: 'Skjult kolonne',
  kommentarer: 'Kommentarer og notater',
  figurer: 'Tekst i figurer og diagrammer',
  underSammenslått: 'Skjult under sammenslåtte celler',
  arknavn: 'Arknavn',
  navn: 'Definerte navn',
  topptekst: 'Topp- og bunntekst',
  egenskaper: 'Dokumentegenskaper',
};

/** Column letters of a 0-based index: 0 A, 25 Z, 26 AA. */
export function kolonnenavn(k: number): string {
  let s = '';
  for (let n = k + 1; n > 0; n = Math.floor((n - 1) / 26)) s = String.fromCharCode(65 + ((n - 1) % 26)) + s;
  return s;
}

const HODE_PX = 20;
const GAP_PX = 28;
const MIN_RADER = 30;
const FYLL_BREDDE = 1100;
const EKSTRA_KOL = 30;
const GAP_RADER = 120;
const GAP_KOL = 40;
const FRYS_RADER = 200;
const FRYS_KOL = 60;
const FLYT_KOL = 40;
const EMU_PX = 9525;
const RUTELINJE = '1px solid #e1e1e1';
/** A column is widened for its content up to this many pixels. */
const MAKS_UTVIDET = 480;

type Celleblokk = { start: number; end: number };
let løpenummer = 0;

/** The reader's text of each cell, by sheet, row and column. */
function lesteCeller(fil: Visfil): Map<number, Map<number, Map<number, Celleblokk>>> {
  const ut = new Map<number, Map<number, Map<number, Celleblokk>>>();
  for (const b of (fil.blocks ?? []) as { start: number; end: number; celle?: { ark: number; rad: number; kol: number; formel?: boolean } }[]) {
    const c = b.celle;
    if (!c || c.ark < 0 || c.formel) continue;
    if (!ut.has(c.ark)) ut.set(c.ark, new Map());
    const rader = ut.get(c.ark)!;
    if (!rader.has(c.rad)) rader.set(c.rad, new Map());
    rader.get(c.rad)!.set(c.kol, { start: b.start, end: b.end });
  }
  return ut;
}

/** A row or column of the laid-out grid: a real index, or a gap over a run of empty ones. */
type Spor = { i: number } | { gap: [number, number] };

function spor(brukt: (i: number) => boolean, antall: number, gapFra: number): Spor[] {
  const ut: Spor[] = [];
  let i = 0;
  while (i < antall) {
    if (brukt(i)) {
      ut.push({ i });
      i++;
      continue;
    }
    let j = i;
    while (j < antall && !brukt(j)) j++;
    if (j - i > gapFra) ut.push({ gap: [i, j - 1] });
    else for (let k = i; k < j; k++) ut.push({ i: k });
    i = j;
  }
  return ut;
}

const px = (pt: number) => Math.round((pt * 4) / 3);

/** Serial day number of an ISO date text ("2024-01-31" or with a time). */
function isoTilSerie(s: string, d1904: boolean): number | null {
  const m = /^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2}(?:\.\d+)?))?)?/.exec(s);
  if (!m) return null;
  const dag = Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3]));
  const basis = d1904 ? Date.UTC(1904, 0, 1) : Date.UTC(1899, 11, 30);
  let n = Math.round((dag - basis) / 86400000);
  if (!d1904 && n < 61) n--;
  n += (Number(m[4] ?? 0) * 3600 + Number(m[5] ?? 0) * 60 + Number(m[6] ?? 0)) / 86400;
  return n;
}

interface Vist {
  tekst: string;
  pynt?: boolean;
  farge?: string;
  tall: boolean;
}

/** What a cell shows, before it is aligned with the reader's text. */
function visCelle(c: Cellemodell, stil: Stil | undefined, d1904: boolean): Vist {
  const kode = stil?.kode ?? 'General';
  switch (c.t) {
    case 'b':
      return { tekst: c.v === '1' || c.v === 'true' ? 'SANN' : 'USANN', pynt: true, tall: false };
    case 'e':
      return { tekst: c.v, tall: false };
    case 'd': {
      const n = isoTilSerie(c.v, d1904);
      if (n === null) return { tekst: c.v, tall: false };
      const f = formaterTall(n, erDatokode(kode) ? kode : 'dd.mm.yyyy', d1904);
      return { tekst: f.tekst, farge: f.farge, tall: true };
    }
    case 'n': {
      if (c.v === '') return { tekst: '', tall: false };
      const n = Number(c.v);
      if (!Number.isFinite(n)) return { tekst: c.v, tall: false };
      const f = formaterTall(n, kode, d1904);
      return { tekst: f.tekst, farge: f.farge, tall: true };
    }
    default: {
      const seksjon = tekstseksjon(kode);
      return { tekst: seksjon !== null && seksjon.includes('@') ? seksjon.replace(/@/g, c.v) : c.v, tall: false };
    }
  }
}

/** The cell's content: the shown text with what the reader does not have as decoration. */
function fyllCelle(dok: Document, td: HTMLElement, c: Cellemodell, vist: Vist, lest: string | null): void {
  if (vist.pynt || lest === null) {
    const span = dok.createElement('span');
    if (vist.pynt) span.className = 'nt';
    span.textContent = vist.tekst;
    td.appendChild(vist.pynt ? span : dok.createTextNode(vist.tekst));
    return;
  }
  // Rich runs keep their fonts when they are exactly the reader's text.
  if (c.runer && c.runer.map((r) => r.t).join('') === lest && vist.tekst === lest) {
    for (const r of c.runer) {
      if (!r.t) continue;
      const span = dok.createElement('span');
      if (r.css) span.style.cssText = r.css;
      span.textContent = r.t;
      td.appendChild(span);
    }
    return;
  }
  for (const b of justerMotLest(vist.tekst, lest)) {
    if (b.pynt) {
      const span = dok.createElement('span');
      span.className = 'nt';
      span.textContent = b.t;
      td.appendChild(span);
    } else td.appendChild(dok.createTextNode(b.t));
  }
}

function stilark(dok: Document, klasse: string, bok: Bokmodell): HTMLStyleElement {
  const st = dok.createElement('style');
  const regler: string[] = [];
  if (bok.standardskrift) regler.push(`.${klasse} .xl-rutenett{${bok.standardskrift}}`);
  bok.stiler.forEach((s, i) => {
    if (s.css) regler.push(`.${klasse} .xs${i}{${s.css}}`);
  });
  st.textContent = regler.join('\n');
  return st;
}

interface Arkvisning {
  el: HTMLElement;
  skjulteUnder: { ref: string; tekst: string }[];
}

type Mål = (tekst: string) => number;

/** The width in pixels of a text in the workbook's default font, from a canvas; 0.55 em a character without one. */
function lagMål(dok: Document, pt: number): Mål {
  let ctx: CanvasRenderingContext2D | null = null;
  try {
    ctx = dok.createElement('canvas').getContext?.('2d') ?? null;
  } catch {
    ctx = null;
  }
  const størrelse = (pt * 4) / 3;
  if (ctx) ctx.font = `${størrelse}px Calibri, Carlito, "Nivra Sans", sans-serif`;
  return (t) => (ctx ? ctx.measureText(t).width : t.length * størrelse * 0.55);
}

function tegnArk(dok: Document, ark: Arkmodell, a: number, bok: Bokmodell, lest: Map<number, Map<number, Celleblokk>> | undefined, fil: Visfil, mål: Mål): Arkvisning {
  const del = dok.createElement('div');
  del.className = 'xl-ark';
  del.dataset.ark = String(a);
  const skjulteUnder: Arkvisning['skjulteUnder'] = [];
  const merk = (tekst: string, ekstra = '') => {
    const p = dok.createElement('p');
    p.className = `xl-merk nt${ekstra}`;
    p.textContent = tekst;
    del.appendChild(p);
  };
  if (ark.tilstand) merk(ark.tilstand === 2 ? XLSXTEKST.veldigSkjult : XLSXTEKST.skjult);
  if (ark.diagram) {
    merk(XLSXTEKST.diagramark);
    return { el: del, skjulteUnder };
  }

  // The used range: cells with a value or style, merged ranges, comments, the reader's cells.
  let maksR = -1;
  let maksK = -1;
  const brukteRader = new Set<number>();
  const brukteKol = new Set<number>();
  const bruk = (r: number, k: number) => {
    brukteRader.add(r);
    brukteKol.add(k);
    maksR = Math.max(maksR, r);
    maksK = Math.max(maksK, k);
  };
  for (const [r, rad] of ark.celler) for (const [k, c] of rad) if (c.v !== '' || c.s) bruk(r, k);
  for (const [r, rad] of lest ?? []) for (const k of rad.keys()) bruk(r, k);
  for (const m of ark.sammenslått) {
    bruk(m.r0, m.k0);
    bruk(m.r1, m.k1);
  }
  for (const c of ark.kommentarer) {
    const m = /^([A-Z]+)(\d+)$/.exec(c.ref);
    if (m) bruk(Number(m[2]) - 1, [...m[1]].reduce((n, ch) => n * 26 + ch.charCodeAt(0) - 64, 0) - 1);
  }
  for (const b of ark.bilder) bruk(b.til?.r ?? b.fra.r, b.til?.k ?? b.fra.k);
  // Hidden rows and columns near the used range are marked too.
  for (const r of ark.skjulteRader) if (r <= maksR + 1) brukteRader.add(r);
  for (const k of ark.skjulteKol) if (k <= maksK + 1) brukteKol.add(k);
  for (const r of ark.radHøyde.keys()) if (r <= maksR) brukteRader.add(r);

  let antallRader = Math.max(MIN_RADER, maksR + 1);
  if (antallRader > MAKS_RADER) {
    merk(XLSXTEKST.delvis(MAKS_RADER, antallRader), ' xl-delvis');
    antallRader = MAKS_RADER;
  }
  // Hidden rows and columns keep their size here and are marked: a reviewer must see what they hold.
  const celleAv = (r: number, k: number) => ark.celler.get(r)?.get(k);
  const stilFor = (c: Cellemodell | undefined, r: number, k: number) => {
    const s = c ? c.s : (ark.radStil.get(r) ?? ark.kolStil.get(k) ?? 0);
    return { i: s, stil: bok.stiler[s] };
  };
  // What each cell shows, once: the widths below and the cells themselves read it.
  const vises = new Map<string, Vist>();
  for (const [r, rad] of ark.celler) {
    if (r >= antallRader) continue;
    for (const [k, c] of rad) vises.set(`${r},${k}`, visCelle(c, stilFor(c, r, k).stil, bok.dato1904));
  }
  const sammenslåttStart = new Set(ark.sammenslått.map((m) => `${m.r0},${m.k0}`));
  const dekketAv = new Set<string>();
  for (const m of ark.sammenslått) for (let r = m.r0; r <= m.r1 && r < antallRader; r++) for (let k = m.k0; k <= m.k1; k++) dekketAv.add(`${r},${k}`);
  // A column is widened where a value would otherwise be cut off: the grid keeps the workbook's
  // widths, but a reviewer must see every digit and letter a finding may stand in.
  const trenger = new Map<number, number>();
  for (const [nøkkel, v] of vises) {
    if (!v.tekst || v.pynt || dekketAv.has(nøkkel) || sammenslåttStart.has(nøkkel)) continue;
    const [r, k] = nøkkel.split(',').map(Number);
    const stil = stilFor(celleAv(r, k), r, k).stil;
    if (stil?.bryt || stil?.loddrett) continue;
    const venstrestilt = !v.tall && !['right', 'center', 'centerContinuous', 'justify', 'distributed'].includes(stil?.horisontal ?? '');
    if (venstrestilt && !celleAv(r, k + 1)?.v && !lest?.get(r)?.has(k + 1)) continue;
    const b = Math.ceil(mål(v.tekst.split('\n').reduce((a, l) => (l.length > a.length ? l : a), ''))) + 8;
    if (b > (trenger.get(k) ?? 0)) trenger.set(k, b);
  }
  const kolbredde = (k: number) => Math.max(ark.kolBredde.get(k) ?? ark.stdBredde, Math.min(MAKS_UTVIDET, trenger.get(k) ?? 0));
  // Columns are added until the grid fills the view, at most 30 beyond the used ones.
  let antallKol = maksK + 1;
  let bredde = 0;
  for (let k = 0; k < antallKol; k++) bredde += kolbredde(k);
  while (bredde < FYLL_BREDDE && antallKol < maksK + 1 + EKSTRA_KOL) bredde += kolbredde(antallKol++);
  const radspor = spor((r) => brukteRader.has(r), antallRader, GAP_RADER);
  const kolspor = spor((k) => brukteKol.has(k), antallKol, GAP_KOL);
  const radnrBredde = Math.max(32, 8 * String(antallRader).length + 14);

  const merket = new Map<string, { rs: number; ks: number }>();
  const dekket = new Set<string>();
  for (const m of ark.sammenslått) {
    if (m.r0 >= antallRader) continue;
    merket.set(`${m.r0},${m.k0}`, { rs: m.r1 - m.r0 + 1, ks: m.k1 - m.k0 + 1 });
    for (let r = m.r0; r <= m.r1; r++) for (let k = m.k0; k <= m.k1; k++) if (r !== m.r0 || k !== m.k0) dekket.add(`${r},${k}`);
  }

  const flate = dok.createElement('div');
  flate.className = 'xl-flate';
  const tabell = dok.createElement('table');
  tabell.className = 'xl-rutenett';
  const kolgruppe = dok.createElement('colgroup');
  const leggKol = (b: number) => {
    const col = dok.createElement('col');
    col.style.width = `${b}px`;
    kolgruppe.appendChild(col);
  };
  leggKol(radnrBredde);
  const venstre: number[] = [];
  let x = radnrBredde;
  for (const s of kolspor) {
    const b = 'gap' in s ? GAP_PX : kolbredde(s.i);
    if (!('gap' in s)) venstre[s.i] = x;
    leggKol(b);
    x += b;
  }
  tabell.appendChild(kolgruppe);
  tabell.style.width = `${x}px`;

  const frysRader = ark.frosneRader > 0 && ark.frosneRader <= FRYS_RADER ? ark.frosneRader : 0;
  const frysKol = ark.frosneKol > 0 && ark.frosneKol <= FRYS_KOL ? ark.frosneKol : 0;
  const hode = tabell.createTHead().insertRow();
  hode.className = 'nt';
  hode.appendChild(dok.createElement('th'));
  for (const s of kolspor) {
    const th = dok.createElement('th');
    if ('gap' in s) {
      th.textContent = '⋯';
      th.title = XLSXTEKST.tommeKolonner(kolonnenavn(s.gap[0]), kolonnenavn(s.gap[1]));
      th.className = 'xl-gapkol';
    } else {
      th.textContent = kolonnenavn(s.i);
      if (ark.skjulteKol.has(s.i)) {
        th.className = 'xl-skjult';
        th.title = XLSXTEKST.skjultKolonne;
      }
    }
    hode.appendChild(th);
  }

  const kropp = tabell.createTBody();
  const topp: number[] = [];
  let y = HODE_PX;
  for (const s of radspor) {
    const tr = kropp.insertRow();
    if ('gap' in s) {
      tr.className = 'xl-gap nt';
      const td = tr.insertCell();
      td.colSpan = kolspor.length + 1;
      td.textContent = '⋯';
      td.title = XLSXTEKST.tommeRader(s.gap[0] + 1, s.gap[1] + 1);
      y += GAP_PX;
      continue;
    }
    const r = s.i;
    const skjult = ark.skjulteRader.has(r);
    const høyde = px(ark.radHøyde.get(r) ?? ark.stdHøyde) || px(ark.stdHøyde);
    topp[r] = y;
    tr.style.height = `${høyde}px`;
    const nr = dok.createElement('th');
    nr.className = 'nt';
    nr.textContent = String(r + 1);
    if (skjult) {
      tr.classList.add('xl-skjult');
      nr.title = XLSXTEKST.skjultRad;
    }
    if (r < frysRader) {
      tr.classList.add('xl-frosset');
      tr.style.setProperty('--xl-topp', `${y}px`);
    }
    tr.appendChild(nr);
    const radLest = lest?.get(r);
    for (let ki = 0; ki < kolspor.length; ki++) {
      const ks = kolspor[ki];
      if ('gap' in ks) {
        tr.insertCell().className = 'xl-gapcelle nt';
        continue;
      }
      const k = ks.i;
      const nøkkel = `${r},${k}`;
      const c = celleAv(r, k);
      const blokk = radLest?.get(k);
      if (dekket.has(nøkkel)) {
        const v = blokk ? fil.text.slice(blokk.start, blokk.end) : c?.v ?? '';
        if (v.trim()) skjulteUnder.push({ ref: `${kolonnenavn(k)}${r + 1}`, tekst: v });
        continue;
      }
      const td = tr.insertCell();
      const { i: si, stil } = stilFor(c, r, k);
      const klasser: string[] = [];
      if (stil?.css) klasser.push(`xs${si}`);
      const sm = merket.get(nøkkel);
      if (sm) {
        td.rowSpan = sm.rs;
        td.colSpan = sm.ks;
      }
      // Borders: the cell's own right and bottom, else the neighbour's left and top; a light grid line without.
      const høyreNabo = bok.stiler[celleAv(r, k + (sm?.ks ?? 1))?.s ?? -1];
      const underNabo = bok.stiler[celleAv(r + (sm?.rs ?? 1), k)?.s ?? -1];
      const rutelinje = ark.rutenett && !stil?.fyll ? RUTELINJE : 'none';
      td.style.borderRight = stil?.kant.høyre ?? høyreNabo?.kant.venstre ?? rutelinje;
      td.style.borderBottom = stil?.kant.bunn ?? underNabo?.kant.topp ?? rutelinje;
      if (stil?.kant.venstre) td.style.borderLeft = stil.kant.venstre;
      if (stil?.kant.topp) td.style.borderTop = stil.kant.topp;
      if (ark.skjulteKol.has(k)) klasser.push('xl-skjult-kol');
      if (k < frysKol) {
        klasser.push('xl-frosset-kol');
        td.style.setProperty('--xl-venstre', `${venstre[k]}px`);
      }
      if (c || blokk) {
        const vist = (c && vises.get(nøkkel)) || { tekst: fil.text.slice(blokk!.start, blokk!.end), tall: false };
        const lestTekst = blokk ? fil.text.slice(blokk.start, blokk.end) : null;
        if (vist.tekst) fyllCelle(dok, td, c ?? { r, k, s: 0, t: 'str', v: vist.tekst, formel: false }, vist, lestTekst);
        if (vist.farge) td.style.color = vist.farge;
        const h = stil?.horisontal || (vist.tall ? 'right' : c?.t === 'b' || c?.t === 'e' ? 'center' : '');
        if (h === 'right') klasser.push('xl-h');
        else if (h === 'center' || h === 'centerContinuous') klasser.push('xl-m');
        else if (h === 'justify' || h === 'distributed') klasser.push('xl-j');
        if (stil?.bryt) klasser.push('xl-bryt');
        else if (!sm && (h === '' || h === 'left' || h === 'general') && !vist.tall) {
          // Left-aligned text flows over the empty cells to its right, as far as it needs.
          let tomme = 0;
          for (let n = ki + 1; n < kolspor.length && tomme < FLYT_KOL; n++) {
            const neste = kolspor[n];
            if ('gap' in neste || celleAv(r, neste.i)?.v || radLest?.has(neste.i) || dekket.has(`${r},${neste.i}`) || merket.has(`${r},${neste.i}`)) break;
            tomme++;
          }
          if (tomme) klasser.push('xl-flyt');
        }
      }
      if (klasser.length) td.className = klasser.join(' ');
    }
    y += høyde;
  }
  flate.appendChild(tabell);

  // Pictures over the grid, from their anchor cells and offsets.
  const xAv = (k: number, dx: number) => (venstre[k] ?? NaN) + dx / EMU_PX;
  const yAv = (r: number, dy: number) => (topp[r] ?? NaN) + dy / EMU_PX;
  for (const b of ark.bilder) {
    const x0 = xAv(b.fra.k, b.fra.kdx);
    const y0 = yAv(b.fra.r, b.fra.rdx);
    if (!Number.isFinite(x0) || !Number.isFinite(y0)) continue;
    let w = b.ext ? b.ext.cx / EMU_PX : 0;
    let h = b.ext ? b.ext.cy / EMU_PX : 0;
    if (b.til) {
      const x1 = xAv(b.til.k, b.til.kdx);
      const y1 = yAv(b.til.r, b.til.rdx);
      if (Number.isFinite(x1) && Number.isFinite(y1)) {
        w = x1 - x0;
        h = y1 - y0;
      }
    }
    if (!(w > 0 && h > 0)) continue;
    const img = dok.createElement('img');
    img.className = 'xl-bilde';
    img.alt = '';
    img.draggable = false;
    img.src = b.url;
    img.dataset.medie = b.navn;
    img.style.cssText = `left:${x0}px;top:${y0}px;width:${w}px;height:${h}px`;
    flate.appendChild(img);
  }
  del.appendChild(flate);
  return { el: del, skjulteUnder };
}

function lagStripe(dok: Document, bok: Bokmodell, skjulte: { ark: string; ref: string; tekst: string }[]): HTMLElement | null {
  const stripe = dok.createElement('div');
  stripe.className = 'xl-stripe';
  const flere = bok.ark.length > 1;
  const el = <K extends keyof HTMLElementTagNameMap>(navn: K, klasse?: string, tekst?: string) => {
    const e = dok.createElement(navn);
    if (klasse) e.className = klasse;
    if (tekst !== undefined) e.textContent = tekst;
    return e;
  };
  const seksjon = (tittel: string, innhold: string) => {
    const s = el('section', 'xl-stripedel');
    s.dataset.del = 'stripe';
    s.dataset.innhold = innhold;
    s.appendChild(el('h4', 'nt', tittel));
    return s;
  };
  const rad = (mål: HTMLElement, etikett: string, tekst: string, pynt = false) => {
    const p = el('p');
    p.appendChild(el('span', 'nt', `${etikett}: `));
    p.appendChild(el('span', pynt ? 'nt' : undefined, tekst));
    mål.appendChild(p);
  };
  const legg = (s: HTMLElement) => {
    if (s.childElementCount > 1) stripe.appendChild(s);
  };

  const kommentarer = seksjon(XLSXTEKST.kommentarer, 'kommentarer');
  for (const a of bok.ark) {
    for (const c of a.kommentarer) {
      const g = el('div', 'xl-notat');
      g.appendChild(el('b', 'nt', (flere ? `${a.navn}!${c.ref}` : c.ref) + (c.forfatter ? ` · ${c.forfatter}` : '')));
      for (const l of c.linjer) g.appendChild(el('p', undefined, l));
      kommentarer.appendChild(g);
    }
  }
  legg(kommentarer);
  const figurer = seksjon(XLSXTEKST.figurer, 'figurer');
  for (const a of bok.ark) for (const t of [...new Set(a.figurtekster)]) figurer.appendChild(el('p', undefined, t));
  legg(figurer);
  const under = seksjon(XLSXTEKST.underSammenslått, 'sammenslått');
  for (const s of skjulte) rad(under, flere ? `${s.ark}!${s.ref}` : s.ref, s.tekst);
  legg(under);
  const arknavn = seksjon(XLSXTEKST.arknavn, 'arknavn');
  for (const a of bok.ark) {
    const p = el('p');
    p.appendChild(dok.createTextNode(a.navn));
    if (a.tilstand) p.appendChild(el('span', 'nt', ' (skjult)'));
    arknavn.appendChild(p);
  }
  legg(arknavn);
  const navn = seksjon(XLSXTEKST.navn, 'navn');
  for (const n of bok.navn) rad(navn, n.navn, n.ref);
  legg(navn);
  const topptekst = seksjon(XLSXTEKST.topptekst, 'topptekst');
  for (const a of bok.ark) for (const t of a.topptekster) rad(topptekst, (flere ? `${a.navn}: ` : '') + t.etikett, t.tekst.join(' '));
  legg(topptekst);
  const egenskaper = seksjon(XLSXTEKST.egenskaper, 'egenskaper');
  const sett = new Set<string>();
  for (const e of bok.egenskaper) {
    rad(egenskaper, e.etikett, e.verdi, sett.has(e.verdi));
    sett.add(e.verdi);
  }
  legg(egenskaper);
  return stripe.childElementCount ? stripe : null;
}

const xlsxGjengiver: Gjengiver = {
  kan: (ext) => ['xlsx', 'xlsm', 'xltx', 'xltm', 'xls'].includes(ext),
  async gjengi(bytes, fil, dok): Promise<Visning> {
    const data = fil.ext === 'xls' ? (await xlsTilXlsx(bytes)).xlsx : bytes;
    const vindu = dok.defaultView as (Window & typeof globalThis) | null;
    const parser = vindu ? new vindu.DOMParser() : new DOMParser();
    const bok = await lesBokmodell(await Pakke.åpne(data), parser);
    const lest = lesteCeller(fil);
    const klasse = `xlsx-${++løpenummer}`;
    const rot = dok.createElement('section');
    rot.className = `xlsx ${klasse}`;
    rot.appendChild(stilark(dok, klasse, bok));
    const faner = dok.createElement('div');
    faner.className = 'xl-faner nt';
    rot.appendChild(faner);
    const deler: Visning['deler'] = [];
    const antall = Math.max(bok.ark.length, lest.size ? Math.max(...lest.keys()) + 1 : 0);
    if (antall === 0) {
      const p = dok.createElement('p');
      p.className = 'xl-merk nt';
      p.textContent = XLSXTEKST.ingenArk;
      rot.appendChild(p);
    }
    const skjulte: { ark: string; ref: string; tekst: string }[] = [];
    const mål = lagMål(dok, bok.standardpunkt);
    for (let a = 0; a < antall; a++) {
      const ark: Arkmodell = bok.ark[a] ?? {
        navn: `Ark${a + 1}`, tilstand: 0, diagram: false, rutenett: true, frosneRader: 0, frosneKol: 0, stdHøyde: 15, stdBredde: 64,
        kolBredde: new Map(), skjulteKol: new Set(), radHøyde: new Map(), skjulteRader: new Set(), radStil: new Map(), kolStil: new Map(),
        celler: new Map(), antallCeller: 0, kuttet: false, sammenslått: [], kommentarer: [], topptekster: [], figurtekster: [], bilder: [],
      };
      const v = tegnArk(dok, ark, a, bok, lest.get(a), fil, mål);
      for (const s of v.skjulteUnder) skjulte.push({ ark: ark.navn, ...s });
      if (a > 0) v.el.hidden = true;
      rot.appendChild(v.el);
      deler.push({ id: `ark${a + 1}`, navn: ark.navn, el: v.el, ...(ark.tilstand ? { skjult: true } : {}) });
      const fane = dok.createElement('button');
      fane.type = 'button';
      fane.className = 'xl-fane' + (a === 0 ? ' xl-aktiv' : '') + (ark.tilstand ? ' xl-skjult-ark' : '');
      fane.textContent = ark.navn + (ark.tilstand === 2 ? ' (veldig skjult)' : ark.tilstand === 1 ? ' (skjult)' : '');
      if (ark.fanefarge) fane.style.boxShadow = `inset 0 -3px 0 ${ark.fanefarge}`;
      fane.addEventListener('click', () => visArk(a));
      faner.appendChild(fane);
    }
    // A sheet is shown by its tab, and by the desk when it goes to a place on it.
    function visArk(a: number): void {
      deler.forEach((d, i) => (d.el.hidden = i !== a));
      [...faner.children].forEach((f, i) => f.classList.toggle('xl-aktiv', i === a));
      rot.dispatchEvent(new CustomEvent('xl-ark', { detail: { ark: a }, bubbles: true }));
    }
    const stripe = lagStripe(dok, bok, skjulte);
    return {
      art: 'xlsx',
      rot,
      deler,
      enOmGangen: true,
      visDel(id: string) {
        const a = deler.findIndex((d) => d.id === id);
        if (a >= 0) visArk(a);
      },
      ...(stripe ? { stripe } : {}),
      lukk() {
        for (const u of bok.urler) URL.revokeObjectURL(u);
      },
    };
  },
};
export default xlsxGjengiver;
