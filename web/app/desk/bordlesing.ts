// The desk while the folder is read: files arrive one by one, the reading head sweeps the shown
// one, and the register grows as they come; the pill says what is read now.

import type { Gjennomgangstilstand } from '../../gjennomgang';
import type { Funn } from '../../detect';
import { antall, esc, nesteRamme, pause, roligBevegelse } from './hjelpere';
import { LOGO } from './paneler';
import { diagnoseRunde, diagPå } from './diagnose';
import type { Bordfil, Bildeekstra } from './typer';
import { BORDTEKST } from './bordtekst';
import type { Lesepanel } from './flate';

export function spillerLive(bord: Lesepanel): boolean {
  return bord.ui.scanning && !bord.ui.skipScan && !roligBevegelse && document.visibilityState !== 'hidden' && bord.live;
}

export function åpner(bord: Lesepanel): void {
  bord.åpnes = true;
  bord.tegnFiler();
  if (!bord.$('#scanov')) {
    const p = document.createElement('div');
    p.className = 'scanpill';
    p.id = 'scanov';
    p.textContent = BORDTEKST.åpner;
    bord.$('#viewer')!.appendChild(p);
  }
}

export function venteskjerm(bord: Lesepanel, på: boolean): void {
  const har = document.getElementById('klargjor');
  if (!på) {
    har?.remove();
    return;
  }
  if (har) return;
  const d = document.createElement('div');
  d.className = 'klargjor';
  d.id = 'klargjor';
  d.innerHTML = `<div class="klargjor-logo">${LOGO}</div><h2>${esc(BORDTEKST.klargjør)}</h2><p>${esc(BORDTEKST.førsteGang)}</p>`;
  document.body.appendChild(d);
}

export function gjørKlar(bord: Lesepanel, på: boolean): void {
  bord.ui.gjørKlar = på;
  venteskjerm(bord, på && !bord.ui.skipScan);
  bord.$('.chrome')?.classList.toggle('venter', på);
  oppdaterPille(bord);
}

export function venterPåFørste(bord: Lesepanel, på: boolean): void {
  venteskjerm(bord, på);
}

export function skanningStart(bord: Lesepanel): void {
  bord.åpnes = false;
  bord.ui.scanning = true;
  bord.$('.chrome')?.classList.add('skanner');
  bord.$('#win')?.classList.add('skanner');
  bord.ui.reveal = new Map();
  bord.ui.skipScan = false;
  for (const f of bord.info) bord.ui.scanP.set(f.id, 0);
  for (const f of bord.filer) {
    bord.ui.scanP.set(f.id, 1);
    bord.ui.reveal.set(f.id, Infinity);
  }
  let p = bord.$('#scanov');
  if (!p) {
    p = document.createElement('div');
    p.className = 'scanpill';
    p.id = 'scanov';
    bord.$('#viewer')!.appendChild(p);
  }
  p.innerHTML = `<span class="dot"></span>${esc(BORDTEKST.leserMappen)}`;
  bord.mal();
}

export function oppdaterPille(bord: Lesepanel): void {
  if (!bord.ui.scanning) return;
  const p = bord.$('#scanov');
  if (!p) return;
  p.classList.toggle('bak', bord.ui.skipScan);
  p.hidden = bord.ui.gjørKlar && !bord.ui.skipScan;
  const id = bord.ui.leserNå;
  const i = id ? bord.rekke(id) : -1;
  const navn =
    i >= 0
      ? ` <b>${esc(bord.info[i].navn)}</b> <span class="pn">${i + 1}\u00a0av\u00a0${bord.info.length}</span>`
      : ' mappen …';
  const html = bord.ui.skipScan
    ? `<span class="dot"></span>Leser i bakgrunnen:${navn}`
    : `<span class="dot"></span>Leser${navn}<button type="button" class="pille-knapp" data-act="skipscan">${esc(BORDTEKST.jobbMens)} <kbd>Esc</kbd></button>`;
  bord.skriv(p, html);
}

