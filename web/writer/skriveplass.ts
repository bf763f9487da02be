// The one place where the copies of a run are written. The copy writer and the reversal plan
// every file first; here they go into a folder whose name says it is not done, and only when
// every file, the report and the mark are in does the folder get its final name. A run that
// is stopped half-way leaves a folder that says what it is, never one that looks whole.
import { kall } from '../boot/bro';
import type { Plan, Planfil } from './kopiskriver';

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

export async function lagUferdigMappe(root: string, suffix: string, navn: string): Promise<UferdigMappe> {
  return kall('lag_uferdig_eksportmappe', { root, suffix, navn });
}

/** The path the folder will have once it is finished (unless that name is taken by then). */
export const ferdigSti = (u: UferdigMappe): string => `${forelder(u.sti)}/${u.navn}`;

/** Whether a copy folder was left unfinished by the run that made it. */
export async function erUferdig(sti: string): Promise<boolean> {
  return (await kall('kopimappe_uferdig', { sti }).catch(() => false)) === true;
}

/** Writes the files in order; the first that fails stops the writing and is named. */
export async function skrivFiler(mappe: string, filer: readonly Planfil[]): Promise<void> {
  for (const f of filer) {
    const path = `${mappe}/${f.sti}`;
    try {
      if ('b64' in f) await kall('write_file_b64', { path, data: f.b64 });
      else await kall('write_text_file', { path, text: f.tekst });
    } catch (e) {
      throw new Error(SKRIVEPLASSTEKST.ikkeSkrevet(f.sti, feiltekst(e)));
    }
  }
}

/**
 * Runs `fyll` on an unfinished folder and then gives it its final name; when anything
 * fails on the way, the folder and what is in it are removed. Answers the final path.
 */
export async function iUferdigMappe(u: UferdigMappe, fyll: (sti: string) => Promise<void>): Promise<string> {
  try {
    await fyll(u.sti);
    return await kall('fullfor_eksportmappe', { sti: u.sti });
  } catch (e) {
    await kall('forkast_eksportmappe', { sti: u.sti }).catch(() => undefined);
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
export async function skrivPlan(plan: Plan, mappe?: string, uferdig?: UferdigMappe): Promise<string> {
  const rapportMed = (navn: string) => plan.filer.map((f) => (f.sti === plan.rapport && 'tekst' in f ? { ...f, tekst: medEkteMappenavn(f.tekst, plan, navn) } : f));
  if (mappe) {
    await skrivFiler(mappe, rapportMed(sisteDel(mappe)));
    return mappe;
  }
  const u = uferdig ?? (await lagUferdigMappe(plan.kilde, plan.endelse || 'klar', plan.mappenavn));
  const ferdig = await iUferdigMappe(u, (sti) => skrivFiler(sti, rapportMed(u.navn)));
  const ekte = sisteDel(ferdig);
  if (ekte !== u.navn) {
    // Another folder took the planned name meanwhile: the report names the one it is in.
    const rapport = plan.filer.find((f) => f.sti === plan.rapport);
    if (rapport && 'tekst' in rapport) {
      await kall('write_text_file', { path: `${ferdig}/${plan.rapport}`, text: medEkteMappenavn(rapport.tekst, plan, ekte) }).catch((e) =>
        console.error('Nivra: rapporten fikk ikke det nye mappenavnet:', feiltekst(e)),
      );
    }
  }
  return ferdig;
}
