// The project lists: a row, the start screen's short list, the projects of one source, the
// naming dialog, the notice for a moved source and the projects page. What opening,
// forgetting or moving does is the caller's; these components show rows and report choices.
import { useEffect, useId, useMemo, useRef, useState, type FormEvent } from 'react';
import { IkonRens, IkonTekst } from './ikoner';
import { Fokusknapp, modalÅpen, useUnderTopp, useEscLukker } from './modal';
import { plattformtekster } from './plattformtekster';
import {
  endretDato, filtrer, ordtelling, sideelementer, skillestier, startantall, undertekst, visningsnavn,
  type Prosjektvisning, type Sideelement, type Sortering, type Tekstrad,
} from './prosjektvisning';

export const ÅPENT_TITTEL = 'Prosjektet er åpent. Lukk mappen først hvis du vil glemme det.';
const GLEM_PROSJEKT = 'Det du har bestemt der, glemmes. Dokumentene og kopiene røres ikke.';

const sammeRef = (a: Prosjektvisning['ref'] | null | undefined, b: Prosjektvisning['ref']) =>
  !!a && a.kilde === b.kilde && a.pid === b.pid;

export interface ProsjektRadEgenskaper {
  p: Prosjektvisning;
  opptatt: boolean;
  onÅpne: (p: Prosjektvisning) => void;
  onGlem: (p: Prosjektvisning) => void;
  sti?: string;
  åpent?: boolean;
}

export function ProsjektRad({ p, opptatt, onÅpne, onGlem, sti = '', åpent = false }: ProsjektRadEgenskaper) {
  const [spør, settSpør] = useState(false);
  const navn = visningsnavn(p);
  if (spør) {
    return (
      <div className="nylig spør" role="group" aria-label={'Glem ' + navn}>
        <div className="nylig-tekst">
          <b>{`Glem «${navn}»?`}</b>
          <small>{GLEM_PROSJEKT}</small>
        </div>
        <button type="button" className="btn ghost" onClick={() => settSpør(false)}>
          Avbryt
        </button>
        <Fokusknapp className="btn" onClick={() => { settSpør(false); onGlem(p); }}>
          Glem
        </Fokusknapp>
      </div>
    );
  }
  return (
    <div className="nylig">
      <button type="button" className="nylig-åpne" disabled={opptatt} title={p.kilde} onClick={() => onÅpne(p)}>
        <IkonRens />
        <span className="nylig-tekst">
          <b>
            {navn}
            {sti && <span className="nylig-sti">{' · ' + sti}</span>}
          </b>
          <small>{undertekst(p)}</small>
        </span>
      </button>
      {åpent ? (
        <span className="nylig-åpent" title={ÅPENT_TITTEL}>
          Åpent nå
        </span>
      ) : (
        <button type="button" className="nylig-glem" title="Glem" aria-label={'Glem ' + navn} onClick={() => settSpør(true)}>
          ×
        </button>
      )}
    </div>
  );
}

export interface StartprosjekterEgenskaper {
  rader: readonly Prosjektvisning[];
  opptatt: boolean;
  onÅpne: (p: Prosjektvisning) => void;
  onGlem: (p: Prosjektvisning) => void;
  onAlle: () => void;
  /** The setting `startprosjekter`; read by the caller, which redraws on its event. */
  antall: string | null;
}

export function Startprosjekter({ rader, opptatt, onÅpne, onGlem, onAlle, antall }: StartprosjekterEgenskaper) {
  const n = startantall(antall);
  const stier = useMemo(() => skillestier(rader), [rader]);
  if (rader.length === 0 || n === 0) return null;
  return (
    <section className="nylige" aria-label="Fortsett der du slapp">
      <div className="nylige-h">
        <span>Fortsett der du slapp</span>
        <button type="button" className="tlink" onClick={onAlle}>
          Alle prosjekter
        </button>
      </div>
      {rader.slice(0, n).map((p) => (
        <ProsjektRad key={p.id} p={p} opptatt={opptatt} onÅpne={onÅpne} onGlem={onGlem} sti={stier.get(p.id)} />
      ))}
    </section>
  );
}

