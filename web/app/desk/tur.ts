// The review walk: from place to place of a list, across files, one question at each — hide it
// or let it stand. The walk moves the view itself, draws its bar at the foot of the viewer,
// and at the end returns the user to where it began. A whole walk is one undo step.

import type { Turpanel } from './flate';
import type { Tur } from './visningstilstand';
import { glemNye, settSted, settSteder, type Opplysning, type Sted } from '../../gjennomgang';
import { esc, pause } from './hjelpere';
import { delTydelige, etterSvar, fraHer, tellSvar, turSlutt, type Turvar } from '../../gjennomgang';

export type { Turvar };

export type { Tur };

/** The pause before another file opens, so the user sees where the walk goes. */
export const FLYTT_MS = 650;
/** The pause after an answer, so the user sees it taken. */
export const SVAR_MS = 160;

/** The places in reading order, rotated to begin at the first one at or below the top of the view. */
export function fraToppen(b: Turpanel, steder: Sted[]): Sted[] {
  const topp = b.SC.getBoundingClientRect().top;
  const i = steder.findIndex((s) => {
    if (s.fil !== b.ui.doc) return false;
    const omr = b.kartFor(s.fil).omr.get(s.nøkkel);
    const span = omr ? b.DOC(s.fil)?.span(omr[0]) : null;
    return !!span && span.getBoundingClientRect().bottom >= topp;
  });
  return fraHer(steder, i);
}

/** Runs a walk over the places to its end; nothing when the list is empty or a walk runs. */
export async function gåGjennom(
  b: Turpanel,
  steder: Sted[],
  title: string,
  ent: string | null,
  tatt = false,
  alleVises = false,
): Promise<void> {
  if (steder.length === 0 || b.ui.det) return;
  b.send({ art: 'lukk pop' });
  if (!tatt) b.send({ art: 'angrepunkt' });
  const start = { doc: b.ui.doc, top: b.SC.scrollTop, zoom: b.zoom };
  const det: Tur = {
    list: [],
    title,
    ent,
    i: 0,
    resolve: null,
    stopped: false,
    stats: { bytt: 0, behold: 0 },
    moving: null,
    dec: new Map(),
    before: new Map(),
    linjeH: 0,
    flydd: 0,
    enter: new Set(steder.map((s) => s.ent)),
  };
  b.ui.det = det;
  document.body.classList.add('detouring');
  b.lystEnt(null);
  b.svevSted(null);
  let igjen = steder;
  if (!alleVises && b.ui.fly) {
    const del = delTydelige(steder);
    const { klare } = del;
    if (klare.length > 0) {
      b.send({ art: 'sett', lager: settSteder(b.lager, klare, 'bytt') });
      b.iLesrekke(klare)
        .filter((s) => s.fil === b.ui.doc)
        .forEach((s, n) => b.ui.sweep.set(s.nøkkel, n * 30));
      det.flydd = klare.length;
      det.stats.bytt = klare.length;
      igjen = del.igjen;
    }
    b.send({ art: 'mal' });
  }
  const rekke = fraToppen(b, b.iLesrekke(igjen));
  det.list = rekke.map((s) => s.nøkkel);
  tegnTurlinje(b);
  let besøkt = false;
  while (det.i < det.list.length && !det.stopped) {
    const s = b.stedMedNøkkel(det.list[det.i]);
    if (!s) {
      det.i++;
      continue;
    }
    if (!det.before.has(s.nøkkel)) det.before.set(s.nøkkel, s.st);
    if (s.fil !== b.ui.doc) {
      det.moving = b.filAv(s.fil)?.name ?? b.infoAv(s.fil)?.navn ?? '';
      tegnTurlinje(b);
      await pause(FLYTT_MS);
      det.moving = null;
      if (det.stopped) break;
    }
    await b.gåTilSted(s);
    if (det.stopped) break;
    besøkt = true;
    tegnTurlinje(b, s);
    const svar = await new Promise<Turvar>((r) => {
      det.resolve = r;
      b.merkLest();
    });
    det.resolve = null;
    if (svar === 'stopp') break;
    const neste = etterSvar(det.i, svar);
    if (svar === 'forrige') {
      det.i = neste.i;
      continue;
    }
    if (neste.avgjort) {
      b.send({ art: 'sett', lager: settSted(b.lager, s.nøkkel, neste.avgjort) });
      if (neste.avgjort === 'bytt') b.ui.sweep.set(s.nøkkel, 0);
      det.dec.set(s.nøkkel, neste.avgjort);
    }
    det.stats = tellSvar(det.dec, det.flydd);
    b.send({ art: 'mal' });
    if (svar !== 'neste') {
      tegnTurlinje(b, b.stedMedNøkkel(s.nøkkel), svar);
      await pause(SVAR_MS);
    }
    det.i = neste.i;
  }
  if (b.lukket) return;
  await avslutt(b, det, start, besøkt);
}

