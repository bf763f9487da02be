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
  /**
   * An entity's number in the labels: the one the book holds for its representative spelling,
   * unless `ledig` refuses it; otherwise the first fixed number from attempt `forsøk` on that
   * the book gives no other entity of the type and `ledig` takes. The number is recorded.
   */
  tildel(type: string, skrivemåter: readonly string[], forsøk?: number, ledig?: (n: number) => boolean): number;
  /**
   * Takes the entries given out since the last `data` into a stored book read again. False,
   * with nothing changed, when the stored book gives one of them another number or one of
   * their numbers to another entity: the caller then numbers again from the stored book.
   */
  flett(lagret: unknown): boolean;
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

function lesTyper(lagret: unknown): Record<string, Record<string, number>> {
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
  return typer;
}

/** Tries past every attempt a caller could need: a number is refused only when taken. */
const MAKS_FORSØK = 10_000;

export function lagNummerbok(lagret: unknown, kode: Kodefunksjon): Nummerbokobjekt {
  let typer = lesTyper(lagret);
  let endret = false;
  // The entries given out since the last `data`, which a save merges into the file read again.
  let nye = new Map<string, Map<string, number>>();
  // Per type, who holds each number; made when a type is first numbered.
  const eiere = new Map<string, Map<number, string>>();
  const eiereAv = (type: string) => {
    let m = eiere.get(type);
    if (!m) {
      m = new Map();
      for (const [k, n] of Object.entries(typer[type] ?? {})) if (!m.has(n)) m.set(n, k);
      eiere.set(type, m);
    }
    return m;
  };
  const før = (type: string, k: string, n: number) => {
    const bok = (typer[type] ??= {});
    const m = eiereAv(type);
    const gammel = bok[k];
    if (gammel === n) return;
    if (gammel !== undefined && m.get(gammel) === k) m.delete(gammel);
    bok[k] = n;
    m.set(n, k);
    let ny = nye.get(type);
    if (!ny) nye.set(type, (ny = new Map()));
    ny.set(k, n);
    endret = true;
  };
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
      for (const s of skrivemåter) før(boktype, kode(kodetype, s), n);
      return n;
    },
    fast: (kodetype, skrivemåter, forsøk = 0) => fastNummer(kode, kodetype, skrivemåter, forsøk),
    tildel(type, skrivemåter, forsøk = 0, ledig = () => true) {
      const k = kode(type, representant(skrivemåter));
      const har = typer[type]?.[k];
      if (forsøk === 0 && har !== undefined && ledig(har)) return har;
      const m = eiereAv(type);
      for (let i = forsøk; i < forsøk + MAKS_FORSØK; i++) {
        const n = fastNummer(kode, type, skrivemåter, i);
        const eier = m.get(n);
        if ((eier !== undefined && eier !== k) || !ledig(n)) continue;
        før(type, k, n);
        return n;
      }
      throw new Error('Nummerboken fant ikke et ledig nummer.');
    },
    flett(lagret) {
      const fersk = lesTyper(lagret);
      for (const [type, ny] of nye) {
        const bok = fersk[type] ?? {};
        const holdt = new Map<number, string>();
        for (const [k, n] of Object.entries(bok)) holdt.set(n, k);
        for (const [k, n] of ny) {
          if (bok[k] !== undefined && bok[k] !== n) return false;
          const eier = holdt.get(n);
          if (eier !== undefined && eier !== k) return false;
        }
      }
      for (const [type, ny] of nye) {
        const bok = (fersk[type] ??= {});
        for (const [k, n] of ny) bok[k] = n;
      }
      typer = fersk;
      eiere.clear();
      endret = true;
      return true;
    },
    endret: () => endret,
    data() {
      endret = false;
      nye = new Map();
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

/** How the number book reaches its key, its file and its lock: the caller's command client. */
export interface Nummerbokkall {
  /** The number-book key, fetched anew for every use. */
  nøkkel(): Promise<Nummerboknøkkel>;
  les(): Promise<string>;
  skriv(json: string): Promise<null>;
  /** The lock of the books across every Nivra of this home (an flock in the back end). */
  lås(): Promise<number>;
  slipp(lås: number): Promise<unknown>;
}

/** Loads the key and the file at the same time, and opens the book of the key in use. */
export async function åpneNummerbok(kall: Pick<Nummerbokkall, 'nøkkel' | 'les'>): Promise<ÅpenNummerbok> {
  const [nøkkel, tekst] = await Promise.all([kall.nøkkel(), kall.les()]);
  const bøker = bøkerFra(tekst);
  return { bok: lagNummerbok(bøker[bokNavn(nøkkel.id)] ?? null, nøkkel.kode), nøkkel, bøker };
}

/** Runs `f` while this home's books are locked; a lock not had in time fails with the back end's text. */
export async function medLåsteBøker<T>(kall: Pick<Nummerbokkall, 'lås' | 'slipp'>, f: () => Promise<T>): Promise<T> {
  const lås = await kall.lås();
  try {
    return await f();
  } finally {
    await kall.slipp(lås).catch(() => undefined);
  }
}

/**
 * Saves the book while the lock is held: the file is read again and the numbers given out
 * since the last save are merged into this key's book there, so books and numbers written
 * meanwhile by another window or run survive. When the file gives one of them to another
 * entity, nothing is written and `åpen` holds the book of the file: the caller numbers again
 * and saves once more. Answers whether it wrote.
 */
export async function flettOgSkriv(kall: Pick<Nummerbokkall, 'les' | 'skriv'>, åpen: ÅpenNummerbok): Promise<boolean> {
  const bøker = bøkerFra(await kall.les());
  const navn = bokNavn(åpen.nøkkel.id);
  if (!åpen.bok.flett(bøker[navn] ?? null)) {
    åpen.bok = lagNummerbok(bøker[navn] ?? null, åpen.nøkkel.kode);
    åpen.bøker = bøker;
    return false;
  }
  await kall.skriv(JSON.stringify({ versjon: 1, bøker: { ...bøker, [navn]: åpen.bok.data() } } satisfies Nummerbokfil));
  åpen.bøker = bøker;
  return true;
}

/** `flettOgSkriv` under the lock. */
export async function lagreNummerbok(kall: Nummerbokkall, åpen: ÅpenNummerbok): Promise<boolean> {
  return medLåsteBøker(kall, () => flettOgSkriv(kall, åpen));
}

/**
 * Numbers with the book and saves what it gave out: `nummerer` runs with the book of the key
 * in use, or with none when the key or the file cannot be had (logged with "nummerbok:"), and
 * again when the file, read again under the lock, gave one of its numbers to someone else.
 */
export async function nummererMedBok<T>(
  kall: Nummerbokkall,
  nummerer: (bok: Nummerbokobjekt | null) => T,
  logg: (...x: unknown[]) => void = console.warn,
): Promise<T> {
  let åpen: ÅpenNummerbok;
  try {
    åpen = await åpneNummerbok(kall);
  } catch (e) {
    logg('nummerbok:', e);
    return nummerer(null);
  }
  let svar = nummerer(åpen.bok);
  try {
    for (let i = 0; i < 5 && åpen.bok.endret(); i++) {
      if (await lagreNummerbok(kall, åpen)) break;
      svar = nummerer(åpen.bok);
    }
  } catch (e) {
    logg('nummerbok:', e);
  }
  return svar;
}
