// What every verb of a command-line run shares: exit codes, the answer envelope and the
// error answer, thrown errors mapped to codes, progress lines, the terms and key gates, the
// choices of a file-manager run and the audit events runs append.
import { feilart, feiltekst, kall, Kommandofeil, NIVRA_VERSJON } from '../boot/bro';
import { godtaVilkår, godtatteVilkår, VILKÅR_VERSJON } from '../organisation';
import { gruppetabell } from '../detect/lett';
import { nøkkelIBruk, MOTOR } from '../projects';

export const KODE = Object.freeze({
  ok: 0,
  feil: 1,
  holdtTilbake: 2,
  vilkår: 3,
  opptatt: 4,
  retningslinjer: 5,
  bruk: 64,
});

export { MOTOR };
export const NØKKELRING_FRIST = 90_000;

/** The job record as the back end hands it over. */
export interface Jobb {
  kommando: string;
  kilde: string | null;
  ut: string | null;
  prosjekt: string | null;
  utenProsjekt: boolean;
  navn: string | null;
  kodeform: string | null;
  hjemmel: string | null;
  grupper: string[] | null;
  ansikter: boolean | null;
  bareEndrede: boolean;
  prove: boolean;
  resultat: string | null;
  godtaVilkar: boolean;
  stille: boolean;
  frist: number;
  ro: number;
  intervall: number;
  enGang: boolean;
  finder: boolean;
  vedSiden: boolean;
  retning: string | null;
  tekst: string | null;
  ren: boolean;
  tjeneste: boolean;
}

export type Svar = { ok: boolean; kode: number } & Record<string, unknown>;

export class Jobbfeil extends Error {
  kode: number;
  constructor(melding: string, kode: number = KODE.feil) {
    super(melding);
    this.name = 'Jobbfeil';
    this.kode = kode;
  }
}

function meldingAv(e: unknown): string {
  if (e instanceof Error) return e.message;
  if (e && typeof e === 'object' && 'message' in e) return String((e as { message: unknown }).message);
  return String(e);
}

export function tilJobbfeil(e: unknown): Jobbfeil {
  if (e instanceof Jobbfeil) return e;
  if (feilart(e) === 'opptatt') return new Jobbfeil(feiltekst(e), KODE.opptatt);
  return new Jobbfeil(meldingAv(e), KODE.feil);
}

export function feilsvar(e: unknown): Svar {
  const kode = e instanceof Jobbfeil ? e.kode : KODE.feil;
  return { ok: false, kode, feil: e instanceof Kommandofeil ? e.tekst : meldingAv(e) };
}

/** `format` first, the verb's keys, then the verb, the time in tenths, the engine and version. */
export function svarKonvolutt(svar: Record<string, unknown>, kommando: string, start: number, nå = Date.now()): Record<string, unknown> {
  const ut: Record<string, unknown> = { format: 1 };
  for (const [k, v] of Object.entries(svar)) if (!['format', 'kommando', 'sekunder', 'motor', 'nivra'].includes(k)) ut[k] = v;
  ut.kommando = kommando;
  ut.sekunder = Math.round((nå - start) / 100) / 10;
  ut.motor = MOTOR;
  ut.nivra = NIVRA_VERSJON;
  return ut;
}

/**
 * Sends a progress line. The run does not wait for the back end to have written it: the
 * command channel keeps the lines in the order they were sent, and before the answer.
 */
export function meldFremdrift(tekst: string): Promise<void> {
  // Progress is a courtesy; the run goes on without it.
  kall('integrasjon_logg', { linje: `Nivra: ${tekst}` }).catch(() => undefined);
  return Promise.resolve();
}

export async function sjekkVilkår(jobb: Pick<Jobb, 'godtaVilkar'>): Promise<void> {
  if (godtatteVilkår() !== null) return;
  if (jobb.godtaVilkar) {
    godtaVilkår();
    await meldFremdrift(`vilkårene (versjon ${VILKÅR_VERSJON}) er godtatt`);
    return;
  }
  throw new Jobbfeil(
    `Vilkårene for Nivra (versjon ${VILKÅR_VERSJON}) er ikke godtatt på denne maskinen. Les dem i appen, eller kjør med --godta-vilkar for å godta dem herfra.`,
    KODE.vilkår,
  );
}

// A run that waits for the keyring, and gives up; they name this desktop's keyring.
export const VENTER_PÅ_NØKKELRINGEN =
  'venter på nøkkelringen: systemet spør om passordet ditt før Nivra får bruke pseudonymnøkkelen. Trykk «Lås opp».';
