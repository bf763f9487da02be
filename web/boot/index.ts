// The start page's module script: wires the parts of the interface that this build carries
// into the boot. A part that is not built yet arrives as a stand-in marked `fraværende`.
import { createElement, StrictMode, type ComponentType } from 'react';
import { createRoot } from 'react-dom/client';
import { installerSide, oppstart, visOppstartsfeil, type Tjenester } from './oppstart';
import Tomrot from './tomrot';

type Modul = Record<string, unknown> & { fraværende?: true; default?: unknown };
const finnes = (m: Modul) => m.fraværende !== true;

async function bygg(): Promise<Tjenester> {
  const [jobb, regler] = (await Promise.all([
    import('valgfri:runs/jobb'),
    import('valgfri:organisation/retningslinjer'),
  ])) as Modul[];
  const t: Tjenester = {
    rot: async () => {
      const m: Modul = await import('valgfri:app/AppRot');
      return finnes(m) ? (m.default as ComponentType) : Tomrot;
    },
    monter: (Rot, mal) => createRoot(mal).render(createElement(StrictMode, null, createElement(Rot))),
  };
  t.utskrift = async () => {
    const m: Modul = await import('valgfri:utskrift/side');
    return finnes(m) ? (m as { start(): unknown }) : { start: () => undefined };
  };
  if (finnes(jobb)) {
    t.hentJobb = jobb.hentJobb as Tjenester['hentJobb'];
    t.kjørJobb = jobb.kjørJobb as Tjenester['kjørJobb'];
  }
  if (finnes(regler)) t.lastRetningslinjer = regler.lastRetningslinjer as Tjenester['lastRetningslinjer'];
  const gammel: Modul = await import('valgfri:models/gammel/App');
  if (finnes(gammel)) t.gammelRot = async () => gammel.default as ComponentType;
  return t;
}

addEventListener('error', (e) => visOppstartsfeil(document, e.error ?? e.message));
addEventListener('unhandledrejection', (e) => visOppstartsfeil(document, e.reason));
installerSide(window, document);
bygg()
  .then((t) => oppstart(window, document, t))
  .catch((e) => visOppstartsfeil(document, e));
