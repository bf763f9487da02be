// The page's side of the quit handshake and of the menu's state: plain functions that the
// application root calls. The back end waits for the page's answer to "avslutter" for at
// most 2 seconds while nothing is asked, and as long as a question is open.
import { kall, lyttHendelse, type Argumentdel, type Kommandonavn } from '../boot/bro';

export const LAGREFRIST_MS = 1500;

export interface Avslutningsvalg {
  /** Whether the desk holds decisions that are not saved yet. */
  ulagret: () => boolean;
  /** Asks the user (the native warning box); true means leave. A failure counts as leave. */
  spør: () => Promise<boolean>;
  /** Flushes every pending project save. */
  lagreAlle: () => Promise<unknown>;
  fristMs?: number;
}

const stille = async <N extends Kommandonavn>(navn: N, ...args: Argumentdel<N>): Promise<boolean> => {
  try {
    await kall(navn, ...args);
    return true;
  } catch {
    return false;
  }
};

/** Answers one "avslutter": asks when needed, flushes the saves, then lets the back end quit. */
export async function svarPåAvslutning(v: Avslutningsvalg): Promise<'bli' | 'klar'> {
  if (v.ulagret() && (await stille('avslutning_spor', { venter: true }))) {
    let gå = true;
    try {
      gå = await v.spør();
    } catch {
      gå = true;
    }
    if (!gå) {
      await stille('avslutning_avbrutt');
      return 'bli';
    }
    await stille('avslutning_spor', { venter: false });
  }
  await Promise.race([
    v.lagreAlle().catch(() => undefined),
    new Promise((r) => setTimeout(r, v.fristMs ?? LAGREFRIST_MS)),
  ]);
  await stille('klar_til_avslutning');
  return 'klar';
}

/** Listens for "avslutter" until the returned function is called. */
export function lyttPåAvslutning(v: Avslutningsvalg): () => void {
  return lyttHendelse('avslutter', () => {
    void svarPåAvslutning(v);
  });
}

/** Tells the back end about unsaved decisions, so a quit waits longer for them. */
export function meldUlagret(ulagret: boolean): Promise<boolean> {
  return stille('avslutning_ulagret', { ulagret });
}

/** The menu's state; failures are ignored, the menu simply stays as it was. */
export const meny = {
  mappeÅpen: (mappeApen: boolean) => stille('meny_tilstand', { mappeApen }),
  prosjekt: (aktiv: boolean) => stille('meny_prosjekt', { aktiv }),
  utvalg: (antall: number) => stille('meny_utvalg', { antall }),
  nylige: (rader: [string, string][]) => stille('meny_nylige', { rader }),
};
