// Marking by hand: the candidate a click or a drag makes, the popovers over a place or a
// candidate, and what their buttons do to the review state.

import {
  bareDennePersonen,
  fjernOpplysning,
  gjettType,
  leggTilHåndfunn,
  opplysningFor,
  settSted,
  settSteder,
  type Opplysning,
  type Sted,
} from '../../gjennomgang';
import type { Stedstatus } from '../../gjennomgang';
import { antall } from './hjelpere';
import { stedPopHtml, nyPopHtml, valgPopHtml } from './paneler';
import { Tekstlag } from './tekstlag';
import { fulltNavn, helOrdFinnes, taTilbakeSiste, vokseMerking, type Kandidat } from '../../gjennomgang';
import type { Markeringspanel } from './flate';

// ---- marking --------------------------------------------------------------------------------
export function lukkPop(bord: Markeringspanel): void {
  const r = bord.$('#popRoot');
  if (bord.ui.pop === null && !r?.firstChild && !bord.harSel) return;
  bord.ui.pop = null;
  if (r) r.replaceChildren();
  tømSel(bord);
}

export function tømSel(bord: Markeringspanel): void {
  if (!bord.harSel) return;
  bord.harSel = false;
  for (const el of bord.$$('.sel')) el.classList.remove('sel');
}

export function merkSel(bord: Markeringspanel, el: Element | null | undefined): void {
  if (!el) return;
  el.classList.add('sel');
  bord.harSel = true;
}

export function plasserPop(bord: Markeringspanel, anker: Element | null | undefined): void {
  const pop = bord.$('#popRoot > .pop');
  if (!anker || !pop) return;
  const a = anker.getBoundingClientRect();
  const p = pop.getBoundingClientRect();
  const left = Math.min(Math.max(12, a.left - 12), window.innerWidth - p.width - 12);
  let top = a.bottom + 10;
  if (top + p.height > window.innerHeight - 12) top = Math.max(12, a.top - p.height - 10);
  pop.style.left = `${Math.max(12, left)}px`;
  pop.style.top = `${top}px`;
}

export function åpneStedPop(bord: Markeringspanel, s: Sted): void {
  bord.ui.pop = { kind: 'occ', id: s.nøkkel };
  bord.ui.focus = s.nøkkel;
  bord.mal();
  const html = stedPopHtml(bord, s);
  if (!html) {
    lukkPop(bord);
    return;
  }
  bord.$('#popRoot')!.innerHTML = html;
  const omr = bord.kartFor(s.fil).omr.get(s.nøkkel);
  plasserPop(bord, omr ? bord.DOC(s.fil)?.span(omr[0]) : null);
}

export function åpneNyPop(bord: Markeringspanel, k: Kandidat): void {
  bord.ui.pop = k;
  tegnNyPop(bord);
}

export function tegnNyPop(bord: Markeringspanel): void {
  const k = bord.ui.pop;
  if (!k || k.kind !== 'new') return;
  tømSel(bord);
  const lag = bord.DOC(k.doc);
  if (lag) for (let i = k.a; i <= k.b; i++) merkSel(bord, lag.span(i));
  const finnes = opplysningFor(bord.ut, k.type, k.canon);
  bord.$('#popRoot')!.innerHTML = nyPopHtml(bord, k, finnes);
  plasserPop(bord, lag?.span(k.a));
}

export function åpneValg(bord: Markeringspanel, anker: Element): void {
  bord.ui.pop = { kind: 'valg' };
  bord.$('#popRoot')!.innerHTML = valgPopHtml(bord);
  plasserPop(bord, anker);
}

/** A candidate from words a..b of a view: the value, its guessed type and where it stands. */
export function lagKandidat(bord: Markeringspanel, doc: string, a: number, b: number, enkelt = false): Kandidat | null {
  const lag = bord.DOC(doc);
  const p = lag?.plass(a, b);
  if (!lag || !p) return null;
  const fil = bord.filAv(doc);
  if (!fil) return null;
  const tekst = fil.text.slice(p[0], p[1]).replace(/\s+/g, ' ').trim();
  if (!tekst) return null;
  const type = gjettType(tekst);
  const tekster = bord.filer.map((f) => f.text);
  let verdi = tekst;
  if (type === 'person' && enkelt && !tekst.includes(' ')) verdi = fulltNavn(tekst, bord.ut, tekster);
  else if (type === 'person' && tekst.length > 1 && tekst.endsWith('s') && helOrdFinnes(tekst.slice(0, -1), tekster))
    verdi = tekst.slice(0, -1);
  let [s, e] = p;
  if (verdi !== fil.text.slice(p[0], p[1])) {
    const her = fil.text.indexOf(verdi, Math.max(0, p[0] - verdi.length));
    if (her >= 0 && her <= p[1]) [s, e] = [her, her + verdi.length];
    else {
      for (const f of bord.filer) {
        const i = f.text.indexOf(verdi);
        if (i >= 0)
          return {
            kind: 'new',
            doc,
            a,
            b,
            s: i,
            e: i + verdi.length,
            type,
            canon: verdi,
            ...(f.id === doc ? {} : { fil: f.id }),
          };
      }
    }
  }
  return { kind: 'new', doc, a, b, s, e, type, canon: verdi };
}

