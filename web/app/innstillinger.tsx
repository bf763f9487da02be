// The settings dialog: the start screen's project count, discreet mode, live scanning, the
// backup before a scan, and what file-manager runs of "Rens med Nivra" hide and how they write.
// Every change is stored at once; what the machine-wide policy locks is shown but cannot change.
import { useEffect, useId, useRef, useState } from 'react';
import { harBakside, kall } from '../boot/bro';
import type { Finderstatus } from '../boot/kommandoer';
import { diskret, lagret, settDiskret } from '../boot/lagret';
import { gruppetabell, type Gruppe, type GruppeId } from '../detect/lett';
import { LiveBryter, SikkerhetskopiBryter } from './brytere';
import { erKodeform, KODEFORMER, type Kodeform } from './kodeformer';
import { Fokusknapp, useUnderTopp, useEscLukker } from './modal';
import { plattformtekster } from './plattformtekster';
import { startantall } from './prosjektvisning';

export const STARTPROSJEKTER_HENDELSE = 'nivra-startprosjekter';

/** What the policy decides for this dialog. */
export interface Innstillingsregler {
  låsteGrupper: ReadonlySet<string>;
  ansikterAlltid: boolean;
  kodeform: Kodeform | null;
  /** "Satt av " and the organisation, the notice on every locked control. */
  sattAv: string;
  standardGrupper: readonly GruppeId[];
}

export const UTEN_REGLER: Innstillingsregler = {
  låsteGrupper: new Set(),
  ansikterAlltid: false,
  kodeform: null,
  sattAv: 'Satt av virksomheten',
  standardGrupper: gruppetabell.filter((g) => g.standard).map((g) => g.id),
};

export type { Finderstatus };

export const VELGBARE_GRUPPER: readonly Gruppe[] = gruppetabell.filter((g) => g.id !== 'jobb' && g.id !== 'alder');
const KJENTE = new Set<string>(gruppetabell.map((g) => g.id));

export type Findermodus = 'siste' | 'egne';

export interface Findervalg {
  grupper: GruppeId[] | null;
  ansikter: boolean | null;
  kodeform: Kodeform | null;
}

function grupperFra(tekst: string | null): GruppeId[] | null {
  if (tekst === null) return null;
  try {
    const v = JSON.parse(tekst) as unknown;
    return Array.isArray(v) ? (v.filter((x) => typeof x === 'string' && KJENTE.has(x)) as GruppeId[]) : null;
  } catch {
    return null;
  }
}

const flagg = (t: string | null) => (t === '1' ? true : t === '0' ? false : null);
const form = (t: string | null) => (erKodeform(t) ? t : null);

/** The choice a file-manager run uses: its own settings in mode "egne", else the last scan's. */
export function finderValg(les: (k: string) => string | null, modus?: Findermodus): Findervalg {
  const m = modus ?? (les('finder-modus') === 'egne' ? 'egne' : 'siste');
  if (m === 'egne') {
    return { grupper: grupperFra(les('finder-grupper')), ansikter: flagg(les('finder-ansikter')), kodeform: form(les('finder-kodeform')) };
  }
  return { grupper: grupperFra(les('skann-grupper')), ansikter: flagg(les('ansikter')), kodeform: form(les('kodeform')) ?? 'kort' };
}

/** "Ingen grupper", "A", "A og B", or "A, B og 3 til". */
export function gruppeliste(etiketter: readonly string[]): string {
  if (etiketter.length === 0) return 'Ingen grupper';
  if (etiketter.length <= 2) return etiketter.join(' og ');
  return `${etiketter.slice(0, 2).join(', ')} og ${etiketter.length - 2} til`;
}

export function sisteSammendrag(valg: Findervalg, regler: Innstillingsregler): string {
  const valgte = new Set<string>([...(valg.grupper ?? regler.standardGrupper), ...regler.låsteGrupper]);
  const etiketter = VELGBARE_GRUPPER.filter((g) => valgte.has(g.id)).map((g) => g.label);
  const ansikter = valg.ansikter ?? true;
  const kodeform = KODEFORMER.find((k) => k.id === (valg.kodeform ?? 'kort'))!;
  return `${gruppeliste(etiketter)} · ansikter ${ansikter ? 'pikseleres' : 'står'} · ${kodeform.lab.toLowerCase()}`;
}

type Del = 'visning' | 'kopi' | 'finder';
const DELER: [Del, string][] = [
  ['visning', 'Visning'],
  ['kopi', 'Sikkerhetskopi'],
  ['finder', plattformtekster.tjenesterSeksjon],
];

export interface InnstillingsvinduEgenskaper {
  onLukk: () => void;
  onKopier: () => void;
  regler?: Innstillingsregler;
  /** The back end's `finder_status`; without it the status line is left out. */
  finderStatus?: () => Promise<Finderstatus>;
}

const standardStatus = () => kall('finder_status');

