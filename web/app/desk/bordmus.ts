// The desk's listeners: the mouse in the document (click, drag, right-click), the hover that
// lights up an entity, the keys, and clicks on the panels.
import { erKategori } from '../../detect';
import { type Sted } from '../../gjennomgang';

import { Tekstlag } from './tekstlag';
import { tømFlervalg, iFlervalg, åpneFlervalgPop, vekslFlervalg, velgFlervalgType } from './flervalg';
import { åpneTaster, tast as tastPåBordet, tastOpp } from './tastevirke';
import { slørMus, slørNed, slørSlipp } from './slorvirke';
import { noterEnde, rullForbi } from './forbi';
import { BORDTEKST } from './bordtekst';
import type { Musepanel, Drag } from './flate';

export function ordVedEl(bord: Musepanel, el: Element | null): HTMLElement | null {
  const t = el?.closest?.('.doc .w, .doc .s') as HTMLElement | null;
  if (!t) return null;
  if (t.classList.contains('s') && !t.dataset.o) return null;
  return t;
}

export function ordVedPunkt(bord: Musepanel, x: number, y: number, fil?: string): HTMLElement | null {
  let el = document.elementFromPoint?.(x, y) ?? null;
  let t = el?.closest?.('.doc .w, .doc .s') as HTMLElement | null;
  if (!t) {
    const pos = (
      document as Document & { caretRangeFromPoint?: (x: number, y: number) => Range | null }
    ).caretRangeFromPoint?.(x, y);
    el = pos?.startContainer?.parentElement ?? null;
    t = el?.closest?.('.doc .w, .doc .s') as HTMLElement | null;
  }
  if (t && fil && t.dataset.d !== fil) return null;
  return t;
}

export function stedVed(bord: Musepanel, fil: string, i: number): Sted | undefined {
  const s = bord.kartFor(fil).ord.get(i);
  return s && bord.synlig(s) ? s : undefined;
}

export function inni(bord: Musepanel, el: EventTarget | null): boolean {
  return el instanceof Node && bord.$root.contains(el);
}

export function ordVed(bord: Musepanel, e: MouseEvent): { el: HTMLElement; nær: boolean } | null {
  const t = e.target as Element;
  const el = ordVedEl(bord, t);
  if (el) return { el, nær: false };
  if (t.closest?.('.doc') && !t.closest('.appendix,.pop,button,.nt')) {
    const p = ordVedPunkt(bord, e.clientX, e.clientY);
    if (p) return { el: p, nær: true };
  }
  return null;
}

