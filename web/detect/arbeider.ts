// The detection worker's side: one kind of message, a text to detect, answered with its
// findings or an error text. Kept apart from the worker entry so that tests can run it
// through any transport.
import { settIdPrefiks, type Funn } from './kategorier';
import { lastLærteNavn } from './navn';
import { finnFunn, type Blokk, type Celleområde, type Deteksjonsvalg } from './pipeline';

export interface Arbeidermelding {
  nr: number;
  text: string;
  fileId: string;
  blocks?: readonly Blokk[];
  rader?: readonly (readonly Celleområde[])[];
  bilde?: Deteksjonsvalg;
  lærte: { fornavn: string[]; etternavn: string[] };
}

export type Arbeidersvar = { nr: number; funn: Funn[] } | { nr: number; feil: string };

/** Findings made in the worker carry its own id prefix, so they never meet the page's ids. */
export function startArbeider(): void {
  settIdPrefiks('t');
}

export function behandleMelding(m: Arbeidermelding): Arbeidersvar {
  try {
    // The page's learned names as they were when it sent the text; what the worker would
    // learn is not written back.
    const lærte = m.lærte;
    lastLærteNavn({ les: () => lærte });
    return { nr: m.nr, funn: finnFunn(m.text, m.fileId, m.blocks, m.rader, m.bilde) };
  } catch (e) {
    return { nr: m.nr, feil: e instanceof Error ? e.message : String(e) };
  }
}
