// The application root's decisions that need no screen: what a set of opened paths becomes,
// which menu items act in which state, and the small record helpers the root shares.
import type { ListedFile } from '../documents';

export interface Utvalg {
  sti: string;
  tittel: string;
  filer: ListedFile[];
  som: 'mappe' | 'dokument';
  utvalg?: boolean;
  prosjekt?: { pid: string; navn?: string };
}

export const ROTTEKST = {
  ingenDokumenter: 'Fant ingen dokumenter Nivra kan lese i mappen.',
  kanIkkeLeseÉn: 'Nivra kan ikke lese denne filtypen.',
  kanIkkeLeseFlere: 'Nivra kan ikke lese disse filtypene.',
  sammeMappe: 'Bare dokumentene fra samme mappe som det første er tatt med.',
  kopiFeilet: 'Sikkerhetskopien ble ikke laget, så skanningen er ikke startet: ',
  nyskannAdvarsel: 'Det du har merket og bestemt i denne gjennomgangen, forsvinner når mappen skannes på nytt.',
  forlate: 'Nivra har ikke lest alle filene ennå. Det du har bestemt nå, er ikke lagret, og blir borte hvis du går ut.',
  gåUt: 'Gå ut likevel',
  bli: 'Bli',
  velgTittel: 'Velg en mappe eller dokumenter å rense',
  velgKnapp: 'Rens',
} as const;

/** The last path component, "/" and "\" both counting; the whole path when none is left. */
export function sisteLedd(sti: string): string {
  const deler = sti.split(/[/\\]/).filter((d) => d !== '');
  return deler.length ? deler[deler.length - 1] : sti;
}

/** The folder that holds a path: the path with its last separator and what follows cut off. */
export function mappeAv(sti: string): string {
  const i = Math.max(sti.lastIndexOf('/'), sti.lastIndexOf('\\'));
  return i < 0 ? '' : i === 0 ? sti.slice(0, 1) : sti.slice(0, i);
}

/** A failure as the user reads it; the busy marker travels as the failure's kind. */
export function feilmelding(e: unknown): string {
  return feiltekst(e);
}

/** What opening some paths leads to: a selection, with a note, or an error text. */
export type Åpning = { utvalg: Utvalg; merknad?: string } | { feil: string };

export async function utvalgFraStier(
  stier: readonly string[],
  list: (mappe: string) => Promise<ListedFile[]>,
  deskÅpen: boolean,
): Promise<Åpning> {
  if (stier.length === 1) {
    // A folder lists; anything else fails here and is taken as a document below.
    const filer = await list(stier[0]).catch(() => null);
    if (filer) {
      if (filer.length === 0) return { feil: ROTTEKST.ingenDokumenter };
      return { utvalg: { sti: stier[0], tittel: sisteLedd(stier[0]), filer, som: 'mappe' } };
    }
  }
  const mappe = mappeAv(stier[0]);
  const beholdt = stier.filter((s) => mappeAv(s) === mappe);
  const i = new Set(beholdt);
  const filer = (await list(mappe)).filter((f) => i.has(f.path));
  if (filer.length === 0) return { feil: stier.length === 1 ? ROTTEKST.kanIkkeLeseÉn : ROTTEKST.kanIkkeLeseFlere };
  const utvalg: Utvalg = {
    sti: mappe,
    tittel: filer.length === 1 ? filer[0].name || sisteLedd(filer[0].path) : sisteLedd(mappe),
    filer,
    som: filer.length === 1 ? 'dokument' : 'mappe',
  };
  if (filer.length > 1) utvalg.utvalg = true;
  const merknad = beholdt.length < stier.length && !deskÅpen ? ROTTEKST.sammeMappe : undefined;
  return merknad ? { utvalg, merknad } : { utvalg };
}

/** The menu items and what each needs of the root's state before it acts. */
export type Menyvirkning =
  | { slag: 'hendelse'; navn: 'nivra-lagre' }
  | { slag: 'hendelse'; navn: 'nivra-eksporter'; detalj: 'alle' | 'denne' }
  | { slag: 'side'; side: 'innstillinger' | 'renstekst' | 'prosjektside' | 'alltid' }
  | { slag: 'tilbakefør' }
  | { slag: 'lukk-mappe' }
  | { slag: 'nytt-prosjekt' }
  | { slag: 'lagre-som' }
  | { slag: 'apne-mappe' }
  | { slag: 'apne-dokument' }
  | { slag: 'nylig'; id: string };

export interface Menytilstand {
  godtatt: boolean;
  spørsmål: boolean;
  opptatt: boolean;
  deskÅpen: boolean;
  økt: boolean;
}

export function menyvirkning(id: string, t: Menytilstand): Menyvirkning | null {
  if (!t.godtatt || t.spørsmål) return null;
  switch (id) {
    case 'lagre':
      return { slag: 'hendelse', navn: 'nivra-lagre' };
    case 'eksporter':
      return { slag: 'hendelse', navn: 'nivra-eksporter', detalj: 'alle' };
    case 'eksporter-fil':
      return { slag: 'hendelse', navn: 'nivra-eksporter', detalj: 'denne' };
    case 'innstillinger':
      return { slag: 'side', side: 'innstillinger' };
    case 'rens-tekst':
      return { slag: 'side', side: 'renstekst' };
    case 'apne-prosjekt':
      return { slag: 'side', side: 'prosjektside' };
    case 'skjules-alltid':
      return { slag: 'side', side: 'alltid' };
    case 'tilbake':
      return { slag: 'tilbakefør' };
    case 'lukk-mappe':
      return { slag: 'lukk-mappe' };
    case 'nytt-prosjekt':
      return t.deskÅpen ? { slag: 'nytt-prosjekt' } : null;
    case 'lagre-som':
      return t.deskÅpen && t.økt ? { slag: 'lagre-som' } : null;
    case 'apne-mappe':
      return t.opptatt ? null : { slag: 'apne-mappe' };
    case 'apne-dokument':
      return t.opptatt ? null : { slag: 'apne-dokument' };
    default:
      if (id.startsWith('nylig:') && !t.opptatt) return { slag: 'nylig', id: id.slice('nylig:'.length) };
      return null;
  }
}

import { feiltekst } from '../boot/bro';
import type { Kopirad } from '../boot/kommandoer';

export type { Kopirad };

// The backups' own helpers; the root and the start screen show them the same way.
export { gamleKopier, størrelse } from '../projects';

export const glemHendelse = (via: string, kilde: string, grunn: string) => ({ hendelse: 'glem', via, kilde, grunn });

/**
 * A value that takes the flag's value whenever a watched value changes, and false whenever
 * the flag is false: a cause that arose while the desk was open shows over the desk, one from
 * before does not.
 */
export function låsVedEndring(forrige: { verdier: readonly unknown[]; verdi: boolean } | null, flagg: boolean, verdier: readonly unknown[]) {
  if (!flagg) return { verdier, verdi: false };
  if (!forrige) return { verdier, verdi: false };
  const endret = verdier.some((v, i) => !Object.is(v, forrige.verdier[i]));
  return { verdier, verdi: endret ? true : forrige.verdi };
}
