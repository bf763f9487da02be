// The document view of the desk: a file shown with every finding marked in place, its zoom,
// the strip of marks beside it, the veils and faces over its pages, and the code list of a copy.

import { turZoom, type Opplysning, type Sted } from '../../gjennomgang';
import { lagret } from '../../boot/lagret';
import { visDelMed } from '../../viewer';
import {
  DESK_FRIST_MS,
  esc,
  nesteRamme,
  pause,
  roligBevegelse,
  tidsfrist,
  TYPEREKKE,
  ZOOMTRINN,
  klemtZoom,
} from './hjelpere';

import { Tekstlag } from './tekstlag';
import { diagPå, skrivDiagnose } from './diagnose';
import { type Slørfelt } from './slorvirke';
import { noterTopp, nullstillForbi } from './forbi';
import { BORDTEKST } from './bordtekst';
import type { Dokumentpanel, Merkekart } from './flate';
import type { Tur } from './visningstilstand';

// ---- zoom and panels ----------------------------------------------------------------------
export function settZoom(bord: Dokumentpanel, f: number, punkt?: { x: number; y: number }, lagre = true): void {
  const ny = klemtZoom(Math.round(f * 100) / 100);
  const sc = bord.SC;
  const gammel = bord.zoom || 1;
  const r = sc.getBoundingClientRect();
  const ax = punkt ? punkt.x - r.left : sc.clientWidth / 2;
  const ay = punkt ? punkt.y - r.top : sc.clientHeight / 2;
  const c = ny / gammel;
  const topp = (sc.scrollTop + ay) * c - ay;
  const venstre = (sc.scrollLeft + ax) * c - ax;
  bord.zoom = ny;
  brukZoom(bord);
  sc.scrollTop = Math.max(0, topp);
  if (punkt) sc.scrollLeft = Math.max(0, venstre);
  else if (erCsv(bord)) sc.scrollLeft = sc.scrollLeft * c;
  else sc.scrollLeft = (sc.scrollWidth - sc.clientWidth) / 2;
  if (lagre) lagret.skriv('zoom', String(ny));
  if (bord.ui.pop && bord.ui.pop.kind !== 'valg') bord.lukkPop();
  void nesteRamme().then(() => {
    tegnStripe(bord);
    dispatchEvent(new Event('nivra-zoom'));
  });
}

export function brukZoom(bord: Dokumentpanel): void {
  const v = bord.zoom * bord.tilpass;
  bord.SC.style.setProperty('--zoom', String(Number(v.toFixed(4))));
  const t = bord.$('#zoomTall');
  if (t) t.textContent = `${Math.round(v * 100)}\u00a0%`;
  oppdaterFrirom(bord);
}

/**
 * While veils are drawn, a page larger than the view gets room around it, so that its edges
 * can be brought to the middle and a drag can start beside them. The view stays where it was:
 * the offsets move by half of what the room added or took away.
 */
export function oppdaterFrirom(
  bord: Pick<Dokumentpanel, 'DOC' | 'SC' | '$$'> & { readonly ui: Pick<Dokumentpanel['ui'], 'doc' | 'tegnSlør'> },
): void {
  const sc = bord.SC;
  let på = false;
  if (bord.ui.tegnSlør) {
    const lag = bord.DOC(bord.ui.doc);
    const maksB = sc.clientWidth - 40;
    const maksH = sc.clientHeight - 40;
    for (const s of lag ? bord.$$('.pdf-side, .vis-word-omslag > section', lag.el) : []) {
      const r = s.getBoundingClientRect();
      if (r.width > maksB || r.height > maksH) {
        på = true;
        break;
      }
    }
  }
  if (sc.classList.contains('frirom') === på) return;
  const b0 = sc.scrollWidth;
  const h0 = sc.scrollHeight;
  sc.classList.toggle('frirom', på);
  sc.scrollLeft += (sc.scrollWidth - b0) / 2;
  sc.scrollTop += (sc.scrollHeight - h0) / 2;
}

