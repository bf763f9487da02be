// Spreadsheet reader (xlsx family, and legacy xls after conversion). SheetJS runs in a worker
// under a time limit, kept for the next workbook only when it answered; what comes back is
// checked and copied into fresh objects before anything else sees it.
import type { Leseresultat, Tekstblokk } from './leseresultat';
import type { Arbeidsboksvar } from './regneark-kjerne';
import { erZip, pakkeFor } from './pakke';
import { Lesegrunn } from './lesegrunn';
import { Arbeiderlager } from './arbeiderlager';

export { tallkandidater, eksterneTallkandidater, isoDatoKandidater, erDatoformat, datoTekst, tallformatMedNummer, tallformater, formatkodeFor } from './tall';
export { formelliteraler, arkreferanser, byttFormel } from './formel';

/** How long one workbook may take before its worker is ended. */
export const TIDSGRENSE_MS = 60_000;

export type Oppdrag = { slag: 'les'; bytes: Uint8Array } | { slag: 'xls'; bytes: Uint8Array };
export type Tolker = (oppdrag: Oppdrag, tidsgrense: number) => Promise<unknown>;

interface Arbeider {
  onmessage: ((e: { data: unknown }) => void) | null;
  onerror: ((e: { message?: string }) => void) | null;
  postMessage(m: unknown, overfør?: Transferable[]): void;
  terminate(): void;
}

/**
 * Runs each task in a worker under its time limit. A worker that answered a workbook's reading
 * is kept for the next task (starting one loads SheetJS anew); one that fails, runs out of time
 * or converted a legacy xls is ended.
 */
export function arbeiderTolker(lagArbeider: () => Arbeider): Tolker {
  const lager = new Arbeiderlager(lagArbeider);
  return (oppdrag, tidsgrense) =>
    new Promise((ok, feil) => {
      const { w } = lager.ta();
      let ferdig = false;
      const slutt = (f: () => void, frisk = false) => {
        if (ferdig) return;
        ferdig = true;
        clearTimeout(klokke);
        w.onmessage = null;
        w.onerror = null;
        if (frisk) lager.gi(w);
        else w.terminate();
        f();
      };
      const klokke = setTimeout(
        () =>
          slutt(() =>
            feil(new Error(`regnearket tok for lang tid å lese (over ${Math.round(tidsgrense / 1000)} sekunder)`)),
          ),
        tidsgrense,
      );
      w.onmessage = (e) => {
        const d = e.data as { ok?: unknown; feil?: unknown } | null;
        if (d && typeof d.feil === 'string') slutt(() => feil(new Error(d.feil as string)));
        // Only a workbook read from its package leaves the worker as it found it: SheetJS starts
        // its table of number formats afresh there, while a legacy xls conversion adds its
        // formats to the table, where the next xls's unknown format numbers would find them.
        else slutt(() => ok(d?.ok), oppdrag.slag === 'les' && d !== null && typeof d === 'object' && 'ok' in d);
      };
      w.onerror = (e) => slutt(() => feil(new Error(`regnearket lot seg ikke lese (${e?.message ?? 'ukjent feil'})`)));
      const kopi = oppdrag.bytes.slice();
      w.postMessage({ slag: oppdrag.slag, bytes: kopi }, [kopi.buffer]);
    });
}

let tolker: Tolker | null = null;

/** The page wires its worker here; tests may run the same code without one. */
export function settTolker(ny: Tolker | null): void {
  tolker = ny;
}

function standardTolker(): Tolker {
  if (tolker) return tolker;
  if (typeof Worker === 'undefined') throw new Error('regnearkleseren mangler sin arbeidstråd');
  tolker = arbeiderTolker(
    // The DOM's Worker types its events more richly than the small port the reader needs.
    () => new Worker(new URL('./regneark-arbeider.js', import.meta.url), { type: 'module' }) as unknown as Arbeider,
  );
  return tolker;
}

const tall = (x: unknown): number => {
  if (typeof x !== 'number' || !Number.isInteger(x)) throw new Error('regnearkleseren svarte med ugyldige data');
  return x;
};

/** Rebuilds the worker's answer from checked primitives only. */
export function tilLeseresultat(svar: unknown): Leseresultat {
  const s = svar as Arbeidsboksvar;
  if (!s || typeof s.text !== 'string' || !Array.isArray(s.blocks) || !Array.isArray(s.rader))
    throw new Error('regnearkleseren svarte med ugyldige data');
  const n = s.text.length;
  const blocks: Tekstblokk[] = s.blocks.map((b) => {
    const start = tall(b.start);
    const end = tall(b.end);
    if (start < 0 || end < start || end > n) throw new Error('regnearkleseren svarte med ugyldige data');
    const ark = tall(b.ark);
    if (ark < 0) return { start, end };
    return { start, end, celle: b.formel === true ? { ark, rad: tall(b.rad), kol: tall(b.kol), formel: true } : { ark, rad: tall(b.rad), kol: tall(b.kol) } };
  });
  const rader = s.rader.map((r) => {
    if (!Array.isArray(r)) throw new Error('regnearkleseren svarte med ugyldige data');
    return r.map((i) => {
      const b = blocks[tall(i)];
      if (!b) throw new Error('regnearkleseren svarte med ugyldige data');
      return b;
    });
  });
  const r: Leseresultat = { text: s.text, blocks };
  if (rader.length) r.rader = rader;
  return r;
}

// SheetJS never returns from some truncated zips; the zip reader fails on them at once. A part
// nested past the limit is refused here too, before SheetJS walks it.
async function prøvZip(bytes: Uint8Array): Promise<void> {
  if (erZip(bytes)) await (await pakkeFor(bytes)).sjekkDybde();
}

export async function extractWorkbook(bytes: Uint8Array): Promise<Leseresultat> {
  await prøvZip(bytes);
  // The package opened; whatever stops the parse now is a reason of its own (time, size, data).
  try {
    return tilLeseresultat(await standardTolker()({ slag: 'les', bytes }, TIDSGRENSE_MS));
  } catch (e) {
    if (!erZip(bytes) || e instanceof Lesegrunn) throw e;
    throw new Lesegrunn(e instanceof Error ? e.message : String(e));
  }
}

export async function xlsTilXlsx(bytes: Uint8Array): Promise<{ xlsx: Uint8Array; tillegg: string[] }> {
  const s = (await standardTolker()({ slag: 'xls', bytes }, TIDSGRENSE_MS)) as { xlsx?: unknown; tillegg?: unknown };
  if (!s || !(s.xlsx instanceof Uint8Array) || !Array.isArray(s.tillegg) || !s.tillegg.every((t) => typeof t === 'string'))
    throw new Error('regnearkleseren svarte med ugyldige data');
  return { xlsx: s.xlsx, tillegg: [...(s.tillegg as string[])] };
}