async function avslutt(
  b: Turpanel,
  det: Tur,
  start: { doc: string; top: number; zoom: number },
  besøkt: boolean,
): Promise<void> {
  // What the user skipped stays unresolved even when its value is no longer marked new.
  const ut = b.ut;
  const åpne = det.list.map((k) => b.stedMedNøkkel(k)).filter((s): s is Sted => !!s && s.st === 'sjekk');
  const nyMerket = (s: Sted) => (ut.opplysninger[s.ent]?.nøkler ?? []).some((k) => k in b.lager.nye);
  let g = settSteder(
    b.lager,
    åpne.filter((s) => !s.avgjort && nyMerket(s)),
    'sjekk',
  );
  for (const id of det.enter) {
    const e = ut.opplysninger[id];
    if (e) g = glemNye(g, e);
  }
  b.send({ art: 'sett', lager: g });
  const ikkeAvgjort = åpne.length;
  b.ui.det = null;
  b.ui.focus = null;
  document.body.classList.remove('detouring');
  b.$('#det')?.remove();
  // The zoom the walk took for small print goes back, and the page is fitted again.
  if (b.zoom !== start.zoom) {
    b.settZoom(start.zoom, undefined, false);
    b.målTilpass();
  }
  if (start.doc && b.ui.doc !== start.doc) await b.visDok(start.doc);
  b.send({ art: 'mal' });
  b.SC.scrollTop = start.top;
  b.send({
    art: 'toast',
    tekst: turSlutt(det.title, det.stats, ikkeAvgjort, besøkt),
    angre: det.stats.bytt + det.stats.behold > 0,
  });
}

/** Delivers an answer; dropped while the walk moves or pauses after an answer. */
export function svarTur(b: Turpanel, svar: Turvar): void {
  const det = b.ui.det;
  if (!det) return;
  if (svar === 'stopp') {
    det.stopped = true;
    det.resolve?.('stopp');
    return;
  }
  det.resolve?.(svar);
}

