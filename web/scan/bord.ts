// What the review desk uses of the folder reader: the scan with or without findings, a
// first look at the first file before its findings are ready, the engine warm-up and a
// cache of file bytes for the renderers.
import { kall } from '../boot/bro';
import { alleTyper, type Funn } from '../detect';
import { lesFil, listDokumenter } from './filtilgang';
import { lesDokument } from '../documents';
import { lestDokument, type LestDokument, type ListedFile } from '../documents';
import { lesMappe, type Lesehendelser, type Mappebuffer, type Mappelesing, type Utvalg } from './mappe';

export { listDokumenter };

export const dokId = (_fil: ListedFile, indeks: number) => `doc-${indeks}`;

export function valgteTyper(medFunn: boolean): Set<string> {
  return medFunn ? new Set<string>(alleTyper()) : new Set<string>();
}

/** Promise of the outcome, or the error `feil()` makes when `ms` passes first. */
export function medTidsfrist<T>(løfte: Promise<T>, ms: number, feil: () => Error): Promise<T> {
  return new Promise<T>((ok, nei) => {
    const t = setTimeout(() => nei(feil()), ms);
    løfte.then(
      (v) => {
        clearTimeout(t);
        ok(v);
      },
      (e) => {
        clearTimeout(t);
        nei(e);
      },
    );
  });
}

// ---- Byte cache ---------------------------------------------------------------------------

const bytebuffer = new Map<string, Uint8Array>();
let generasjon = 0;

export async function lesFilbytes(fil: { path: string }): Promise<Uint8Array> {
  const har = bytebuffer.get(fil.path);
  if (har) return har;
  const gen = generasjon;
  const bytes = await lesFil(fil.path);
  // A cache emptied while the read was under way stays empty.
  if (gen === generasjon) bytebuffer.set(fil.path, bytes);
  return bytes;
}

export function tømFilbuffer(): void {
  generasjon += 1;
  bytebuffer.clear();
}

// ---- Warm-up --------------------------------------------------------------------------------

const BILDEENDELSER = new Set(['pdf', 'png', 'jpg', 'jpeg', 'gif', 'bmp', 'webp', 'heic', 'tif', 'tiff', 'docx', 'xlsx', 'pptx', 'odt', 'ods', 'odp']);

/** A warm-up of the image reader to start beside the first reading; nothing sets one now. */
let bildeoppvarming: (() => Promise<unknown>) | null = null;
export function settBildeoppvarming(f: (() => Promise<unknown>) | null): void {
  bildeoppvarming = f;
}

let varm = false;
export const erVarm = () => varm;

async function varmOpp(bilder: boolean, gjørKlar?: (venter: boolean) => void): Promise<void> {
  const jobber: Promise<unknown>[] = [];
  const modell = (await kall('setning_status').catch(() => false)) === true;
  if (modell) jobber.push(kall('setning_poeng', { setninger: [] }));
  if (bilder && bildeoppvarming) jobber.push(bildeoppvarming());
  if (jobber.length === 0) {
    varm = true;
    gjørKlar?.(false);
    return;
  }
  let ferdig = false;
  if (!varm) gjørKlar?.(true);
  const igjen = setTimeout(() => {
    if (!ferdig) gjørKlar?.(true);
  }, 250);
  await Promise.allSettled(jobber);
  ferdig = true;
  clearTimeout(igjen);
  varm = true;
  gjørKlar?.(false);
}

export interface Bordhendelser extends Lesehendelser {
  filStart?(dokumentId: string): void;
  filForhånd?(dokument: LestDokument): void;
  gjørKlar?(venter: boolean): void;
}

export async function lesForBord(
  utvalg: Utvalg, medFunn: boolean, h: Bordhendelser = {}, buffer?: Mappebuffer, signal?: AbortSignal,
): Promise<Mappelesing> {
  let første = true;
  const filer = utvalg.filer ?? (await listDokumenter(utvalg.sti));
  return lesMappe({ ...utvalg, filer }, { typer: valgteTyper(medFunn), buffer }, {
    fase: h.fase,
    fil: h.fil,
    varsel: h.varsel,
    filFerdig: (i, dok, funn: Funn[], ekstra, fraBuffer) => h.filFerdig?.(i, dok, medFunn ? funn : [], ekstra, fraBuffer),
    filLeses: (i) => {
      h.filLeses?.(i);
      h.filStart?.(`doc-${i}`);
      if (!første) return;
      første = false;
      if (!medFunn) return;
      const fil = filer[i];
      if (fil && h.filForhånd) {
        // Shown before its findings are ready; errors only mean no early view.
        lesFilbytes(fil)
          .then((b) => lesDokument({ ext: fil.ext }, b).then((r) => ({ b, r })))
          .then(({ b, r }) => {
            if (!signal?.aborted) h.filForhånd!(lestDokument(fil, i, b.length, r));
          })
          .catch(() => undefined);
      }
      void varmOpp(filer.some((f) => BILDEENDELSER.has(f.ext)), h.gjørKlar);
    },
  }, signal);
}
