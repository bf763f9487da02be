// What the desk's keys do: the table in taster.ts says which action a key stands for, this
// carries it out on the desk.

import { diskret, settDiskret } from '../../boot/lagret';
import type { Tastepanel } from './flate';
import { opplysningFor, type Sted } from '../../gjennomgang';
import { iFelt, tastedialogHtml, tolkTast, type Tastehandling } from './taster';
import { tømFlervalg, bekreftFlervalg } from './flervalg';
import { Fargelab } from './fargelab';

/** Whether a screen-level dialog or side layer of the window lies above the desk. */
function lagOver(): boolean {
  return !!document.querySelector('.app-vindu > .slor, .app-vindu > .side-lag');
}

export const DISKRET_PÅ = 'Diskretmodus: det som er merket, er sladdet. Hold musen over for å se det.';
export const DISKRET_AV = 'Diskretmodus er av.';

export function tast(b: Tastepanel, e: KeyboardEvent): void {
  const pop = b.ui.pop;
  const svar = tolkTast(e, {
    felt: iFelt(e.target),
    lagOver: lagOver(),
    modal: b.ui.modal,
    leser: b.ui.scanning && !b.ui.skipScan,
    tur: !!b.tur?.(),
    turFørst: !!b.turFørst?.(),
    pop: pop?.kind ?? null,
    nyMerket: pop?.kind === 'new' && !!opplysningFor(b.ut, pop.type, pop.canon),
    fokus: !!b.ui.focus,
    dok: !!b.ui.doc,
    tegnSlør: b.ui.tegnSlør,
    histÅpen: b.endringer.åpen,
    histPå: b.endringer.på,
    kopi: b.ui.copy,
    multi: b.ui.flervalg.valgt.length > 0,
  });
  if (svar.overta) b.overta();
  if (svar.hindre) e.preventDefault();
  if (svar.handling) utfør(b, svar.handling, e);
}

/** The revealed places in reading order across the folder. */
function steder(b: Tastepanel): Sted[] {
  return b.iLesrekke(b.ut.steder.filter((s) => b.synlig(s)));
}

/** Moves the focus one place on or back, wrapping round; false when there is no place. */
export function flyttFokus(b: Tastepanel, d: 1 | -1): boolean {
  const alle = steder(b);
  if (alle.length === 0) return false;
  let mål: Sted | undefined;
  const i = b.ui.focus ? alle.findIndex((s) => s.nøkkel === b.ui.focus) : -1;
  if (i >= 0) mål = alle[(i + d + alle.length) % alle.length];
  else {
    const her = alle.filter((s) => s.fil === b.ui.doc);
    const fra = her.length > 0 ? her : alle;
    mål = d > 0 ? fra[0] : fra[fra.length - 1];
  }
  b.send({ art: 'lukk pop' });
  void b.gåTilSted(mål);
  return true;
}

export function åpneTaster(b: Tastepanel): void {
  b.send({ art: 'lukk pop' });
  b.ui.modal = true;
  const rot = b.$('#modalRoot');
  if (rot) rot.innerHTML = tastedialogHtml();
  rot?.querySelector<HTMLElement>('[data-act="close"].btn')?.focus();
}

export function lukkDialog(b: Tastepanel): void {
  b.ui.modal = false;
  b.$('#modalRoot')?.replaceChildren();
}

function utfør(b: Tastepanel, h: Tastehandling, e: KeyboardEvent): void {
  const fokus = b.stedMedNøkkel(b.ui.focus);
  const pop = b.ui.pop;
  const popSted = pop?.kind === 'occ' ? b.stedMedNøkkel(pop.id) : undefined;
  if (h.startsWith('fil:')) {
    const f = b.info[Number(h.slice(4)) - 1];
    if (f) {
      b.ui.focus = null;
      void b.visDok(f.id);
    }
    return;
  }
  switch (h) {
    case 'lagre': return b.lagreNå();
    case 'diskret': {
      const på = !diskret();
      settDiskret(på);
      return b.visToast(på ? DISKRET_PÅ : DISKRET_AV, { åpen: true });
    }
    case 'modal-lukk': return lukkDialog(b);
    case 'hist': return b.endringer.veksle();
    case 'hist-lukk': return b.endringer.veksle(false);
    case 'zoom-inn': return b.zoomTrinn(1);
    case 'zoom-ut': return b.zoomTrinn(-1);
    case 'zoom-0': return b.settZoom(1);
    case 'overta': return b.overta();
    case 'fargelab': return Fargelab();
    case 'kanter': {
      const noen = !b.uten.v || !b.uten.h;
      return b.settKanter({ v: noen, h: noen });
    }
    case 'søk': return b.søk?.();
    case 'angre': return b.angre();
    case 'gjør om': return b.gjørOm();
    case 'kopi':
      b.ui.copy = true;
      b.send({ art: 'lukk pop' });
      b.send({ art: 'mal' });
      return;
    case 'tur-bytt': case 'tur-behold': case 'tur-neste': case 'tur-forrige': case 'tur-stopp':
      return b.turSvar?.(h.slice(4) as 'bytt' | 'behold' | 'neste' | 'forrige' | 'stopp');
    case 'ny-gjennom': return pop?.kind === 'new' ? b.gjennomNy?.() : undefined;
    case 'ny-alle': return b.bekreftKandidat('alle');
    case 'ny-senere': return b.bekreftKandidat('senere');
    case 'ny-bred': return b.endreUtvalg(1);
    case 'ny-smal': return b.endreUtvalg(-1);
    case 'pop-lukk': return b.send({ art: 'lukk pop' });
    case 'sted-bytt': case 'sted-behold':
      if (!popSted) return;
      b.send({ art: 'lukk pop' });
      return b.settStedStatus(popSted, h === 'sted-bytt' ? 'bytt' : 'behold');
    case 'sted-gjennom': {
      if (!popSted) return;
      const ent = b.ent(popSted.ent);
      if (ent) b.gåGjennomOpplysning?.(ent);
      return;
    }
    case 'slør-av':
      b.ui.tegnSlør = false;
      b.tegnDokket();
      return;
    case 'esc':
      b.send({ art: 'lukk pop' });
      b.ui.focus = null;
      b.send({ art: 'mal' });
      return;
    case 'taster': return åpneTaster(b);
    case 'multi-alle': case 'multi-gjennom': case 'multi-senere':
      return bekreftFlervalg(b, h.slice(6) as 'alle' | 'gjennom' | 'senere');
    case 'multi-tom': return tømFlervalg(b);
    case 'neste': flyttFokus(b, 1); return;
    case 'forrige': flyttFokus(b, -1); return;
    case 'rull-ned': case 'rull-opp':
      b.SC.scrollBy({ top: h === 'rull-ned' ? 60 : -60 });
      return;
    case 'fokus-bytt': case 'fokus-behold':
      if (!fokus) return;
      b.send({ art: 'lukk pop' });
      b.settStedStatus(fokus, h === 'fokus-bytt' ? 'bytt' : 'behold');
      flyttFokus(b, 1);
      return;
    case 'gjennom': {
      const ent = fokus ? b.ent(fokus.ent) : undefined;
      if (ent) b.gåGjennomOpplysning?.(ent);
      else b.alleUavklart?.();
      return;
    }
    default:
      void e;
  }
}

/** Key-up: the copy view shows only while the space bar is held. */
export function tastOpp(b: Tastepanel, e: KeyboardEvent): void {
  if (e.key === ' ' && b.ui.copy && !b.ui.copyLatch) {
    b.ui.copy = false;
    b.send({ art: 'mal' });
  }
}
