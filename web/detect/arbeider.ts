// The detection worker's side: a text to detect, answered with its findings, or a share of a
// long text's blocks, answered with what the block sources find in each; an error becomes a
// text. Kept apart from the worker entry so that tests can run it through any transport.
import { pakkUtBlokksvar, type Blokkpakke, type Funnpakke } from './funnpakke';
import { settIdPrefiks, type Funn, type RåttFunn } from './kategorier';
import { lastLærteNavn } from './navn';
import {
  BLOKKILDER,
  blokktekster,
  finnFunn,
  medForhåndsfunn,
  type Blokk,
  type Blokkilde,
  type Celleområde,
  type Deteksjonsvalg,
  type Forhåndsfunn,
} from './pipeline';

/** Each block source's findings per block text, in the order of the texts they were made for. */
export type Blokksvar = Record<Blokkilde, RåttFunn[][]>;

export interface Arbeidermelding {
  nr: number;
  text: string;
  fileId: string;
  blocks?: readonly Blokk[];
  rader?: readonly (readonly Celleområde[])[];
  bilde?: Deteksjonsvalg;
  /** The page's learned names; left out when this worker already has the same ones. */
  lærte?: { fornavn: string[]; etternavn: string[] };
  /** The ids of this worker's findings begin with it, so no two workers' ids meet. */
  prefiks?: string;
  /** Only these block texts' source findings are wanted (the text itself is then empty). */
  blokktekster?: string[];
  /**
   * The block sources' findings for `blokktekster` of this text, made by the pool beforehand;
   * from the page, the shares' answers packed as they came.
   */
  forhånd?: Blokksvar | Blokkpakke[];
}

export type Arbeidersvar =
  | { nr: number; funn: Funn[] }
  | { nr: number; blokkfunn: Blokksvar }
  | { nr: number; feil: string }
  // The worker entry's answers, packed for the way back (./funnpakke).
  | { nr: number; funnpakke: Funnpakke }
  | { nr: number; blokkpakke: Blokkpakke };

/** Findings made in the worker carry its own id prefix, so they never meet the page's ids. */
export function startArbeider(prefiks = 't'): void {
  settIdPrefiks(prefiks);
}

/** What every block source finds in each of the texts. */
export function finnBlokkfunn(tekster: readonly string[]): Blokksvar {
  const ut = {} as Blokksvar;
  for (const navn of Object.keys(BLOKKILDER) as Blokkilde[]) ut[navn] = tekster.map((t) => BLOKKILDER[navn](t));
  return ut;
}

/** The findings of the pool's share made into the lookup the chain reads. */
export function forhåndFra(tekster: readonly string[], svar: Blokksvar): Forhåndsfunn {
  const ut: Forhåndsfunn = {};
  for (const navn of Object.keys(BLOKKILDER) as Blokkilde[]) {
    const liste = svar[navn];
    if (!liste || liste.length !== tekster.length) continue;
    ut[navn] = new Map(tekster.map((t, i) => [t, liste[i]]));
  }
  return ut;
}

export function behandleMelding(m: Arbeidermelding): Arbeidersvar {
  try {
    if (m.prefiks !== undefined) settIdPrefiks(m.prefiks);
    // The page's learned names as they were when it sent the text; what the worker would
    // learn is not written back. Loading them empties the name caches, so only a change does.
    const lærte = m.lærte;
    if (lærte) lastLærteNavn({ les: () => lærte });
    if (m.blokktekster) return { nr: m.nr, blokkfunn: finnBlokkfunn(m.blokktekster) };
    if (m.forhånd) {
      // The block list is made again here from the same text, so only the findings travel.
      const d = { tekst: m.text, fileId: m.fileId, blokker: m.blocks, rader: m.rader, valg: m.bilde };
      const forhånd = Array.isArray(m.forhånd) ? pakkUtBlokksvar(m.forhånd) : m.forhånd;
      const f = forhåndFra(blokktekster(d), forhånd);
      return { nr: m.nr, funn: medForhåndsfunn(f, () => finnFunn(m.text, m.fileId, m.blocks, m.rader, m.bilde)) };
    }
    return { nr: m.nr, funn: finnFunn(m.text, m.fileId, m.blocks, m.rader, m.bilde) };
  } catch (e) {
    return { nr: m.nr, feil: e instanceof Error ? e.message : String(e) };
  }
}
