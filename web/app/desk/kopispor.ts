// The trail the window's copies leave, the same as a command-line run of the folder leaves:
// the JSON report beside the copies when the policy asks for it, the audit line of the run
// and of a saved change log, and the notes about what a reused copy folder still holds.
// None of it may stop a copy run: every failure here is logged and the copies stand.
import type { Mappelesing } from '../../scan';
import type { ListedFile } from '../../documents';
import { gruppetabell } from '../../detect/lett';
import { retningslinjer, skrivRevisjon } from '../../organisation';
import { prosjektIdFor } from '../../projects';
import type { Kopispor, Kopiøkt, Register } from '../../gjennomgang';
import { HJEMMELFIL, type Skriveresultat as Skriverens } from '../../writer';
import { byggRapportJson, rapportJsonNavn, rapportJsonTekst, skjultPerFil } from '../../runs/kjorerapport';
import { rensHendelse, type Rapportsum } from '../../runs';
import { skriververden } from '../../runs/skriververden';
import { listDokumenter } from '../../scan/filtilgang';
import { plattformtekster } from '../plattformtekster';

/** The part of the desk's choices the trail reads. */
export interface Sporvalg {
  lager: { av?: readonly string[] };
  ut: Register;
  kodeform: string;
  ansikter: boolean;
}

/** The world the trail writes through: the back end's text write and document listing. */
export interface Sporverden {
  skrivTekst(sti: string, tekst: string): Promise<unknown>;
  listDokumenter(mappe: string): Promise<Pick<ListedFile, 'relative'>[]>;
}

/** The project of the folder, or where it would be when there is none. */
export interface Sporkilde {
  prosjektId: string | null;
  som: 'mappe' | 'dokument';
  sti: string;
}

async function kildeId(k: Sporkilde): Promise<string> {
  if (k.prosjektId) return k.prosjektId;
  try {
    return await prosjektIdFor({ som: k.som, sti: k.sti });
  } catch {
    return 'ukjent';
  }
}

/** Groups with at least one type the review left on. */
function grupperFra(v: Sporvalg): string[] {
  const av = new Set(v.lager.av ?? []);
  return gruppetabell.filter((g) => g.typer.some((t) => !av.has(t))).map((g) => g.id);
}

/**
 * The JSON report (when the policy asks for it and the copies have a folder) and the run's
 * audit line. Answers the report's file name when it was written.
 */
export async function rapporterKopier(
  verden: Sporverden,
  lesing: Pick<Mappelesing, 'filer' | 'rader'>,
  v: Sporvalg,
  r: Skriverens,
  kilde: Sporkilde,
): Promise<string | null> {
  const policy = retningslinjer();
  const ansikter = v.ansikter || policy?.ansikterAlltid === true;
  const grupper = grupperFra(v);
  const skrevet = { ...r, skjult: skjultPerFil(v.ut) };
  const rapport = byggRapportJson(
    { kodeform: v.kodeform, grupper, ansikter, filer: lesing.filer.length, skrevet, lesing },
    new Date(),
  );
  let navn: string | null = null;
  if (policy?.rapportJson === true && r.mappe && r.skrevet.length > 0) {
    const fil = rapportJsonNavn(r.rapportNavn);
    try {
      await verden.skrivTekst(`${r.mappe}/${fil}`, rapportJsonTekst(rapport));
      navn = fil;
    } catch (e) {
      console.warn('rapport.json:', e);
    }
  }
  skrivRevisjon(
    rensHendelse({
      prøve: false,
      via: 'appen',
      kilde: await kildeId(kilde),
      sum: rapport.sum as Rapportsum,
      kodeform: v.kodeform,
      grupper,
      ansikter,
    }),
  );
  return navn;
}

/** The audit line of a change log the user saved. */
export async function loggLagret(
  kilde: Sporkilde,
  a: { art: string; endringer: number; filtype: string },
): Promise<void> {
  skrivRevisjon({
    hendelse: 'logg',
    via: 'appen',
    kilde: await kildeId(kilde),
    art: a.art,
    endringer: a.endringer,
    filtype: a.filtype,
  });
}

/** The form a path is compared in: forward slashes, no leading "./" or "/", NFC, lower case. */
export function stiform(sti: string): string {
  return sti
    .replace(/\\/gu, '/')
    .replace(/^(?:\.\/|\/)+/u, '')
    .normalize('NFC')
    .toLowerCase();
}

// The file manager by the name this desktop gives it (Finder on a Mac).
const FILBEHANDLER: string = plattformtekster.filbehandleren;

function liste(navn: string[]): string {
  const først = navn.slice(0, 5).join(', ');
  return navn.length > 5 ? `${først} og ${navn.length - 5} til` : først;
}

