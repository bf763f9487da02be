// The host's side of making copies: the desk's choices and the folder's reading become a
// dry run or a real write of the copy writer. Nothing here writes a source file; every byte
// goes through the writer's guarded commands into a new folder beside the source.
import type { Mappelesing } from '../../scan';
import type { Gjennomgangstilstand } from '../../projects/typer';
import type { Register } from '../../projects/gjennomgang';
import {
  prøvGjennomgang,
  skrivGjennomgang,
  type Gjennomgangsvalg,
  type Prøveoppføring,
  type Skrevet,
} from '../../writer';
import type { Kodeform } from './hjelpere';
import { retningslinjer } from '../../organisation/retningslinjer';
import { skriververden } from '../../runs/skriververden';
import { listDokumenter } from '../../scan/filtilgang';
import { kopimappeRester, loggLagret, rapporterKopier, type Sporkilde, type Sporverden } from './kopispor';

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

interface Kopiøkt {
  ref?: unknown;
  kopimappe?(svart: boolean): Promise<string | null> | string | null;
  brukteKopimappe?(mappe: string, svart: boolean, navn: Record<string, string>): Promise<unknown>;
  levert?(ider: string[]): Promise<unknown>;
}

/** The trail's writes: the guarded text write of the copies and the back end's document listing. */
const sporverden: Sporverden = {
  skrivTekst: (sti, tekst) => skriververden.skrivTekst(sti, tekst),
  listDokumenter: (mappe) => listDokumenter(mappe),
};

/** The project the copies belong to, for the audit line; where it would be when there is none. */
export function sporkildeFor(u: { som?: string; sti: string; filer: readonly { path: string }[] }, økt: Kopiøkt | null): Sporkilde {
  const ref = økt?.ref as { kilde?: unknown } | undefined;
  const prosjektId = typeof ref?.kilde === 'string' ? ref.kilde : null;
  const dokument = u.som === 'dokument' && u.filer.length === 1;
  return { prosjektId, som: dokument ? 'dokument' : 'mappe', sti: dokument ? u.filer[0].path : u.sti };
}

/** A saved change log's audit line. */
export function loggLagretFra(u: Parameters<typeof sporkildeFor>[0], økt: Kopiøkt | null, a: { art?: string; endringer?: number; filtype: string }): void {
  void loggLagret(sporkildeFor(u, økt), { art: a.art ?? 'delbar', endringer: a.endringer ?? 0, filtype: a.filtype });
}

async function tilstandFra(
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
  lesing: Mappelesing | null,
  v: Kopivalg,
  økt: Kopiøkt | null,
): Promise<Prøveoppføring[]> {
  return prøvGjennomgang(skriververden, ...(await tilstandFra(lesing, v, økt)));
}

export async function lagKopierFra(
  lesing: Mappelesing | null,
  v: Kopivalg,
  økt: Kopiøkt | null,
): Promise<Skrevet & { fortsatt: boolean; eldre: string[] }> {
  const [l, t] = await tilstandFra(lesing, v, økt);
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
  const tidligere = Object.keys(navn).map((r) => forrige[r]).filter((n): n is string => typeof n === 'string');
  // What was delivered, for the runs that deliver only what changed; not waited for.
  if (svar.skrevne.length > 0) void Promise.resolve(økt?.levert?.(svar.skrevne)).catch((e: unknown) => console.warn('prosjekt:', e));
  await rapporterKopier(sporverden, l, v, svar.resultat, sporkildeFor({ som: l.som, sti: l.kilde, filer: l.filer }, økt)).catch((e: unknown) => console.warn('revisjon:', e));
  const eldre = t.mappe ? await kopimappeRester(sporverden, svar.resultat, !t.filer, tidligere) : [];
  return { ...svar, fortsatt: !!t.mappe, eldre };
}