export function koble(bord: Musepanel): void {
  const sc = bord.SC;
  bord.på(document, 'mousedown', (e) => ned(bord, e as MouseEvent));
  bord.på(document, 'mousemove', (e) => flytt(bord, e as MouseEvent));
  bord.på(document, 'mouseup', (e) => opp(bord, e as MouseEvent));
  bord.på(document, 'click', (e) => klikk(bord, e as MouseEvent));
  bord.på(document, 'contextmenu', (e) => kontekst(bord, e as MouseEvent));
  bord.på(document, 'mouseover', (e) => over(bord, e as MouseEvent));
  bord.på(document, 'keydown', (e) => tast(bord, e as KeyboardEvent));
  bord.på(document, 'keyup', (e) => tastOpp(bord, e as KeyboardEvent));
  sc.addEventListener(
    'scroll',
    () => {
      if (bord.ui.pop && bord.ui.pop.kind !== 'valg') bord.lukkPop();
      bord.merkLest();
      noterEnde(bord);
    },
    { passive: true },
  );
  bord.på(window, 'resize', () => {
    if (bord.ui.pop) bord.lukkPop();
    bord.målTilpass();
    bord.tegnStripe();
    if (bord.tilpassT) clearTimeout(bord.tilpassT);
    bord.tilpassT = setTimeout(() => {
      bord.målTilpass();
      bord.tegnStripe();
    }, 260);
  });
  bord.på(
    sc,
    'wheel',
    (ev) => {
      const e = ev as WheelEvent;
      if (e.shiftKey && !e.ctrlKey && !e.metaKey && e.deltaY && !e.deltaX) {
        e.preventDefault();
        sc.scrollLeft += e.deltaY;
      } else if (e.metaKey && !e.ctrlKey) {
        e.preventDefault();
        bord.settZoom(bord.zoom * Math.exp(-Math.sign(e.deltaY) * Math.min(Math.abs(e.deltaY), 40) * 0.005), {
          x: e.clientX,
          y: e.clientY,
        });
      } else if (e.ctrlKey) {
        e.preventDefault();
        bord.settZoom(bord.zoom * Math.exp(-e.deltaY * 0.01), { x: e.clientX, y: e.clientY });
      } else rullForbi(bord, e);
    },
    { passive: false },
  );
  bord.på(sc, 'wheel', () => bord.overta(), { passive: true });
  bord.på(window, 'nivra-lagre', () => bord.lagreNå());
  // The File menu's "Eksporter …" and "Eksporter denne filen …" (and their keys) come as one event.
  bord.på(window, 'nivra-eksporter', (e) => {
    const detalj = (e as CustomEvent<unknown>).detail === 'denne' ? 'denne' : 'alle';
    bord.kopier?.åpneFra({ fra: 'meny', detalj });
  });
}

export function ned(bord: Musepanel, e: MouseEvent): void {
  if (!inni(bord, e.target)) return;
  const t = e.target as Element;
  if (e.button === 2) {
    if (bord.ui.copy || bord.ui.modal) return;
    const ord = ordVed(bord, e);
    if (!ord) {
      if (bord.SC.contains(t) && bord.DOC(bord.ui.doc)) {
        bord.overta();
        bord.ui.hdrag = { doc: bord.ui.doc, a: -1, b: -1, moved: false, nær: true };
      }
      return;
    }
    bord.overta();
    const i = Number(ord.el.dataset.i);
    bord.ui.hdrag = { doc: ord.el.dataset.d ?? '', a: i, b: i, moved: false, nær: ord.nær };
    return;
  }
  const panelbryter = t.closest('[data-act="kant-v"],[data-act="kant-h"],.zoom');
  const draflate =
    t.closest('[data-dra-vindu]') && !t.closest('a,button,input,select,textarea,label,[role="button"],.sok');
  if (!panelbryter && !draflate) bord.overta();
  if (e.button === 1) {
    bord.startDra(e);
    return;
  }
  if (e.button !== 0 || bord.ui.copy || bord.ui.modal) return;
  if (slørNed(bord, e)) return;
  const ord = ordVed(bord, e);
  if (!ord) {
    if (!t.closest('.ansikt,button,a,input,.pop,.slor-x')) bord.startDra(e);
    return;
  }
  e.preventDefault();
  bord.lukkPop();
  const i = Number(ord.el.dataset.i);
  bord.ui.drag = { doc: ord.el.dataset.d ?? '', a: i, b: i, moved: false, nær: ord.nær };
}

export function merkUtvalg(bord: Musepanel, d: Drag): void {
  bord.tømSel();
  const lag = bord.DOC(d.doc);
  if (!lag || d.a < 0) return;
  const [a, b] = d.a <= d.b ? [d.a, d.b] : [d.b, d.a];
  for (let i = a; i <= b; i++) bord.merkSel(lag.ord[i]?.laget);
}