export function zoomTrinn(bord: Dokumentpanel, d: number): void {
  const neste =
    d > 0 ? ZOOMTRINN.find((z) => z > bord.zoom + 0.001) : [...ZOOMTRINN].reverse().find((z) => z < bord.zoom - 0.001);
  if (neste !== undefined) settZoom(bord, neste);
}

export function målTilpass(bord: Dokumentpanel): void {
  const lag = bord.DOC(bord.ui.doc);
  if (!lag) return;
  const sider = bord.$$('.pdf-side, .vis-word-omslag > section', lag.el);
  let bredest = 0;
  for (const s of sider) bredest = Math.max(bredest, s.getBoundingClientRect().width / (bord.zoom * bord.tilpass));
  const rom = bord.SC.clientWidth - 40;
  const ny = bredest > 0 && rom > 200 ? Math.min(1, rom / (bredest * bord.zoom)) : 1;
  if (Math.abs(ny - bord.tilpass) < 0.005) return;
  const c = ny / bord.tilpass;
  bord.tilpass = ny;
  brukZoom(bord);
  bord.SC.scrollTop *= c;
  bord.SC.scrollLeft = (bord.SC.scrollWidth - bord.SC.clientWidth) / 2;
  void nesteRamme().then(() => {
    tegnStripe(bord);
    dispatchEvent(new Event('nivra-zoom'));
  });
}

export function erCsv(bord: Dokumentpanel): boolean {
  return !!bord.DOC(bord.ui.doc)?.el.querySelector('.vis-ark > .vis-csv');
}

export function startDra(bord: Dokumentpanel, e: MouseEvent): boolean {
  const sc = bord.SC;
  if (!sc.contains(e.target as Node)) return false;
  if (!(sc.scrollWidth > sc.clientWidth + 1 || sc.scrollHeight > sc.clientHeight + 1)) return false;
  e.preventDefault();
  bord.ui.dra = { x: e.clientX, y: e.clientY, l: sc.scrollLeft, t: sc.scrollTop, flyttet: false };
  return true;
}

export function settKanter(bord: Dokumentpanel, k: { v: boolean; h: boolean }, lagre = true): void {
  bord.uten = { ...k };
  const main = bord.$('#main')!;
  main.classList.toggle('uten-v', k.v);
  main.classList.toggle('uten-h', k.h);
  const v = bord.$('#kantV')!;
  const h = bord.$('#kantH')!;
  v.setAttribute('aria-pressed', String(!k.v));
  h.setAttribute('aria-pressed', String(!k.h));
  v.title = k.v ? 'Vis filene' : 'Skjul filene (Ctrl+\\ skjuler begge sidene)';
  h.title = k.h ? 'Vis registeret' : 'Skjul registeret (Ctrl+\\ skjuler begge sidene)';
  if (!lagre) return;
  lagret.skriv('paneler', (k.v ? 'v' : '') + (k.h ? 'h' : ''));
  setTimeout(() => {
    if (bord.lukket) return;
    målTilpass(bord);
    tegnStripe(bord);
    dispatchEvent(new Event('nivra-zoom'));
  }, 240);
}

