// The boot: decides what the window becomes (print page, command-line job, policy failure
// panel, or the interface) and installs the page-wide behaviours.
import type { ComponentType } from 'react';
import { harBakside, installerMottak, kall, NIVRA_VERSJON } from './bro';
import { spillIntro } from './intro';
import { diskret, settDiskret, settOppInnstillinger } from './lagret';
import { installerDraomrader, installerTaster, installerTopp, merk, sikreWithResolvers } from './side';
import { installerStilbruker } from './stil';

/**
 * What the page's start script hands the boot. A part left out (tests leave some out) takes the
 * boot's path for an absent service: no print page, no job, no policy.
 */
export interface Tjenester {
  utskrift?: () => Promise<{ start(): unknown }>;
  hentJobb?: () => Promise<unknown | null>;
  kjørJobb?: (jobb: unknown) => Promise<unknown> | unknown;
  lastRetningslinjer?: () => Promise<unknown>;
  rot: () => Promise<ComponentType>;
  gammelRot?: () => Promise<ComponentType>;
  monter: (rot: ComponentType, mal: HTMLElement) => void;
}

export type Utfall = 'utskrift' | 'jobb' | 'retningslinjefeil' | 'gammel' | 'grensesnitt';

export function gammelApp(): boolean {
  try {
    return globalThis.localStorage?.getItem('nivra.gammelApp') === '1';
  } catch {
    return false;
  }
}

function feiltekst(e: unknown): string {
  if (e instanceof Error) return e.stack || e.message;
  if (e && typeof e === 'object' && 'message' in e) return String((e as { message: unknown }).message);
  return String(e);
}

/** Shows "Nivra startet ikke." with the error, while nothing is mounted yet. */
export function visOppstartsfeil(dok: Document, e: unknown): void {
  const rot = dok.getElementById('root');
  if (!rot || rot.childNodes.length > 0) return;
  const pre = dok.createElement('pre');
  pre.className = 'oppstartsfeil';
  const s = pre.style;
  s.margin = '48px 24px';
  s.padding = '16px';
  s.whiteSpace = 'pre-wrap';
  s.font = '12px/1.5 monospace';
  s.color = '#8a2a17';
  s.background = '#fff';
  s.borderRadius = '8px';
  pre.textContent = `Nivra startet ikke.\n\n${feiltekst(e)}`;
  rot.appendChild(pre);
}

export function visRetningslinjefeil(dok: Document, melding: string): void {
  dok.getElementById('intro')?.remove();
  const rot = dok.getElementById('root');
  if (!rot) return;
  rot.replaceChildren();
  const kort = dok.createElement('div');
  kort.className = 'retningslinjefeil';
  Object.assign(kort.style, {
    maxWidth: '560px',
    margin: '18vh auto 0',
    padding: '28px 32px',
    borderRadius: '14px',
    boxShadow: '0 12px 40px rgba(0, 0, 0, 0.25)',
    font: '14px/1.55 system-ui, sans-serif',
    color: '#1a1f25',
    background: '#fff',
  });
  const h = dok.createElement('h1');
  h.textContent = 'Nivra kan ikke starte';
  h.style.fontSize = '20px';
  const p = dok.createElement('p');
  p.textContent = melding;
  p.style.userSelect = 'text';
  const it = dok.createElement('p');
  it.textContent = 'Filen er lagt på maskinen av IT-avdelingen. Kontakt dem, så retter de den.';
  it.style.color = '#56606b';
  kort.append(h, p, it);
  rot.appendChild(kort);
}

/** Loads the back end's settings into the store; a failure is logged and the boot goes on. */
export async function lastInnstillinger(): Promise<void> {
  if (!harBakside()) return;
  try {
    const tekst = await kall('innstillinger_les');
    settOppInnstillinger(JSON.parse(tekst), (json) => kall('innstillinger_skriv', { json }));
    settDiskret(diskret(), false);
  } catch (e) {
    console.error('innstillinger:', e);
  }
}

/** The page-wide behaviours; the style applier and drag areas only inside the shell. */
export function installerSide(vindu: Window, dok: Document): void {
  sikreWithResolvers();
  installerTaster(dok);
  installerTopp(vindu, dok);
  if (harBakside()) {
    installerMottak();
    installerStilbruker(dok);
    installerDraomrader(vindu, dok);
  }
}

/**
 * A run that never answers waits for ever (a command-line run has no time limit of its own
 * once the job is fetched): when the job runner could not be loaded, or failed before it
 * answered, the boot ends the run with the back end's own form of an error answer.
 */
async function jobbenStanset(jobb: unknown, e: unknown): Promise<void> {
  const verb = (jobb as { kommando?: unknown } | null)?.kommando;
  const kommando = typeof verb === 'string' ? verb : '';
  const melding = e instanceof Error ? e.message : String(e);
  const svar = {
    feil: `Motoren i vinduet kunne ikke kjøre jobben: ${melding}`,
    format: 1,
    nivra: NIVRA_VERSJON,
    kode: 1,
    kommando,
    ok: false,
  };
  await kall('integrasjon_ferdig', { kode: 1, svar: JSON.stringify(svar) }).catch(() => undefined);
}

export async function oppstart(vindu: Window, dok: Document, t: Tjenester): Promise<Utfall> {
  const erUtskrift = (vindu as Window & { __NIVRA_UTSKRIFT__?: boolean }).__NIVRA_UTSKRIFT__ === true;
  if (erUtskrift) {
    dok.getElementById('intro')?.remove();
    if (t.utskrift) await (await t.utskrift()).start();
    return 'utskrift';
  }
  const gammel = gammelApp();
  const sluppet = spillIntro(dok, gammel);
  if (harBakside() && t.hentJobb) {
    const jobb = await t.hentJobb();
    if (jobb !== null && jobb !== undefined) {
      merk('siden: jobben hentet');
      // No screen comes in a job's window: its empty mount point is no waiting cover.
      dok.getElementById('root')?.classList.add('stille');
      try {
        await t.kjørJobb?.(jobb);
      } catch (e) {
        await jobbenStanset(jobb, e);
      }
      return 'jobb';
    }
  }
  if (t.lastRetningslinjer) {
    try {
      await t.lastRetningslinjer();
    } catch (e) {
      visRetningslinjefeil(dok, e instanceof Error ? e.message : String(e));
      return 'retningslinjefeil';
    }
  }
  // The interface's part loads while the settings and the intro finish.
  const brukGammel = gammel && t.gammelRot !== undefined;
  const rotLastes = (brukGammel ? t.gammelRot! : t.rot)();
  rotLastes.catch(() => undefined); // awaited below; no unhandled rejection meanwhile
  await Promise.all([lastInnstillinger(), sluppet]);
  const Rot = await rotLastes;
  const mal = dok.getElementById('root');
  if (!mal) throw new Error('Siden mangler #root.');
  t.monter(Rot, mal);
  return brukGammel ? 'gammel' : 'grensesnitt';
}
