// The one place where the copies of a run are written. The copy writer and the reversal plan
// every file first; here they go into a folder whose name says it is not done, and only when
// every file, the report and the mark are in does the folder get its final name. A run that
// is stopped half-way leaves a folder that says what it is, never one that looks whole.
import type { Plan, Planfil } from './kopiskriver';
import type { Filer, Mapper } from './verden';

/** What the writing needs of the world: the file writes and the copy folders. */
export type Skriveplass = Pick<Filer, 'skrivTekst' | 'skrivBytes'> & Pick<Mapper, 'lagUferdig' | 'fullfør' | 'forkast'>;

/** A folder being written: where it is, the name it will get, and such folders left by earlier runs. */
export interface UferdigMappe {
  sti: string;
  navn: string;
  uferdige: string[];
}

export const SKRIVEPLASSTEKST = {
  ikkeSkrevet: (sti: string, grunn: string) => `Kopien «${sti}» kunne ikke skrives: ${grunn}. Det ble ikke laget noen kopimappe.`,
  uferdigFør: (navn: string) => `«${navn}» ble ikke ferdig i en tidligere kjøring og er ikke en hel kopimappe. Den kan slettes.`,
} as const;

/** The name of a folder still being written, or left so: "… (ikke ferdig)", "… (ikke ferdig 2)". */
export const UFERDIG_NAVN = / \(ikke ferdig(?: \d+)?\)$/u;

const sisteDel = (sti: string): string => sti.replace(/\/+$/u, '').split('/').pop() ?? sti;
const forelder = (sti: string): string => sti.replace(/\/+$/u, '').replace(/\/[^/]*$/u, '') || '/';
const feiltekst = (e: unknown): string => (e instanceof Error ? e.message : String(e));

export async function lagUferdigMappe(verden: Pick<Mapper, 'lagUferdig'>, root: string, suffix: string, navn: string): Promise<UferdigMappe> {
  return verden.lagUferdig(root, suffix, navn);
}

/** The path the folder will have once it is finished (unless that name is taken by then). */
export const ferdigSti = (u: UferdigMappe): string => `${forelder(u.sti)}/${u.navn}`;

/** Whether a copy folder was left unfinished by the run that made it. */
export async function erUferdig(verden: Pick<Mapper, 'erUferdig'>, sti: string): Promise<boolean> {
  return (await verden.erUferdig(sti).catch(() => false)) === true;
}

/**
 * Writes the files in order; the first that fails stops the writing and is named. With
 * `samtidig` above 1 that many writes are under way at once (a folder that is thrown away
 * whole on a failure): the back end writes one while the page sends the next, and a failure
 * is named only once the writes under way beside it have ended.
 */
export async function skrivFiler(verden: Pick<Filer, 'skrivTekst' | 'skrivBytes'>, mappe: string, filer: readonly Planfil[], samtidig = 1): Promise<void> {
  const skrivEn = async (f: Planfil): Promise<{ feil: Error } | null> => {
    const path = `${mappe}/${f.sti}`;
    try {
      if ('bytes' in f) await verden.skrivBytes(path, f.bytes);
      else await verden.skrivTekst(path, f.tekst);
      return null;
    } catch (e) {
      return { feil: new Error(SKRIVEPLASSTEKST.ikkeSkrevet(f.sti, feiltekst(e))) };
    }
  };
  const underveis: Promise<{ feil: Error } | null>[] = [];
  const neste = async (): Promise<void> => {
    const r = await underveis.shift()!;
    if (!r) return;
    await Promise.all(underveis);
    throw r.feil;
  };
  for (const f of filer) {
    if (underveis.length >= Math.max(1, samtidig)) await neste();
    underveis.push(skrivEn(f));
  }
  while (underveis.length) await neste();
}

/** Writes under way at once into a new folder, which is removed whole when one fails. */
const SAMTIDIGE_SKRIVINGER = 4;

/**
 * Runs `fyll` on an unfinished folder and then gives it its final name; when anything
 * fails on the way, the folder and what is in it are removed. Answers the final path.
 */
export async function iUferdigMappe(
  verden: Pick<Mapper, 'fullfør' | 'forkast'>,
  u: UferdigMappe,
  fyll: (sti: string) => Promise<void>,
): Promise<string> {
  try {
    await fyll(u.sti);
    return await verden.fullfør(u.sti);
  } catch (e) {
    await verden.forkast(u.sti).catch(() => undefined);
    throw e;
  }
}

/** The report's "Skrevet:" line with the name of the folder the plan was in fact written to. */
export function medEkteMappenavn(tekst: string, plan: Plan, ekte: string): string {
  if (ekte === plan.kopimappe) return tekst;
  let ut = tekst;
  for (const ved of ['kilden', 'dokumentet']) ut = ut.split(`Skrevet: ${plan.kopimappe} (ved siden av ${ved})`).join(`Skrevet: ${ekte} (ved siden av ${ved})`);
  return ut;
}

/**
 * Writes a plan: into the given existing folder as it stands, or whole into a new folder
 * (the unfinished one given, or one made here). Answers the folder.
 */
export async function skrivPlan(verden: Skriveplass, plan: Plan, mappe?: string, uferdig?: UferdigMappe): Promise<string> {
  const rapportMed = (navn: string) => plan.filer.map((f) => (f.sti === plan.rapport && 'tekst' in f ? { ...f, tekst: medEkteMappenavn(f.tekst, plan, navn) } : f));
  if (mappe) {
    await skrivFiler(verden, mappe, rapportMed(sisteDel(mappe)));
    return mappe;
  }
  const u = uferdig ?? (await lagUferdigMappe(verden, plan.kilde, plan.endelse || 'klar', plan.mappenavn));
  const ferdig = await iUferdigMappe(verden, u, (sti) => skrivFiler(verden, sti, rapportMed(u.navn), SAMTIDIGE_SKRIVINGER));
  const ekte = sisteDel(ferdig);
  if (ekte !== u.navn) {
    // Another folder took the planned name meanwhile: the report names the one it is in.
    const rapport = plan.filer.find((f) => f.sti === plan.rapport);
    if (rapport && 'tekst' in rapport) {
      await verden.skrivTekst(`${ferdig}/${plan.rapport}`, medEkteMappenavn(rapport.tekst, plan, ekte)).catch((e) =>
        console.error('Nivra: rapporten fikk ikke det nye mappenavnet:', feiltekst(e)),
      );
    }
  }
  return ferdig;
}
