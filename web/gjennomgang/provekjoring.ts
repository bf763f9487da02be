// From the review desk to the copies: the review's register becomes the writer's options, a
// dry run shows what would be written (and what would be refused or keep a remnant) before
// anything is made, and the real write reuses the dry run's finished files when nothing
// changed in between. The command-line runner builds its options with the same converter.
import type { Mappelesing } from '../documents';
import {
  medEkteMappenavn,
  skrivKopier,
  skrivPlan,
  type Ansiktsvalg,
  type Beholdt,
  type Hjemmelvalg,
  type Kodeform,
  type Skrivekroker,
  type Skriveresultat,
  type Skrivevalg,
  type Skriververden,
  type Tegnetområde,
} from '../writer';
import type { Register } from './register';

export interface Brukerområde extends Tegnetområde {
  fil: string;
}

/** The fields of the desk's review state that the copies are made from. */
export interface Gjennomgangsvalg {
  ut: Register;
  slør?: readonly Brukerområde[];
  ansiktUt?: readonly string[];
  kodeform: Kodeform;
  ansikter?: boolean;
  /** The machine-wide policy's "faces always pixelated": no face stays visible, whatever the review chose. */
  ansikterAlltid?: boolean;
  filer?: readonly string[];
  mappe?: string;
  hjemmel?: Hjemmelvalg | null;
}

/** "{fileId}:{page}:{n}", or "{fileId}:m:{part name}:{n}" for a face in an embedded image. */
export function lesAnsiktsId(id: string): Ansiktsvalg | null {
  const p = id.indexOf(':');
  const q = id.lastIndexOf(':');
  if (p < 0 || q <= p) return null;
  const fileId = id.slice(0, p);
  const nr = Number(id.slice(q + 1));
  const midt = id.slice(p + 1, q);
  if (!Number.isInteger(nr)) return null;
  if (midt.startsWith('m:')) return { fileId, side: 1, medie: midt.slice(2), nr };
  const side = Number(midt);
  return Number.isInteger(side) ? { fileId, side, nr } : null;
}

/** The writer's options from a review state. */
export function skrivevalgFra(t: Gjennomgangsvalg): Skrivevalg {
  const ut = t.ut;
  const behold: Beholdt[] = [];
  for (const [fileId, steder] of Object.entries(ut.perFil ?? {})) {
    const teller = new Map<string, number>();
    for (const s of steder) {
      if (s.samme || s.utenTelling) continue;
      const token = ut.opplysninger[s.ent]?.token;
      if (token === undefined) continue;
      const nr = (teller.get(token) ?? 0) + 1;
      teller.set(token, nr);
      if (s.st === 'behold') behold.push({ fileId, token, nr });
    }
  }
  const perEnhet = new Map<string, boolean>();
  for (const s of ut.steder ?? []) perEnhet.set(s.ent, (perEnhet.get(s.ent) ?? true) && s.st === 'behold');
  const stårOveralt = [...perEnhet].filter(([, alle]) => alle).flatMap(([ent]) => ut.opplysninger[ent]?.nøkler ?? []);
  const alltid = t.ansikterAlltid === true;
  const valg: Skrivevalg = {
    funn: ut.funn,
    tokens: ut.tokens,
    behold,
    stårOveralt,
    sløring: (t.slør ?? []).map((s) => ({ fileId: s.fil, side: s.side, medie: s.medie, stil: s.stil, form: s.form, punkter: s.punkter, x: s.x, y: s.y, b: s.b, h: s.h })),
    ansiktUt: alltid ? [] : (t.ansiktUt ?? []).map(lesAnsiktsId).filter((a): a is Ansiktsvalg => a !== null),
    kodeform: t.kodeform,
    pikselerAnsikter: alltid || t.ansikter !== false,
  };
  if (t.filer) valg.filer = t.filer;
  if (t.mappe) valg.mappe = t.mappe;
  if (t.kodeform === 'svart' && t.hjemmel) valg.hjemmel = t.hjemmel;
  return valg;
}

interface Lagret {
  lesing: Mappelesing;
  tilstand: Gjennomgangsvalg;
  resultat: Skriveresultat;
}
let lagret: Lagret | null = null;

const utvalg = (t: Gjennomgangsvalg): string | null => (t.filer ? t.filer.join(',') : null);

