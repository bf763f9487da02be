// The review merge: the desk's state (file ids and offsets, valid for one scan) becomes
// the project's `tilstand` keyed by relative paths, and such a record is merged back
// into the fresh state of a later scan, following files that only changed name.

import type { Funn } from '../detect';
import type { Gjennomgangstilstand, Slør, Stedstatus } from './typer';

export interface Skannevalg {
  skann: boolean;
  grupper: string[];
  ansikter: boolean;
}

export type HåndfunnLagret = Omit<Funn, 'fileId'> & { fil: string; [felt: string]: unknown };

export interface Prosjekttilstand {
  versjon: 1;
  valg: Skannevalg;
  filer: Record<string, string>;
  sett: [string, string][];
  åpnet: string[];
  doc?: string;
  fjernet: string[];
  nye: Gjennomgangstilstand['nye'];
  av: string[];
  neste: number;
  steder: [string, number, number, Stedstatus][];
  hånd: HåndfunnLagret[];
  slør: Slør[];
  ansiktUt: [string, string][];
}

export interface Lesestatus {
  sett: string[];
  åpnet: string[];
  doc: string;
}

export interface Skannefil {
  id: string;
  relative: string;
  text?: string;
}

function delVedFørsteKolon(s: string): [string, string] | null {
  const i = s.indexOf(':');
  return i < 0 ? null : [s.slice(0, i), s.slice(i + 1)];
}

export function tilstandFraGjennomgang(
  g: Gjennomgangstilstand,
  filer: Skannefil[],
  hasher: Record<string, string>,
  status: Lesestatus,
  valg: Skannevalg,
): Prosjekttilstand {
  const sti = new Map(filer.map((f) => [f.id, f.relative]));
  const filhasher: Record<string, string> = {};
  for (const f of filer) if (hasher[f.relative]) filhasher[f.relative] = hasher[f.relative];
  const sett: [string, string][] = [];
  for (const s of status.sett) {
    const d = delVedFørsteKolon(s);
    const rel = d ? sti.get(d[0]) : undefined;
    if (d && rel !== undefined) sett.push([rel, d[1]]);
  }
  const steder: Prosjekttilstand['steder'] = [];
  for (const [nøkkel, { st }] of Object.entries(g.steder)) {
    const deler = nøkkel.split(':');
    const rel = deler.length === 3 ? sti.get(deler[0]) : undefined;
    if (rel !== undefined) steder.push([rel, Number(deler[1]), Number(deler[2]), st]);
  }
  const hånd: HåndfunnLagret[] = [];
  for (const f of g.funn) {
    if (f.source !== 'hånd') continue;
    const rel = sti.get(f.fileId);
    if (rel === undefined) continue;
    const { fileId: _, ...rest } = f;
    hånd.push({ ...rest, fil: rel } as HåndfunnLagret);
  }
  const ansiktUt: [string, string][] = [];
  for (const a of g.ansiktUt ?? []) {
    const d = delVedFørsteKolon(a);
    const rel = d ? sti.get(d[0]) : undefined;
    if (d && rel !== undefined) ansiktUt.push([rel, d[1]]);
  }
  const t: Prosjekttilstand = {
    versjon: 1,
    valg,
    filer: filhasher,
    sett,
    åpnet: status.åpnet.map((id) => sti.get(id)).filter((r): r is string => r !== undefined),
    fjernet: [...g.fjernet],
    nye: { ...g.nye },
    av: [...g.av],
    neste: g.neste,
    steder,
    hånd,
    slør: (g.slør ?? []).flatMap((s) => (sti.has(s.fil) ? [{ ...s, fil: sti.get(s.fil)! }] : [])),
    ansiktUt,
  };
  const doc = sti.get(status.doc);
  if (doc !== undefined) t.doc = doc;
  return t;
}

function endelse(rel: string): string {
  const navn = rel.slice(rel.lastIndexOf('/') + 1);
  const i = navn.lastIndexOf('.');
  return i < 0 ? '' : navn.slice(i + 1).toLowerCase();
}

/** Old path -> new path for files whose bytes stayed and whose name changed, one to one. */
export function omdøpteFiler(
  husket: Record<string, string>,
  filer: { relative: string }[],
  hasher: Record<string, string>,
): Record<string, string> {
  const nå = new Set(filer.map((f) => f.relative));
  const borte = new Map<string, string[]>();
  const nye = new Map<string, string[]>();
  const legg = (m: Map<string, string[]>, k: string, v: string) => m.set(k, [...(m.get(k) ?? []), v]);
  for (const [rel, hash] of Object.entries(husket)) if (!nå.has(rel)) legg(borte, `${endelse(rel)}|${hash}`, rel);
  for (const f of filer) {
    const hash = hasher[f.relative];
    if (hash && !(f.relative in husket)) legg(nye, `${endelse(f.relative)}|${hash}`, f.relative);
  }
  const ut: Record<string, string> = {};
  for (const [k, gamle] of borte) {
    const ny = nye.get(k);
    if (gamle.length === 1 && ny?.length === 1) ut[gamle[0]] = ny[0];
  }
  return ut;
}

