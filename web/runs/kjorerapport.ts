// The JSON report of a run and the counts it is made from, shared by the command-line runs and
// the window's copies, so that both leave the same report beside the copies and the same
// numbers in the audit trail.
import { NIVRA_VERSJON } from '../boot/bro';
import type { Mappelesing } from '../scan';
import type { byggRegister } from '../gjennomgang';
import { MOTOR, type Rapportsum } from './svar';

/** What the copy writer answers, as far as a run reads it. */
export interface Skriveresultat {
  mappe: string | null;
  skrevet: { navn: string; fileId: string }[];
  skrevne?: string[];
  nektet: { navn: string; grunn: string; fileId?: string }[];
  medMangler: { navn: string; grunn: string; fileId?: string }[];
  ikkeLest: string[];
  rapportNavn?: string | null;
  rapportHoldt?: boolean;
  feil?: string;
  uferdigeFør?: string[];
  /** Per written file: finding type to the number of places replaced. */
  skjult?: Record<string, Record<string, number>>;
}

export interface Kjøring {
  kodeform: string;
  grupper: string[];
  ansikter: boolean;
  filer: number;
  skrevet: Skriveresultat;
  lesing: Pick<Mappelesing, 'filer' | 'rader'>;
}

/** The JSON report of a run, keys in the order readers of the file rely on. */
export function byggRapportJson(k: Kjøring, tid: Date): Record<string, unknown> {
  const holdt = k.skrevet.rapportHoldt === true;
  const skjultPer = k.skrevet.skjult ?? {};
  const sumSkjult: Record<string, number> = {};
  let steder = 0;
  const filer = k.skrevet.skrevet.map((s) => {
    const skjult = skjultPer[s.fileId] ?? {};
    for (const [t, n] of Object.entries(skjult)) {
      sumSkjult[t] = (sumSkjult[t] ?? 0) + n;
      steder += n;
    }
    return { kopi: holdt ? null : s.navn, skjult };
  });
  const rapport: Record<string, unknown> = {
    format: 'nivra-rapport',
    versjon: 1,
    nivra: NIVRA_VERSJON,
    motor: MOTOR,
    laget: tid.toISOString(),
    kodeform: k.kodeform,
    grupper: k.grupper,
    ansikter: k.ansikter,
    filer,
  };
  if (k.skrevet.medMangler.length > 0)
    rapport.stårIgjen = k.skrevet.medMangler.map((m) => ({
      kopi: holdt ? null : m.navn,
      grunn: holdt ? null : m.grunn,
    }));
  const feilet = k.lesing.rader.filter((r) => r.steg === 'feilet');
  rapport.ikkeLevert = [
    ...k.skrevet.nektet.map((m) => ({ kopi: holdt ? null : m.navn, grunn: holdt ? null : m.grunn })),
    ...feilet.map((r) => ({ kopi: null, grunn: holdt ? null : (r.feil ?? r.grunn ?? '') })),
  ];
  rapport.ikkeLest = holdt ? [] : k.skrevet.ikkeLest;
  rapport.sum = {
    filer: k.filer,
    skrevet: k.skrevet.skrevet.length,
    ikkeLevert: k.skrevet.nektet.length + feilet.length,
    steder,
    skjult: sumSkjult,
  } satisfies Rapportsum;
  return rapport;
}

/** Per file, the places replaced per finding type: every place not kept and not a repeat. */
export function skjultPerFil(
  register: Pick<ReturnType<typeof byggRegister>, 'perFil' | 'opplysninger'>,
): Record<string, Record<string, number>> {
  const ut: Record<string, Record<string, number>> = {};
  for (const [fil, steder] of Object.entries(register.perFil)) {
    const telling: Record<string, number> = {};
    for (const s of steder) {
      if (s.st === 'behold' || s.samme) continue;
      const type = register.opplysninger[s.ent]?.type ?? 'annet';
      telling[type] = (telling[type] ?? 0) + 1;
    }
    ut[fil] = telling;
  }
  return ut;
}

/** The JSON report's file name: the text report's name with ".json" for a final ".txt". */
export function rapportJsonNavn(rapportNavn: string | null | undefined): string {
  return `${(rapportNavn ?? 'rapport.txt').replace(/\.txt$/iu, '')}.json`;
}

/** The JSON report as it is written: indented by two spaces, with a final line break. */
export function rapportJsonTekst(rapport: Record<string, unknown>): string {
  return `${JSON.stringify(rapport, null, 2)}\n`;
}
