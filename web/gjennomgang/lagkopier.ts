// The host's side of making copies: the desk's choices and the folder's reading become a
// dry run or a real write of the copy writer. Nothing here writes a source file; every byte
// goes through the writer's guarded commands into a new folder beside the source.
import type { Mappelesing } from '../documents';
import type { Kodeform, Skriveresultat, Skriververden } from '../writer';
import type { Gjennomgangstilstand } from './typer';
import type { Register } from './register';
import {
  prøvGjennomgang,
  skrivGjennomgang,
  type Gjennomgangsvalg,
  type Prøveoppføring,
  type Skrevet,
} from './provekjoring';

/** What the copies read of the machine-wide policy (the organisation's `Retningslinjer` fits it). */
export type Kopiregler = () => { ansikterAlltid?: boolean } | null;

export const IKKE_FERDIG = 'Skanningen er ikke ferdig.';

/** What the finishing dialog hands the host. */
export interface Kopivalg {
  lager: Gjennomgangstilstand;
  ut: Register;
  filer: { id: string }[];
  kodeform: Kodeform;
  ansikter: boolean;
  hjemmel?: Gjennomgangsvalg['hjemmel'];
}

export interface Kopiøkt {
  ref?: unknown;
  kopimappe?(svart: boolean): Promise<string | null> | string | null;
  brukteKopimappe?(mappe: string, svart: boolean, navn: Record<string, string>): Promise<unknown>;
  levert?(ider: string[]): Promise<unknown>;
}

/**
 * The trail a copy run leaves, kept by the host: the JSON report and audit line of the run, and
 * what a reused copy folder still holds beyond this run's copies.
 */
export interface Kopispor {
  rapporter(lesing: Mappelesing, v: Kopivalg, r: Skriveresultat): Promise<unknown>;
  rester(r: Skriveresultat, heleMappen: boolean, tidligere: string[]): Promise<string[]>;
}

async function tilstandFra(
  retningslinjer: Kopiregler,
  lesing: Mappelesing | null,
  v: Kopivalg,
  økt: Kopiøkt | null,
): Promise<[Mappelesing, Gjennomgangsvalg]> {
  if (!lesing) throw new Error(IKKE_FERDIG);
  const t: Gjennomgangsvalg = {
    ut: v.ut,
    kodeform: v.kodeform,
    slør: v.lager.slør as Gjennomgangsvalg['slør'],
    ansiktUt: v.lager.ansiktUt,
    ansikter: v.ansikter,
    ansikterAlltid: retningslinjer()?.ansikterAlltid === true,
    hjemmel: v.hjemmel ?? null,
  };
  // Only a part of the folder: the writer is told which files; the whole folder needs no list.
  if (v.filer.length < lesing.filer.length) t.filer = v.filer.map((f) => f.id);
  // The folder of the last export is written into again when it is still this project's.
  const mappe = (await Promise.resolve(økt?.kopimappe?.(v.kodeform === 'svart') ?? null).catch(() => null)) ?? null;
  if (mappe) t.mappe = mappe;
  return [lesing, t];
}

export async function prøvKopierFra(
  skriververden: Skriververden,
  retningslinjer: Kopiregler,
  lesing: Mappelesing | null,
  v: Kopivalg,
  økt: Kopiøkt | null,
): Promise<Prøveoppføring[]> {
  return prøvGjennomgang(skriververden, ...(await tilstandFra(retningslinjer, lesing, v, økt)));
}

export async function lagKopierFra(
  skriververden: Skriververden,
  retningslinjer: Kopiregler,
  lesing: Mappelesing | null,
  v: Kopivalg,
  økt: Kopiøkt | null,
  spor: Kopispor | null = null,
): Promise<Skrevet & { fortsatt: boolean; eldre: string[] }> {
  const [l, t] = await tilstandFra(retningslinjer, lesing, v, økt);
  const svar = await skrivGjennomgang(skriververden, l, t);
  // The project remembers where the copies went and what each source's copy is called.
  const rel = new Map(l.filer.map((f) => [f.id, f.relative]));
  const navn: Record<string, string> = {};
  for (const s of svar.resultat.skrevet) {
    const r = rel.get(s.fileId);
    if (r) navn[r] = s.navn;
  }
  const svart = v.kodeform === 'svart';
  const forrige = ((await Promise.resolve(økt?.brukteKopimappe?.(svar.mappe, svart, navn)).catch((e: unknown) => {
    console.warn('prosjekt:', e);
    return undefined;
  })) ?? {}) as Record<string, string>;
  const tidligere = Object.keys(navn)
    .map((r) => forrige[r])
    .filter((n): n is string => typeof n === 'string');
  // What was delivered, for the runs that deliver only what changed; not waited for.
  if (svar.skrevne.length > 0)
    void Promise.resolve(økt?.levert?.(svar.skrevne)).catch((e: unknown) => console.warn('prosjekt:', e));
  await Promise.resolve(spor?.rapporter(l, v, svar.resultat)).catch((e: unknown) => console.warn('revisjon:', e));
  const eldre = t.mappe && spor ? await spor.rester(svar.resultat, !t.filer, tidligere) : [];
  return { ...svar, fortsatt: !!t.mappe, eldre };
}
