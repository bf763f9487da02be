// The own-markings screen: the user's list of words, names and phrases that are hidden
// wherever Nivra reads. Add, retype, widen, remove, undo and redo, import with a preview
// and export. The list itself lives in the sealed store; this screen follows its event.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import {
  EGNE_TYPER,
  HENDELSE_ENDRET,
  egneMerkingerFraFil,
  egneMerkingerTilFil,
  erKategori,
  kategoritabell,
  rensVerdi,
  sammenlign,
  type Egenmerking,
} from '../detect';
import { fraBase64 } from '../documents';
import {
  erstattSkjulesAlltid,
  fjernSkjulesAlltid,
  importerSkjulesAlltid,
  leggTilSkjulesAlltid,
  lesSkjulesAlltid,
  settKilderSkjulesAlltid,
  settTypeSkjulesAlltid,
  skjulesAlltidNå,
  tømSkjulesAlltid,
} from '../projects/skjulesalltid';
import { kommandoklient as kk } from './kommandoklient';
import { modalÅpen } from './modal';
import { sisteLedd } from './rotlogikk';

export const OPPHAV: Record<string, string> = {
  tekst: 'Tekstverktøy',
  dokument: 'et dokument',
  liste: 'lagt til her',
  import: 'importert',
};
const MAKS_ANGRE = 50;

export function merkingstype(type: string): string {
  return erKategori(type) ? kategoritabell[type].label.replace(' / art. 9', '') : type;
}

const feiltekst = (e: unknown) => (e instanceof Error ? e.message : String(e));
const lav = (s: string) => s.toLowerCase();
const dagOgMåned = (iso: string) => {
  const d = new Date(iso + 'T12:00:00');
  return Number.isNaN(d.getTime()) ? iso : d.toLocaleDateString('nb-NO', { day: 'numeric', month: 'short' });
};

/** The list grouped for showing: the screen's types first in their order, then the others as they come. */
export function grupperEgne(liste: readonly Egenmerking[], søk: string): Array<{ type: string; rader: Egenmerking[] }> {
  const s = lav(søk.trim());
  const treff = liste.filter((e) => !s || lav(e.verdi).includes(s));
  const rekkefølge: string[] = [...EGNE_TYPER];
  for (const e of treff) if (!rekkefølge.includes(e.type)) rekkefølge.push(e.type);
  const samlet = new Intl.Collator('nb');
  return rekkefølge
    .map((type) => ({
      type,
      rader: treff.filter((e) => e.type === type).sort((a, b) => samlet.compare(a.verdi, b.verdi)),
    }))
    .filter((g) => g.rader.length > 0);
}

/** The first entry of each value, compared in lower case. */
export function førsteAvHver<T extends { verdi: string }>(l: readonly T[]): T[] {
  const sett = new Set<string>();
  return l.filter((m) => (sett.has(lav(m.verdi)) ? false : (sett.add(lav(m.verdi)), true)));
}

interface Forhåndsvisning {
  navn: string;
  merkinger: Array<{ verdi: string; type: string }>;
  valgt: Set<string>;
}

const iTekstfeltMedTekst = () => {
  const a = document.activeElement as HTMLInputElement | null;
  return (a?.tagName === 'INPUT' || a?.tagName === 'TEXTAREA') && a.value !== '';
};

export interface EgneMerkingerSideEgenskaper {
  onLukk: () => void;
  importSti?: { sti: string } | null;
}