export function flytt(bord: Musepanel, e: MouseEvent): void {
  if (slørMus(bord, e)) return;
  const dra = bord.ui.dra;
  if (dra) {
    if (!dra.flyttet && Math.hypot(e.clientX - dra.x, e.clientY - dra.y) < 4) return;
    dra.flyttet = true;
    bord.SC.classList.add('drar');
    bord.SC.scrollLeft = dra.l - (e.clientX - dra.x);
    bord.SC.scrollTop = dra.t - (e.clientY - dra.y);
    return;
  }
  const d = bord.ui.hdrag ?? bord.ui.drag;
  if (!d || (e.buttons & (bord.ui.hdrag ? 2 : 1)) === 0) return;
  const t = ordVedPunkt(bord, e.clientX, e.clientY, d.doc);
  if (!t) return;
  const i = Number(t.dataset.i);
  if (i === d.b) return;
  if (d.a < 0) d.a = i;
  d.b = i;
  d.moved = true;
  merkUtvalg(bord, d);
}

export function trim(bord: Musepanel, lag: Tekstlag, a: number, b: number): [number, number] {
  let x = Math.min(a, b);
  let y = Math.max(a, b);
  while (x < y && !lag.ord[x].w) x++;
  while (y > x && !lag.ord[y].w) y--;
  return [x, y];
}

export function opp(bord: Musepanel, e: MouseEvent): void {
  if (slørSlipp(bord, e)) return;
  if (bord.ui.dra) {
    const flyttet = bord.ui.dra.flyttet;
    bord.ui.dra = null;
    bord.SC.classList.remove('drar');
    if (flyttet) justert(bord);
    return;
  }
  if (e.button === 2 && bord.ui.hdrag) {
    høyreSlipp(bord);
    return;
  }
  const d = bord.ui.drag;
  if (!d) return;
  bord.ui.drag = null;
  justert(bord);
  const lag = bord.DOC(d.doc);
  for (const el of bord.$$('.sel')) el.classList.remove('sel');
  if (!lag) return;
  const [a, b] = trim(bord, lag, d.a, d.b);
  if (!d.moved && d.nær) return;
  const s = !d.moved ? stedVed(bord, d.doc, a) : undefined;
  if (s) {
    if (!e.metaKey && !e.ctrlKey && !e.shiftKey) {
      bord.ui.focus = s.nøkkel;
      bord.mal();
    }
    return;
  }
  const første = lag.ord[a];
  if (!første || !første.w) return;
  if (første.s < 0) {
    bord.toast(BORDTEKST.ordUtenTekst);
    return;
  }
  const [x, y] = d.moved ? [a, b] : bord.vokse(lag, a);
  if (e.metaKey || e.ctrlKey) {
    vekslFlervalg(bord, d.doc, x, y);
    return;
  }
  if (e.shiftKey) return;
  tømFlervalg(bord);
  const k = bord.lagKandidat(d.doc, x, y, !d.moved && x === y);
  if (k) bord.bekreftKandidat('alle', k);
}

export function justert(bord: Musepanel): void {
  bord.ui.justDragged = true;
  setTimeout(() => (bord.ui.justDragged = false), 0);
}

export function høyreSlipp(bord: Musepanel): void {
  const d = bord.ui.hdrag!;
  bord.ui.hdrag = null;
  bord.ui.høyreT = Date.now();
  bord.tømSel();
  const lag = bord.DOC(d.doc);
  if (!lag || d.doc !== bord.ui.doc || d.a < 0 || (!d.moved && d.nær && d.a < 0)) return;
  if (d.moved) {
    const [a, b] = trim(bord, lag, d.a, d.b);
    if (!lag.ord[a].w || !lag.plass(a, b)) return;
    const k = bord.lagKandidat(d.doc, a, b);
    if (k) bord.åpneNyPop(k);
    return;
  }
  if (iFlervalg(bord, d.doc, d.a)) {
    åpneFlervalgPop(bord);
    return;
  }
  const s = stedVed(bord, d.doc, d.a);
  if (s) {
    bord.åpneStedPop(s);
    return;
  }
  const o = lag.ord[d.a];
  if (!o?.w || o.s < 0) return;
  const [a, b] = bord.vokse(lag, d.a);
  const k = bord.lagKandidat(d.doc, a, b, a === b);
  if (k) bord.åpneNyPop(k);
}

