// The desk's review state: every decision is a new state set through `sett`, which marks the
// register to be rebuilt; undo and redo, the always-hide list's marks, and what has been read.
import { gjelderKilde, leggPåEgneMerkinger, type Egenmerking } from '../../detect';
import { lappnavn, typenavn, type Opplysning, type Sted } from '../../gjennomgang';
import type { Gjennomgangstilstand } from '../../gjennomgang';
import type { Funn } from '../../detect';
import { esc } from './hjelpere';

import {
  bildeAvEgne,
  bildeforskjell,
  ettSteg,
  leggPå,
  lesrekke,
  sisteSteg,
  tommeStakker,
  type Operasjon,
} from '../../gjennomgang';
import type { Bordfil } from './typer';
import type { Tilstandspanel } from './flate';

// ---- reading on the desk --------------------------------------------------------------------
export function synlig(bord: Tilstandspanel, s: Pick<Sted, 'fil' | 'start'>): boolean {
  if (!bord.ui.reveal) return true;
  const r = bord.ui.reveal.get(s.fil);
  return r !== undefined && s.start <= r;
}

// ---- review state -------------------------------------------------------------------------
export function sett(bord: Tilstandspanel, ny: Gjennomgangstilstand): void {
  const gammel = bord.lager;
  bord.lager = ny;
  bord.versjon++;
  regn(bord);
  bord.endringer?.etterSett();
  bord.kopier?.prøvSnart();
  bord.o.endret?.();
  if (bord.o.låst && bord.o.låst.typer.size > 0) varsleLåst(bord, gammel, ny);
}

export function regn(bord: Tilstandspanel): void {
  bord.utSkitten = true;
  bord.merkekart.clear();
}

/** New numbers are saved after 800 ms of quiet; a later change restarts the wait. */
export function lagreNummerbokSnart(bord: Tilstandspanel): void {
  if (bord.nummerbokT) clearTimeout(bord.nummerbokT);
  bord.nummerbokT = setTimeout(() => {
    bord.nummerbokT = 0;
    bord.o.nummerbok?.lagre();
  }, 800);
}

/**
 * The number book came (or was replaced by the file's after a save found one of its numbers
 * given to someone else): the register is numbered from it from now on.
 */
export function nummerbokByttet(bord: Tilstandspanel): void {
  if (bord.lukket) return;
  regn(bord);
  bord.mal();
}

export function varsleLåst(bord: Tilstandspanel, gammel: Gjennomgangstilstand, ny: Gjennomgangstilstand): void {
  const låst = bord.o.låst!;
  const typer = new Set<string>();
  for (const [k, v] of Object.entries(ny.steder)) {
    if (v.st !== 'behold' || gammel.steder[k]?.st === 'behold') continue;
    const s = bord.stedAv.get(k);
    const e = s ? bord.ut.opplysninger[s.ent] : undefined;
    if (e && låst.typer.has(e.type)) typer.add(e.type);
  }
  for (const k of ny.fjernet)
    if (!gammel.fjernet.includes(k) && låst.typer.has(k.split(':')[0])) typer.add(k.split(':')[0]);
  for (const t of ny.av) if (!gammel.av.includes(t) && låst.typer.has(t)) typer.add(t);
  if (typer.size === 0) return;
  const navn = [...typer].map((t) => typenavn(t).toLowerCase()).join(' og ');
  setTimeout(() => bord.toast(`${låst.tekst}: ${navn} skjules alltid.`), 0);
}

export function låstValg(bord: Tilstandspanel, art: string, verdi: string | boolean): boolean {
  const l = bord.o.låst;
  if (!l) return false;
  let låst = false;
  if (art === 'kodeform') låst = !!l.kodeform && l.kodeform !== verdi;
  else if (art === 'ansikter') låst = l.ansikter === true;
  else låst = l.grupper.has(String(verdi));
  if (låst) bord.toast(`${l.tekst}.`);
  return låst;
}

export function låsAttr(bord: Tilstandspanel, låst: boolean): string {
  return låst ? ` disabled aria-disabled="true" title="${esc(bord.o.låst?.tekst ?? '')}"` : '';
}

export function egneFunn(bord: Tilstandspanel, fil: Bordfil, funn: Funn[]): Funn[] {
  const andre = funn.filter((f) => f.source !== 'liste');
  const med = leggPåEgneMerkinger(andre, bord.egneListe, fil.text, fil.id, 'liste', bord.o.kilde);
  return med.filter((f) => f.source === 'liste');
}

/** The scan's findings with the own-markings list applied to every read file. */
export function egneFunnAlle(bord: Tilstandspanel, funn: Funn[]): Funn[] {
  // With the list emptied, the marks it made go too.
  if (bord.egneListe.length === 0) return funn.filter((f) => f.source !== 'liste');
  const utenListe = funn.filter((f) => f.source !== 'liste' && f.source !== 'hånd');
  const ut: Funn[] = [];
  for (const fil of bord.filer) {
    const her = utenListe.filter((f) => f.fileId === fil.id);
    for (const f of leggPåEgneMerkinger(her, bord.egneListe, fil.text, fil.id, 'liste', bord.o.kilde)) ut.push(f);
  }
  const lest = new Set(bord.filer.map((f) => f.id));
  for (const f of utenListe) if (!lest.has(f.fileId)) ut.push(f);
  return ut;
}