export const RESTTEKST = {
  gammel: (n: string, fb = FILBEHANDLER) =>
    `Den gamle kopien ${n} ligger fortsatt i kopimappen: den nye ble ikke laget. Slett den i ${fb} om den ikke skal med.`,
  gamle: (navn: string[], fb = FILBEHANDLER) =>
    `${navn.length} gamle kopier ligger fortsatt i kopimappen, siden de nye ikke ble laget: ${liste(navn)}. Slett dem i ${fb} om de ikke skal med.`,
  eldre: (navn: string[], fb = FILBEHANDLER) =>
    `${navn.length} ${navn.length === 1 ? 'eldre fil' : 'eldre filer'} ligger fortsatt i kopimappen og er ikke fra denne eksporten: ${liste(navn)}. ${
      navn.length === 1 ? `Slett den i ${fb} om den ikke skal med.` : `Slett dem i ${fb} om de ikke skal med.`
    }`,
} as const;

/**
 * What a reused copy folder still holds that this export did not write: old copies whose new
 * copy was not made, and older files. With only some files exported, only files that were
 * those files' copies last time count.
 */
export async function kopimappeRester(
  verden: Sporverden,
  r: Pick<Skriverens, 'mappe' | 'rapportNavn' | 'skrevneStier' | 'ikkeSkrevneStier'>,
  alle: boolean,
  forrigeNavn: string[],
  fb: string = FILBEHANDLER,
): Promise<string[]> {
  try {
    const listet = await verden.listDokumenter(r.mappe);
    const rapporter = [r.rapportNavn ?? 'rapport.txt', 'rapport.txt', 'rapport fra Nivra.txt'];
    const hopp = new Set(
      [...rapporter, ...rapporter.map((n) => n.replace(/\.txt$/iu, '.json')), HJEMMELFIL, ...r.skrevneStier].map(
        stiform,
      ),
    );
    const ikkeSkrevet = new Set(r.ikkeSkrevneStier.map(stiform));
    const sett = new Set<string>();
    const gamle: string[] = [];
    let eldre: string[] = [];
    for (const f of listet) {
      const rel = f.relative.replace(/\\/gu, '/').replace(/^(?:\.\/|\/)+/u, '');
      const n = stiform(rel);
      if (sett.has(n)) continue;
      sett.add(n);
      if ((n.split('/').pop() ?? '').startsWith('.') || hopp.has(n)) continue;
      (ikkeSkrevet.has(n) ? gamle : eldre).push(rel);
    }
    if (!alle) {
      const forrige = new Set(
        forrigeNavn.flatMap((n) => (/\.pdf$/iu.test(n) ? [n, n.replace(/\.pdf$/iu, '-renset.txt')] : [n])).map(stiform),
      );
      eldre = eldre.filter((e) => forrige.has(stiform(e)));
    }
    const notater: string[] = [];
    if (gamle.length === 1) notater.push(RESTTEKST.gammel(gamle[0], fb));
    else if (gamle.length > 1) notater.push(RESTTEKST.gamle(gamle, fb));
    if (eldre.length) notater.push(RESTTEKST.eldre(eldre, fb));
    return notater;
  } catch (e) {
    console.warn('kopimappen:', e);
    return [];
  }
}

/** The trail's writes: the guarded text write of the copies and the back end's document listing. */
const sporverden: Sporverden = {
  skrivTekst: (sti, tekst) => skriververden.skrivTekst(sti, tekst),
  listDokumenter: (mappe) => listDokumenter(mappe),
};

/** The project the copies belong to, for the audit line; where it would be when there is none. */
export function sporkildeFor(
  u: { som?: string; sti: string; filer: readonly { path: string }[] },
  økt: Kopiøkt | null,
): Sporkilde {
  const ref = økt?.ref as { kilde?: unknown } | undefined;
  const prosjektId = typeof ref?.kilde === 'string' ? ref.kilde : null;
  const dokument = u.som === 'dokument' && u.filer.length === 1;
  return { prosjektId, som: dokument ? 'dokument' : 'mappe', sti: dokument ? u.filer[0].path : u.sti };
}

/** A saved change log's audit line. */
export function loggLagretFra(
  u: Parameters<typeof sporkildeFor>[0],
  økt: Kopiøkt | null,
  a: { art?: string; endringer?: number; filtype: string },
): void {
  void loggLagret(sporkildeFor(u, økt), { art: a.art ?? 'delbar', endringer: a.endringer ?? 0, filtype: a.filtype });
}

/** The trail of the window's copy runs for one folder's session, as the copy call takes it. */
export function kopispor(økt: Kopiøkt | null): Kopispor {
  return {
    rapporter: (l, v, r) =>
      rapporterKopier(sporverden, l, v, r, sporkildeFor({ som: l.som, sti: l.kilde, filer: l.filer }, økt)),
    rester: (r, alle, tidligere) => kopimappeRester(sporverden, r, alle, tidligere),
  };
}