export function EgneMerkingerSide({ onLukk, importSti }: EgneMerkingerSideEgenskaper) {
  const [liste, settListe] = useState<Egenmerking[] | null>(() => skjulesAlltidNå() ?? null);
  const [ny, settNy] = useState('');
  const [nyType, settNyType] = useState('annet');
  const [søk, settSøk] = useState('');
  const [tømmer, settTømmer] = useState(false);
  const [forhånd, settForhånd] = useState<Forhåndsvisning | null>(null);
  const [melding, settMelding] = useState<string | null>(null);
  const angre = useRef<Egenmerking[][]>([]);
  const gjør = useRef<Egenmerking[][]>([]);
  const listeRef = useRef(liste);
  listeRef.current = liste;

  useEffect(() => {
    let levende = true;
    const last = () => void lesSkjulesAlltid().then((l) => levende && settListe(l));
    last();
    addEventListener(HENDELSE_ENDRET, last);
    return () => {
      levende = false;
      removeEventListener(HENDELSE_ENDRET, last);
    };
  }, []);

  /** Every change: a snapshot for undo first, then the change; a failure is shown. */
  const endre = useCallback(async (f: () => Promise<unknown>): Promise<boolean> => {
    const nå = listeRef.current;
    if (nå) {
      angre.current = [...angre.current, [...nå]].slice(-MAKS_ANGRE);
      gjør.current = [];
    }
    try {
      await f();
      return true;
    } catch (e) {
      settMelding(feiltekst(e));
      return false;
    }
  }, []);

  const bytt = useCallback(async (fra: typeof angre, til: typeof angre) => {
    const nå = listeRef.current;
    const bilde = fra.current[fra.current.length - 1];
    if (!nå || !bilde) return;
    fra.current = fra.current.slice(0, -1);
    til.current = [...til.current, [...nå]];
    await erstattSkjulesAlltid(bilde).catch((e) => settMelding(feiltekst(e)));
  }, []);

  const åpneFil = useCallback(async (sti: string) => {
    settMelding(null);
    const navn = sisteLedd(sti);
    try {
      const tekst = new TextDecoder('utf-8').decode(fraBase64(await kk.readFileB64(sti)));
      const merkinger = førsteAvHver(egneMerkingerFraFil(tekst));
      if (merkinger.length === 0) {
        settMelding(`Fant ingen merkinger i ${navn}.`);
        return;
      }
      settForhånd({ navn, merkinger, valgt: new Set(merkinger.map((m) => lav(m.verdi))) });
    } catch (e) {
      settMelding(`Kunne ikke lese ${navn}: ${feiltekst(e)}`);
    }
  }, []);

  useEffect(() => {
    if (importSti?.sti) void åpneFil(importSti.sti);
  }, [importSti, åpneFil]);

  useEffect(() => {
    const tast = (e: KeyboardEvent) => {
      if (e.defaultPrevented) return;
      if (e.key === 'Escape') {
        if (modalÅpen() || iTekstfeltMedTekst()) return;
        e.preventDefault();
        onLukk();
      } else if ((e.metaKey || e.ctrlKey) && e.key.toLowerCase() === 'z' && !iTekstfeltMedTekst()) {
        e.preventDefault();
        void (e.shiftKey ? bytt(gjør, angre) : bytt(angre, gjør));
      }
    };
    addEventListener('keydown', tast);
    return () => removeEventListener('keydown', tast);
  }, [onLukk, bytt]);

  const leggTil = () => {
    const v = rensVerdi(ny);
    if (!v) return;
    settNy('');
    void endre(() => leggTilSkjulesAlltid(v, nyType, 'liste'));
  };

  const eksporter = async () => {
    if (!liste?.length) return;
    settMelding(null);
    try {
      const sti = await kk.eksporterEgne(egneMerkingerTilFil(liste));
      if (sti) settMelding(`Eksportert til ${sisteLedd(sti)}. Filen kan leses av alle som får den.`);
    } catch (e) {
      settMelding(`Kunne ikke eksportere: ${feiltekst(e)}`);
    }
  };

  const velgFil = async () => {
    const sti = await kk.velgEgneFil().catch(() => null);
    if (sti) await åpneFil(sti);
  };

  const grupper = useMemo(() => grupperEgne(liste ?? [], søk), [liste, søk]);

  return (
    <main className="rt-side sa-side" aria-label="Egne merkinger">
      <div className="rt-verktøy">
        <button type="button" className="rt-tilbake" title="Tilbake (Esc)" onClick={onLukk}>
          <span aria-hidden="true">‹</span> Tilbake
        </button>
        <span />
        <span />
      </div>
      <div className="sa-flate">
        <div className="sa-ark">
          <div className="sa-topp">
            <h1>Egne merkinger</h1>
            <div className="sa-filknapper">
              <button type="button" className="btn ghost" onClick={() => void velgFil()}>
                Importer …
              </button>
              <button type="button" className="btn ghost" disabled={!liste?.length} onClick={() => void eksporter()}>
                Eksporter …
              </button>
            </div>
          </div>
          {forhånd && (
            <Importvisning
              f={forhånd}
              liste={liste ?? []}
              onVelg={(valgt) => settForhånd({ ...forhånd, valgt })}
              onAvbryt={() => settForhånd(null)}
              onKjør={async (modus) => {
                const valgte = forhånd.merkinger.filter((m) => forhånd.valgt.has(lav(m.verdi)));
                const nye = sammenlign(liste ?? [], valgte).nye.length;
                settForhånd(null);
                const ok = await endre(() => importerSkjulesAlltid(valgte, modus));
                if (ok)
                  settMelding(
                    modus === 'erstatt'
                      ? `Listen er erstattet med ${valgte.length} fra ${forhånd.navn}.`
                      : `${nye} nye lagt til fra ${forhånd.navn}.`,
                  );
              }}
            />
          )}
          <p className="sa-melding" role="status">
            {melding}
          </p>
          <form
            className="sa-ny"
            onSubmit={(e) => {
              e.preventDefault();
              leggTil();
            }}
          >
            <input
              type="text"
              value={ny}
              placeholder="Ord, navn eller uttrykk"
              aria-label="Legg til"
              onChange={(e) => settNy(e.target.value)}
            />
            <select aria-label="Type" value={nyType} onChange={(e) => settNyType(e.target.value)}>
              {EGNE_TYPER.map((t) => (
                <option key={t} value={t}>
                  {merkingstype(t)}
                </option>
              ))}
            </select>
            <button type="submit" className="btn" disabled={!rensVerdi(ny)}>
              Legg til
            </button>
          </form>
          {liste && liste.length === 0 && <p className="sa-tom">Ingenting ennå. Det du merker selv, havner her.</p>}
          {liste && liste.length > 0 && (
            <>
              {(liste.length > 6 || søk !== '') && (
                <input
                  type="search"
                  className="sa-søk"
                  value={søk}
                  placeholder={`Søk blant ${liste.length}`}
                  aria-label="Søk i listen"
                  onChange={(e) => settSøk(e.target.value)}
                />
              )}
              {grupper.length === 0 && <p className="sa-tom">{`Ingenting passer «${søk}».`}</p>}
              {grupper.map((g) => (
                <section key={g.type} className="sa-gruppe" aria-label={merkingstype(g.type)}>
                  <h2>
                    {merkingstype(g.type)} <small>{g.rader.length}</small>
                  </h2>
                  <ul className="sa-liste">
                    {g.rader.map((e) => (
                      <Rad key={e.verdi} e={e} endre={endre} />
                    ))}
                  </ul>
                </section>
              ))}
              <div className="sa-fot">
                {tømmer ? (
                  <>
                    {`Ta bort alle ${liste.length}?`}{' '}
                    <button
                      type="button"
                      className="linkbtn fare"
                      onClick={() => {
                        settTømmer(false);
                        void endre(() => tømSkjulesAlltid());
                      }}
                    >
                      Ja, tøm listen
                    </button>{' '}
                    <button type="button" className="linkbtn" onClick={() => settTømmer(false)}>
                      Avbryt
                    </button>
                  </>
                ) : (
                  <button type="button" className="linkbtn" onClick={() => settTømmer(true)}>
                    Tøm listen
                  </button>
                )}
              </div>
            </>
          )}
        </div>
      </div>
    </main>
  );
}