export function brukEgne(bord: Tilstandspanel, liste: Egenmerking[]): void {
  const selv = bord.egneSelv > 0;
  if (selv) {
    bord.egneSelv--;
    // A change the desk made without knowing its outcome (the scope of an entry) is recorded
    // when the list comes back, in the pending entry of the gesture when there still is one.
    const gjelder = (e: Egenmerking) => gjelderKilde(e, bord.o.kilde);
    bord.endringer.egne(bildeforskjell(bildeAvEgne(bord.egneListe, gjelder), bildeAvEgne(liste, gjelder)));
  }
  bord.egneListe = liste;
  bord.egneLest = true;
  const hånd = bord.lager.funn.filter((f) => f.source === 'hånd');
  const andre = bord.lager.funn.filter((f) => f.source !== 'hånd');
  sett(bord, { ...bord.lager, funn: [...egneFunnAlle(bord, andre), ...hånd] });
  bord.mal();
}

/** `ført`: the change is in the history already, so the list that comes back adds nothing to it. */
export function egneEndring(bord: Tilstandspanel, løfte: Promise<unknown>, ført = false): void {
  if (!ført) bord.egneSelv++;
  løfte.catch((e) => {
    if (!ført) bord.egneSelv = Math.max(0, bord.egneSelv - 1);
    console.error('egne merkinger:', e);
  });
}

/** The history's steps for list entries going from one form to another, bord folder's entries only. */
export function egneOps(
  bord: Tilstandspanel,
  steg: readonly { før: Egenmerking | null; etter: Egenmerking | null }[],
): Operasjon[] {
  const gjelder = (e: Egenmerking) => gjelderKilde(e, bord.o.kilde);
  return steg.flatMap((x) =>
    bildeforskjell(bildeAvEgne(x.før ? [x.før] : [], gjelder), bildeAvEgne(x.etter ? [x.etter] : [], gjelder)),
  );
}

export function stedMedNøkkel(bord: Tilstandspanel, k: string | null | undefined): Sted | undefined {
  return k ? bord.stedAv.get(k) : undefined;
}

export function ent(bord: Tilstandspanel, id: string): Opplysning | undefined {
  return bord.ut.opplysninger[id];
}

export function label(bord: Tilstandspanel, e: Opplysning): string {
  return lappnavn(e);
}

export function stederFor(bord: Tilstandspanel, id: string): Sted[] {
  return bord.ut.steder.filter((s) => s.ent === id && synlig(bord, s));
}

export function iLesrekke(bord: Tilstandspanel, steder: Sted[]): Sted[] {
  return lesrekke(steder, (id) => bord.rekke(id));
}

export function entForVerdi(bord: Tilstandspanel, v: string): Opplysning | undefined {
  const n = v.normalize('NFC').toLowerCase();
  return Object.values(bord.ut.opplysninger).find((e) => e.verdi.normalize('NFC').toLowerCase() === n);
}

export function dokTall(bord: Tilstandspanel, id: string): { n: number; chk: number } {
  const her = (bord.ut.perFil[id] ?? []).filter((s) => synlig(bord, s));
  return { n: her.length, chk: her.filter((s) => s.st === 'sjekk').length };
}

export function angrepunkt(bord: Tilstandspanel): void {
  bord.endringer.begynn();
  bord.ui.angre = leggPå(bord.ui.angre, bord.lager);
}

/** One step back: decisions and hand markings go, what the scan found meanwhile stays. */
export function angre(bord: Tilstandspanel): void {
  if (bord.tur?.()) {
    bord.toast('Avslutt gjennomgangen først (Esc).');
    return;
  }
  steg(bord, 'angre');
}

export function gjørOm(bord: Tilstandspanel): void {
  if (bord.tur?.()) return;
  steg(bord, 'gjør om');
}

/**
 * Ties a change of the always-hide list to the undo snapshot of the gesture, and records it in
 * that gesture's history entry now: the list is written a moment later, and by then the entry
 * may be closed, which would split one click into two entries that undo apart.
 */
export function merkEgneSteg(bord: Tilstandspanel, verdi: string, etter: Omit<Egenmerking, 'lagt'> | null): void {
  const snap = sisteSteg(bord.ui.angre);
  if (!snap) return;
  const v = verdi.trim().toLowerCase();
  const før = bord.egneListe.find((e) => e.verdi.toLowerCase() === v) ?? null;
  const ny = etter ? ({ ...(før ?? {}), ...etter, lagt: new Date().toISOString().slice(0, 10) } as Egenmerking) : null;
  const steg = { verdi, før, etter: ny };
  bord.egneSteg.set(snap, [...(bord.egneSteg.get(snap) ?? []), steg]);
  bord.endringer.egne(egneOps(bord, [steg]));
}

