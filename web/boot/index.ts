// The start page's module script: fetches the parts of the interface lazily and wires them
// into the boot.
import { createElement, StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { gammelApp, installerSide, oppstart, visOppstartsfeil, type Tjenester } from './oppstart';
import { merk } from './side';

merk('siden: startskriptet kjører');

// The parts are fetched at once and awaited only where the boot needs them, so the intro
// starts playing while they load. The job runner carries the whole detection engine and the
// copy writer (megabytes of script): it is fetched only when the light job check found a job,
// so the desktop window's start never waits for it.
function bygg(): Tjenester {
  const jobbsjekk = import('../runs/jobbsjekk');
  const regler = import('../organisation');
  // The interface's root is fetched as soon as the job check found no job, while the policy
  // and the settings load.
  let rot: Promise<typeof import('../app/AppRot')> | null = null;
  const hentRot = () => (rot ??= import('../app/AppRot'));
  const t: Tjenester = {
    rot: async () => (await hentRot()).default,
    monter: (Rot, mal) => createRoot(mal).render(createElement(StrictMode, null, createElement(Rot))),
    hentJobb: async () => {
      const jobb = await (await jobbsjekk).hentJobb();
      if ((jobb === null || jobb === undefined) && !gammelApp()) hentRot().catch(() => undefined);
      return jobb;
    },
    kjørJobb: async (j) =>
      (await import('../runs/jobb')).kjørJobb(j as Parameters<typeof import('../runs/jobb').kjørJobb>[0]),
    lastRetningslinjer: async () => {
      await (await regler).lastRetningslinjer();
    },
  };
  t.utskrift = async () => await import('../utskrift/side');
  // Only a start with the old interface chosen waits for it.
  if (gammelApp()) {
    const gammel = import('../eldre/App');
    t.gammelRot = async () => (await gammel).default;
  }
  return t;
}

addEventListener('error', (e) => visOppstartsfeil(document, e.error ?? e.message));
addEventListener('unhandledrejection', (e) => visOppstartsfeil(document, e.reason));
installerSide(window, document);
oppstart(window, document, bygg()).catch((e) => visOppstartsfeil(document, e));