// ---- the document view --------------------------------------------------------------------
export function last(bord: Dokumentpanel, id: string): Promise<Tekstlag | null> {
  const har = bord.dok.get(id);
  if (har) return Promise.resolve(har);
  const venter = bord.laster.get(id);
  if (venter) return venter;
  const fil = bord.filAv(id);
  if (!fil) return Promise.resolve(null);
  const p = (async () => {
    const t0 = performance.now();
    try {
      const g = bord.o.gjengivere.find((r) => r.kan(fil.ext));
      if (!g) throw new Error(BORDTEKST.ikkeVist(fil.ext));
      const info = bord.infoAv(id) ?? { id, navn: fil.name, ext: fil.ext };
      const bytes = await tidsfrist(bord.o.hentBytes(info), DESK_FRIST_MS, BORDTEKST.ikkeLest);
      const t1 = performance.now();
      const visning = await tidsfrist(
        g.gjengi(bytes, fil, document, bord.ekstra.get(id)),
        DESK_FRIST_MS,
        BORDTEKST.ikkeFerdig,
      );
      const t2 = performance.now();
      if (bord.lukket) {
        visning.lukk?.();
        return null;
      }
      const lag = new Tekstlag(fil, visning, document);
      lag.påLaget = (a, b) => {
        if (bord.dok.get(id) === lag) malDok(bord, lag, [a, b]);
      };
      if (bord.spillerLive()) lag.el.classList.add('ansikter-skjult');
      bord.diagLogg({ fil: fil.name, les: Math.round(t1 - t0), gjengi: Math.round(t2 - t1), ord: lag.ord.length });
      bord.dok.set(id, lag);
      bord.feil.delete(id);
      bord.merkekart.delete(id);
      return lag;
    } catch (e) {
      const m = e instanceof Error ? e.message : String(e);
      bord.feil.set(id, m);
      bord.diagLogg({ fil: fil.name, feil: m });
      return null;
    } finally {
      bord.laster.delete(id);
    }
  })();
  bord.laster.set(id, p);
  return p;
}

export async function visDok(bord: Dokumentpanel, id: string, keep = false): Promise<void> {
  if (!id) return;
  const har = bord.DOC(id);
  if (keep && bord.ui.doc === id && har && bord.SC.contains(har.el)) return;
  bord.ui.doc = id;
  if (!bord.ui.scanning) bord.åpnet.add(id);
  bord.o.endret?.();
  const lag = await last(bord, id);
  if (bord.lukket || bord.ui.doc !== id) return;
  const sc = bord.SC;
  for (const c of [...sc.children]) if (!lag || c !== lag.el) c.remove();
  if (lag) {
    if (lag.el.parentElement !== sc) sc.appendChild(lag.el);
  } else {
    const d = document.createElement('div');
    d.className = 'docfeil';
    const f = bord.filer.find((x) => x.id === id);
    d.textContent =
      bord.feil.get(id) ??
      (f ? BORDTEKST.kanIkkeVises : bord.uleselig.has(id) ? bord.uleseligTekst(id) : BORDTEKST.leses);
    sc.appendChild(d);
  }
  if (!keep) {
    sc.scrollTop = 0;
    nullstillForbi(bord);
    noterTopp(bord);
  }
  if (!roligBevegelse) {
    sc.classList.remove('fade');
    void sc.offsetWidth;
    sc.classList.add('fade');
  }
  bord.lukkPop();
  bord.mal();
  målTilpass(bord);
  oppdaterFrirom(bord);
  if (!keep && erCsv(bord)) sc.scrollLeft = 0;
  void nesteRamme().then(() => {
    tegnStripe(bord);
    bord.merkLest();
    if (!bord.lukket && bord.ui.doc === id && diagPå()) skrivDiagnose(bord, id);
  });
}

export function synligDel(bord: Dokumentpanel, lag: Tekstlag): string {
  if (!lag.visning.enOmGangen) return 'main';
  return lag.visning.deler.find((d) => !d.el.hidden)?.id ?? 'main';
}

export function synligI(bord: Dokumentpanel, el: Element): boolean {
  const r = el.getBoundingClientRect();
  const s = bord.SC.getBoundingClientRect();
  return r.top >= s.top + 30 && r.bottom <= s.bottom - 150;
}

