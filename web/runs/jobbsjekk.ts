// Whether this window runs a command-line job. Apart from the job runner, which carries the
// whole detection engine and the copy writer: the desktop window's start asks only this and
// never loads the runner.
import { harBakside, kall } from '../boot/bro';
import { forutlesOrdbok } from '../detect/lett';
import type { Jobb } from './svar';

/** The verbs whose run detects on this page (the folder's texts, the names of its files). */
const DETEKTERER = new Set(['rens', 'skann', 'vakt']);

/** The job of this process, or null in the desktop application (and when asking fails). */
export async function hentJobb(): Promise<Jobb | null> {
  if (!harBakside()) return null;
  let jobb: Jobb | null;
  try {
    jobb = (await kall('integrasjon_jobb')) ?? null;
  } catch {
    return null;
  }
  // The lexicon is read while the job's script loads, instead of on the road of the first text.
  if (jobb && DETEKTERER.has(jobb.kommando)) void forutlesOrdbok();
  return jobb;
}
