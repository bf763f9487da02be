// The recipient log: which persons were disclosed to a recipient before, kept as keyed
// fingerprints (never the values), so a later delivery to the same recipient can be
// scanned harder and its residual risk judged.

import { kall } from '../boot/bro';
import { identifikatorklasse } from '../detect/lett';
import { fraBase64 } from './base64';
import { type BokNøkler, bokAvtrykk, forsegl, åpneForseglet } from './forsegling';
import { lokalNøkkel } from './lokalnokkel';
import type { Blokk, Dokument, Funn } from './typer';

export interface Mottakerpost {
  avtrykk: string;
  ganger: number;
  typer: string[];
  sist: string;
}

export interface Mottakerbok {
  versjon: 2;
  mottaker: string;
  poster: Mottakerpost[];
}

export const SPORETE_TYPER = new Set(['person', 'fnr', 'dnr', 'email']);

// The identifier classes belong with the categories; kept here under their old names.
export { identifikatorklasse, KLASSENAVN, type Identifikatorklasse } from '../detect/lett';

/** The recipient's file-name part: [a-z0-9-] only, so a name can never become a path. */
export function mappeslug(navn: string): string | null {
  let s = navn.trim().toLowerCase().normalize('NFKD').replace(/[\u0300-\u036f]/g, '');
  s = s.replace(/[^a-z0-9]+/g, '-');
  if (s.startsWith('-')) s = s.slice(1);
  if (s.endsWith('-')) s = s.slice(0, -1);
  s = s.slice(0, 40);
  return s.length < 2 ? null : s;
}

export function nyMottakerbok(navn: string): Mottakerbok {
  return { versjon: 2, mottaker: navn.trim(), poster: [] };
}