function Rad({ e, endre }: { e: Egenmerking; endre: (f: () => Promise<unknown>) => Promise<boolean> }) {
  const kilder = e.kilder ?? [];
  const typer = EGNE_TYPER.includes(e.type as (typeof EGNE_TYPER)[number]) ? EGNE_TYPER : [...EGNE_TYPER, e.type];
  return (
    <li>
      <span className="sa-verdi">
        <b>{e.verdi}</b>
        <small>
          {`${dagOgMåned(e.lagt)} · ${OPPHAV[e.fra] ?? e.fra}`}
          {kilder.length > 0 && (
            <>
              {' · '}
              <button
                type="button"
                className="linkbtn"
                onClick={() => void endre(() => settKilderSkjulesAlltid(e.verdi, []))}
              >
                Gjør til overalt
              </button>
            </>
          )}
        </small>
      </span>
      {kilder.length > 0 ? (
        <span className="sa-omfang prosjekt" title={kilder.join('\n')}>
          {kilder.length === 1 ? sisteLedd(kilder[0]) : `${kilder.length} prosjekter`}
        </span>
      ) : (
        <span className="sa-omfang" title="Gjelder i alle prosjekter og i Tekstverktøy">
          Overalt
        </span>
      )}
      <select
        className="sa-type"
        aria-label={`Type for ${e.verdi}`}
        title="Endre type"
        value={e.type}
        onChange={(x) => void endre(() => settTypeSkjulesAlltid(e.verdi, x.target.value))}
      >
        {typer.map((t) => (
          <option key={t} value={t}>
            {merkingstype(t)}
          </option>
        ))}
      </select>
      <button
        type="button"
        className="sa-fjern"
        title="Ta bort fra listen"
        aria-label={`Ta bort ${e.verdi}`}
        onClick={() => void endre(() => fjernSkjulesAlltid(e.verdi))}
      >
        ×
      </button>
    </li>
  );
}

