// The root key as 24 words: 32 key bytes and one checksum byte (the first byte of their
// SHA-256), 11 bits per word, on the frozen 2048-word list. Typing is forgiving: case,
// numbering and punctuation are ignored, and four letters of each word are enough.
import { ordliste2048 } from '../detect/lett';
import { FEIL_NØKKELLENGDE, fraBase64, lagNøkkelobjekt, tilBase64 } from './nokkelobjekt';
import { sha256 } from './krypto';

/** How the key's commands reach the back end: the caller's command client, so this engine
 *  needs no part of the window's code. */
export interface Nøkkelkall {
  /** The key in use as base64, after the back end has checked the export rule. */
  ord(ansvarligPassfrase: string | null): Promise<string>;
  finnes(): Promise<boolean>;
  /** The id of the key in use. */
  iBruk(): Promise<string>;
  /** Answers where the previous key was moved, or null; the kept key object of the old key is forgotten. */
  installer(nokkel: string): Promise<string | null>;
}

export const ANTALL_ORD = 24;
export const ORDLISTE: readonly string[] = ordliste2048;

const FORLEDD = new Map<string, number>(ORDLISTE.map((o, i) => [o.slice(0, 4), i]));

export const ORDTEKST = {
  antall: (funnet: number) => `Det skal være ${ANTALL_ORD} ord, men det er ${funnet}.`,
  ukjent: (nr: number, ord: string, forslag: string | null) =>
    `Ord nr. ${nr}, «${ord}», står ikke på lista.` + (forslag ? ` Mente du «${forslag}»?` : ''),
  kontrollsum: 'Ordene stemmer ikke med kontrollsummen. Sjekk at alle er skrevet riktig og står i riktig rekkefølge.',
  feilOrd: (nr: number, ord: string, forslag: string) =>
    `Ord nr. ${nr}, «${ord}», stemmer ikke med de andre ordene. Mente du «${forslag}»?`,
  feilOrdUten: (nr: number, ord: string) => `Ord nr. ${nr}, «${ord}», stemmer ikke med de andre ordene.`,
  byttet: (nr: number) => `Ord nr. ${nr} og ${nr + 1} ser ut til å ha byttet plass.`,
  ettAv: (nr: number[]) =>
    `Ordene stemmer ikke med kontrollsummen. Trolig er ett av ordene nr. ${nr.slice(0, -1).join(', ')} og ${nr[nr.length - 1]} feil.`,
} as const;

export interface Nøkkelkandidat {
  /** The root key as standard Base64. */
  nokkel: string;
  id: string;
  sammeSomNå: boolean;
}

export function nøkkelTilOrd(nøkkel: Uint8Array): string[] {
  if (nøkkel.length !== 32) throw new Error(FEIL_NØKKELLENGDE);
  const bytes = new Uint8Array(33);
  bytes.set(nøkkel);
  const sum = sha256(nøkkel);
  bytes[32] = sum[0];
  sum.fill(0);
  const ord: string[] = [];
  for (let i = 0; i < ANTALL_ORD; i++) {
    let v = 0;
    for (let b = 0; b < 11; b++) {
      const bit = 11 * i + b;
      v = (v << 1) | ((bytes[bit >> 3] >> (7 - (bit & 7))) & 1);
    }
    ord.push(ORDLISTE[v]);
  }
  bytes.fill(0);
  return ord;
}

/** Splits typed words: numbers and the usual separators become blanks. */
export function delOrd(inn: string | readonly string[]): string[] {
  if (typeof inn !== 'string') return inn.map((o) => o.trim().toLowerCase()).filter((o) => o.length > 0);
  return inn
    .toLowerCase()
    .replace(/[0-9.,;:()]+/g, ' ')
    .split(/\s+/)
    .filter((o) => o.length > 0);
}

// Optimal string alignment distance: insertions, deletions, substitutions and swaps of two
// neighbouring letters each count one.
export function avstand(a: string, b: string): number {
  const d: number[][] = Array.from({ length: a.length + 1 }, (_, i) => [i, ...new Array<number>(b.length).fill(0)]);
  for (let j = 1; j <= b.length; j++) d[0][j] = j;
  for (let i = 1; i <= a.length; i++)
    for (let j = 1; j <= b.length; j++) {
      const k = a[i - 1] === b[j - 1] ? 0 : 1;
      d[i][j] = Math.min(d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + k);
      if (i > 1 && j > 1 && a[i - 1] === b[j - 2] && a[i - 2] === b[j - 1])
        d[i][j] = Math.min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.length][b.length];
}

export function forslag(ord: string): string[] {
  const ut = new Set<string>();
  for (const o of ORDLISTE) {
    if (Math.abs(o.length - ord.length) <= 1 && avstand(ord, o) <= 1) ut.add(o);
    if (ord.length >= 4 && o.startsWith(ord)) ut.add(o);
  }
  return [...ut];
}

function verdiAv(ord: string): number | null {
  const i = FORLEDD.get(ord.slice(0, 4));
  if (i === undefined) return null;
  return ord.length <= 4 || ord === ORDLISTE[i] ? i : null;
}

function bitsAv(verdier: readonly number[]): Uint8Array {
  const bytes = new Uint8Array(33);
  verdier.forEach((v, i) => {
    for (let b = 0; b < 11; b++) {
      if ((v >> (10 - b)) & 1) {
        const bit = 11 * i + b;
        bytes[bit >> 3] |= 1 << (7 - (bit & 7));
      }
    }
  });
  return bytes;
}

