// The start page's module script: wires the parts of the interface that this build carries
// into the boot. A part that is not built yet arrives as a stand-in marked `fraværende`.
import { createElement, StrictMode, type ComponentType } from 'react';
import { createRoot } from 'react-dom/client';
import { gammelApp, installerSide, oppstart, visOppstartsfeil, type Tjenester } from './oppstart';
import { merk } from './side';
import Tomrot from './tomrot';

merk('siden: startskriptet kjører');

type Modul = Record<string, unknown> & { fraværende?: true; default?: unknown };
const finnes = (m: Modul) => m.fraværende !== true;

// The parts are fetched at once and awaited only where the boot needs them, so the intro
// starts playing while they load. The job runner carries the whole detection engine and the
// copy writer (megabytes of script): it is fetched only when the light job check found a job,
// so the desktop window's start never waits for it.
function bygg(): Tjenester {
  const jobbsjekk = import('valgfri:runs/jobbsjekk') as Promise<Modul>;
  const regler = import('valgfri:organisation/index') as Promise<Modul>;
  // The interface's root is fetched as soon as the job check found no job, while the policy
  // and the settings load.
  let rot: Promise<Modul> | null = null;
  const hentRot = () => (rot ??= import('valgfri:app/AppRot') as Promise<Modul>);
  const t: Tjenester = {
    rot: async () => {
      const m = await hentRot();
      return finnes(m) ? (m.default as ComponentType) : Tomrot;
    },
    monter: (Rot, mal) => createRoot(mal).render(createElement(StrictMode, null, createElement(Rot))),
    hentJobb: async () => {
      const m = await jobbsjekk;
      const jobb = finnes(m) ? await (m.hentJobb as NonNullable<Tjenester['hentJobb']>)() : null;
      if ((jobb === null || jobb === undefined) && !gammelApp()) hentRot().catch(() => undefined);
      return jobb;
    },
    kjørJobb: async (j) => {
      const m: Modul = await import('valgfri:runs/jobb');
      return finnes(m) ? (m.kjørJobb as NonNullable<Tjenester['kjørJobb']>)(j) : undefined;
    },
    lastRetningslinjer: async () => {
      const m = await regler;
      if (finnes(m)) await (m.lastRetningslinjer as NonNullable<Tjenester['lastRetningslinjer']>)();
    },
  };
  t.utskrift = async () => {
    const m: Modul = await import('valgfri:utskrift/side');
    return finnes(m) ? (m as { start(): unknown }) : { start: () => undefined };
  };
  // Only a start with the old interface chosen waits for it.
  if (gammelApp()) {
    const gammel = import('valgfri:eldre/App') as Promise<Modul>;
    t.gammelRot = async () => {
      const m = await gammel;
      return finnes(m) ? (m.default as ComponentType) : t.rot();
    };
  }
  return t;
}

addEventListener('error', (e) => visOppstartsfeil(document, e.error ?? e.message));
addEventListener('unhandledrejection', (e) => visOppstartsfeil(document, e.reason));
installerSide(window, document);
oppstart(window, document, bygg()).catch((e) => visOppstartsfeil(document, e));