interface ImportvisningEgenskaper {
  f: Forhåndsvisning;
  liste: readonly Egenmerking[];
  onVelg: (valgt: Set<string>) => void;
  onAvbryt: () => void;
  onKjør: (modus: 'slå sammen' | 'erstatt') => Promise<void>;
}

function Importvisning({ f, liste, onVelg, onAvbryt, onKjør }: ImportvisningEgenskaper) {
  const valgte = f.merkinger.filter((m) => f.valgt.has(lav(m.verdi)));
  const nye = sammenlign(liste, valgte).nye.length;
  const alle = valgte.length === f.merkinger.length;
  const nyeTotalt = new Set(sammenlign(liste, f.merkinger).nye.map((m) => lav(m.verdi)));
  return (
    <div className="sa-import" role="dialog" aria-label={`Importer fra ${f.navn}`}>
      <div className="sa-import-h">
        <b>{f.navn}</b>
        <span>{`${valgte.length} av ${f.merkinger.length} valgt · ${nye} nye`}</span>
        <button
          type="button"
          className="linkbtn"
          onClick={() => onVelg(alle ? new Set() : new Set(f.merkinger.map((m) => lav(m.verdi))))}
        >
          {alle ? 'Velg ingen' : 'Velg alle'}
        </button>
      </div>
      <ul className="sa-import-liste">
        {f.merkinger.map((m) => {
          const k = lav(m.verdi);
          const der = liste.find((e) => lav(e.verdi) === k);
          const status = !der ? 'Ny' : der.type === m.type ? 'Finnes' : `Finnes som ${lav(merkingstype(der.type))}`;
          return (
            <li key={k} className={f.valgt.has(k) ? undefined : 'av'}>
              <label>
                <input
                  type="checkbox"
                  checked={f.valgt.has(k)}
                  onChange={() => {
                    const v = new Set(f.valgt);
                    if (v.has(k)) v.delete(k);
                    else v.add(k);
                    onVelg(v);
                  }}
                />
                <span className="sa-import-v">{m.verdi}</span>
              </label>
              <span className="sa-import-type">{merkingstype(m.type)}</span>
              <span className={'sa-import-st' + (nyeTotalt.has(k) ? ' ny' : '')}>{status}</span>
            </li>
          );
        })}
      </ul>
      <div className="sa-import-k">
        <button type="button" className="btn" disabled={nye === 0} onClick={() => void onKjør('slå sammen')}>
          {nye === 0 ? 'Ingen nye' : `Legg til ${nye} nye`}
        </button>
        <button
          type="button"
          className="btn ghost"
          disabled={valgte.length === 0}
          onClick={() => void onKjør('erstatt')}
        >
          {`Erstatt listen med ${valgte.length}`}
        </button>
        <button type="button" className="linkbtn" onClick={onAvbryt}>
          Avbryt
        </button>
      </div>
    </div>
  );
}