function erObjekt(v: unknown): v is Record<string, unknown> {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

export function lesMottakerbok(tekst: string, navn: string): Mottakerbok {
  let v: unknown;
  try {
    v = JSON.parse(tekst);
  } catch {
    return nyMottakerbok(navn);
  }
  if (!erObjekt(v) || v.versjon !== 2 || !Array.isArray(v.poster)) return nyMottakerbok(navn);
  const poster = v.poster.filter(
    (p): p is Mottakerpost =>
      erObjekt(p) && typeof p.avtrykk === 'string' && typeof p.ganger === 'number' && Array.isArray(p.typer),
  );
  const mottaker = typeof v.mottaker === 'string' && v.mottaker !== '' ? v.mottaker : nyMottakerbok(navn).mottaker;
  return { versjon: 2, mottaker, poster };
}

function sporet(f: Funn): boolean {
  return f.accepted === true && SPORETE_TYPER.has(f.type);
}

export async function avtrykkPerEntitet(nøkler: BokNøkler, funn: Funn[]): Promise<Map<string, string>> {
  const kart = new Map<string, string>();
  for (const f of funn) {
    if (!sporet(f) || kart.has(f.entityKey)) continue;
    kart.set(f.entityKey, await bokAvtrykk(nøkler, f.entityKey));
  }
  return kart;
}

function kjentIBok(bok: Mottakerbok): Map<string, Mottakerpost> {
  return new Map(bok.poster.map((p) => [p.avtrykk, p]));
}

export function tidligereUtlevert(
  funn: Funn[],
  bok: Mottakerbok,
  kart: Map<string, string>,
): { kjente: number; gangerMaks: number; filer: number } {
  const poster = kjentIBok(bok);
  const kjente = new Set<string>();
  const filer = new Set<string>();
  let gangerMaks = 0;
  for (const f of funn) {
    const a = sporet(f) ? kart.get(f.entityKey) : undefined;
    const post = a !== undefined ? poster.get(a) : undefined;
    if (!post || a === undefined) continue;
    kjente.add(a);
    filer.add(f.fileId);
    gangerMaks = Math.max(gangerMaks, post.ganger);
  }
  return { kjente: kjente.size, gangerMaks, filer: filer.size };
}

/** What the harder scan needs of the detection engine. */
export interface Strengskann {
  finnFunnRent(tekst: string, fileId: string, blocks: readonly Blokk[] | undefined, verden: 'lite'): Funn[] | Promise<Funn[]>;
  flettFunn(funn: Funn[], flere: Funn[]): Funn[];
}

export async function merkTidligere(
  dokumenter: Dokument[],
  funn: Funn[],
  bok: Mottakerbok,
  kart: Map<string, string>,
  motor: Strengskann,
): Promise<Funn[]> {
  const poster = kjentIBok(bok);
  const berørt = new Set<string>();
  for (const f of funn) {
    const a = sporet(f) ? kart.get(f.entityKey) : undefined;
    if (a !== undefined && poster.has(a)) berørt.add(f.fileId);
  }
  if (berørt.size === 0) return funn;
  let ut = funn;
  for (const d of dokumenter) {
    if (!berørt.has(d.id) || !d.text) continue;
    ut = motor.flettFunn(ut, await motor.finnFunnRent(d.text, d.id, d.blocks, 'lite'));
  }
  return ut;
}

export function oppdaterMottakerbok(
  bok: Mottakerbok,
  funn: Funn[],
  kart: Map<string, string>,
  tid: Date = new Date(),
): Mottakerbok {
  const typerPerFil = new Map<string, string[]>();
  for (const f of funn) {
    if (f.accepted !== true) continue;
    const liste = typerPerFil.get(f.fileId) ?? [];
    if (!liste.includes(f.type)) liste.push(f.type);
    typerPerFil.set(f.fileId, liste);
  }
  const nyeTyper = new Map<string, string[]>();
  for (const f of funn) {
    const a = sporet(f) ? kart.get(f.entityKey) : undefined;
    if (a === undefined) continue;
    const liste = nyeTyper.get(a) ?? [];
    for (const t of typerPerFil.get(f.fileId) ?? []) if (!liste.includes(t)) liste.push(t);
    nyeTyper.set(a, liste);
  }
  const sist = tid.toISOString();
  const poster = [...bok.poster];
  for (const [avtrykk, typer] of nyeTyper) {
    const i = poster.findIndex((p) => p.avtrykk === avtrykk);
    if (i < 0) poster.push({ avtrykk, ganger: 1, typer, sist });
    else {
      const gammel = poster[i];
      poster[i] = { avtrykk, ganger: gammel.ganger + 1, typer: [...gammel.typer, ...typer.filter((t) => !gammel.typer.includes(t))], sist };
    }
  }
  return { versjon: 2, mottaker: bok.mottaker, poster };
}

export function mottakerHistorikk(
  bok: Mottakerbok,
  kart: Map<string, string>,
): { tidligereKvasi: Record<string, string[]>; ganger: Record<string, number> } {
  const poster = kjentIBok(bok);
  const tidligereKvasi: Record<string, string[]> = {};
  const ganger: Record<string, number> = {};
  for (const [entitet, a] of kart) {
    const p = poster.get(a);
    if (!p) continue;
    tidligereKvasi[entitet] = p.typer.filter((t) => identifikatorklasse(t) === 'kvasi');
    ganger[entitet] = p.ganger;
  }
  return { tidligereKvasi, ganger };
}

async function loggsti(slug: string): Promise<string> {
  const mappe = await kall('ror_mappe');
  return `${mappe.replace(/\/+$/, '')}/${slug}.bok`;
}

/** A recipient's log; anything that does not open reads as an empty log. */
export async function lesMottakerlogg(navn: string): Promise<Mottakerbok> {
  const slug = mappeslug(navn);
  if (!slug) return nyMottakerbok(navn);
  try {
    const b64 = await kall('read_file_b64', { path: await loggsti(slug) });
    const bytes = fraBase64(b64);
    if (!bytes) return nyMottakerbok(navn);
    const verdi = await åpneForseglet(await lokalNøkkel(), new TextDecoder('utf-8').decode(bytes));
    return verdi === null ? nyMottakerbok(navn) : lesMottakerbok(JSON.stringify(verdi), navn);
  } catch {
    return nyMottakerbok(navn);
  }
}

export async function skrivMottakerlogg(bok: Mottakerbok): Promise<void> {
  const slug = mappeslug(bok.mottaker);
  if (!slug) return;
  await kall('write_text_file', { path: await loggsti(slug), text: await forsegl(await lokalNøkkel(), bok) });
}
