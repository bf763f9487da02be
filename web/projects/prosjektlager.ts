// The interface's side of projects: keyed ids, sealed records stored through the
// back end's project store, listing, forgetting, copying, moving and retention.

import { kall } from '../boot/bro';
import { tilBase64, urlsikker } from './base64';
import { bokAvtrykk, forsegl, åpneForseglet } from './forsegling';
import { lokalNøkkel } from './lokalnokkel';

export type Som = 'mappe' | 'dokument';
export interface Prosjektkilde {
  som: Som;
  sti: string;
}
export interface Prosjektref {
  kilde: string;
  pid: string;
}

export const STANDARD_PID = '0';
export const GLEM_ETTER_DAGER = 30;
const DAG_MS = 86_400_000;

export type Postnavn = 'meta' | 'tilstand' | 'levert' | 'historikk' | 'utkast';
const POSTER: Postnavn[] = ['tilstand', 'levert', 'historikk', 'utkast', 'meta'];
const POSTMØNSTER = /^(meta|tilstand|levert|historikk|utkast)(-[A-Za-z0-9_-]+)?\.bok$/;
const METAMØNSTER = /^meta-([A-Za-z0-9_-]+)\.bok$/;
const BUFFERMØNSTER = /^s-[A-Za-z0-9_-]+\.bok$/;

export interface Fremdrift {
  ferdig: number;
  filer: number;
  [nøkkel: string]: unknown;
}

export interface Prosjektmeta {
  versjon: 1;
  laget: string;
  som: Som;
  kilde: string;
  brukt: string;
  tittel?: string;
  filer?: number;
  navn?: string;
  fremdrift?: Fremdrift;
  åpnet?: string;
  levert?: string;
  kopimappe?: string;
  kopinavn?: unknown;
  kopimappeSvart?: string;
  kopinavnSvart?: unknown;
  [nøkkel: string]: unknown;
}

export interface Levert {
  versjon: 1;
  filer: Record<string, string>;
  sist?: string;
}

export interface Historikk {
  versjon: 1;
  filer: Record<string, string>;
  endringer: unknown[];
}

export interface Utkast<T = unknown> {
  versjon: 1;
  tilstand: T;
  historikk: Historikk;
}

export interface Prosjektrad extends Prosjektmeta {
  ref: Prosjektref;
  id: string;
}

/** Trailing "/" and "\" go, so a folder reads the same with or without them. */
export function rensSti(sti: string): string {
  let s = sti;
  while (s.length > 1 && (s.endsWith('/') || s.endsWith('\\'))) s = s.slice(0, -1);
  return s;
}

/** The keyed fingerprint of a text in URL-safe form: 22 characters, no path visible. */
export async function bokId(tekst: string): Promise<string> {
  return urlsikker(await bokAvtrykk(await lokalNøkkel(), tekst));
}

export function prosjektIdFor(kilde: Prosjektkilde): Promise<string> {
  return bokId(`prosjekt|${kilde.som}|${rensSti(kilde.sti)}`);
}

export function bokfilnavn(navn: Postnavn, pid: string): string {
  return pid === STANDARD_PID ? `${navn}.bok` : `${navn}-${pid}.bok`;
}

