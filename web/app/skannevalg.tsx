// "Før skanningen": what Nivra is to do with a new selection before the desk opens it —
// scan or not, which groups, faces — and, on the first run only, the backup and live
// steps. The root acts on the answer (backup first, then the desk). The live and backup
// switches and cards are here too; the settings screen shows the same switches.
import { useEffect, useRef, useState } from 'react';
import { lagret } from '../boot/lagret';
import type { Gruppe } from '../detect';
import { låsteGrupper, retningslinjer, sattAv } from '../organisation';
import type { Skannevalg } from '../gjennomgang';
import {
  LiveAdvarsel,
  LiveBryter,
  LIVE_HENDELSE,
  SIKKERHETSKOPI_HENDELSE,
  SikkerhetskopiBryter,
  brukFlagg,
  liveValgt,
  settLive,
  settSikkerhetskopi,
  sikkerhetskopiValgt,
} from './brytere';
import { VELGBARE_GRUPPER } from './innstillinger';
import { kommandoklient as kk } from './kommandoklient';
import { erØverst, escLukker } from './modal';
import type { Utvalg } from './rotlogikk';

// The switches and settings of this dialog live with the settings screen's; both show them.
export * from './brytere';

export const FØRSTE_SKANN = 'forste-skann';
const ULEST = ' (filtypen leses ikke)';

/** The groups the dialog offers, in table order: the same as the settings screen's. */
export const TILBUDTE_GRUPPER: readonly Gruppe[] = VELGBARE_GRUPPER;

export const SKANNETEKST = {
  tittel: 'Før skanningen',
  hva: 'Hva skal Nivra gjøre med filene?',
  medSkanning: 'Med skanning',
  medSkanningUnder: 'Nivra leser filene og merker det den finner. Du går gjennom og bestemmer.',
  utenSkanning: 'Uten skanning',
  utenSkanningUnder: 'Ingenting merkes på forhånd. Du klikker på det som skal skjules.',
  ikkeTillatt: (satt: string) => `Ikke tillatt. ${satt}.`,
  ser: 'Skanningen ser etter og skjuler',
  endre: 'Endre',
  skjul: 'Skjul',
  ansikter: 'Ansikter',
  ansikterUnder: 'Pikseleres i bilder og skannede sider',
  tarVare: 'Nivra tar vare på valgene. De kan endres i gjennomgangen, under «Valg».',
  kjent: (hva: string) => `Det du bestemte sist i ${hva}, tas med.`,
  påNytt: (hva: string) => `Starter på nytt: det du bestemte sist i ${hva}, glemmes.`,
  startPåNytt: 'Start på nytt',
  angre: 'Angre',
  kopiHMed: 'Sikkerhetskopi før skanningen',
  kopiHUten: 'Sikkerhetskopi før du begynner',
  kopiTekst: 'Nivra kan legge en kryptert kopi av filene i sin egen mappe før den begynner. Den slettes under «Sikkerhetskopier».',
  liveH: 'Se skanningen mens den skjer?',
  liveTekst: 'Nivra kan vise hvordan den leser filene. Det kan slås av og på i Innstillinger.',
  velgNoe: 'Velg minst én ting å se etter, eller velg «Uten skanning».',
  tilbake: 'Tilbake',
  avbryt: 'Avbryt',
  neste: 'Neste',
  lagerKopi: 'Lager sikkerhetskopi …',
  skann: 'Skann',
  åpne: 'Åpne',
} as const;

/** "1 fil leses ikke: a, b, c og 2 til", or nothing. */
export function ulestLinje(ulest: readonly string[]): string | null {
  if (ulest.length === 0) return null;
  const hode = ulest.length === 1 ? '1 fil leses ikke: ' : `${ulest.length} filer leses ikke: `;
  return hode + ulest.slice(0, 3).join(', ') + (ulest.length > 3 ? ` og ${ulest.length - 3} til` : '');
}

/** The files of a whole-folder listing that are not read but are backed up as they are. */
export function ulesteTyper(ulest: readonly string[]): string[] {
  return ulest.filter((l) => l.endsWith(ULEST)).map((l) => l.slice(0, -ULEST.length));
}

const liste = (navn: readonly string[]) =>
  navn.length <= 1 ? navn.join('') : `${navn.slice(0, -1).join(', ')} og ${navn[navn.length - 1]}`;

/** One line over the offered groups, each {navn, på}. */
export function gruppesammendrag(grupper: readonly { navn: string; på: boolean }[]): string {
  const på = grupper.filter((g) => g.på).map((g) => g.navn.toLowerCase());
  const av = grupper.filter((g) => !g.på).map((g) => g.navn.toLowerCase());
  if (på.length === 0) return 'Ingenting valgt ennå';
  if (av.length === 0) return `Alt Nivra kjenner (${grupper.length} typer)`;
  if (på.length >= av.length) return 'Alt unntatt ' + liste(av);
  return 'Bare ' + liste(på);
}