export function filLeses(bord: Lesepanel, id: string): void {
  const f = bord.infoAv(id);
  bord.diagLogg({ skanner: f?.navn ?? id });
  bord.ui.leserNå = id;
  if (!bord.ui.scanP.get(id)) bord.ui.scanP.set(id, 0.02);
  oppdaterPille(bord);
  bord.mal();
}

export function filForhånd(bord: Lesepanel, fil: Bordfil): void {
  if (!bord.ui.scanning || bord.ui.skipScan || bord.filer.some((f) => f.id === fil.id)) return;
  bord.forhånd.set(fil.id, fil);
  bord.ui.reveal?.set(fil.id, -1);
  const lag = bord.DOC(bord.ui.doc);
  if (!lag || !bord.SC.contains(lag.el)) void bord.visDok(fil.id);
}

export function bilderFor(bord: Lesepanel, id: string, ekstra: Bildeekstra): void {
  const harNoe = (ekstra.sider?.length ?? 0) > 0 || !!ekstra.bilde || Object.keys(ekstra.medier ?? {}).length > 0;
  if (harNoe) bord.ekstra.set(id, ekstra);
}

export function filLest(bord: Lesepanel, fil: Bordfil, funn: Funn[], stille: boolean): void {
  bord.kø.push({ fil, funn, stille });
  void spill(bord);
}

export async function spill(bord: Lesepanel): Promise<void> {
  if (bord.spiller) return;
  bord.spiller = true;
  try {
    while (bord.kø.length > 0 && !bord.lukket) {
      const første = bord.kø[0];
      try {
        await spillEn(bord, første);
      } catch (e) {
        console.error('lesehode:', e);
        bord.diagLogg({ lesehode: første.fil.name, feil: String(e) });
        bord.ui.head = null;
        bord.ui.reveal?.set(første.fil.id, Infinity);
        bord.ui.scanP.set(første.fil.id, 1);
        bord.mal();
      }
      if (bord.kø[0] === første) bord.kø.shift();
    }
  } finally {
    bord.spiller = false;
  }
}

export async function spillEn(
  bord: Lesepanel,
  { fil, funn, stille }: { fil: Bordfil; funn: Funn[]; stille: boolean },
): Promise<void> {
  const id = fil.id;
  const forh = bord.forhånd.get(id);
  if (forh) {
    await bord.laster.get(id);
    bord.forhånd.delete(id);
    if (forh.text !== fil.text || bord.ekstra.has(id)) {
      const l = bord.dok.get(id);
      l?.lukk();
      l?.el.remove();
      bord.dok.delete(id);
      bord.merkekart.delete(id);
    }
  }
  bord.ui.reveal?.set(id, -1);
  leggInnFil(bord, fil, funn);
  const helt = () => {
    bord.ui.reveal?.set(id, Infinity);
    bord.ui.scanP.set(id, 1);
  };
  if (stille || !spillerLive(bord)) {
    helt();
    bord.DOC(id)?.el.classList.remove('ansikter-skjult');
    const lag = bord.DOC(id);
    if (bord.ui.doc === id && (!lag || !bord.SC.contains(lag.el))) void bord.visDok(id, true);
    oppdaterPille(bord);
    bord.mal();
    return;
  }
  const lag = await bord.last(id);
  if (!spillerLive(bord)) {
    helt();
    bord.mal();
    return;
  }
  await bord.visDok(id, bord.ui.doc === id);
  oppdaterPille(bord);
  if (!lag || lag.ord.length === 0) {
    helt();
    bord.mal();
    return;
  }
  const W = lag.ord.length;
  const S = Math.max(2, Math.ceil(W / 54));
  bord.ui.head = { doc: id, pos: -1, w: S };
  let forrige = -1;
  for (let m = 0; m < W + 4 * S && spillerLive(bord); m += S) {
    bord.ui.head.pos = m;
    let til = forrige;
    for (let i = Math.min(m, W - 1); i >= 0; i--)
      if (lag.ord[i].e >= 0) {
        til = lag.ord[i].e;
        break;
      }
    if (til > forrige) {
      for (const s of bord.ut.perFil[id] ?? []) if (s.start > forrige && s.start <= til) bord.ui.sweep.set(s.nøkkel, 0);
      bord.ui.reveal?.set(id, til);
      forrige = til;
    }
    bord.ui.scanP.set(id, Math.min(1, m / W));
    const el = lag.ord[Math.min(m, W - 1)].laget;
    if (el) {
      const sc = bord.SC;
      const y = el.getBoundingClientRect().top - sc.getBoundingClientRect().top + sc.scrollTop;
      sc.scrollTop = Math.max(0, y - 0.45 * sc.clientHeight);
    }
    bord.mal();
    await nesteRamme();
  }
  helt();
  bord.ui.head = null;
  bord.mal();
  lag.el.classList.remove('ansikter-skjult');
  await pause(120);
}