export function nyPid(): string {
  const b = globalThis.crypto.getRandomValues(new Uint8Array(9));
  return tilBase64(b).replace(/\+/g, '-').replace(/\//g, '_');
}

/** The pid a file name marks as a project, or null. */
export function pidAv(filnavn: string): string | null {
  if (filnavn === 'meta.bok') return STANDARD_PID;
  const m = METAMØNSTER.exec(filnavn);
  return m ? m[1] : null;
}

function erObjekt(v: unknown): v is Record<string, unknown> {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

async function lesPost<T>(ref: Prosjektref, navn: Postnavn): Promise<T | null> {
  const tekst = await kall('prosjekt_les', { id: ref.kilde, navn: bokfilnavn(navn, ref.pid) });
  if (tekst === null) return null;
  const v = await åpneForseglet(await lokalNøkkel(), tekst);
  return erObjekt(v) ? (v as T) : null;
}

async function skrivPost(ref: Prosjektref, navn: Postnavn, verdi: unknown): Promise<void> {
  const tekst = await forsegl(await lokalNøkkel(), verdi);
  await kall('prosjekt_skriv', { id: ref.kilde, navn: bokfilnavn(navn, ref.pid), tekst });
}

async function filerI(id: string): Promise<string[]> {
  return kall('prosjekt_filer', { id });
}

async function metaAv(ref: Prosjektref): Promise<Prosjektmeta | null> {
  return lesPost<Prosjektmeta>(ref, 'meta');
}

async function oppdaterMeta(
  ref: Prosjektref,
  kilde: Prosjektkilde,
  felt: Partial<Record<string, unknown>>,
): Promise<Prosjektmeta> {
  const nå = new Date().toISOString();
  const gammel = await metaAv(ref).catch(() => null);
  const ny: Record<string, unknown> = {
    versjon: 1,
    laget: gammel?.laget ?? nå,
    ...(gammel ?? {}),
    som: kilde.som,
    kilde: rensSti(kilde.sti),
    brukt: nå,
  };
  for (const [k, v] of Object.entries(felt)) {
    if (v === undefined) delete ny[k];
    else ny[k] = v;
  }
  await skrivPost(ref, 'meta', ny);
  return ny as Prosjektmeta;
}

async function iKilden(id: string): Promise<Prosjektrad[]> {
  const navn = await filerI(id).catch(() => [] as string[]);
  const pider = navn.map(pidAv).filter((p): p is string => p !== null);
  const rader = await Promise.all(
    pider.map(async (pid) => {
      const ref = { kilde: id, pid };
      const meta = await metaAv(ref).catch(() => null);
      return meta ? ({ ...meta, ref, id: `${id}:${pid}` } as Prosjektrad) : null;
    }),
  );
  return sorterNyestFørst(rader.filter((r): r is Prosjektrad => r !== null));
}

function sorterNyestFørst<T extends { brukt: string }>(rader: T[]): T[] {
  return rader.sort((a, b) => (a.brukt < b.brukt ? 1 : a.brukt > b.brukt ? -1 : 0));
}

async function glem(ref: Prosjektref): Promise<void> {
  const andre = (await iKilden(ref.kilde)).filter((p) => p.ref.pid !== ref.pid);
  if (andre.length === 0) {
    await kall('prosjekt_slett', { id: ref.kilde });
    return;
  }
  for (const navn of POSTER) await kall('prosjekt_slett_fil', { id: ref.kilde, navn: bokfilnavn(navn, ref.pid) });
}

async function kopier(fra: Prosjektref, til: Prosjektref, kilde: Prosjektkilde, navn: string): Promise<Prosjektmeta> {
  const [tilstand, meta, historikk] = await Promise.all([
    lesPost(fra, 'tilstand'),
    metaAv(fra),
    lager.historikk(fra),
  ]);
  if (tilstand) await skrivPost(til, 'tilstand', tilstand);
  if (historikk) await skrivPost(til, 'historikk', historikk);
  return oppdaterMeta(til, kilde, {
    tittel: meta?.tittel ?? navn,
    filer: meta?.filer ?? 0,
    navn,
    fremdrift: meta?.fremdrift,
    laget: new Date().toISOString(),
    åpnet: undefined,
    levert: undefined,
  });
}

async function flytt(id: string, nyKilde: Prosjektkilde): Promise<{ kilde: string; pider: Record<string, string> }> {
  const nyId = await prosjektIdFor(nyKilde);
  if (nyId === id) return { kilde: id, pider: {} };
  const finnesNy = new Set(await filerI(nyId).catch(() => [] as string[]));
  const gamle = await filerI(id);
  const pider: Record<string, string> = {};
  for (const navn of gamle) {
    const pid = pidAv(navn);
    if (pid === null) continue;
    pider[pid] = finnesNy.has(bokfilnavn('meta', pid)) ? nyPid() : pid;
  }
  for (const navn of gamle) {
    if (POSTMØNSTER.test(navn) || finnesNy.has(navn)) continue;
    const tekst = await kall('prosjekt_les', { id, navn });
    if (tekst !== null) await kall('prosjekt_skriv', { id: nyId, navn, tekst });
  }
  for (const [gammelPid, nyPidVerdi] of Object.entries(pider)) {
    for (const post of ['tilstand', 'levert', 'historikk', 'utkast'] as Postnavn[]) {
      const tekst = await kall('prosjekt_les', { id, navn: bokfilnavn(post, gammelPid) });
      if (tekst !== null) await kall('prosjekt_skriv', { id: nyId, navn: bokfilnavn(post, nyPidVerdi), tekst });
    }
    const meta = await metaAv({ kilde: id, pid: gammelPid });
    if (meta) await oppdaterMeta({ kilde: nyId, pid: nyPidVerdi }, nyKilde, { ...meta, kilde: rensSti(nyKilde.sti) });
  }
  await kall('prosjekt_slett', { id });
  return { kilde: nyId, pider };
}

export const lager = {
  les: (id: string, navn: string) => kall('prosjekt_les', { id, navn }),
  skriv: (id: string, navn: string, tekst: string) => kall('prosjekt_skriv', { id, navn, tekst }),
  meta: (ref: Prosjektref) => metaAv(ref),
  tilstand: <T = Record<string, unknown>>(ref: Prosjektref) => lesPost<T>(ref, 'tilstand'),
  async levert(ref: Prosjektref): Promise<Levert> {
    const v = await lesPost<Levert>(ref, 'levert').catch(() => null);
    return v && v.versjon === 1 && erObjekt(v.filer) ? v : { versjon: 1, filer: {} };
  },
  async historikk(ref: Prosjektref): Promise<Historikk | null> {
    const v = await lesPost<Historikk>(ref, 'historikk');
    return v && v.versjon === 1 && Array.isArray(v.endringer) ? v : null;
  },
  async utkast<T = Record<string, unknown>>(ref: Prosjektref): Promise<Utkast<T> | null> {
    const v = await lesPost<Utkast<T>>(ref, 'utkast');
    return v && v.versjon === 1 && v.tilstand != null && v.historikk != null ? v : null;
  },
  skrivTilstand: (ref: Prosjektref, t: unknown) => skrivPost(ref, 'tilstand', t),
  skrivLevert: (ref: Prosjektref, l: Levert) => skrivPost(ref, 'levert', l),
  skrivHistorikk: (ref: Prosjektref, h: Historikk) => skrivPost(ref, 'historikk', h),
  skrivUtkast: (ref: Prosjektref, u: Utkast) => skrivPost(ref, 'utkast', u),
  oppdaterMeta,
  glemUtkast: (ref: Prosjektref) => kall('prosjekt_slett_fil', { id: ref.kilde, navn: bokfilnavn('utkast', ref.pid) }),
  iKilden,
  glem,
  glemKilde: (id: string) => kall('prosjekt_slett', { id }),
  rydd: (id: string, behold: Iterable<string>) => kall('prosjekt_rydd', { id, behold: [...behold] }),
  kopier,
  flytt,
};
export const prosjektlager = lager;

export async function alleProsjekter(): Promise<Prosjektrad[]> {
  const ider = await kall('prosjekt_liste');
  const alle = await Promise.all(ider.map((id) => iKilden(id)));
  return sorterNyestFørst(alle.flat());
}

/** Forgets projects not used for `dager` days (all with 0); answers what was forgotten. */
export async function ryddGamleProsjekter(dager = GLEM_ETTER_DAGER, nå = Date.now()): Promise<Prosjektref[]> {
  const grense = nå - dager * DAG_MS;
  const ider = await kall('prosjekt_liste').catch(() => [] as string[]);
  for (const id of ider) {
    try {
      const navn = await filerI(id);
      if (navn.length === 0 || !navn.every((n) => BUFFERMØNSTER.test(n))) continue;
      if (dager === 0) {
        await kall('prosjekt_slett', { id });
        continue;
      }
      const sist = await kall('prosjekt_sist_skrevet', { id });
      if (typeof sist === 'number' && sist < grense) await kall('prosjekt_slett', { id });
    } catch {
      // One folder that fails must not stop the others.
    }
  }
  const glemt: Prosjektref[] = [];
  const prosjekter = await alleProsjekter().catch(() => [] as Prosjektrad[]);
  for (const p of prosjekter) {
    const brukt = Date.parse(p.brukt);
    if (dager !== 0 && !(brukt < grense)) continue;
    try {
      await glem(p.ref);
      glemt.push(p.ref);
    } catch {
      // Kept for the next start.
    }
  }
  return glemt;
}