const filord = (n: number) => `${n} ${n === 1 ? 'fil' : 'filer'}`;

function endelser(u: Utvalg): string {
  const e = new Set<string>();
  for (const f of u.filer) if (f.ext) e.add(f.ext.toLowerCase());
  return [...e].sort().join(', ');
}

export function LiveKort() {
  const på = brukFlagg(liveValgt, LIVE_HENDELSE);
  return (
    <>
      <div className="vk-valg">
        <button type="button" className={'vk-kort' + (!på ? ' on' : '')} aria-pressed={!på} onClick={() => settLive(false)}>
          <b>Ikke vis</b>
          <small>Du ser filene når de er lest.</small>
        </button>
        <button type="button" className={'vk-kort' + (på ? ' on' : '')} aria-pressed={på} onClick={() => settLive(true)}>
          <b>Vis skanningen</b>
          <small>Bevegelse og markeringer som dukker opp raskt.</small>
        </button>
      </div>
      <LiveAdvarsel />
    </>
  );
}

export function SikkerhetskopiKort() {
  const på = brukFlagg(sikkerhetskopiValgt, SIKKERHETSKOPI_HENDELSE);
  return (
    <div className="vk-valg">
      <button type="button" className={'vk-kort' + (på ? ' on' : '')} aria-pressed={på} onClick={() => settSikkerhetskopi(true)}>
        <b>Ta sikkerhetskopi</b>
        <small>Kryptert, og kan bare åpnes på denne maskinen.</small>
      </button>
      <button type="button" className={'vk-kort' + (!på ? ' on' : '')} aria-pressed={!på} onClick={() => settSikkerhetskopi(false)}>
        <b>Ikke ta</b>
        <small>Du har en egen kopi av filene.</small>
      </button>
    </div>
  );
}

export interface Skannevalgegenskaper {
  /** The selection; `valgt` is the same under its other name. */
  utvalg?: Utvalg;
  valgt?: Utvalg;
  /** The choice to start from; `start` is the same under its other name. */
  valg?: Skannevalg;
  start?: Skannevalg;
  advarsel?: string | null;
  underSide?: boolean;
  /** The saved review of the selection, when it has one (the project session's). */
  lagretGjennomgang?: (u: Utvalg) => Promise<unknown>;
  onStart: (s: Skannevalg, påNytt: boolean) => Promise<unknown> | unknown;
  onLukk?: () => void;
  onAvbryt?: () => void;
}