export function leggInnFil(bord: Lesepanel, fil: Bordfil, funn: Funn[]): void {
  const i = bord.filer.findIndex((f) => f.id === fil.id);
  if (i >= 0) bord.filer[i] = fil;
  else bord.filer.push(fil);
  bord.filer.sort((a, b) => bord.rekke(a.id) - bord.rekke(b.id));
  const andre = bord.lager.funn.filter((f) => f.fileId !== fil.id || f.source === 'hånd');
  bord.sett({ ...bord.lager, funn: [...andre, ...funn] });
}

export function filKlar(bord: Lesepanel, fil: Bordfil): void {
  venteskjerm(bord, false);
  leggInnFil(bord, fil, []);
  const egne = bord.egneFunn(fil, []);
  if (egne.length > 0) bord.sett({ ...bord.lager, funn: [...bord.lager.funn, ...egne] });
  const lag = bord.DOC(bord.ui.doc);
  if (!bord.ui.scanning && (bord.ui.doc === fil.id || !lag))
    void bord.visDok(bord.filAv(bord.ui.doc) ? bord.ui.doc : fil.id, true);
  bord.mal();
}

export function filUleselig(bord: Lesepanel, id: string, grunn: string): void {
  if (!bord.infoAv(id) || bord.filer.some((f) => f.id === id) || bord.uleselig.get(id) === grunn) return;
  bord.forhånd.delete(id);
  bord.uleselig.set(id, grunn);
  bord.tegnFiler();
  if (bord.ui.doc === id && !bord.ui.scanning) {
    const d = bord.$('.docfeil');
    if (d) d.textContent = uleseligTekst(bord, id);
  }
}

export function uleseligTekst(bord: Lesepanel, id: string): string {
  return BORDTEKST.uleselig(bord.uleselig.get(id) ?? '');
}

export function uleseligeI(bord: Lesepanel, ider: Iterable<string>): { navn: string; grunn: string }[] {
  const ut: { navn: string; grunn: string }[] = [];
  for (const id of ider) {
    const g = bord.uleselig.get(id);
    if (g !== undefined) ut.push({ navn: bord.infoAv(id)?.navn ?? id, grunn: g });
  }
  return ut;
}

export function uleseligLinje(bord: Lesepanel, ider: Iterable<string>): string {
  return uleseligSetning(uleseligeI(bord, ider));
}

export function overta(bord: Lesepanel): void {
  if (!bord.ui.scanning || bord.ui.skipScan || bord.ui.gjørKlar) return;
  bord.ui.skipScan = true;
  for (const l of bord.dok.values()) l.el.classList.remove('ansikter-skjult');
  oppdaterPille(bord);
}

