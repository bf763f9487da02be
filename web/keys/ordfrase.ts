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
  const bytes = new Uint8Array(33);
  verdier.forEach((v, i) => {
    for (let b = 0; b < 11; b++) {
      if ((v >> (10 - b)) & 1) {
        const bit = 11 * i + b;
        bytes[bit >> 3] |= 1 << (7 - (bit & 7));
      }
    }
  });
  verdier.fill(0);
  const nøkkel = bytes.slice(0, 32);
  const sum = sha256(nøkkel);
  const riktig = sum[0] === bytes[32];
  sum.fill(0);
  bytes.fill(0);
  if (!riktig) {
    nøkkel.fill(0);
    throw new Error(ORDTEKST.kontrollsum);
  }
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
