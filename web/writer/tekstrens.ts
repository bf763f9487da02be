// Cleaning of single texts: personal data becomes readable labels ("[Person 1]"), and a book
// remembers which label stands for which value, so an answer that comes back with the labels
// can be turned back. The book is sealed with the interface's local key in its store folder.
import { kall } from '../boot/bro';
import { fraBase64 } from '../documents/tekstdekoding';
import { finnFunn } from '../detect/pipeline';
import { gruppetabell, iValgteTyper, standardTyper, type Funn } from '../detect/kategorier';
import { høyesteNummer, lesbarToken, medBokstavsuffiks, tildelPseudonymer, type Tokenkart } from '../detect/tokens';
import { lagret } from '../boot/lagret';
import { forsegl, åpneForseglet } from '../projects/forsegling';
import { lokalNøkkel } from '../projects/lokalnokkel';
import { lagErstatningsliste } from './erstatningsliste';
import { finnForekomster } from './forekomster';

export interface Tekstrensbok {
  versjon: 1;
  /** Entity key to internal token. */
  nøkler: Record<string, string>;
  /** Readable label as written (with any spelling suffix) to the value it replaced. */
  lapper: Record<string, string>;
}

export const TEKSTRENS_FIL = 'tekstrens.bok';
export const TEKSTRENS_INNSTILLING = 'tekstrens-grupper';
const FIL_ID = 'utklipp';

export function tomTekstrensbok(): Tekstrensbok {
  return { versjon: 1, nøkler: {}, lapper: {} };
}

export interface Rensesvar {
  tekst: string;
  steder: { start: number; end: number; lapp: string }[];
  perType: Record<string, number>;
  bok: Tekstrensbok;
}

/** Cleans one text with the chosen types; the book keeps every label it gives out. */
export function rensTekst(tekst: string, bok: Tekstrensbok, typer: ReadonlySet<string> = standardTyper(), forhånd?: Funn[]): Rensesvar {
  const tom: Rensesvar = { tekst, steder: [], perType: {}, bok };
  if (tekst.trim() === '') return tom;
  const funn = (forhånd ?? finnFunn(tekst, FIL_ID)).filter((f) => f.accepted !== false && iValgteTyper(f, typer));
  if (funn.length === 0) return tom;

  // Entities the book knows keep their token; new ones are numbered after the book's highest.
  const tokens: Tokenkart = new Map();
  const nye = funn.filter((f) => bok.nøkler[f.entityKey] === undefined);
  const tildelt = tildelPseudonymer(nye, 'nivra', høyesteNummer(Object.values(bok.nøkler)));
  for (const f of funn) {
    const t = bok.nøkler[f.entityKey] ?? tildelt.get(f.entityKey);
    if (t !== undefined) tokens.set(f.entityKey, t);
  }
  const typeAv = new Map(funn.map((f) => [f.entityKey, f.type]));

  const liste = lagErstatningsliste(funn.map((f) => ({ ...f, fileId: FIL_ID })));
  const spenn = finnForekomster(tekst, liste, tokens).sort((a, b) => a.start - b.start || b.end - a.end);

  const ny: Tekstrensbok = { versjon: 1, nøkler: { ...bok.nøkler }, lapper: { ...bok.lapper } };
  for (const [k, t] of tokens) ny.nøkler[k] = t;
  const tokenType = new Map<string, string>();
  for (const [k, t] of tokens) tokenType.set(t, typeAv.get(k) ?? 'annet');

  let ut = '';
  let forrige = 0;
  const steder: Rensesvar['steder'] = [];
  const perToken = new Map<string, string>();
  for (const s of spenn) {
    if (s.start < forrige) continue;
    const original = tekst.slice(s.start, s.end);
    const lapp = lesbarToken(s.token);
    let skrevet = lapp;
    for (let i = 1; ny.lapper[skrevet] !== undefined && ny.lapper[skrevet] !== original; i++) skrevet = medBokstavsuffiks(lapp, i);
    ny.lapper[skrevet] = original;
    ut += tekst.slice(forrige, s.start);
    steder.push({ start: ut.length, end: ut.length + skrevet.length, lapp });
    ut += skrevet;
    forrige = s.end;
    perToken.set(s.token, tokenType.get(s.token) ?? 'annet');
  }
  ut += tekst.slice(forrige);
  if (steder.length === 0) return tom;
  const perType: Record<string, number> = {};
  for (const type of perToken.values()) perType[type] = (perType[type] ?? 0) + 1;
  return { tekst: ut, steder, perType, bok: ny };
}

