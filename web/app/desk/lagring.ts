// The save status in the desk's top bar: whether the folder's decisions are kept in its
// project, when they were last saved and by whom, and saving at once on request. The
// project session does the saving; this module only shows what it reports.
import { esc } from './hjelpere';
import type { Lagrestatus, Prosjektlenke } from './typer';

export const LAGRETEKST = {
  lagrer: 'Lagrer …',
  lagrerTips: 'Nivra lagrer det du har gjort i denne mappen.',
  lagret: 'Lagret',
  lagretTips: (kl: string) => `Lagret av deg kl. ${kl}`,
  auto: 'Auto-lagret',
  autoTips: (kl: string) => `Auto-lagret kl. ${kl}`,
  feil: 'Ikke lagret',
  feilTips: (t: string) => `Nivra fikk ikke lagret: ${t}`,
  av: 'Lagres ikke',
  ikkeLagret: 'Denne mappen lagres ikke.',
  etterSkanning: 'Lagres når skanningen er ferdig.',
} as const;

/** A fresh "saved" is animated at most this often unless the user saved. */
export const ANIMER_HØYST_HVER = 30_000;
const BEKREFTET_MS = 1600;

const klokke = (tid: number) =>
  new Date(tid).toLocaleTimeString('nb-NO', { hour: '2-digit', minute: '2-digit', second: '2-digit', hour12: false });

const IKON_OK =
  '<svg class="ikon" width="12" height="12" viewBox="0 0 16 16" aria-hidden="true"><path d="M3 8.5l3 3 7-7" fill="none" stroke="currentColor" stroke-width="2"/></svg>';
const IKON_VARSEL =
  '<svg class="ikon" width="12" height="12" viewBox="0 0 16 16" aria-hidden="true"><circle cx="8" cy="8" r="6.5" fill="none" stroke="currentColor" stroke-width="1.5"/><path d="M8 4.5v4.5M8 11v.5" stroke="currentColor" stroke-width="1.6"/></svg>';

export function lagringHtml(st: Lagrestatus | null, fersk = false, bekreftet = false): string {
  if (!st || st.s === 'venter') return '';
  let klasse = 'av';
  let etikett: string = LAGRETEKST.av;
  let tips = st.tekst ?? '';
  if (st.s === 'lagrer') [klasse, etikett, tips] = ['', LAGRETEKST.lagrer, LAGRETEKST.lagrerTips];
  else if (st.s === 'lagret') {
    const kl = klokke(st.tid ?? Date.now());
    [klasse, etikett, tips] = st.selv
      ? ['ok', LAGRETEKST.lagret, LAGRETEKST.lagretTips(kl)]
      : ['ok', LAGRETEKST.auto, LAGRETEKST.autoTips(kl)];
  } else if (st.s === 'feil') [klasse, etikett, tips] = ['feil', LAGRETEKST.feil, LAGRETEKST.feilTips(st.tekst ?? '')];
  const ikon = st.s === 'lagret' ? IKON_OK : st.s === 'lagrer' ? '' : IKON_VARSEL;
  const kl = ['lagring', klasse, fersk ? 'fersk' : '', bekreftet ? 'bekreftet' : ''].filter(Boolean).join(' ');
  return `<span class="${kl}" tabindex="0" aria-label="${esc(`${etikett}. ${tips}`)}">${ikon}${esc(etikett)}<span class="lagring-når" role="tooltip">${esc(tips)}</span></span>`;
}

/** What the desk keeps of the save status between reports. */
export interface Lagringsvisning {
  st: Lagrestatus | null;
  animert: number;
  bekreftetTil: number;
  bekreftT?: ReturnType<typeof setTimeout>;
}

export const nyLagringsvisning = (): Lagringsvisning => ({ st: null, animert: 0, bekreftetTil: 0 });

/** A new report: stored and drawn into `el`; a short "lagrer" over a shown "lagret" is ignored. */
export function visLagring(v: Lagringsvisning, st: Lagrestatus, el: HTMLElement | null, nå = Date.now()): void {
  if (st.s === 'lagrer' && v.st?.s === 'lagret') return;
  v.st = st;
  let fersk = false;
  if (st.s === 'lagret' && (st.selv || nå - v.animert >= ANIMER_HØYST_HVER)) {
    fersk = true;
    v.animert = nå;
  }
  tegn(v, el, fersk, nå);
}

function tegn(v: Lagringsvisning, el: HTMLElement | null, fersk: boolean, nå = Date.now()): void {
  if (!el) return;
  el.className = 'lagring-topp' + (v.st ? ' s-' + v.st.s : '');
  el.innerHTML = lagringHtml(v.st, fersk, nå < v.bekreftetTil);
}

/** Save now: the project saves, and the answer is a toast text or nothing when it went well. */
export async function lagreNå(
  v: Lagringsvisning,
  prosj: Prosjektlenke | null,
  el: () => HTMLElement | null,
): Promise<string | null> {
  if (!prosj || prosj.skrivbar === false) return v.st?.tekst || LAGRETEKST.ikkeLagret;
  if (!v.st || v.st.s === 'venter') return LAGRETEKST.etterSkanning;
  await prosj.lagreNå?.();
  if (v.st?.s === 'feil') return LAGRETEKST.feilTips(v.st.tekst ?? '');
  v.bekreftetTil = Date.now() + BEKREFTET_MS;
  if (v.bekreftT) clearTimeout(v.bekreftT);
  tegn(v, el(), false);
  v.bekreftT = setTimeout(() => tegn(v, el(), false), BEKREFTET_MS);
  return null;
}