/** The bar at the foot of the viewer, drawn again at each step. */
export function tegnTurlinje(b: Turpanel, s?: Sted, svar?: Turvar): void {
  const det = b.ui.det;
  if (!det) return;
  const n = det.list.length;
  const bredde = n === 0 ? 100 : ((det.i + 1) / n) * 100;
  const e = s ? b.ent(s.ent) : undefined;
  const filnavn = s ? esc(b.filAv(s.fil)?.name ?? '') : '';
  let spm: string;
  if (det.moving !== null) spm = `Videre til ${esc(det.moving)} …`;
  else if (svar === 'bytt' || svar === 'behold')
    spm = `${svar === 'bytt' ? `✓ Skjules${e ? ` som ${esc(b.kodetekst(e))}` : ''}` : '✓ Får stå'} · neste …`;
  else if (s && s.st === 'sjekk' && s.tvil) spm = `${esc(s.tvil)} · <span class="det-fil">${filnavn}</span>`;
  else if (s && s.st === 'behold')
    spm = `Får stå nå. Vil du skjule det likevel? · <span class="det-fil">${filnavn}</span>`;
  else spm = `Skjules som ${e ? esc(b.kodetekst(e)) : ''}. Riktig? · <span class="det-fil">${filnavn}</span>`;
  const svarTall =
    det.stats.bytt + det.stats.behold > 0
      ? `<span class="det-tall">${det.stats.bytt} skjult${det.stats.behold ? ` · ${det.stats.behold} får stå` : ''}</span>`
      : '';
  const av = det.moving !== null ? ' disabled' : '';
  const html = `<div class="det-spor"><i style="width:${bredde.toFixed(1)}%"></i></div>
<div class="det-hode">${e ? `<span class="pill">${esc(b.label(e))}</span>` : ''}<b class="det-tittel">${esc(det.title)}</b><span class="det-nr">${det.i + 1}&nbsp;av&nbsp;${n}</span>${svarTall}</div>
<div class="det-spm">${spm}</div>
<div class="det-fot"><label class="det-fly" title="Gjelder neste gjennomgang"><input type="checkbox" id="flyBox"${b.ui.fly ? ' checked' : ''}> Skjul tydelige treff uten å vise dem</label>
<span class="sp"></span><button type="button" class="btn" data-act="d-bytt"${av}>Skjul <kbd>↵</kbd></button><button type="button" class="btn ghost" data-act="d-behold"${av}>La stå <kbd>B</kbd></button><button type="button" class="btn ghost" data-act="d-forrige"${av || (det.i === 0 ? ' disabled' : '')}>Forrige <kbd>←</kbd></button><button type="button" class="btn ghost" data-act="d-neste"${av}>Neste <kbd>→</kbd></button><button type="button" class="btn ghost" data-act="d-stopp">Avslutt <kbd>Esc</kbd></button></div>`;
  const bar = visningslinje(b, 'det', 'Gjennomgang');
  b.skriv(bar, html);
  det.linjeH = Math.max(det.linjeH, bar.getBoundingClientRect().height);
}

/** A bar at the foot of the viewer (a region with its label), made the first time it is asked for. */
export function visningslinje(b: Pick<Turpanel, '$'>, id: string, etikett: string): HTMLElement {
  let bar = b.$(`#${id}`);
  if (!bar) {
    bar = document.createElement('div');
    bar.id = id;
    bar.className = id;
    bar.setAttribute('role', 'region');
    bar.setAttribute('aria-label', etikett);
    b.$('#viewer')?.appendChild(bar);
  }
  return bar;
}

/** Wires the walk into the desk's hooks: the keys, the popovers' "Gå gjennom" and G. */
export function kobleTur(b: Turpanel): void {
  b.tur = () => !!b.ui.det;
  b.turFørst = () => !!b.ui.det && b.ui.det.i === 0;
  b.turSvar = (svar) => svarTur(b, svar);
  const synlige = (e: Opplysning) => b.iLesrekke(b.stederFor(e.id).filter((s) => b.synlig(s)));
  b.gåGjennomOpplysning = (e) => void gåGjennom(b, synlige(e), e.verdi, e.id, false, true);
  b.alleUavklart = () => {
    const åpne = b.iLesrekke(b.ut.steder.filter((s) => s.st === 'sjekk' && b.synlig(s)));
    if (åpne.length === 0) {
      b.send({ art: 'toast', tekst: 'Ingenting er uavklart.' });
      return;
    }
    void gåGjennom(b, åpne, 'Uavklart', null, false, true);
  };
  b.gjennomNy = () => b.bekreftKandidat('gjennom');
  b.på(document, 'change', (e) => {
    const box = e.target as HTMLInputElement | null;
    if (box?.id === 'flyBox') b.ui.fly = box.checked;
  });
}