export async function gåTilSted(bord: Dokumentpanel, sted: Sted, animer = true): Promise<void> {
  const det = bord.ui.det;
  // Small print the walk enlarged in one file is not wanted in the next.
  if (det && det.zoomFør != null && det.zoomFil !== sted.fil) {
    settZoom(bord, det.zoomFør, undefined, false);
    det.zoomFør = null;
    det.zoomFil = null;
    målTilpass(bord);
  }
  const lag0 = bord.DOC(sted.fil);
  if (bord.ui.doc !== sted.fil || !lag0 || !bord.SC.contains(lag0.el)) {
    await visDok(bord, sted.fil);
    await pause(40);
  }
  bord.ui.focus = sted.nøkkel;
  const lag = bord.DOC(sted.fil);
  const omr = lag ? kartFor(bord, sted.fil).omr.get(sted.nøkkel) : undefined;
  if (!lag || !omr) {
    bord.mal();
    bord.toast(BORDTEKST.ikkeIDokumentet);
    return;
  }
  const span = lag.span(omr[0]);
  visDelMed(lag.visning, span);
  bord.mal();
  if (!span) return;
  const sc = bord.SC;
  if (det) await turLupe(bord, det, span, sted.fil);
  const r = span.getBoundingClientRect();
  const s = sc.getBoundingClientRect();
  const inne = r.left >= s.left && r.right <= s.right;
  const langt = Math.abs(r.top - s.top) > 4 * sc.clientHeight;
  const smooth = animer && !roligBevegelse && !langt;
  if (det) {
    // The walk keeps the place in the upper part of the view, clear of its bar.
    const H = sc.clientHeight;
    const B = Math.max(bord.$('#det')?.getBoundingClientRect().height ?? 0, det.linjeH);
    const U = Math.max(0, H - B - 36);
    const P = Math.min(0.3 * H, 0.4 * U);
    const topp = r.top - s.top;
    if (topp >= 0.12 * H && topp <= Math.min(0.55 * H, U - r.height) && inne) return;
    const left = inne ? sc.scrollLeft : sc.scrollLeft + (r.left - s.left) - (sc.clientWidth - r.width) / 2;
    sc.scrollTo?.({ top: sc.scrollTop + topp - P, left, behavior: smooth ? 'smooth' : 'auto' });
  } else {
    if (synligI(bord, span) && inne) return;
    const synligV = r.bottom > s.top && r.top < s.bottom;
    span.scrollIntoView?.({
      behavior: smooth ? 'smooth' : 'auto',
      block: synligV ? 'nearest' : 'center',
      inline: 'nearest',
    });
  }
  if (smooth) await pause(380);
}

/**
 * During the walk, small print is enlarged around the word: a machine-read line or a PDF page
 * at normal size can be too small to judge a name by.
 */
async function turLupe(bord: Dokumentpanel, det: Tur, span: HTMLElement, fil: string): Promise<void> {
  const lagart = span.closest('.pdf-ocr') ? 'ocr' : span.closest('.pdf-side') ? 'pdf' : null;
  const r = span.getBoundingClientRect();
  const mål = turZoom({ lag: lagart, høyde: r.height, zoom: bord.zoom, før: det.zoomFør ?? null });
  if (mål) {
    det.zoomFør = mål.før;
    settZoom(bord, mål.zoom, { x: r.left + r.width / 2, y: r.top + r.height / 2 }, false);
    await nesteRamme();
  }
  const g = det.zoomFør ?? bord.zoom;
  if (Math.abs(bord.zoom - g) <= 0.05 * g) det.zoomFør = null;
  det.zoomFil = det.zoomFør != null ? fil : null;
}

// ---- marks ----------------------------------------------------------------------------------
export function kartFor(bord: Dokumentpanel, id: string): Merkekart {
  const har = bord.merkekart.get(id);
  if (har) return har;
  const kart: Merkekart = { ord: new Map(), omr: new Map() };
  const lag = bord.DOC(id);
  if (lag) {
    for (const s of bord.ut.perFil[id] ?? []) {
      const r = lag.område(s.start, s.end);
      if (!r) continue;
      kart.omr.set(s.nøkkel, r);
      for (let i = r[0]; i <= r[1]; i++) if (!kart.ord.has(i)) kart.ord.set(i, s);
    }
  }
  bord.merkekart.set(id, kart);
  return kart;
}

export function kodetekst(bord: Dokumentpanel, e: Opplysning, eiendom = false): string {
  const lab = bord.modus === 'full' ? e.token.replace(/^\[|\]$/g, '') : bord.label(e);
  return `[${lab}]${eiendom ? 's' : ''}`;
}