/** Moves an end of the open candidate by one word: ⇧→ its last word to the next, ⇧← its first word to the previous. */
export function endreUtvalg(bord: Markeringspanel, retning: 1 | -1): void {
  const k = bord.ui.pop;
  const lag = k?.kind === 'new' ? bord.DOC(k.doc) : undefined;
  if (!k || k.kind !== 'new' || !lag) return;
  const neste = (i: number, d: number) => {
    let j = i + d;
    while (lag.ord[j] && !lag.ord[j].w) j += d;
    return lag.ord[j] ? j : -1;
  };
  let [a, b] = [k.a, k.b];
  if (retning > 0) b = neste(b, 1);
  else a = neste(a, -1);
  if (a < 0 || b < 0) return;
  const [x, y] = [lag.ord[a], lag.ord[b]];
  if (x.s < 0 || y.s < 0 || lag.fil.text.slice(Math.min(x.e, y.s), Math.max(x.e, y.s)).includes('\n')) return;
  const ny = lagKandidat(bord, k.doc, a, b, false);
  if (!ny) return;
  bord.ui.pop = {
    kind: 'new',
    doc: k.doc,
    a,
    b,
    s: ny.s,
    e: ny.e,
    type: ny.type,
    canon: ny.canon,
    ...(ny.fil ? { fil: ny.fil } : {}),
  };
  tegnNyPop(bord);
}

/** A clicked word grows into the value it belongs to: the rest of a grouped number or a neighbouring name. */
export function vokse(bord: Markeringspanel, lag: Tekstlag, i: number): [number, number] {
  const o = lag.ord[i];
  if (!o || o.s < 0) return [i, i];
  const [s, e] = vokseMerking(lag.fil.text, o.s, o.e);
  const omr = s === o.s && e === o.e ? null : lag.område(s, e);
  if (!omr || lag.blokk(omr[0]) !== lag.blokk(omr[1])) return [i, i];
  return omr;
}

/** Hides a candidate: everywhere at once ("alle") or as unresolved for later ("senere"). */
export function bekreftKandidat(bord: Markeringspanel, hvordan: 'alle' | 'senere' | 'gjennom', k?: Kandidat): void {
  const kand = k ?? (bord.ui.pop?.kind === 'new' ? bord.ui.pop : null);
  if (!kand) return;
  const mål: Stedstatus = hvordan === 'alle' ? 'bytt' : 'sjekk';
  const finnes = opplysningFor(bord.ut, kand.type, kand.canon);
  lukkPop(bord);
  if (finnes) {
    const steder = bord.iLesrekke(bord.stederFor(finnes.id));
    if (hvordan === 'gjennom') {
      bord.send({
        art: 'gå gjennom',
        steder: steder.filter((s) => bord.synlig(s)),
        tittel: kand.canon,
        ent: finnes.id,
      });
      return;
    }
    const endres = steder.filter((s) => s.st !== 'bytt' && s.st !== mål);
    if (endres.length === 0) {
      const første = steder.find((s) => s.st === 'sjekk') ?? steder[0];
      if (første) void bord.gåTilSted(første);
      bord.toast(`«${kand.canon}» skjules allerede${steder.length > 1 ? ` (${steder.length} steder)` : ''}.`);
      return;
    }
    bord.angrepunkt();
    bord.sett(settSteder(bord.lager, endres, mål, bord.ut));
    if (mål === 'bytt') for (const s of endres) bord.ui.sweep.set(s.nøkkel, 0);
    bord.mal();
    const rest =
      steder.length === 1
        ? ''
        : endres.length === steder.length
          ? ` overalt (${antall(endres.length, 'sted', 'steder')})`
          : ` på ${antall(endres.length, 'sted', 'steder')} til`;
    bord.toast(
      mål === 'bytt' ? `«${kand.canon}» skjules nå${rest}.` : `«${kand.canon}» er satt som uavklart${rest}.`,
      true,
    );
    return;
  }
  bord.angrepunkt();
  const lagt = leggTilRegel(bord, kand, hvordan);
  if (!lagt) {
    bord.ui.angre = taTilbakeSiste(bord.ui.angre);
    bord.mal();
    bord.toast(`Fant ikke «${kand.canon}» i teksten.`);
    return;
  }
  const e = lagt.e;
  const steder = bord.iLesrekke(bord.stederFor(e.id));
  if (hvordan === 'gjennom') {
    bord.mal();
    bord.send({
      art: 'gå gjennom',
      steder: steder.filter((s) => bord.synlig(s)),
      tittel: kand.canon,
      ent: e.id,
      tatt: true,
    });
    return;
  }
  if (hvordan === 'senere') {
    bord.mal();
    bord.toast(`«${kand.canon}» ligger under «Uavklart».`, true);
    return;
  }
  steder.filter((s) => s.st === 'bytt').forEach((s, n) => bord.ui.sweep.set(s.nøkkel, n * 40));
  const uavklart = steder.filter((s) => s.st === 'sjekk').length + lagt.re;
  bord.mal();
  bord.toast(
    `«${kand.canon}» skjules på ${antall(steder.filter((s) => s.st !== 'sjekk').length, 'sted', 'steder')} i mappen.${uavklart > 0 ? ` ${uavklart} uavklart.` : ''}`,
    true,
  );
}