export const FIKK_IKKE_NØKKELEN =
  'Fikk ikke pseudonymnøkkelen fra nøkkelringen. Er nøkkelringen låst, ber systemet om passordet ditt: åpne Nivra én gang, eller trykk «Lås opp» når den spør.';

/** Waits for the key in use; after 3 s says why, after 90 s gives up. */
export async function ventPåNøkkelring(frist = NØKKELRING_FRIST): Promise<void> {
  const melding = setTimeout(() => void meldFremdrift(VENTER_PÅ_NØKKELRINGEN), 3000);
  let tidsavbrudd: ReturnType<typeof setTimeout> | undefined;
  try {
    await Promise.race([
      nøkkelIBruk(),
      new Promise((_, avvis) => {
        tidsavbrudd = setTimeout(() => avvis(new Jobbfeil(FIKK_IKKE_NØKKELEN, KODE.feil)), frist);
      }),
    ]);
  } finally {
    clearTimeout(melding);
    clearTimeout(tidsavbrudd);
  }
}

export interface Finderval {
  grupper?: string[];
  ansikter?: boolean;
  kodeform?: string;
}

const KODEFORMER = new Set(['lapp', 'kort', 'full', 'svart']);

/** The choices of a file-manager run from the settings map. */
export function finderValg(innstillinger: Record<string, unknown>): Finderval {
  const t = (k: string) => (typeof innstillinger[k] === 'string' ? (innstillinger[k] as string) : undefined);
  const grupper = (k: string) => {
    const v = t(k);
    if (v === undefined) return undefined;
    try {
      const liste = JSON.parse(v) as unknown;
      if (!Array.isArray(liste)) return undefined;
      const kjent = new Set(gruppetabell.map((g) => g.id as string));
      return liste.filter((x): x is string => typeof x === 'string' && kjent.has(x));
    } catch {
      return undefined;
    }
  };
  const flagg = (k: string) => (t(k) === '1' ? true : t(k) === '0' ? false : undefined);
  const form = (k: string) => {
    const v = t(k);
    return v !== undefined && KODEFORMER.has(v) ? v : undefined;
  };
  const ut: Finderval = {};
  const egne = t('finder-modus') === 'egne';
  const g = grupper(egne ? 'finder-grupper' : 'skann-grupper');
  const a = flagg(egne ? 'finder-ansikter' : 'ansikter');
  const k = egne ? form('finder-kodeform') : form('kodeform') ?? 'kort';
  if (g !== undefined) ut.grupper = g;
  if (a !== undefined) ut.ansikter = a;
  if (k !== undefined) ut.kodeform = k;
  return ut;
}

// ---- audit events (keys in the order the trail keeps them) ----

export interface Rapportsum {
  filer: number;
  skrevet: number;
  ikkeLevert: number;
  steder: number;
  skjult: Record<string, number>;
}

export function rensHendelse(a: {
  prøve: boolean; via: string; kilde: string; sum: Rapportsum; kodeform: string; grupper: string[]; ansikter: boolean;
  bareEndrede?: boolean; gjennomgått?: boolean;
}): Record<string, unknown> {
  const h: Record<string, unknown> = {
    hendelse: a.prøve ? 'prøve' : 'rens',
    via: a.via,
    kilde: a.kilde,
    motor: MOTOR,
    filer: a.sum.filer,
    skrevet: a.prøve ? 0 : a.sum.skrevet,
    ikkeLevert: a.sum.ikkeLevert,
    steder: a.sum.steder,
    skjult: a.sum.skjult,
    kodeform: a.kodeform,
    grupper: a.grupper,
    ansikter: a.ansikter,
  };
  if (a.bareEndrede) h.bareEndrede = true;
  if (a.gjennomgått !== undefined) h.gjennomgått = a.gjennomgått;
  return h;
}

export function skannHendelse(a: { via: string; kilde: string; filer: number; lest: number; fraBuffer: number; feilet: number }) {
  return { hendelse: 'skann', via: a.via, kilde: a.kilde, motor: MOTOR, filer: a.filer, lest: a.lest, fraBuffer: a.fraBuffer, feilet: a.feilet };
}

export function glemHendelse(a: { via: string; kilde: string; grunn: string }) {
  return { hendelse: 'glem', via: a.via, kilde: a.kilde, grunn: a.grunn };
}

export function tilbakeHendelse(a: { via: string; kilde: string; skrevet: number; steder: number; områder: number }) {
  return { hendelse: 'tilbake', via: a.via, kilde: a.kilde, skrevet: a.skrevet, steder: a.steder, områder: a.områder };
}