export interface ProsjektvalgEgenskaper {
  rader: readonly Prosjektvisning[];
  opptatt: boolean;
  åpent?: Prosjektvisning['ref'] | null;
  onÅpne: (p: Prosjektvisning) => void;
  onGlem: (p: Prosjektvisning) => void;
  onNytt: () => void;
}

export function Prosjektvalg({ rader, opptatt, åpent, onÅpne, onGlem, onNytt }: ProsjektvalgEgenskaper) {
  const stier = useMemo(() => skillestier(rader), [rader]);
  return (
    <div className="nylige alle">
      {rader.map((p) => (
        <ProsjektRad
          key={p.id}
          p={p}
          opptatt={opptatt}
          onÅpne={onÅpne}
          onGlem={onGlem}
          sti={stier.get(p.id)}
          åpent={sammeRef(åpent, p.ref)}
        />
      ))}
      <button type="button" className="btn ghost" onClick={onNytt}>
        Nytt prosjekt for denne mappen
      </button>
    </div>
  );
}

/** A name as handed on: trimmed, every run of white space one blank. */
export const rensNavn = (navn: string) => navn.trim().replace(/\s+/g, ' ');

export interface NavngivingEgenskaper {
  tittel: string;
  forklaring: string;
  forslag: string;
  onAvbryt: () => void;
  onOpprett: (navn: string) => void;
}

export function Navngiving({ tittel, forklaring, forslag, onAvbryt, onOpprett }: NavngivingEgenskaper) {
  const [navn, settNavn] = useState(forslag);
  const lag = useRef<HTMLDivElement>(null);
  const felt = useRef<HTMLInputElement>(null);
  const id = useId();
  useEscLukker(lag, onAvbryt);
  const underTopp = useUnderTopp();
  useEffect(() => {
    felt.current?.focus();
    felt.current?.select();
  }, []);
  const send = (e: FormEvent) => {
    e.preventDefault();
    const ren = rensNavn(navn);
    if (ren) onOpprett(ren);
  };
  return (
    <div className="slor" ref={lag} style={underTopp} onClick={onAvbryt}>
      <form
        className="modal navngi"
        role="dialog"
        aria-modal="true"
        aria-labelledby={id}
        onClick={(e) => e.stopPropagation()}
        onSubmit={send}
      >
        <div className="modal-h">
          <h2 id={id}>{tittel}</h2>
          <p>{forklaring}</p>
        </div>
        <div className="modal-b">
          <label className="felt">
            <span>Navn</span>
            <input
              ref={felt}
              type="text"
              maxLength={80}
              spellCheck={false}
              autoComplete="off"
              placeholder="For eksempel «Innsyn parten» eller «Presse»"
              value={navn}
              onChange={(e) => settNavn(e.target.value)}
            />
          </label>
        </div>
        <div className="modal-f">
          <button type="button" className="btn ghost stor" onClick={onAvbryt}>
            Avbryt
          </button>
          <button type="submit" className="btn stor" disabled={rensNavn(navn) === ''}>
            Opprett
          </button>
        </div>
      </form>
    </div>
  );
}

export interface SavnetEgenskaper {
  p: Prosjektvisning;
  onFinn: () => void;
  onGlem: () => void;
  onLukk: () => void;
}

export function Savnet({ p, onFinn, onGlem, onLukk }: SavnetEgenskaper) {
  const hva = p.som === 'dokument' ? 'dokumentet' : 'mappen';
  return (
    <div className="savnet warnbox" role="alert">
      <div className="savnet-tekst">
        <b>{`Finner ikke ${hva} til «${visningsnavn(p)}»`}</b>
        <small title={p.kilde}>
          {`Den lå i ${p.kilde}. Er den flyttet, eller ligger den på en disk som ikke er koblet til?`}
        </small>
      </div>
      <button type="button" className="btn" onClick={onFinn}>
        {`Finn ${hva} …`}
      </button>
      <button type="button" className="btn ghost" onClick={onGlem}>
        Glem
      </button>
      <button type="button" className="linkbtn" aria-label="Lukk" title="Lukk" onClick={onLukk}>
        ×
      </button>
    </div>
  );
}