export interface Flettet {
  lager: Gjennomgangstilstand;
  status: Lesestatus;
  nytt: Record<string, 'ny' | 'endret'>;
}

export function flettTilstand(
  lagret: Prosjekttilstand,
  filer: Skannefil[],
  hasher: Record<string, string>,
  fersk: Gjennomgangstilstand,
): Flettet {
  const husket = lagret.filer ?? {};
  const påSti = new Map(filer.map((f) => [f.relative, f]));
  const uendret = new Set(filer.filter((f) => hasher[f.relative] && hasher[f.relative] === husket[f.relative]).map((f) => f.relative));
  const omdøpt = omdøpteFiler(husket, filer, hasher);
  const nyeNavn = new Set(Object.values(omdøpt));

  const nytt: Flettet['nytt'] = {};
  if (Object.keys(husket).length > 0) {
    for (const f of filer) {
      if (uendret.has(f.relative) || nyeNavn.has(f.relative)) continue;
      nytt[f.id] = f.relative in husket ? 'endret' : 'ny';
    }
  }

  // A remembered path is valid when its file is unchanged or only changed name.
  const gyldig = new Map<string, string>();
  for (const rel of uendret) gyldig.set(rel, påSti.get(rel)!.id);
  for (const [gammel, ny] of Object.entries(omdøpt)) gyldig.set(gammel, påSti.get(ny)!.id);

  const steder: Gjennomgangstilstand['steder'] = {};
  for (const [rel, start, end, st] of lagret.steder ?? []) {
    const id = gyldig.get(rel);
    if (id !== undefined) steder[`${id}:${start}:${end}`] = { st };
  }

  let neste = Math.max(lagret.neste ?? 1, fersk.neste);
  const brukteIder = new Set(fersk.funn.map((f) => f.id));
  const hånd: Funn[] = [];
  for (const h of lagret.hånd ?? []) {
    const { fil, ...rest } = h;
    let funn: Funn | null = null;
    const id = gyldig.get(fil);
    if (id !== undefined) {
      funn = { ...rest, fileId: id } as Funn;
    } else {
      const nå = påSti.get(fil);
      const i = nå?.text && h.text ? nå.text.indexOf(h.text) : -1;
      if (nå && i >= 0) funn = { ...rest, fileId: nå.id, start: i, end: i + h.text.length } as Funn;
    }
    if (!funn) continue;
    if (brukteIder.has(funn.id)) funn.id = `hånd-${neste++}`;
    brukteIder.add(funn.id);
    hånd.push(funn);
  }

  const slørGjenopprettet: Slør[] = [];
  for (const s of lagret.slør ?? []) {
    const id = gyldig.get(s.fil);
    if (id !== undefined) slørGjenopprettet.push({ ...s, fil: id });
  }
  const ferskeSlør = fersk.slør ?? [];
  const ferskeSlørIder = new Set(ferskeSlør.map((s) => s.id));
  const ansikter: string[] = [];
  for (const [rel, ansikt] of lagret.ansiktUt ?? []) {
    const id = gyldig.get(rel);
    if (id !== undefined) ansikter.push(`${id}:${ansikt}`);
  }

  const lager: Gjennomgangstilstand = {
    ...fersk,
    funn: [...fersk.funn, ...hånd],
    fjernet: [...new Set([...(lagret.fjernet ?? []), ...fersk.fjernet])],
    nye: { ...(lagret.nye ?? {}), ...fersk.nye },
    av: fersk.av,
    steder: { ...steder, ...fersk.steder },
    slør: [...slørGjenopprettet.filter((s) => !ferskeSlørIder.has(s.id)), ...ferskeSlør],
    ansiktUt: [...new Set([...ansikter, ...(fersk.ansiktUt ?? [])])],
    neste,
  };

  const sett: string[] = [];
  for (const [rel, del] of lagret.sett ?? []) {
    const id = gyldig.get(rel);
    if (id !== undefined) sett.push(`${id}:${del}`);
  }
  const åpnet = (lagret.åpnet ?? []).map((rel) => gyldig.get(rel)).filter((id): id is string => id !== undefined);
  let doc = '';
  if (lagret.doc !== undefined) {
    const her = påSti.get(lagret.doc) ?? (omdøpt[lagret.doc] ? påSti.get(omdøpt[lagret.doc]) : undefined);
    doc = her?.id ?? '';
  }
  return { lager, status: { sett, åpnet, doc }, nytt };
}

export function levertTreff(post: { filer?: Record<string, string> } | null, stier: string[]): { treff: number; av: number } {
  const husket = Object.keys(post?.filer ?? {});
  const her = new Set(stier.map((s) => s.normalize('NFC')));
  return { treff: husket.filter((s) => her.has(s.normalize('NFC'))).length, av: husket.length };
}

export function harGjennomgang(t: Partial<Prosjekttilstand> | null | undefined): boolean {
  if (!t) return false;
  const fylt = (v: unknown) => Array.isArray(v) && v.length > 0;
  return fylt(t.åpnet) || fylt(t.steder) || fylt(t.hånd) || fylt(t.fjernet) || fylt(t.slør);
}