export function Innstillingsvindu({ onLukk, onKopier, regler = UTEN_REGLER, finderStatus }: InnstillingsvinduEgenskaper) {
  const [del, settDel] = useState<Del>('visning');
  const [status, settStatus] = useState<Finderstatus | null>(null);
  const lag = useRef<HTMLDivElement>(null);
  const tittel = useId();
  useEscLukker(lag, onLukk);
  const underTopp = useUnderTopp();

  useEffect(() => {
    const hent = finderStatus ?? (harBakside() ? standardStatus : null);
    if (!hent) return;
    let levende = true;
    hent().then(
      (s) => levende && settStatus(s),
      () => {},
    );
    return () => {
      levende = false;
    };
  }, [finderStatus]);

  return (
    <div className="slor" ref={lag} style={underTopp} onClick={onLukk}>
      <div
        className="modal forvalg innstillinger"
        role="dialog"
        aria-modal="true"
        aria-labelledby={tittel}
        onClick={(e) => e.stopPropagation()}
      >
        <div className="modal-h">
          <h2 id={tittel}>Innstillinger</h2>
        </div>
        <div className="modal-b innst-kropp">
          <nav className="innst-meny" aria-label="Deler">
            {DELER.map(([id, navn]) => (
              <button
                key={id}
                type="button"
                className={del === id ? 'på' : undefined}
                aria-current={del === id ? 'page' : undefined}
                onClick={() => settDel(id)}
              >
                {navn}
              </button>
            ))}
          </nav>
          <div className="innst-innhold">
            {del === 'visning' && <Visning />}
            {del === 'kopi' && (
              <section>
                <h3>Sikkerhetskopi</h3>
                <div className="cats">
                  <SikkerhetskopiBryter />
                </div>
                <button type="button" className="btn ghost" onClick={onKopier}>
                  Vis sikkerhetskopiene …
                </button>
              </section>
            )}
            {del === 'finder' && <Tjenester regler={regler} status={status} />}
          </div>
        </div>
        <div className="modal-f">
          <Fokusknapp className="btn stor" onClick={onLukk}>
            Ferdig
          </Fokusknapp>
        </div>
      </div>
    </div>
  );
}

function Radiogruppe<T extends string | number>({
  navn, valg, verdi, onVelg,
}: { navn: string; valg: [T, string][]; verdi: T; onVelg: (v: T) => void }) {
  return (
    <div className="seg" role="radiogroup" aria-label={navn}>
      {valg.map(([v, lab]) => (
        <button key={String(v)} type="button" role="radio" aria-checked={v === verdi} className={v === verdi ? 'on' : undefined} onClick={() => onVelg(v)}>
          {lab}
        </button>
      ))}
    </div>
  );
}

function Visning() {
  const [antall, settAntall] = useState(() => startantall(lagret.les('startprosjekter')));
  const [erDiskret, settErDiskret] = useState(diskret);
  return (
    <section>
      <h3>Visning</h3>
      <div className="innst-blokk">
        <h4>Prosjekter på startskjermen</h4>
        <Radiogruppe
          navn="Prosjekter på startskjermen"
          valg={[[0, 'Ingen'], [3, '3'], [5, '5'], [8, '8']]}
          verdi={antall}
          onVelg={(n) => {
            settAntall(n);
            lagret.skriv('startprosjekter', String(n));
            globalThis.dispatchEvent?.(new Event(STARTPROSJEKTER_HENDELSE));
          }}
        />
      </div>
      <div className="cats">
        <button
          type="button"
          className={'cat innst-linje ' + (erDiskret ? 'on' : 'off')}
          aria-pressed={erDiskret}
          onClick={() => {
            settDiskret(!erDiskret);
            settErDiskret(!erDiskret);
          }}
        >
          <span className="cl">Diskretmodus</span>
          <span className="cw">{plattformtekster.diskretForklaring}</span>
          <span className="sw" />
        </button>
        <LiveBryter />
      </div>
    </section>
  );
}

function egetValg(regler: Innstillingsregler): { grupper: GruppeId[]; ansikter: boolean; kodeform: Kodeform } {
  const egne = finderValg(lagret.les, 'egne');
  const iKraft = finderValg(lagret.les);
  return {
    grupper: egne.grupper ?? iKraft.grupper ?? [...regler.standardGrupper],
    ansikter: egne.ansikter ?? iKraft.ansikter ?? true,
    kodeform: egne.kodeform ?? iKraft.kodeform ?? 'kort',
  };
}