export function eiendom(bord: Dokumentpanel, s: Sted, e: Opplysning): boolean {
  return e.type === 'person' && /\p{L}{2,}s$/u.test(s.tekst) && !/s$/u.test(e.verdi);
}

export function malDok(bord: Dokumentpanel, lag: Tekstlag, område?: [number, number]): void {
  const id = lag.fil.id;
  const kart = kartFor(bord, id);
  const head = bord.ui.head && bord.ui.head.doc === id ? bord.ui.head : null;
  const områder = område ? [område] : lag.lagde();
  for (const [a, b] of områder) {
    for (let i = a; i <= b; i++) {
      const o = lag.ord[i];
      const el = o?.laget;
      if (!el) continue;
      let kl = o.w ? 'w' : 's';
      if (o.s < 0) kl += ' ut';
      let tekst = o.t;
      let s = kart.ord.get(i);
      if (s && !bord.synlig(s)) s = undefined;
      if (s) {
        const e = bord.ut.opplysninger[s.ent];
        const [F, L] = kart.omr.get(s.nøkkel) ?? [i, i];
        kl += ' m ' + s.st;
        if (i === F) kl += ' first';
        if (i === L) kl += ' last';
        if (bord.ui.focus === s.nøkkel) kl += ' fokus';
        if (bord.ui.svevSted === s.nøkkel) kl += ' hov';
        if (bord.ui.lystEnt && bord.ui.lystEnt === s.ent) kl += ' hl';
        const d = bord.ui.sweep.get(s.nøkkel);
        if (d !== undefined && s.st !== 'behold') {
          kl += ' sweep';
          el.style.setProperty('--d', `${d + (i - F) * 26}ms`);
        }
        if (el.dataset.o !== s.nøkkel) el.dataset.o = s.nøkkel;
        const pdf = !!el.parentElement?.parentElement?.classList.contains('pdf-tekst');
        if (i === F && e) {
          const tok = kodetekst(bord, e, eiendom(bord, s, e));
          if (el.dataset.tok !== tok) el.dataset.tok = tok;
          const beskr =
            s.st === 'behold'
              ? 'får stå'
              : s.st === 'sjekk'
                ? 'uavklart, ' + kodetekst(bord, e)
                : 'skjules som ' + kodetekst(bord, e);
          if (el.getAttribute('aria-description') !== beskr) el.setAttribute('aria-description', beskr);
          if (bord.ui.copy && s.st !== 'behold') {
            if (!pdf) tekst = tok; // a PDF page keeps its words; the viewer draws the copy's boxes
            kl += bord.modus === 'svart' ? ' ktok svart' : ' ktok';
          }
        } else {
          delete el.dataset.tok;
          el.removeAttribute('aria-description');
          if (bord.ui.copy && s.st !== 'behold')
            kl += pdf ? (bord.modus === 'svart' ? ' ktok svart' : ' ktok dekk') : ' skjul';
        }
      } else {
        if (el.dataset.o !== undefined) delete el.dataset.o;
        if (el.dataset.tok !== undefined) delete el.dataset.tok;
        el.removeAttribute('aria-description');
      }
      if (head && i > head.pos - 4 * head.w && i <= head.pos) kl += i > head.pos - head.w ? ' lese' : ' spor';
      if (el.className !== kl) el.className = kl;
      if (el.textContent !== tekst) el.textContent = tekst;
    }
  }
  if (!område) {
    lag.speil();
    tegnKodeliste(bord, lag);
    malSlør(bord, lag);
    malAnsikter(bord, lag);
  }
}

export function malAnsikter(bord: Dokumentpanel, lag: Tekstlag): void {
  const ut = new Set(bord.lager.ansiktUt ?? []);
  for (const f of bord.$$('.ansikt[data-i]', lag.el))
    f.classList.toggle('står', ut.has(ansiktsnøkkel(bord, lag.fil.id, f)));
}