function stemmer(verdier: readonly number[]): boolean {
  const bytes = bitsAv(verdier);
  const sum = sha256(bytes.subarray(0, 32));
  const riktig = sum[0] === bytes[32];
  sum.fill(0);
  bytes.fill(0);
  return riktig;
}

/** Words a typed word may have been misread from: one letter off, or, for four typed
 *  letters, four letters one off. */
function naboer(skrevet: string, v: number): number[] {
  const ut: number[] = [];
  ORDLISTE.forEach((o, i) => {
    if (i !== v && (høyst1(skrevet, o) || (skrevet.length === 4 && høyst1(skrevet, o.slice(0, 4))))) ut.push(i);
  });
  return ut;
}

/** `avstand` ≤ 1 without the table: one change, one letter in or out, or one swap. */
function høyst1(a: string, b: string): boolean {
  if (Math.abs(a.length - b.length) > 1) return false;
  let i = 0;
  while (i < a.length && i < b.length && a[i] === b[i]) i++;
  if (a.length === b.length) {
    if (i === a.length) return true;
    if (a.slice(i + 1) === b.slice(i + 1)) return true;
    return a[i] === b[i + 1] && a[i + 1] === b[i] && a.slice(i + 2) === b.slice(i + 2);
  }
  return a.length > b.length ? a.slice(i + 1) === b.slice(i) : a.slice(i) === b.slice(i + 1);
}

/** What the checksum says of words that are all on the list but do not add up: the one word
 *  that, misread for a neighbour, makes them add up; two neighbours swapped; or the few
 *  places where either could be. The checksum has eight bits, so a guess is only offered
 *  when one place alone explains it. */
function kontrollsumFeil(ord: readonly string[], verdier: number[]): string {
  const byttet: number[] = [];
  const rettelser: { i: number; v: number }[] = [];
  for (let i = 0; i + 1 < verdier.length; i++) {
    if (verdier[i] === verdier[i + 1]) continue;
    [verdier[i], verdier[i + 1]] = [verdier[i + 1], verdier[i]];
    if (stemmer(verdier)) byttet.push(i);
    [verdier[i], verdier[i + 1]] = [verdier[i + 1], verdier[i]];
  }
  for (let i = 0; i < verdier.length; i++) {
    const før = verdier[i];
    for (const n of naboer(ord[i], før)) {
      verdier[i] = n;
      if (stemmer(verdier)) rettelser.push({ i, v: n });
    }
    verdier[i] = før;
  }
  const plasser = new Set([...byttet.flatMap((i) => [i, i + 1]), ...rettelser.map((r) => r.i)]);
  const nr = [...plasser].sort((a, b) => a - b).map((i) => i + 1);
  if (nr.length === 1) {
    const i = nr[0] - 1;
    return rettelser.length === 1
      ? ORDTEKST.feilOrd(i + 1, ord[i], ORDLISTE[rettelser[0].v])
      : ORDTEKST.feilOrdUten(i + 1, ord[i]);
  }
  if (byttet.length === 1 && rettelser.length === 0) return ORDTEKST.byttet(byttet[0] + 1);
  if (nr.length >= 2 && nr.length <= 4) return ORDTEKST.ettAv(nr);
  return ORDTEKST.kontrollsum;
}

export function ordTilNøkkel(inn: string | readonly string[]): Uint8Array {
  const ord = delOrd(inn);
  if (ord.length !== ANTALL_ORD) throw new Error(ORDTEKST.antall(ord.length));
  const verdier: number[] = [];
  ord.forEach((o, i) => {
    const v = verdiAv(o);
    if (v === null) {
      const f = forslag(o);
      throw new Error(ORDTEKST.ukjent(i + 1, o, f.length === 1 ? f[0] : null));
    }
    verdier.push(v);
  });
  if (!stemmer(verdier)) {
    const tekst = kontrollsumFeil(ord, verdier);
    verdier.fill(0);
    throw new Error(tekst);
  }
  const bytes = bitsAv(verdier);
  verdier.fill(0);
  const nøkkel = bytes.slice(0, 32);
  bytes.fill(0);
  return nøkkel;
}

/** The words of the key in use; the back end checks the export rule first. */
export async function ordForNøkkelen(kall: Nøkkelkall, ansvarligPassfrase: string | null = null): Promise<string[]> {
  const b64 = await kall.ord(ansvarligPassfrase || null);
  const nøkkel = fraBase64(b64);
  if (!nøkkel) throw new Error(FEIL_NØKKELLENGDE);
  try {
    return nøkkelTilOrd(nøkkel);
  } finally {
    nøkkel.fill(0);
  }
}

export async function nøkkelkandidat(kall: Nøkkelkall, nokkel: string): Promise<Nøkkelkandidat> {
  const { id } = await lagNøkkelobjekt(nokkel);
  let nå: string | null = null;
  try {
    if (await kall.finnes()) nå = await kall.iBruk();
  } catch {
    nå = null;
  }
  return { nokkel, id, sammeSomNå: nå === id };
}

export async function nøkkelFraOrd(kall: Nøkkelkall, inn: string | readonly string[]): Promise<Nøkkelkandidat> {
  const nøkkel = ordTilNøkkel(inn);
  try {
    return await nøkkelkandidat(kall, tilBase64(nøkkel));
  } finally {
    nøkkel.fill(0);
  }
}

/** Installs the candidate as the key in use; answers where the previous key was moved. */
export async function installerNøkkel(kall: Nøkkelkall, k: Nøkkelkandidat): Promise<string | null> {
  return kall.installer(k.nokkel);
}