export interface Tilbakesvar {
  tekst: string;
  steder: { start: number; end: number }[];
  ukjente: string[];
}

const LESBAR_FORM = /^\[\p{L}[\p{L}\d .\-/]*? \d+[a-z]{0,2}\]$/iu;
const INTERN_FORM = /^\[[A-ZÆØÅ][A-ZÆØÅ.\-]*_\d+[A-Z]{0,2}\]$/u;

/** Puts back the values of the book's labels; labels it does not know are listed and left. */
export function tilbakeførTekst(tekst: string, bok: Tekstrensbok, ekstra: Record<string, string> = {}): Tilbakesvar {
  const kart = new Map<string, string>();
  for (const [l, v] of Object.entries(bok.lapper)) kart.set(l.toLowerCase(), v);
  for (const [l, v] of Object.entries(ekstra)) kart.set(l.toLowerCase(), v);
  for (const t of Object.values(bok.nøkler)) {
    const v = bok.lapper[lesbarToken(t)];
    if (v !== undefined && !kart.has(t.toLowerCase())) kart.set(t.toLowerCase(), v);
  }
  let ut = '';
  let forrige = 0;
  const steder: Tilbakesvar['steder'] = [];
  const ukjente: string[] = [];
  for (const m of tekst.matchAll(/\[[^[\]\n\r]{1,40}\]/gu)) {
    const verdi = kart.get(m[0].toLowerCase());
    if (verdi === undefined) {
      if (LESBAR_FORM.test(m[0]) || INTERN_FORM.test(m[0])) ukjente.push(m[0]);
      continue;
    }
    ut += tekst.slice(forrige, m.index);
    steder.push({ start: ut.length, end: ut.length + verdi.length });
    ut += verdi;
    forrige = m.index + m[0].length;
  }
  ut += tekst.slice(forrige);
  return { tekst: ut, steder, ukjente };
}

async function boksti(): Promise<string> {
  const mappe = await kall('ror_mappe');
  return `${mappe.replace(/\/+$/, '')}/${TEKSTRENS_FIL}`;
}

function erBok(v: unknown): v is Tekstrensbok {
  if (!v || typeof v !== 'object') return false;
  const b = v as Record<string, unknown>;
  const objekt = (x: unknown) => !!x && typeof x === 'object' && !Array.isArray(x);
  return b.versjon === 1 && objekt(b.nøkler) && objekt(b.lapper);
}

/** The book; one that is missing or will not open reads as empty. */
export async function lesTekstrensbok(): Promise<Tekstrensbok> {
  try {
    const bytes = fraBase64(await kall('read_file_b64', { path: await boksti() }));
    const v = await åpneForseglet(await lokalNøkkel(), new TextDecoder('utf-8').decode(bytes));
    return erBok(v) ? v : tomTekstrensbok();
  } catch {
    return tomTekstrensbok();
  }
}

export async function skrivTekstrensbok(bok: Tekstrensbok): Promise<void> {
  await kall('write_text_file', { path: await boksti(), text: await forsegl(await lokalNøkkel(), bok) });
}

/** The types of the groups chosen for the text tool; the standard types when none are set. */
export function tekstrensGrupper(): Set<string> {
  const v = lagret.les(TEKSTRENS_INNSTILLING);
  if (typeof v !== 'string') return standardTyper();
  const valgt = new Set(v.split(',').map((s) => s.trim()).filter(Boolean));
  return new Set(gruppetabell.filter((g) => valgt.has(g.id)).flatMap((g) => g.typer));
}