/** The user's veils over the document's pages and pictures, rebuilt only when they changed. */
export function malSlør(bord: Dokumentpanel, lag: Tekstlag): void {
  const mine = (bord.lager.slør ?? []).filter((v) => v.fil === lag.fil.id) as Slørfelt[];
  const json = JSON.stringify(mine);
  if (lag.el.dataset.slor === json) return;
  lag.el.dataset.slor = json;
  for (const l of bord.$$('.slor-lag', lag.el)) l.remove();
  for (const flate of bord.$$('.pdf-side, [data-slor-medie]', lag.el)) {
    const medie = flate.getAttribute('data-slor-medie');
    const side = Number(flate.getAttribute('data-side') ?? '1');
    const her = mine.filter((v) => (medie ? v.medie === medie : !v.medie && (v.side ?? 1) === side));
    if (her.length === 0) continue;
    const lagEl = document.createElement('div');
    lagEl.className = 'slor-lag nt';
    lagEl.innerHTML = her.map(slørHtml).join('');
    her.forEach((v, i) => {
      const el = lagEl.children[i] as HTMLElement;
      el.style.left = `${v.x * 100}%`;
      el.style.top = `${v.y * 100}%`;
      el.style.width = `${v.b * 100}%`;
      el.style.height = `${v.h * 100}%`;
    });
    flate.appendChild(lagEl);
  }
}

export function ansiktsnøkkel(bord: Dokumentpanel, fil: string, f: Element): string {
  const medie = f.closest('[data-medie]')?.getAttribute('data-medie');
  if (medie) return `${fil}:m:${medie}:${f.getAttribute('data-i')}`;
  const side = f.closest('.pdf-side')?.getAttribute('data-side') ?? '1';
  return `${fil}:${side}:${f.getAttribute('data-i')}`;
}

export function tegnKodeliste(bord: Dokumentpanel, lag: Tekstlag): void {
  let ap = lag.el.querySelector<HTMLElement>(':scope > .appendix');
  const vis = bord.ui.copy && bord.modus === 'kort';
  if (!vis) {
    if (ap) ap.hidden = true;
    return;
  }
  if (!ap) {
    ap = document.createElement('div');
    ap.className = `appendix ap ap-${lag.visning.art} nt`;
    lag.el.appendChild(ap);
  }
  ap.hidden = false;
  const sett = new Set<string>();
  const ents: Opplysning[] = [];
  for (const s of bord.iLesrekke(bord.ut.perFil[lag.fil.id] ?? [])) {
    if (s.st === 'behold' || sett.has(s.ent) || !bord.synlig(s)) continue;
    sett.add(s.ent);
    const e = bord.ut.opplysninger[s.ent];
    if (e) ents.push(e);
  }
  ents.sort((a, b) => typeIndeks(a.type) - typeIndeks(b.type) || (a.nr ?? 0) - (b.nr ?? 0));
  const rader = ents.map((e) => `<tr><td>[${esc(bord.label(e))}]</td><td>lages når kopien skrives</td></tr>`).join('');
  bord.skriv(
    ap,
    `<h3>Kodeliste fra Nivra</h3><p>Opplysningene i dette dokumentet er skjult bak koder. Tabellen viser hvilken full kode hver kort kode står for. Kodene kan bare føres tilbake med avsenderens nøkkel. Ikke slett listen hvis dokumentet skal kunne føres tilbake.</p><table><thead><tr><th>I teksten</th><th>Full kode</th></tr></thead><tbody>${rader}</tbody></table>`,
  );
}