export async function skanningFerdig(bord: Lesepanel, filer: Bordfil[], funn: Funn[], stille: boolean): Promise<void> {
  while (bord.spiller || bord.kø.length > 0) await new Promise((r) => setTimeout(r, 50));
  if (bord.lukket) return;
  bord.filer = [...filer].sort((a, b) => bord.rekke(a.id) - bord.rekke(b.id));
  for (const id of [...bord.merkekart.keys()]) if (!bord.dok.has(id)) bord.merkekart.delete(id);
  const hånd = bord.lager.funn.filter((f) => f.source === 'hånd');
  for (const l of bord.dok.values()) l.el.classList.remove('ansikter-skjult');
  bord.ui.reveal = null;
  bord.ui.head = null;
  bord.ui.scanning = false;
  bord.åpnes = false;
  bord.ui.leserNå = null;
  bord.ui.gjørKlar = false;
  bord.$('.chrome')?.classList.remove('skanner', 'venter');
  bord.$('#win')?.classList.remove('skanner');
  for (const f of bord.info) bord.ui.scanP.set(f.id, 1);
  bord.sett({ ...bord.lager, funn: [...bord.egneFunnAlle(funn), ...hånd] });
  bord.$('#scanov')?.remove();
  venteskjerm(bord, false);
  const lag = bord.DOC(bord.ui.doc);
  if (bord.ui.skipScan && lag && bord.SC.contains(lag.el)) bord.mal();
  else await bord.visDok(bord.info[0]?.id ?? '', bord.ui.doc === bord.info[0]?.id);
  bord.mal();
  void nesteRamme().then(() => bord.merkLest());
  if (!stille) bord.toast(sammendrag(bord));
  // The round shows every file in turn; it runs beside the desk, never before it.
  if (diagPå()) void nesteRamme().then(() => diagnoseRunde(bord));
}

export function sammendrag(bord: Lesepanel): string {
  const steder = bord.ut.steder.filter((s) => bord.synlig(s));
  const ansikter = antallAnsikter(bord);
  const lesbare = bord.info.filter((f) => !bord.uleselig.has(f.id)).length;
  const uavklart = steder.filter((s) => s.st === 'sjekk').length;
  let t = `Skanningen fant ${antall(steder.length, 'sted', 'steder')}`;
  if (ansikter > 0) t += ` og ${antall(ansikter, 'ansikt', 'ansikter')}`;
  t += ` i ${antall(lesbare, 'fil', 'filer')}.`;
  if (uavklart > 0) t += ` ${uavklart} uavklart.`;
  if (bord.uleselig.size > 0) t += ` ${antall(bord.uleselig.size, 'fil', 'filer')} kunne ikke leses.`;
  return t;
}

export function skanningFeilet(bord: Lesepanel, tekst: string): void {
  bord.ui.scanning = false;
  bord.åpnes = false;
  bord.ui.reveal = null;
  bord.ui.head = null;
  bord.ui.gjørKlar = false;
  bord.$('.chrome')?.classList.remove('skanner', 'venter');
  bord.$('#win')?.classList.remove('skanner');
  bord.$('#scanov')?.remove();
  venteskjerm(bord, false);
  bord.mal();
  bord.toast(tekst);
}

export function ansikterI(bord: Lesepanel, id: string): number {
  const x = bord.ekstra.get(id);
  if (!x) return 0;
  let n = x.bilde?.ansikter?.length ?? 0;
  for (const s of (x.sider ?? []) as { ansikter?: unknown[] }[]) n += s?.ansikter?.length ?? 0;
  for (const m of Object.values(x.medier ?? {})) n += m?.ansikter?.length ?? 0;
  return n;
}

export function antallAnsikter(bord: Lesepanel): number {
  return bord.info.reduce((n, f) => n + ansikterI(bord, f.id), 0);
}

export function medSkanningNå(bord: Lesepanel, g: Gjennomgangstilstand): Gjennomgangstilstand {
  return {
    ...g,
    funn: [...bord.lager.funn.filter((f) => f.source !== 'hånd'), ...g.funn.filter((f) => f.source === 'hånd')],
  };
}

/** One sentence about the files that will not be copied because they could not be read. */
export function uleseligSetning(filer: { navn: string; grunn: string }[]): string {
  if (filer.length === 0) return '';
  const navn = (l: string[]) => l.slice(0, 4).join(', ') + (l.length > 4 ? ` og ${l.length - 4} til` : '');
  const grunner = new Set(filer.map((f) => f.grunn));
  if (filer.length > 1 && grunner.size === 1)
    return `${filer.length} filer blir ikke med (${filer[0].grunn}): ${navn(filer.map((f) => f.navn))}.`;
  if (filer.length === 1)
    return `1 fil blir ikke med, Nivra kunne ikke lese den: ${filer[0].navn} (${filer[0].grunn}).`;
  return `${filer.length} filer blir ikke med, Nivra kunne ikke lese dem: ${navn(filer.map((f) => `${f.navn} (${f.grunn})`))}.`;
}