export function kontekst(bord: Musepanel, e: MouseEvent): void {
  if (!inni(bord, e.target)) return;
  e.preventDefault();
  if (bord.ui.copy || bord.ui.modal || bord.ui.hdrag || Date.now() - bord.ui.høyreT < 600) return;
  const t = ordVedEl(bord, e.target as Element);
  if (!t) return;
  // The menu key on a chosen word acts as a right-click on it would.
  if (iFlervalg(bord, t.dataset.d ?? '', Number(t.dataset.i))) {
    åpneFlervalgPop(bord);
    return;
  }
  const s = stedVed(bord, t.dataset.d ?? '', Number(t.dataset.i));
  if (s) {
    bord.åpneStedPop(s);
    return;
  }
  const lag = bord.DOC(t.dataset.d ?? '');
  const i = Number(t.dataset.i);
  if (!lag || !lag.ord[i]?.w || lag.ord[i].s < 0) return;
  const [a, b] = bord.vokse(lag, i);
  const k = bord.lagKandidat(lag.fil.id, a, b, a === b);
  if (k) bord.åpneNyPop(k);
}

export function over(bord: Musepanel, e: MouseEvent): void {
  if (bord.ui.drag) return;
  const t = e.target as Element;
  const m = t.closest?.('.doc .m') as HTMLElement | null;
  if (m && m.dataset.o) {
    const s = bord.stedAv.get(m.dataset.o);
    bord.lystEnt(s?.ent ?? null);
    bord.svevSted(m.dataset.o);
    return;
  }
  bord.svevSted(null);
  const rad = t.closest?.('.er') as HTMLElement | null;
  if (rad) bord.lystEnt(rad.dataset.ent ?? null);
  else if (!bord.ui.pop && !t.closest?.('.pop')) bord.lystEnt(null);
}

export function tast(bord: Musepanel, e: KeyboardEvent): void {
  if (bord.ui.modal && e.key === 'Escape' && bord.kopier && !bord.lukket) {
    bord.kopier.lukk();
    return;
  }
  if (bord.lukket) return;
  tastPåBordet(bord, e);
}