export function tegnStripe(bord: Dokumentpanel): void {
  const mini = bord.$('#mini');
  if (!mini) return;
  const lag = bord.DOC(bord.ui.doc);
  if (!lag || !bord.SC.contains(lag.el)) {
    bord.skriv(mini, '');
    return;
  }
  const kart = kartFor(bord, lag.fil.id);
  const høyde = Math.max(1, bord.SC.scrollHeight);
  const topp = bord.SC.getBoundingClientRect().top - bord.SC.scrollTop;
  const deler: string[] = [];
  for (const s of bord.ut.perFil[lag.fil.id] ?? []) {
    const r = kart.omr.get(s.nøkkel);
    if (!r || !bord.synlig(s)) continue;
    const el = lag.posEl(r[0]);
    if (!el || !el.isConnected) continue;
    const y = el.getBoundingClientRect().top - topp;
    deler.push(`<b class="${s.st}" data-jump="${esc(s.nøkkel)}" style="top:${((y / høyde) * 100).toFixed(2)}%"></b>`);
  }
  bord.skriv(mini, deler.join(''));
  for (const b of bord.$$<HTMLElement>('b[style]', mini)) {
    // The page applies no style attributes written in markup; the strip sets its own.
    const m = /top:([\d.]+)%/.exec(b.getAttribute('style') ?? '');
    if (m) b.style.top = m[1] + '%';
  }
  mini.classList.toggle('bred', bord.SC.scrollWidth > bord.SC.clientWidth + 1);
}

export function lystEnt(bord: Dokumentpanel, id: string | null): void {
  if (bord.ui.lystEnt === id) return;
  bord.ui.lystEnt = id;
  const lag = bord.DOC(bord.ui.doc);
  if (lag) {
    for (const el of bord.$$('.m', lag.el)) {
      const s = el.dataset.o ? bord.stedAv.get(el.dataset.o) : undefined;
      el.classList.toggle('hl', !!id && s?.ent === id);
    }
  }
  for (const r of bord.$$('.er')) r.classList.toggle('on', !!id && r.dataset.ent === id);
  bord.tegnFiler();
}

export function svevSted(bord: Dokumentpanel, nøkkel: string | null): void {
  if (bord.ui.svevSted === nøkkel) return;
  for (const el of bord.$$('.hov, .avdekt')) el.classList.remove('hov', 'avdekt');
  bord.ui.svevSted = nøkkel;
  if (!nøkkel) return;
  const s = bord.stedAv.get(nøkkel);
  const lag = s ? bord.DOC(s.fil) : undefined;
  const r = s && lag ? kartFor(bord, s.fil).omr.get(nøkkel) : undefined;
  if (!lag || !r) return;
  lag.ord[r[0]].laget?.classList.add('hov');
  if (document.documentElement.classList.contains('diskret'))
    for (let i = r[0]; i <= r[1]; i++) lag.ord[i].laget?.classList.add('avdekt');
}

function slørHtml(v: Slørfelt): string {
  const dekket = v.stil === 'blokk';
  const form = v.form ?? 'firkant';
  const svg =
    form === 'frihånd' && v.punkter?.length
      ? `<svg class="slor-form-svg" viewBox="0 0 1000 1000" preserveAspectRatio="none"><polygon points="${v.punkter
          .map(([x, y]) => `${(x * 1000).toFixed(1)},${(y * 1000).toFixed(1)}`)
          .join(' ')}"/></svg>`
      : '';
  const tittel = dekket
    ? 'Tegnet av deg. Dekkes helt i kopien. Dra for å flytte.'
    : 'Tegnet av deg. Pikseleres i kopien. Dra for å flytte.';
  return `<div class="ansikt manuelt${dekket ? ' blokk' : ''} form-${esc(form)}" data-slor-id="${esc(v.id)}" title="${tittel}">${svg}<div class="slor-verktoy"><button type="button" class="slor-stil" data-act="slor-stil" data-id="${esc(v.id)}" title="${dekket ? 'Pikseler i stedet for å dekke' : 'Dekk helt i stedet for å pikselere'}">${dekket ? 'Dekket' : 'Pikselert'}</button><button type="button" class="slor-x" data-act="slor-fjern" data-id="${esc(v.id)}" title="Ta bort sløringen">×</button></div><span class="slor-h" title="Dra for å endre størrelsen"></span></div>`;
}

function typeIndeks(t: string): number {
  const i = TYPEREKKE.indexOf(t);
  return i < 0 ? 99 : i;
}
