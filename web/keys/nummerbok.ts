// The number book: seven-digit numbers for entities that must stay the same from run to
// run under the same root key. A number comes from a keyed hash of the entity's spelling
// (the number-book key of the key set); the book remembers the numbers handed out, one
// book per root key, all in one JSON file the back end stores without looking inside.
import type { Nummerboknøkkel } from './kilder';

export type Kodefunksjon = (type: string, tekst: string) => string;

export interface LagretNummerbok {
  versjon: 1;
  typer: Record<string, Record<string, number>>;
}

export interface Nummerbokfil {
  versjon: 1;
  bøker: Record<string, unknown>;
}

export interface Nummerbokobjekt {
  finnes(boktype: string, kodetype: string, skrivemåter: readonly string[]): number | undefined;
  nummer(boktype: string, kodetype: string, skrivemåter: readonly string[]): number;
  fast(kodetype: string, skrivemåter: readonly string[], forsøk?: number): number;
  endret(): boolean;
  data(): LagretNummerbok;
}

/** The longest spelling; of equally long ones the smallest in code-unit order. */
export function representant(skrivemåter: readonly string[]): string {
  let best: string | null = null;
  for (const s of skrivemåter)
    if (best === null || s.length > best.length || (s.length === best.length && s < best)) best = s;
  return best ?? '';
}

export function fastNummer(kode: Kodefunksjon, kodetype: string, skrivemåter: readonly string[], forsøk = 0): number {
  const r = representant(skrivemåter);
  const tekst = forsøk > 0 ? `${r}\u0000${forsøk}` : r;
  const k = kode(kodetype, tekst);
  let n = 0;
  for (let i = 0; i < k.length; i++) n = (n * 37 + k.charCodeAt(i)) % 9_000_000;
  return 1_000_000 + n;
}

const positivt = (v: unknown): v is number => typeof v === 'number' && Number.isInteger(v) && v > 0;

export function lagNummerbok(lagret: unknown, kode: Kodefunksjon): Nummerbokobjekt {
  const typer: Record<string, Record<string, number>> = {};
  const inn = (lagret as { typer?: unknown } | null)?.typer;
  if (inn && typeof inn === 'object') {
    for (const [t, koder] of Object.entries(inn as Record<string, unknown>)) {
      if (!koder || typeof koder !== 'object') continue;
      const rene: Record<string, number> = {};
      for (const [k, v] of Object.entries(koder as Record<string, unknown>)) if (positivt(v)) rene[k] = v;
      typer[t] = rene;
    }
  }
  let endret = false;
  const finnes = (boktype: string, kodetype: string, skrivemåter: readonly string[]) => {
    const bok = typer[boktype];
    if (!bok) return undefined;
    let minst: number | undefined;
    for (const s of skrivemåter) {
      const n = bok[kode(kodetype, s)];
      if (n !== undefined && (minst === undefined || n < minst)) minst = n;
    }
    return minst;
  };
  return {
    finnes,
    nummer(boktype, kodetype, skrivemåter) {
      const bok = (typer[boktype] ??= {});
      let n = finnes(boktype, kodetype, skrivemåter);
      if (n === undefined) n = Object.values(bok).reduce((m, v) => Math.max(m, v), 0) + 1;
      for (const s of skrivemåter) {
        const k = kode(kodetype, s);
        if (bok[k] !== n) {
          bok[k] = n;
          endret = true;
        }
      }
      return n;
    },
    fast: (kodetype, skrivemåter, forsøk = 0) => fastNummer(kode, kodetype, skrivemåter, forsøk),
    endret: () => endret,
    data() {
      endret = false;
      return { versjon: 1, typer: JSON.parse(JSON.stringify(typer)) as LagretNummerbok['typer'] };
    },
  };
}

export const bokNavn = (nøkkelId: string) => `${nøkkelId}:nummerbok`;

/** The books of the file; an empty set when the file has none. */
export function bøkerFra(tekst: string): Record<string, unknown> {
  const fil = JSON.parse(tekst) as { bøker?: unknown };
  return fil && typeof fil.bøker === 'object' && fil.bøker !== null ? (fil.bøker as Record<string, unknown>) : {};
}

export interface ÅpenNummerbok {
  bok: Nummerbokobjekt;
  nøkkel: Nummerboknøkkel;
  /** The books as they were read, for writing back with this one replaced. */
  bøker: Record<string, unknown>;
}

/** How the number book reaches its key and its file: the caller's command client. */
export interface Nummerbokkall {
  /** The number-book key, fetched anew for every use. */
  nøkkel(): Promise<Nummerboknøkkel>;
  les(): Promise<string>;
  skriv(json: string): Promise<null>;
}

/** Loads the key and the file at the same time, and opens the book of the key in use. */
export async function åpneNummerbok(kall: Nummerbokkall): Promise<ÅpenNummerbok> {
  const [nøkkel, tekst] = await Promise.all([kall.nøkkel(), kall.les()]);
  const bøker = bøkerFra(tekst);
  return { bok: lagNummerbok(bøker[bokNavn(nøkkel.id)] ?? null, nøkkel.kode), nøkkel, bøker };
}

function fil(bøker: Record<string, unknown>, åpen: ÅpenNummerbok): Nummerbokfil {
  return { versjon: 1, bøker: { ...bøker, [bokNavn(åpen.nøkkel.id)]: åpen.bok.data() } };
}

/** The desk's save: its own book replaced in the books it read when the folder was opened. */
export async function lagreNummerbok(kall: Nummerbokkall, åpen: ÅpenNummerbok): Promise<void> {
  await kall.skriv(JSON.stringify(fil(åpen.bøker, åpen)));
}

/** A command-line run reads the file again just before saving, so books written meanwhile survive. */
export async function lagreNummerbokPåNytt(kall: Nummerbokkall, åpen: ÅpenNummerbok): Promise<void> {
  const nye = bøkerFra(await kall.les());
  await kall.skriv(JSON.stringify(fil(nye, åpen)));
}
