// The sealed always-hide list in the interface's store folder. The one module of the
// detection folder that talks to the back end; the engine and the worker never import it.
// Every change goes through one queue, so two quick changes are written in call order.
import { kall } from '../boot/bro';
import { forsegl, åpneForseglet } from './forsegling';
import { lokalNøkkel } from './lokalnokkel';
import { fraBase64 } from '../documents';
import {
  HENDELSE_ENDRET, HENDELSE_FØRSTE, INTRO_FLAGG, LISTEFIL, EGNE_TEKST as TEKST, erstattEgen, rensVerdi, fjernEgen, importer, leggTilEgen,
  settKilder, type Egenmerking,
} from '../detect';

/** A loaded list, or why there is none: `låstOpp` false means the file exists but would not open. */
export type Listelasting = { låstOpp: true; liste: Egenmerking[] } | { låstOpp: false; feil: string };

let hurtig: Egenmerking[] | null = null;
let kø: Promise<unknown> = Promise.resolve();

async function listesti(): Promise<string> {
  const mappe = await kall('ror_mappe');
  return mappe.replace(/\/+$/, '') + '/' + LISTEFIL;
}

/** Loads the list from the store folder; the cache is set only by a successful load. */
export async function lastSkjulesAlltid(): Promise<Listelasting> {
  if (hurtig) return { låstOpp: true, liste: [...hurtig] };
  const sti = await listesti();
  let tekst: string;
  try {
    tekst = new TextDecoder('utf-8').decode(fraBase64(await kall('read_file_b64', { path: sti })));
  } catch {
    // Not there yet: an empty list, and the first change creates the file.
    hurtig = [];
    return { låstOpp: true, liste: [] };
  }
  const innhold = await åpneForseglet<{ versjon?: unknown; liste?: unknown }>(await lokalNøkkel(), tekst);
  if (!innhold || innhold.versjon !== 1 || !Array.isArray(innhold.liste)) return { låstOpp: false, feil: TEKST.ikkeLåstOpp };
  hurtig = (innhold.liste as Egenmerking[]).filter((e) => typeof e?.verdi === 'string' && typeof e?.type === 'string');
  return { låstOpp: true, liste: [...hurtig] };
}

/** The list, or an empty one when it cannot be read; callers that must know use `lastSkjulesAlltid`. */
export async function lesSkjulesAlltid(): Promise<Egenmerking[]> {
  try {
    const l = await lastSkjulesAlltid();
    return l.låstOpp ? l.liste : [];
  } catch {
    return [];
  }
}

export function skjulesAlltidNå(): Egenmerking[] | undefined {
  return hurtig ? [...hurtig] : undefined;
}

function send(navn: string, detail?: unknown): void {
  try {
    globalThis.dispatchEvent?.(new CustomEvent(navn, { detail }));
  } catch {
    // No window (tests, command-line runs): nobody listens.
  }
}

function oppdater(endring: (liste: Egenmerking[]) => Egenmerking[]): Promise<Egenmerking[]> {
  const steg = kø.catch(() => undefined).then(async () => {
    const lastet = await lastSkjulesAlltid();
    if (!lastet.låstOpp) throw new Error(TEKST.ikkeLåstOpp);
    const liste = endring(lastet.liste);
    hurtig = liste;
    // The back end writes the store folder's files through a temporary name and a rename,
    // so a failed write never leaves half a list behind.
    let skrivefeil: unknown = null;
    try {
      const tekst = await forsegl(await lokalNøkkel(), { versjon: 1, liste });
      await kall('write_text_file', { path: await listesti(), text: tekst });
    } catch (e) {
      skrivefeil = e;
      console.error('skjules alltid:', e);
    }
    send(HENDELSE_ENDRET);
    if (skrivefeil !== null) {
      const grunn = skrivefeil instanceof Error ? skrivefeil.message : String(skrivefeil);
      throw new Error(TEKST.ikkeLagret(grunn));
    }
    return [...liste];
  });
  kø = steg;
  return steg;
}

export async function leggTilSkjulesAlltid(verdi: string, type: string, fra: string): Promise<Egenmerking[]> {
  const liste = await oppdater((l) => leggTilEgen(l, verdi, type, fra));
  try {
    const lager = globalThis.localStorage;
    if (lager && lager.getItem(INTRO_FLAGG) !== '1') {
      lager.setItem(INTRO_FLAGG, '1');
      send(HENDELSE_FØRSTE, verdi);
    }
  } catch {
    // Storage may be off; the announcement is only a courtesy.
  }
  return liste;
}

export const importerSkjulesAlltid = (m: ReadonlyArray<{ verdi: string; type: string }>, modus: string) =>
  oppdater((l) => importer(l, m, modus));
export const fjernSkjulesAlltid = (verdi: string) => oppdater((l) => fjernEgen(l, verdi));
export const settTypeSkjulesAlltid = (verdi: string, type: string) =>
  oppdater((l) => l.map((e) => (e.verdi.toLowerCase() === rensVerdi(verdi).toLowerCase() ? { ...e, type } : e)));
export const tømSkjulesAlltid = () => oppdater(() => []);
export const endreSkjulesAlltid = (verdi: string, ny: Egenmerking) => oppdater((l) => erstattEgen(l, verdi, ny));
export const erstattSkjulesAlltid = (liste: readonly Egenmerking[]) => oppdater(() => [...liste]);
export const settKilderSkjulesAlltid = (verdi: string, kilder: readonly string[]) => oppdater((l) => settKilder(l, verdi, kilder));

/** Tests start from a page that has loaded nothing. */
export function glemSkjulesAlltid(): void {
  hurtig = null;
  kø = Promise.resolve();
}