function Tjenester({ regler, status }: { regler: Innstillingsregler; status: Finderstatus | null }) {
  const [modus, settModus] = useState<Findermodus>(() => (lagret.les('finder-modus') === 'egne' ? 'egne' : 'siste'));
  const [eget, settEget] = useState(() => egetValg(regler));
  const av = status?.avAvRetningslinjer === true;

  const velgModus = (m: Findermodus) => {
    settModus(m);
    lagret.skriv('finder-modus', m);
    if (m === 'egne') {
      lagret.skriv('finder-grupper', JSON.stringify(eget.grupper));
      lagret.skriv('finder-ansikter', eget.ansikter ? '1' : '0');
      lagret.skriv('finder-kodeform', eget.kodeform);
    }
  };
  const byttGruppe = (id: GruppeId) => {
    if (regler.låsteGrupper.has(id)) return;
    const grupper = eget.grupper.includes(id) ? eget.grupper.filter((g) => g !== id) : [...eget.grupper, id];
    settEget({ ...eget, grupper });
    lagret.skriv('finder-grupper', JSON.stringify(grupper));
  };
  const byttAnsikter = () => {
    if (regler.ansikterAlltid) return;
    settEget({ ...eget, ansikter: !eget.ansikter });
    lagret.skriv('finder-ansikter', eget.ansikter ? '0' : '1');
  };
  const velgKodeform = (k: Kodeform) => {
    if (regler.kodeform) return;
    settEget({ ...eget, kodeform: k });
    lagret.skriv('finder-kodeform', k);
  };

  const statuslinje = !status
    ? null
    : av
      ? { klasse: 'av', tekst: plattformtekster.tjenesteAv(regler.sattAv) }
      : !status.stottet
        ? { klasse: '', tekst: plattformtekster.tjenesteIkkeStøttet }
        : status.lagtInn
          ? { klasse: 'ok', tekst: plattformtekster.tjenesteLagtInn }
          : { klasse: '', tekst: plattformtekster.tjenesteNeste };
  const kodeform = regler.kodeform ?? eget.kodeform;
  const ansikter = regler.ansikterAlltid || eget.ansikter;

  return (
    <section>
      <h3>{plattformtekster.tjenesterSeksjon}</h3>
      <div className="innst-blokk">
        <h4>Rens med Nivra</h4>
        <p>{plattformtekster.rensIFilbehandler}</p>
        {statuslinje && <p className={'innst-status' + (statuslinje.klasse ? ' ' + statuslinje.klasse : '')}>{statuslinje.tekst}</p>}
      </div>
      <div className="innst-blokk">
        <h4>Rens tekst med Nivra</h4>
        <p>{plattformtekster.rensTekst}</p>
      </div>
      {!av && (
        <div className="innst-blokk">
          <h4>Hva Rens med Nivra skjuler</h4>
          <div className="innst-moduser" role="radiogroup" aria-label="Hva Rens med Nivra bruker">
            {(['siste', 'egne'] as const).map((m) => (
              <button key={m} type="button" role="radio" aria-checked={modus === m} className={'mode' + (modus === m ? ' on' : '')} onClick={() => velgModus(m)}>
                <span className="radio" />
                <span>
                  <b>{m === 'siste' ? 'Som sist i appen' : 'Egne innstillinger'}</b>
                </span>
              </button>
            ))}
          </div>
          {modus === 'siste' ? (
            <p className="innst-sammendrag">{sisteSammendrag(finderValg(lagret.les, 'siste'), regler)}</p>
          ) : (
            <>
              <p className="pnote">Det samme hver gang, uansett hva du gjør i appen.</p>
              <div className="cats innst-grupper">
                {VELGBARE_GRUPPER.map((g) => {
                  const låst = regler.låsteGrupper.has(g.id);
                  const på = låst || eget.grupper.includes(g.id);
                  return (
                    <button
                      key={g.id}
                      type="button"
                      className={'cat ' + (på ? 'on' : 'off') + (låst ? ' låst' : '')}
                      aria-pressed={på}
                      aria-disabled={låst || undefined}
                      title={låst ? regler.sattAv : g.hint || undefined}
                      onClick={() => byttGruppe(g.id)}
                    >
                      <span className="cl">{g.label}</span>
                      <span className="sw" />
                    </button>
                  );
                })}
                <button
                  type="button"
                  className={'cat ' + (ansikter ? 'on' : 'off') + (regler.ansikterAlltid ? ' låst' : '')}
                  aria-pressed={ansikter}
                  aria-disabled={regler.ansikterAlltid || undefined}
                  title={regler.ansikterAlltid ? regler.sattAv : 'Pikseleres i bilder og skannede sider'}
                  onClick={byttAnsikter}
                >
                  <span className="cl">Ansikter</span>
                  <span className="sw" />
                </button>
              </div>
              <h4>I kopien står det</h4>
              <div className="innst-moduser" role="radiogroup" aria-label="Kodeform">
                {KODEFORMER.map((k) => {
                  const valgt = kodeform === k.id;
                  const stengt = regler.kodeform !== null && !valgt;
                  return (
                    <button
                      key={k.id}
                      type="button"
                      role="radio"
                      aria-checked={valgt}
                      disabled={stengt}
                      className={'mode' + (valgt ? ' on' : '')}
                      title={regler.kodeform ? regler.sattAv : k.desc}
                      onClick={() => velgKodeform(k.id)}
                    >
                      <span className="radio" />
                      <span>
                        <b>{k.lab}</b>
                      </span>
                    </button>
                  );
                })}
              </div>
              <p className="pnote innst-kodeform">{KODEFORMER.find((k) => k.id === kodeform)!.desc}</p>
            </>
          )}
        </div>
      )}
    </section>
  );
}
