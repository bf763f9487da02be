// Whether this window runs a command-line job. Apart from the job runner, which carries the
// whole detection engine and the copy writer: the desktop window's start asks only this and
// never loads the runner.
import { harBakside, kall } from '../boot/bro';
import type { Jobb } from './svar';

/** The job of this process, or null in the desktop application (and when asking fails). */
export async function hentJobb(): Promise<Jobb | null> {
  if (!harBakside()) return null;
  try {
    return (await kall('integrasjon_jobb')) ?? null;
  } catch {
    return null;
  }
}