/**
 * Adds a candidate as a hand finding and to the always-hide list: its entity, its places, and
 * how many places of other entities that were hidden are unresolved now. Null when the value
 * is marked already or cannot be found again.
 */
export function leggTilRegel(
  bord: Markeringspanel,
  kand: Kandidat,
  hvordan: 'alle' | 'senere' | 'gjennom',
): { e: Opplysning; made: Sted[]; re: number } | null {
  if (opplysningFor(bord.ut, kand.type, kand.canon)) return null;
  const før = new Map(bord.ut.steder.map((s) => [s.nøkkel, s.st]));
  bord.sett(
    leggTilHåndfunn(
      bord.lager,
      { fil: kand.fil ?? kand.doc, start: kand.s, end: kand.e, tekst: kand.canon, type: kand.type },
      hvordan === 'alle' ? undefined : hvordan,
    ),
  );
  if (bord.o.leggTilEgne) {
    bord.merkEgneSteg(kand.canon, { verdi: kand.canon, type: kand.type, fra: 'dokument' });
    bord.egneEndring(bord.o.leggTilEgne(kand.canon, kand.type, 'dokument'), true);
  }
  const e = opplysningFor(bord.ut, kand.type, kand.canon);
  if (!e) return null;
  const re = bord.ut.steder.filter((s) => s.ent !== e.id && før.get(s.nøkkel) === 'bytt' && s.st === 'sjekk').length;
  return { e, made: bord.iLesrekke(bord.stederFor(e.id)), re };
}

export function settStedStatus(bord: Markeringspanel, s: Sted, st: Stedstatus): void {
  bord.angrepunkt();
  bord.sett(settSted(bord.lager, s.nøkkel, st));
  if (st === 'bytt') bord.ui.sweep.set(s.nøkkel, 0);
  bord.mal();
}

export function stedHandling(bord: Markeringspanel, act: string): void {
  const pop = bord.ui.pop;
  const s = pop?.kind === 'occ' ? bord.stedMedNøkkel(pop.id) : undefined;
  if (!s) return;
  const e = bord.ent(s.ent);
  lukkPop(bord);
  if (!e) return;
  if (act === 'o-bytt') settStedStatus(bord, s, 'bytt');
  else if (act === 'o-behold') settStedStatus(bord, s, 'behold');
  else if (act === 'o-gjennom') bord.gåGjennomOpplysning?.(e);
  else if (act === 'o-beholdalle') {
    bord.angrepunkt();
    bord.sett(
      settSteder(
        bord.lager,
        bord.ut.steder.filter((x) => x.ent === e.id),
        'behold',
        bord.ut,
      ),
    );
    bord.mal();
    bord.toast(`«${e.verdi}» får stå på alle steder.`, true);
  } else if (act === 'o-fjern') {
    bord.angrepunkt();
    bord.sett(fjernOpplysning(bord.lager, e, bord.ut));
    bord.ui.focus = null;
    bord.mal();
    bord.toast(`Merkingen av «${e.verdi}» er fjernet.`, true);
  } else if (act === 'o-barehenne') {
    bord.angrepunkt();
    const { tilstand, andre } = bareDennePersonen(bord.lager, bord.ut, e);
    bord.sett(tilstand);
    bord.mal();
    bord.tegnFiler();
    bord.toast(
      `«${e.verdi}» står, og ${andre} ${andre === 1 ? 'annen person' : 'andre personer'} skjules. Fødselsnummer, telefon og liknende står som før: se over dem selv.`,
      true,
    );
  } else if (act === 'o-glemalltid') {
    bord.angrepunkt();
    // The list may spell the value otherwise than the text did; the entry itself is what goes.
    const v = e.verdi.trim().toLowerCase();
    const oppføring = bord.egneListe.find((x) => x.verdi.trim().toLowerCase() === v);
    const verdi = oppføring?.verdi ?? e.verdi;
    bord.merkEgneSteg(verdi, null);
    if (bord.o.endreEgne) bord.egneEndring(bord.o.endreEgne(verdi, null), true);
    bord.sett(fjernOpplysning(bord.lager, e, bord.ut));
    bord.ui.focus = null;
    bord.mal();
    bord.toast(`«${e.verdi}» er tatt bort fra egne merkinger.`, true);
  }
}

/** The entity's first unresolved place, else its first place, in reading order. */
export async function gåTil(bord: Markeringspanel, ent: string, medPop = false): Promise<void> {
  const steder = bord.iLesrekke(bord.stederFor(ent));
  const s = steder.find((x) => x.st === 'sjekk') ?? steder[0];
  if (!s) return;
  await bord.gåTilSted(s);
  if (medPop) åpneStedPop(bord, s);
}
