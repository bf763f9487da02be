// Turning pseudonymised copies back into the original values from the start screen: the
// state of a run (progress, results, errors) that the root holds, and the result card.
import { useCallback, useEffect, useRef, useState } from 'react';
import { prosjektIdFor } from '../projects';
import { skrivRevisjon } from '../organisation';
import { tilbakeHendelse } from '../runs';
import type { Tilbakeføringsresultat } from '../writer';
import { kommandoklient as kk } from './kommandoklient';
import { plattformtekster } from './plattformtekster';
import { sisteLedd } from './rotlogikk';

export const TILBAKE_TEKST = {
  velgTittel: 'Velg kopimappen eller kopiene Nivra laget',
  velgKnapp: 'Tilbakefør',
  leser: 'Leser …',
  en: 'Tilbakeført',
  flere: (n: number) => `${n} tilbakeført`,
  ingen: 'Tilbakeføringen gikk ikke',
  advarsel: 'Det tilbakeførte har personopplysningene i seg igjen.',
  vis: plattformtekster.visIFilbehandler,
} as const;

/** What a run needs of the machine; tests hand in their own. */
export interface Tilbakeføringstjenester {
  velg(tittel: string, knapp: string): Promise<string[]>;
  erMappe(sti: string): Promise<boolean>;
  tilbakefør(sti: string, som: 'mappe' | 'dokument', fremdrift: (t: string) => void): Promise<Tilbakeføringsresultat>;
  prosjektId(som: 'mappe' | 'dokument', sti: string): Promise<string>;
  revisjon(h: Record<string, unknown>): void;
}

// The copy writer (with the readers and the detection engine) loads with the first reversal,
// not with the start screen that shows the card.
let skriver: typeof import('../writer') | null = null;
const lastSkriver = () => import('../writer').then((w) => (skriver = w));

export const ekteTilbakeføringstjenester: Tilbakeføringstjenester = {
  velg: (t, k) => kk.velgMappeEllerDokumenter(t, k),
  erMappe: (sti) =>
    kk.listDocuments(sti).then(
      () => true,
      () => false,
    ),
  // The writer and its world load with the reversal, not with the start screen.
  tilbakefør: (sti, som, f) =>
    Promise.all([lastSkriver(), import('../runs/skriververden')]).then(([w, v]) =>
      w.tilbakefør(v.skriververden, sti, som, f),
    ),
  prosjektId: (som, sti) => prosjektIdFor({ som, sti }),
  revisjon: skrivRevisjon,
};

export interface Tilbakeføringstilstand {
  fremdrift: string | null;
  res: Tilbakeføringsresultat[] | null;
  feil: string | null;
  runde: number;
}

const feiltekst = (e: unknown) => (e instanceof Error ? e.message : String(e));

/**
 * One run over the chosen paths, item after item; each fails on its own. Reports every
 * change of state through `sett` and answers the final state.
 */
export async function kjørTilbakeføring(
  stier: readonly string[],
  tj: Tilbakeføringstjenester,
  før: Tilbakeføringstilstand,
  sett: (s: Tilbakeføringstilstand) => void,
): Promise<Tilbakeføringstilstand> {
  let s: Tilbakeføringstilstand = { fremdrift: TILBAKE_TEKST.leser, res: null, feil: null, runde: før.runde + 1 };
  sett(s);
  const res: Tilbakeføringsresultat[] = [];
  const feil: string[] = [];
  const n = stier.length;
  for (let i = 0; i < n; i++) {
    const sti = stier[i];
    if (n > 1) sett((s = { ...s, fremdrift: `${i + 1} av ${n}` }));
    try {
      const som = (await tj.erMappe(sti)) ? 'mappe' : 'dokument';
      const r = await tj.tilbakefør(sti, som, (t) => {
        if (n === 1) sett((s = { ...s, fremdrift: t }));
      });
      res.push(r);
      const kilde = await tj.prosjektId(som, sti).catch(() => 'ukjent');
      tj.revisjon(tilbakeHendelse({ via: 'appen', kilde, skrevet: r.filer, steder: r.koder, områder: r.områder }));
    } catch (e) {
      feil.push(n > 1 ? `${sisteLedd(sti)}: ${feiltekst(e)}` : feiltekst(e));
    }
  }
  s = { ...s, fremdrift: null, res: res.length ? res : null, feil: feil.length ? feil.join('\n') : null };
  sett(s);
  return s;
}

/** The root's reversal state: a run at a time, its results kept until `lukk`. */
export function Tilbakeføring(tj: Tilbakeføringstjenester = ekteTilbakeføringstjenester) {
  const [s, settS] = useState<Tilbakeføringstilstand>({ fremdrift: null, res: null, feil: null, runde: 0 });
  const opptatt = useRef(false);
  const siste = useRef(s);
  siste.current = s;
  const tjRef = useRef(tj);
  tjRef.current = tj;

  const kjør = useCallback(async (stier: readonly string[]) => {
    if (stier.length === 0 || opptatt.current) return;
    opptatt.current = true;
    try {
      await kjørTilbakeføring(stier, tjRef.current, siste.current, (ny) => {
        siste.current = ny;
        settS(ny);
      });
    } finally {
      opptatt.current = false;
    }
  }, []);

  const velg = useCallback(async () => {
    if (opptatt.current) return;
    const stier = await tjRef.current
      .velg(TILBAKE_TEKST.velgTittel, TILBAKE_TEKST.velgKnapp)
      .catch(() => [] as string[]);
    await kjør(stier);
  }, [kjør]);

  const lukk = useCallback(() => settS((x) => ({ ...x, res: null, feil: null })), []);
  return { ...s, velg, kjør, lukk };
}

export interface TilbakeføringResultatEgenskaper {
  res: readonly Tilbakeføringsresultat[] | null;
  feil: string | null;
  onLukk: () => void;
  visIFinder?: (sti: string) => Promise<unknown>;
}

export function TilbakeføringResultat({ res, feil, onLukk, visIFinder }: TilbakeføringResultatEgenskaper) {
  const liste = res ?? [];
  const [, settSkriverLastet] = useState(skriver !== null);
  useEffect(() => {
    if (!skriver && liste.length > 0) void lastSkriver().then(() => settSkriverLastet(true));
  }, [liste.length]);
  if (liste.length === 0 && !feil) return null;
  const vis = visIFinder ?? ((sti: string) => kk.kall('vis_i_finder', { sti }));
  const tittel =
    liste.length === 0
      ? TILBAKE_TEKST.ingen
      : liste.length === 1
        ? TILBAKE_TEKST.en
        : TILBAKE_TEKST.flere(liste.length);
  return (
    <div className="tb-resultat" role="status">
      <div className="tb-resultat-h">
        <b>{tittel}</b>
        <button type="button" className="tb-lukk" aria-label="Lukk" onClick={onLukk}>
          ×
        </button>
      </div>
      {liste.length > 0 && (
        <ul className="tb-kort-liste">
          {liste.map((r) => (
            <li key={r.sti}>
              <b>{sisteLedd(r.sti)}</b>
              <span>{skriver?.tilbakeførtTekst(r) ?? ''}</span>
              <button type="button" className="btn ghost" onClick={() => void vis(r.sti).catch(() => undefined)}>
                {TILBAKE_TEKST.vis}
              </button>
            </li>
          ))}
        </ul>
      )}
      {liste.length > 0 && <p className="tb-advarsel">{TILBAKE_TEKST.advarsel}</p>}
      {feil && <p className="start-feil tb-feil">{feil}</p>}
    </div>
  );
}