/** The own-marking steps tied to an undo snapshot. */
export function egneStegFor(
  bord: Tilstandspanel,
  snap: Gjennomgangstilstand,
): readonly { verdi: string; før: Egenmerking | null; etter: Egenmerking | null }[] | undefined {
  return bord.egneSteg.get(snap);
}

/**
 * Moves a snapshot's own-marking steps to the other stack's snapshot and sends them to the list;
 * the answer is the history's steps of that change, for the entry of the undo or redo itself.
 */
export function flyttEgneSteg(
  bord: Tilstandspanel,
  fra: Gjennomgangstilstand,
  til: Gjennomgangstilstand,
  retning: 'angre' | 'gjør om',
): Operasjon[] {
  const steg = bord.egneSteg.get(fra);
  if (!steg?.length || !bord.o.endreEgne) return [];
  bord.egneSteg.delete(fra);
  bord.egneSteg.set(til, steg);
  const rekke = retning === 'angre' ? [...steg].reverse().map((x) => ({ ...x, før: x.etter, etter: x.før })) : steg;
  for (const x of rekke) egneEndring(bord, bord.o.endreEgne(x.verdi, x.etter), true);
  return egneOps(bord, rekke);
}

export function steg(bord: Tilstandspanel, retning: 'angre' | 'gjør om'): void {
  bord.endringer.fullfør();
  const før = bord.lager;
  const steg = ettSteg(bord.ui.angre, bord.lager, retning);
  if (!steg) return;
  const { mål } = steg;
  bord.ui.angre = steg.stakker;
  const egne = flyttEgneSteg(bord, mål, før, retning);
  sett(bord, bord.medSkanningNå(mål));
  bord.endringer.logg(før, retning === 'angre' ? 'angret' : 'gjort om', undefined, egne);
  bord.lukkPop();
  bord.mal();
  bord.toast(retning === 'angre' ? 'Angret.' : 'Gjort om.');
}

export function harBestemt(bord: Tilstandspanel): boolean {
  return bord.ui.angre.undo.length > 0 || (bord.lager.slør?.length ?? 0) > 0;
}

export function lesestatus(bord: Tilstandspanel): { sett: string[]; åpnet: string[]; doc: string } {
  return { sett: [...bord.ui.seen], åpnet: [...bord.åpnet], doc: bord.ui.doc };
}

export function lesteFiler(bord: Tilstandspanel): Bordfil[] {
  return bord.filer;
}

export function gjenopprett(
  bord: Tilstandspanel,
  g: {
    lager: Gjennomgangstilstand;
    status?: { sett?: string[]; åpnet?: string[]; doc?: string };
    nytt?: Record<string, 'ny' | 'endret'>;
  },
  varsel?: string,
): void {
  bord.endringer.fullfør();
  bord.nytt = new Map(Object.entries(g.nytt ?? {}));
  for (const id of bord.nytt.keys()) {
    bord.åpnet.delete(id);
    for (const k of [...bord.ui.seen]) if (k.startsWith(id + ':')) bord.ui.seen.delete(k);
  }
  for (const k of g.status?.sett ?? []) if (!bord.nytt.has(k.split(':')[0])) bord.ui.seen.add(k);
  for (const id of g.status?.åpnet ?? []) if (!bord.nytt.has(id)) bord.åpnet.add(id);
  bord.ui.angre = tommeStakker();
  sett(bord, g.lager);
  const doc = g.status?.doc;
  if (doc && bord.infoAv(doc) && doc !== bord.ui.doc) void bord.visDok(doc);
  bord.mal();
  if (varsel) bord.toast(varsel);
}

export function fremdrift(bord: Tilstandspanel): { ferdig: number; filer: number; uavklart: number } {
  let ferdig = 0;
  let uavklart = 0;
  const lesbare = bord.info.filter((f) => !bord.uleselig.has(f.id));
  for (const f of lesbare) {
    const st = dokTall(bord, f.id);
    uavklart += st.chk;
    if (st.chk === 0 && ulest(bord, f.id).length === 0) ferdig++;
  }
  return { ferdig, filer: lesbare.length, uavklart };
}

export function merkLest(bord: Tilstandspanel): void {
  if (bord.ui.scanning) return;
  const lag = bord.DOC(bord.ui.doc);
  if (!lag || !bord.SC.contains(lag.el)) return;
  const sc = bord.SC;
  if (sc.scrollTop + sc.clientHeight < sc.scrollHeight - 40) return;
  const k = `${bord.ui.doc}:${bord.synligDel(lag)}`;
  if (bord.ui.seen.has(k)) return;
  bord.ui.seen.add(k);
  bord.tegnFiler();
  bord.o.endret?.();
}

export function ulest(bord: Tilstandspanel, id: string): string[] {
  if (bord.uleselig.has(id)) return [];
  const lag = bord.DOC(id);
  const deler = lag?.visning.enOmGangen ? lag.visning.deler.map((d) => d.id) : ['main'];
  return deler.filter((d) => !bord.ui.seen.has(`${id}:${d}`));
}