export function klikk(bord: Musepanel, e: MouseEvent): void {
  if (bord.ui.justDragged || !inni(bord, e.target)) return;
  const t = e.target as HTMLElement;
  const act = t.closest<HTMLElement>('[data-act]');
  const stopp = t.closest('[data-stop]');
  // Inside a dialog, only its own buttons act, not the veil around it; a popover's type chips
  // are its buttons too.
  const chip = !act && stopp?.classList.contains('pop') ? t.closest('[data-type]') : null;
  if (stopp && !chip && (!act || act.contains(stopp))) return;
  if (act) {
    e.stopPropagation();
    bord.handling(act.dataset.act ?? '', act);
    return;
  }
  const ansikt = t.closest<HTMLElement>('.ansikt[data-i]');
  if (ansikt && !bord.ui.tegnSlør) {
    if (bord.låstValg('ansikter', true)) return;
    const lag = bord.DOC(bord.ui.doc);
    if (!lag) return;
    const k = bord.ansiktsnøkkel(lag.fil.id, ansikt);
    const ut = new Set(bord.lager.ansiktUt ?? []);
    const står = !ut.has(k);
    if (står) ut.add(k);
    else ut.delete(k);
    bord.angrepunkt();
    bord.sett({ ...bord.lager, ansiktUt: [...ut] });
    bord.mal();
    bord.toast(står ? 'Ansiktet står i kopien.' : 'Ansiktet sløres i kopien.', true);
    return;
  }
  const type = t.closest<HTMLElement>('[data-type]');
  if (type && bord.ui.pop?.kind === 'multi') {
    velgFlervalgType(bord, type.dataset.type);
    return;
  }
  if (type && bord.ui.pop?.kind === 'new') {
    const valgt = type.dataset.type;
    if (valgt && erKategori(valgt)) bord.ui.pop.type = valgt;
    bord.tegnNyPop();
    return;
  }
  const cat = t.closest<HTMLElement>('[data-cat]');
  if (cat) {
    bord.byttGruppe(cat.dataset.cat ?? '');
    return;
  }
  const fil = t.closest<HTMLElement>('[data-file]');
  if (fil) {
    filKlikk(bord, fil.dataset.file ?? '', e);
    return;
  }
  const grp = t.closest<HTMLElement>('[data-grp]');
  if (grp) {
    const g = grp.dataset.grp ?? '';
    if (bord.ui.åpneGrupper.has(g)) bord.ui.åpneGrupper.delete(g);
    else bord.ui.åpneGrupper.add(g);
    bord.tegnRegister();
    return;
  }
  const go = t.closest<HTMLElement>('[data-go]');
  if (go) {
    const e = bord.ent(go.dataset.go ?? '');
    if (e) bord.gåGjennomOpplysning?.(e);
    return;
  }
  const rad = t.closest<HTMLElement>('.er');
  if (rad) {
    bord.lukkPop();
    void bord.gåTil(rad.dataset.ent ?? '');
    return;
  }
  const hopp = t.closest<HTMLElement>('[data-jump]');
  if (hopp) {
    const s = bord.stedMedNøkkel(hopp.dataset.jump);
    if (s) void bord.gåTilSted(s);
    return;
  }
  const knapp = t.closest<HTMLElement>('#copyBtn, #keysBtn, #slorBtn, #tilValg, #byttMappe');
  if (knapp) {
    switch (knapp.id) {
      case 'copyBtn':
        bord.ui.copyLatch = !bord.ui.copy;
        bord.ui.copy = bord.ui.copyLatch;
        bord.lukkPop();
        bord.mal();
        knapp.blur();
        return;
      case 'slorBtn':
        bord.ui.tegnSlør = !bord.ui.tegnSlør;
        bord.tegnDokket();
        return;
      case 'tilValg':
        bord.o.tilValg?.(bord.harBestemt(), bord.ulagretUnderLesing());
        return;
      case 'byttMappe':
        bord.o.tilbake?.();
        return;
      case 'keysBtn':
        åpneTaster(bord);
        return;
      default:
        return;
    }
  }
  if (!t.closest('.pop') && !ordVedEl(bord, t)) bord.lukkPop();
}

export function filKlikk(bord: Musepanel, id: string, e: MouseEvent): void {
  if (e.metaKey || e.ctrlKey) {
    if (bord.utvalg.size === 0 && bord.ui.doc && bord.ui.doc !== id) bord.utvalg.add(bord.ui.doc);
    if (bord.utvalg.has(id)) bord.utvalg.delete(id);
    else bord.utvalg.add(id);
    bord.sistValgt = id;
    settUtvalg(bord);
    return;
  }
  if (e.shiftKey) {
    const a = bord.rekke(bord.sistValgt ?? bord.ui.doc);
    const b = bord.rekke(id);
    if (a < 0 || b < 0) bord.utvalg.add(id);
    else for (let i = Math.min(a, b); i <= Math.max(a, b); i++) bord.utvalg.add(bord.info[i].id);
    bord.sistValgt = id;
    settUtvalg(bord);
    return;
  }
  if (bord.utvalg.size > 0) {
    bord.utvalg.clear();
    settUtvalg(bord);
  }
  bord.sistValgt = id;
  bord.ui.focus = null;
  void bord.visDok(id).then(() => bord.SC.focus({ preventScroll: true }));
}

export function settUtvalg(bord: Musepanel): void {
  dispatchEvent(new CustomEvent('nivra-utvalg', { detail: bord.utvalg.size }));
  bord.kopier?.prøvSnart();
  bord.tegnFiler();
  bord.tegnRegister();
}