function sammeValg(a: Gjennomgangsvalg, b: Gjennomgangsvalg): boolean {
  return (
    a.ut === b.ut &&
    a.kodeform === b.kodeform &&
    (a.ansikter !== false) === (b.ansikter !== false) &&
    (a.ansikterAlltid === true) === (b.ansikterAlltid === true) &&
    a.slør === b.slør &&
    a.ansiktUt === b.ansiktUt &&
    utvalg(a) === utvalg(b) &&
    (a.mappe ?? null) === (b.mappe ?? null) &&
    (a.kodeform !== 'svart' || JSON.stringify(a.hjemmel ?? null) === JSON.stringify(b.hjemmel ?? null))
  );
}

export type Prøveoppføring = (Skriveresultat['nektet'][number] | Skriveresultat['medMangler'][number]) & { skrives?: true };

/** A dry run of the review: what would be refused, then what would be written with something left. */
export async function prøvGjennomgang(verden: Skriververden, lesing: Mappelesing, tilstand: Gjennomgangsvalg, notat?: (t: string) => void): Promise<Prøveoppføring[]> {
  const resultat = await skrivKopier(verden, lesing, { ...skrivevalgFra(tilstand), prøve: true }, { notat });
  lagret = { lesing, tilstand, resultat };
  return [...resultat.nektet, ...resultat.medMangler.map((m) => ({ ...m, skrives: true as const }))];
}

const sisteDel = (sti: string): string => sti.replace(/\/+$/u, '').split('/').pop() ?? sti;

export const MAKS_OPPFØRINGER = 6;

type Oppføring = { navn: string; grunn: string; funn?: { verdi: string; type: string; sted: string }[] };

function oppføringstekst(e: Oppføring): string {
  if (e.funn?.length) return `${e.navn}: ${e.funn.map((f) => `«${f.verdi}» (${f.type.toLowerCase()}) ${f.sted}`).join(', ')}`;
  return e.grunn.startsWith(e.navn) ? e.grunn : `${e.navn}: ${e.grunn}`;
}

function listetekst(l: readonly Oppføring[], én: string, flere: string, rapportSkrevet: boolean): string {
  if (l.length === 0) return '';
  if (l.length === 1) return `${én} ${oppføringstekst(l[0])}.`;
  const linjer = [flere, ...l.slice(0, MAKS_OPPFØRINGER).map(oppføringstekst)];
  if (l.length > MAKS_OPPFØRINGER) linjer.push(`… og ${l.length - MAKS_OPPFØRINGER} til.${rapportSkrevet ? ' Alle står i rapporten i kopimappen.' : ''}`);
  return linjer.join('\n');
}

/** The short text shown after writing: copies with remnants, then copies not made. */
export function skrevetMerknad(r: Pick<Skriveresultat, 'medMangler' | 'nektet' | 'rapportHoldt'>): string {
  const full = !r.rapportHoldt;
  return [
    listetekst(r.medMangler, 'Laget, men noe står igjen:', 'Laget, men noe står igjen i disse kopiene:', full),
    listetekst(r.nektet, 'Denne kopien ble ikke laget:', 'Disse kopiene ble ikke laget:', full),
  ]
    .filter(Boolean)
    .join('\n');
}

export interface Skrevet {
  mappe: string;
  antall: number;
  merknad: string;
  skrevne: string[];
  skrevneStier: string[];
  /** The whole write result, for callers that list remnants and residual risk themselves. */
  resultat: Skriveresultat;
}

/** Writes the copies of the review, from the kept dry run when the choices are the same. */
export async function skrivGjennomgang(verden: Skriververden, lesing: Mappelesing, tilstand: Gjennomgangsvalg, notat?: (t: string) => void): Promise<Skrevet> {
  const valg = skrivevalgFra(tilstand);
  const kroker: Skrivekroker = { notat };
  let resultat: Skriveresultat;
  const forrige = lagret;
  if (forrige && forrige.lesing === lesing && sammeValg(forrige.tilstand, tilstand) && forrige.resultat.plan) {
    lagret = null;
    const plan = forrige.resultat.plan;
    try {
      const mappe = await skrivPlan(verden, plan, tilstand.mappe);
      const { plan: _plan, ...uten } = forrige.resultat;
      resultat = { ...uten, mappe, skrevneStier: [...new Set(plan.filer.map((f) => f.sti))], rapport: medEkteMappenavn(uten.rapport, plan, sisteDel(mappe)) };
    } catch (e) {
      console.error('skriv: planen kunne ikke skrives, kopiene lages på nytt:', e);
      resultat = await skrivKopier(verden, lesing, valg, kroker);
    }
  } else resultat = await skrivKopier(verden, lesing, valg, kroker);
  return {
    mappe: resultat.mappe,
    antall: resultat.skrevne.length,
    merknad: skrevetMerknad(resultat),
    skrevne: resultat.skrevne,
    skrevneStier: resultat.skrevneStier,
    resultat,
  };
}