/** Where the projects page gets its rows; the real store in the application. */
export interface Prosjektkilder {
  alleProsjekter: () => Promise<Prosjektvisning[]>;
  lagredeTekster: () => Promise<Tekstrad[]>;
  slettTekst: (id: string) => Promise<unknown>;
  visIFilbehandler: (sti: string) => Promise<unknown>;
}

export interface ProsjektsideEgenskaper {
  åpent?: Prosjektvisning['ref'] | null;
  onÅpne: (p: Prosjektvisning) => void;
  onGlem: (p: Prosjektvisning) => unknown;
  onÅpneTekst: (t: Tekstrad) => void;
  onLukk: () => void;
  kilder: Prosjektkilder;
}

function erTekstfeltMedTekst(el: Element | null): boolean {
  if (!el) return false;
  if (el instanceof HTMLInputElement || el.tagName === 'TEXTAREA') return (el as HTMLInputElement).value !== '';
  return (el as HTMLElement).isContentEditable === true && (el.textContent ?? '') !== '';
}

export function Prosjektside({ åpent, onÅpne, onGlem, onÅpneTekst, onLukk, kilder }: ProsjektsideEgenskaper) {
  const [elementer, settElementer] = useState<Sideelement[] | null>(null);
  const [søk, settSøk] = useState('');
  const [sortering, settSortering] = useState<Sortering>('brukt');
  const [spør, settSpør] = useState<string | null>(null);
  const søkefelt = useRef<HTMLInputElement>(null);
  const kildeRef = useRef(kilder);
  kildeRef.current = kilder;
  const lukkRef = useRef(onLukk);
  lukkRef.current = onLukk;

  const last = async () => {
    const k = kildeRef.current;
    const [p, t] = await Promise.all([
      k.alleProsjekter().catch(() => [] as Prosjektvisning[]),
      k.lagredeTekster().catch(() => [] as Tekstrad[]),
    ]);
    settElementer(sideelementer(p, t));
  };

  useEffect(() => {
    void last();
    søkefelt.current?.focus();
    const tast = (e: KeyboardEvent) => {
      if (e.key !== 'Escape' || e.defaultPrevented || modalÅpen()) return;
      if (erTekstfeltMedTekst(document.activeElement)) return;
      e.preventDefault();
      lukkRef.current();
    };
    document.addEventListener('keydown', tast);
    return () => document.removeEventListener('keydown', tast);
  }, []);

  const glem = async (e: Sideelement) => {
    try {
      if (e.slag === 'prosjekt') await onGlem(e.p);
      else await kildeRef.current.slettTekst(e.t.id);
    } catch {
      // The root shows a failed forget; the list is reloaded either way.
    }
    settSpør(null);
    await last();
  };

  const q = søk.trim().toLowerCase();
  const vist = elementer ? filtrer(elementer, søk, sortering) : [];

  return (
    <div className="side-lag prosjektside">
      <div className="rt-verktøy">
        <button type="button" className="btn ghost rt-tilbake" title="Tilbake (Esc)" onClick={onLukk}>
          {'‹ Tilbake'}
        </button>
        <input
          ref={søkefelt}
          className="ps-søk"
          type="search"
          placeholder="Søk i prosjektene"
          aria-label="Søk i prosjektene"
          value={søk}
          onChange={(e) => settSøk(e.target.value)}
        />
        <div className="seg" role="radiogroup" aria-label="Sorter">
          {(['brukt', 'navn'] as const).map((s) => (
            <button
              key={s}
              type="button"
              role="radio"
              aria-checked={sortering === s}
              className={sortering === s ? 'on' : undefined}
              onClick={() => settSortering(s)}
            >
              {s === 'brukt' ? 'Sist brukt' : 'Navn'}
            </button>
          ))}
        </div>
      </div>
      <div className="ps-flate">
        {elementer === null ? null : elementer.length === 0 ? (
          <p className="ps-tom">Ingen prosjekter ennå.</p>
        ) : vist.length === 0 ? (
          <p className="ps-tom">{`Ingen prosjekter passer «${q}».`}</p>
        ) : (
          <ul className="ps-liste">
            {vist.map((e) => {
              const nøkkel = e.slag === 'prosjekt' ? 'p:' + e.p.id : 't:' + e.t.id;
              const navn = e.slag === 'prosjekt' ? visningsnavn(e.p) : e.t.navn;
              if (spør === nøkkel) {
                return (
                  <li key={nøkkel} className="ps-rad ps-spør" role="group" aria-label={'Glem ' + navn}>
                    <div className="ps-tekst">
                      <b>{`Glem «${navn}»?`}</b>
                      <small>{e.slag === 'prosjekt' ? GLEM_PROSJEKT : 'Teksten slettes fra Nivra.'}</small>
                    </div>
                    <button type="button" className="btn ghost" onClick={() => settSpør(null)}>
                      Avbryt
                    </button>
                    <Fokusknapp className="btn" onClick={() => void glem(e)}>
                      Glem
                    </Fokusknapp>
                  </li>
                );
              }
              if (e.slag === 'tekst') {
                return (
                  <li key={nøkkel} className="ps-rad">
                    <button type="button" className="ps-åpne" onClick={() => onÅpneTekst(e.t)}>
                      <IkonTekst />
                      <span className="ps-tekst">
                        <b>{e.t.navn}</b>
                        <small>{`Tekst · ${ordtelling(e.t.inn)} ord · endret ${endretDato(e.t.endret)}`}</small>
                      </span>
                    </button>
                    <button type="button" className="nylig-glem" title="Glem" aria-label={'Glem ' + navn} onClick={() => settSpør(nøkkel)}>
                      ×
                    </button>
                  </li>
                );
              }
              const p = e.p;
              const f = p.fremdrift;
              const harFremdrift = !!f && f.filer > 0;
              return (
                <li key={nøkkel} className="ps-rad">
                  <button type="button" className="ps-åpne" title={p.kilde} onClick={() => onÅpne(p)}>
                    <IkonRens />
                    <span className="ps-tekst">
                      <b>{navn}</b>
                      <small>{undertekst(p)}</small>
                      <small className="ps-sti" dir="ltr">
                        {p.kilde}
                      </small>
                    </span>
                  </button>
                  {harFremdrift ? (
                    <span
                      className="ps-fremdrift"
                      role="img"
                      aria-label={`${f!.ferdig} av ${f!.filer} gjennomgått`}
                    >
                      <span style={{ width: `${Math.round((100 * f!.ferdig) / f!.filer)}%` }} />
                    </span>
                  ) : (
                    <span className="ps-fremdrift tom" aria-hidden="true" />
                  )}
                  <button
                    type="button"
                    className="btn ghost ps-vis"
                    onClick={() => void kildeRef.current.visIFilbehandler(p.kilde).catch(() => {})}
                  >
                    {plattformtekster.visIFilbehandler}
                  </button>
                  {sammeRef(åpent, p.ref) ? (
                    <span className="nylig-åpent" title={ÅPENT_TITTEL}>
                      Åpent nå
                    </span>
                  ) : (
                    <button type="button" className="nylig-glem" title="Glem" aria-label={'Glem ' + navn} onClick={() => settSpør(nøkkel)}>
                      ×
                    </button>
                  )}
                </li>
              );
            })}
          </ul>
        )}
      </div>
    </div>
  );
}