export function Skannevalgdialog(p: Skannevalgegenskaper) {
  const u = (p.utvalg ?? p.valgt)!;
  const fra = p.valg ?? p.start ?? { skann: true, grupper: [], ansikter: true };
  const avbryt = () => (p.onAvbryt ?? p.onLukk)?.();

  const politikk = retningslinjer();
  const låste = låsteGrupper();
  const satt = sattAv();
  const kreverSkanning = politikk?.utenSkanning === false;
  const ansikterKrevd = politikk?.ansikterAlltid === true;

  const [skann, settSkann] = useState(fra.skann || kreverSkanning);
  const [grupper, settGrupper] = useState<string[]>(() => fra.grupper.filter((g) => TILBUDTE_GRUPPER.some((t) => t.id === g)));
  const [ansikter, settAnsikter] = useState(fra.ansikter);
  const [første] = useState(() => lagret.les(FØRSTE_SKANN) !== '1');
  const [steg, settSteg] = useState(0);
  const [opptatt, settOpptatt] = useState(false);
  const [ulest, settUlest] = useState<string[]>([]);
  const [utfoldet, settUtfoldet] = useState(false);
  const [kjent, settKjent] = useState(false);
  const [påNytt, settPåNytt] = useState(false);
  const kopi = brukFlagg(sikkerhetskopiValgt, SIKKERHETSKOPI_HENDELSE);
  const lag = useRef<HTMLDivElement>(null);
  const hoved = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    let levende = true;
    if (u.som === 'mappe' && !u.utvalg) {
      kk.listUkjente(u.sti).then(
        (l) => levende && Array.isArray(l) && settUlest(l),
        () => undefined,
      );
    }
    p.lagretGjennomgang?.(u).then(
      (svar) => levende && settKjent(svar !== null && svar !== undefined),
      () => undefined,
    );
    hoved.current?.focus();
    return () => {
      levende = false;
    };
  }, []); // eslint-disable-line react-hooks/exhaustive-deps

  const på = (g: Gruppe) => låste.has(g.id) || grupper.includes(g.id);
  const noenGruppe = TILBUDTE_GRUPPER.some(på);
  const antallSteg = første ? (skann ? 3 : 2) : 1;
  const sisteSteg = steg >= antallSteg - 1;
  const kanGå = !skann || noenGruppe;
  const ansikterPå = ansikter || ansikterKrevd;

  const gå = async () => {
    if (!kanGå || opptatt) return;
    if (!sisteSteg) {
      settSteg((s) => s + 1);
      return;
    }
    settOpptatt(true);
    // Written before the answer, so a failed start does not show the first-run steps again.
    if (første) lagret.skriv(FØRSTE_SKANN, '1');
    try {
      await p.onStart({ skann, grupper: TILBUDTE_GRUPPER.filter(på).map((g) => g.id), ansikter: ansikterPå }, påNytt);
    } finally {
      settOpptatt(false);
    }
  };
  const gåRef = useRef(gå);
  gåRef.current = gå;
  const avbrytRef = useRef(avbryt);
  avbrytRef.current = avbryt;

  useEffect(() => {
    const f = (e: KeyboardEvent) => {
      if (escLukker(e, lag.current)) {
        avbrytRef.current();
        return;
      }
      // A focused control of its own (a switch, a card) answers Enter itself.
      const mål = e.target as Element | null;
      const egen = mål instanceof HTMLElement && mål !== hoved.current && /^(BUTTON|INPUT|TEXTAREA|SELECT|A)$/.test(mål.tagName);
      if (e.key === 'Enter' && !e.defaultPrevented && !egen && erØverst(lag.current)) {
        e.preventDefault();
        void gåRef.current();
      }
    };
    window.addEventListener('keydown', f);
    return () => window.removeEventListener('keydown', f);
  }, []);

  useEffect(() => {
    const el = lag.current;
    if (!el) return;
    if (p.underSide) el.setAttribute('inert', '');
    else el.removeAttribute('inert');
  }, [p.underSide]);

  const vist = u.prosjekt?.navn || u.tittel;
  const hva = u.som === 'dokument' ? 'dokumentet' : 'mappen';
  const foldÅpen = utfoldet || !noenGruppe;
  const sammendrag = gruppesammendrag([
    ...TILBUDTE_GRUPPER.map((g) => ({ navn: g.label, på: på(g) })),
    { navn: SKANNETEKST.ansikter, på: ansikterPå },
  ]);
  const ulestTekst = ulestLinje(ulest);
  const hovedtekst = !sisteSteg
    ? SKANNETEKST.neste
    : opptatt && kopi
      ? SKANNETEKST.lagerKopi
      : skann
        ? SKANNETEKST.skann
        : SKANNETEKST.åpne;
  const hvaSteg = steg === 1 ? 'kopi' : steg === 2 ? 'live' : 'valg';

  return (
    <div className={'slor' + (p.underSide ? ' under-side' : '')} ref={lag} onClick={avbryt}>
      <div className="modal forvalg" role="dialog" aria-modal="true" aria-label={SKANNETEKST.tittel} onClick={(e) => e.stopPropagation()}>
        <div className="modal-h">
          <h2>{vist}</h2>
          <p className="forvalg-om">
            {u.prosjekt?.navn && u.prosjekt.navn !== u.tittel ? u.tittel + ' · ' : ''}
            {filord(u.filer.length)}
            {' · '}
            {endelser(u)}
          </p>
          {ulestTekst && <p className="forvalg-ukjente">{ulestTekst}</p>}
        </div>

        {hvaSteg === 'valg' && (
          <div className="modal-b">
            {første && <h3 className="forvalg-steg-h">{SKANNETEKST.hva}</h3>}
            {p.advarsel && <div className="warnbox">{p.advarsel}</div>}
            <div className="forvalg-måte" role="radiogroup" aria-label="Skanning">
              <button type="button" role="radio" aria-checked={skann} className={'mode' + (skann ? ' on' : '')} onClick={() => settSkann(true)}>
                <span className="radio" />
                <span>
                  <b>{SKANNETEKST.medSkanning}</b>
                  <small>{SKANNETEKST.medSkanningUnder}</small>
                </span>
              </button>
              <button
                type="button"
                role="radio"
                aria-checked={!skann}
                className={'mode' + (!skann ? ' on' : '')}
                disabled={kreverSkanning}
                onClick={() => {
                  settSkann(false);
                  if (steg > 0) settSteg(0);
                }}
              >
                <span className="radio" />
                <span>
                  <b>{kreverSkanning ? satt : SKANNETEKST.utenSkanning}</b>
                  <small>{kreverSkanning ? SKANNETEKST.ikkeTillatt(satt) : SKANNETEKST.utenSkanningUnder}</small>
                </span>
              </button>
            </div>
            {skann && (
              <>
                <button
                  type="button"
                  className={'forvalg-sammen' + (utfoldet ? ' åpen' : '')}
                  aria-expanded={utfoldet}
                  onClick={() => settUtfoldet((x) => !x)}
                >
                  <span className="fp-grp">{SKANNETEKST.ser}</span>
                  <span className="forvalg-oppsummert">{sammendrag}</span>
                  <span className="forvalg-endre">{utfoldet ? SKANNETEKST.skjul : SKANNETEKST.endre}</span>
                </button>
                <div className={'forvalg-fold' + (foldÅpen ? ' åpen' : '')}>
                  <div className="forvalg-fold-inn">
                    <div className="cats forvalg-grupper">
                      {TILBUDTE_GRUPPER.map((g) => {
                        const låst = låste.has(g.id);
                        const erPå = på(g);
                        const hint = låst ? satt : g.hint;
                        return (
                          <button
                            key={g.id}
                            type="button"
                            className={'cat ' + (erPå ? 'on' : 'off') + (låst ? ' låst' : '')}
                            aria-pressed={erPå}
                            disabled={låst}
                            title={låst ? satt : undefined}
                            onClick={() => settGrupper((l) => (l.includes(g.id) ? l.filter((x) => x !== g.id) : [...l, g.id]))}
                          >
                            <span className="cl">{g.label}</span>
                            {hint && <span className="cw">{hint}</span>}
                            <span className="sw" />
                          </button>
                        );
                      })}
                      <button
                        type="button"
                        className={'cat ' + (ansikterPå ? 'on' : 'off') + (ansikterKrevd ? ' låst' : '')}
                        aria-pressed={ansikterPå}
                        disabled={ansikterKrevd}
                        title={ansikterKrevd ? satt : undefined}
                        onClick={() => settAnsikter((x) => !x)}
                      >
                        <span className="cl">{SKANNETEKST.ansikter}</span>
                        <span className="cw">{ansikterKrevd ? satt : SKANNETEKST.ansikterUnder}</span>
                        <span className="sw" />
                      </button>
                    </div>
                    <p className="pnote">{SKANNETEKST.tarVare}</p>
                  </div>
                </div>
              </>
            )}
            {!første && skann && (
              <div className="cats forvalg-live">
                <LiveBryter />
              </div>
            )}
            {!første && (
              <div className={'cats' + (!skann ? ' forvalg-live' : '')}>
                <SikkerhetskopiBryter utenSkanning={!skann} />
              </div>
            )}
            {kjent && (
              <p className="pnote forvalg-kjent">
                {påNytt ? SKANNETEKST.påNytt(hva) : SKANNETEKST.kjent(hva)}{' '}
                <button type="button" className="tlink" onClick={() => settPåNytt((x) => !x)}>
                  {påNytt ? SKANNETEKST.angre : SKANNETEKST.startPåNytt}
                </button>
              </p>
            )}
          </div>
        )}
        {hvaSteg === 'kopi' && (
          <div className="modal-b forvalg-steg">
            <h3>{skann ? SKANNETEKST.kopiHMed : SKANNETEKST.kopiHUten}</h3>
            <p>{SKANNETEKST.kopiTekst}</p>
            <SikkerhetskopiKort />
          </div>
        )}
        {hvaSteg === 'live' && (
          <div className="modal-b forvalg-steg">
            <h3>{SKANNETEKST.liveH}</h3>
            <p>{SKANNETEKST.liveTekst}</p>
            <LiveKort />
          </div>
        )}

        <div className="modal-f">
          {første && (
            <span className="vk-prikker" aria-hidden="true">
              {Array.from({ length: antallSteg }, (_, i) => (
                <i key={i} className={i === steg ? 'på' : undefined} />
              ))}
            </span>
          )}
          <span className="sp">{skann && !noenGruppe ? SKANNETEKST.velgNoe : ''}</span>
          {første && steg > 0 ? (
            <button type="button" className="btn ghost stor" onClick={() => settSteg((s) => s - 1)}>
              {SKANNETEKST.tilbake}
            </button>
          ) : (
            <button type="button" className="btn ghost stor" onClick={avbryt}>
              {SKANNETEKST.avbryt}
            </button>
          )}
          <button type="button" className="btn stor" ref={hoved} disabled={!kanGå || opptatt} onClick={() => void gå()}>
            {hovedtekst} <kbd>↵</kbd>
          </button>
        </div>
      </div>
    </div>
  );
}

export default Skannevalgdialog;
