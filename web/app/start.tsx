// What the start screen shows besides the lists: the start frame with its title strip, the
// three start cards, the backup reminder, and the dialogs that belong to no single screen
// (terms, the keyring notice, the first own marking).
import { useId, type ReactNode } from 'react';
import { IkonRens, IkonTekst, IkonTilbakefør, Logo } from './ikoner';
import { Fokusknapp, Modalramme } from './modal';
import { plattformtekster as pt } from './plattformtekster';
import { godtatteVilkår, Vilkårstekst } from './vilkar';

export interface StartrammeEgenskaper {
  onHjem: () => void;
  /** The full pages repeat the strip with their name under the brand and no buttons. */
  side?: string;
  onNøkkel?: () => void;
  /** Shown only when at least one backup exists. */
  onKopier?: () => void;
  onVilkår?: () => void;
  /** Extra classes of the outer frame (a full page is a layer of its own: "side-lag"). */
  klasse?: string;
  children?: ReactNode;
}

export function Startramme({ onHjem, side, onNøkkel, onKopier, onVilkår, klasse, children }: StartrammeEgenskaper) {
  return (
    <div className={'desk' + (klasse ? ' ' + klasse : '')}>
      <div className="win">
        <header className="chrome start-chrome" data-dra-vindu="">
          <span className="lights-plass" aria-hidden="true" />
          <button type="button" className="brand" title="Til startskjermen" onClick={onHjem}>
            <Logo />
            <span className="mark">Nivra</span>
            {side && <span className="av">{side}</span>}
          </button>
          {!side && (
            <div className="chrome-r">
              {onNøkkel && (
                <button type="button" className="linkbtn" onClick={onNøkkel}>
                  Nøkkel
                </button>
              )}
              {onKopier && (
                <button type="button" className="linkbtn" onClick={onKopier}>
                  Sikkerhetskopier
                </button>
              )}
              {onVilkår && (
                <button type="button" className="linkbtn" onClick={onVilkår}>
                  Vilkår
                </button>
              )}
            </div>
          )}
        </header>
        {children}
      </div>
    </div>
  );
}

export interface StartkortEgenskaper {
  opptatt: boolean;
  /** The progress text while a reversal runs, else null. */
  tilbakeføring: string | null;
  onRens: () => void;
  onTilbakefør: () => void;
  onTekst: () => void;
}

export function Startkort({ opptatt, tilbakeføring, onRens, onTilbakefør, onTekst }: StartkortEgenskaper) {
  const kort = (ikon: ReactNode, navn: string, knapp: string, stengt: boolean, f: () => void) => (
    <button type="button" className="start-kort" disabled={stengt} onClick={f}>
      {ikon}
      <b>{navn}</b>
      <span className="btn ghost">{knapp}</span>
    </button>
  );
  return (
    <div className="start-valg start-tre">
      {kort(<IkonRens stor />, 'Rens', 'Velg mappe eller dokumenter …', opptatt, onRens)}
      {kort(
        <IkonTilbakefør />,
        'Tilbakefør',
        tilbakeføring === null ? 'Velg kopier …' : 'Tilbakefører · ' + tilbakeføring,
        opptatt || tilbakeføring !== null,
        onTilbakefør,
      )}
      {kort(<IkonTekst stor />, 'Tekstverktøy', 'Åpne …', opptatt, onTekst)}
    </div>
  );
}

export const KOPI_GRENSE_DAGER = 30;

export interface PåminnelseEgenskaper {
  antall: number;
  /** The backups' total size as text ("1,2 MB"). */
  størrelse: string;
  onSeOver: () => void;
  onSenere: () => void;
}

export function Påminnelse({ antall, størrelse, onSeOver, onSenere }: PåminnelseEgenskaper) {
  if (antall <= 0) return null;
  return (
    <div className="warnbox start-påminnelse" role="status">
      <span>
        <b>{`${antall} ${antall === 1 ? 'sikkerhetskopi er' : 'sikkerhetskopier er'} eldre enn ${KOPI_GRENSE_DAGER} dager`}</b>
        {` (${størrelse}). De inneholder originalene med personopplysninger.`}
      </span>
      <button type="button" className="btn" onClick={onSeOver}>
        Se over
      </button>
      <button type="button" className="btn ghost" onClick={onSenere}>
        Senere
      </button>
    </div>
  );
}

export function norskDato(iso: string): string {
  const d = new Date(iso);
  return Number.isNaN(d.getTime()) ? iso : d.toLocaleDateString('nb-NO', { day: 'numeric', month: 'long', year: 'numeric' });
}

export function Vilkårsmodal({ onLukk }: { onLukk: () => void }) {
  const godtatt = godtatteVilkår();
  return (
    <Modalramme tittel="Vilkår og forbehold" onLukk={onLukk} klasse="vilkår-modal">
      <div className="vilkår-rulle">
        <Vilkårstekst />
      </div>
      {godtatt && <p className="pnote vilkår-godtatt">{'Godtatt ' + norskDato(godtatt)}</p>}
    </Modalramme>
  );
}

export type Nøkkelringtilstand = 'før' | 'spør';

/**
 * The keyring notice's course: a gated command asks first ("før"); "OK, fortsett" lets it go on
 * and shows "spør" while the system may ask; the notice closes 1.5 s later unless a slow
 * keyring command still runs, or when the last slow command ends.
 */
export class Nøkkelringvakt {
  tilstand: Nøkkelringtilstand | null = null;
  private treg = false;
  private venter: (() => void)[] = [];
  private tidtaker: ReturnType<typeof setTimeout> | null = null;

  constructor(
    private readonly vis: (t: Nøkkelringtilstand | null) => void,
    private readonly ettersyn = 1500,
  ) {}

  /** The ask callback for the command client's gate. */
  spør = (): Promise<void> =>
    new Promise<void>((fortsett) => {
      // Commands gated at the same time wait for the same answer.
      this.venter.push(fortsett);
      this.sett('før');
    });

  fortsett = (): void => {
    const venter = this.venter;
    this.venter = [];
    this.sett('spør');
    for (const f of venter) f();
    if (this.tidtaker) clearTimeout(this.tidtaker);
    this.tidtaker = setTimeout(() => {
      this.tidtaker = null;
      if (this.tilstand === 'spør' && !this.treg) this.sett(null);
    }, this.ettersyn);
  };

  /** The "nivra-nøkkelring" window event: true while a slow keyring command runs. */
  hendelse = (treg: boolean): void => {
    this.treg = treg;
    if (treg) {
      if (this.tilstand !== 'før') this.sett('spør');
    } else if (this.tilstand === 'spør') this.sett(null);
  };

  stopp(): void {
    if (this.tidtaker) clearTimeout(this.tidtaker);
    this.tidtaker = null;
  }

  private sett(t: Nøkkelringtilstand | null) {
    this.tilstand = t;
    this.vis(t);
  }
}

export function Nøkkelringvarsel({ tilstand, onFortsett }: { tilstand: Nøkkelringtilstand; onFortsett: () => void }) {
  const id = useId();
  return (
    <div className="nøkkelring-skjerm" role="dialog" aria-modal="true" aria-labelledby={id}>
      <div className="nøkkelring-kort">
        <p className="nøkkelring-overlinje">Nøkkelringen</p>
        <h2 id={id}>{tilstand === 'før' ? pt.nøkkelringFørTittel : pt.nøkkelringSpørTittel}</h2>
        <p>
          {pt.nøkkelringLeddFør}
          <b>{pt.nøkkelringOrd}</b>
          {pt.nøkkelringLeddEtter}
        </p>
        <p>{pt.nøkkelringFørsteGang}</p>
        <ol>
          <li>{pt.nøkkelringSteg1}</li>
          <li>
            {pt.nøkkelringSteg2Før}
            <b>{pt.nøkkelringSteg2Knapp}</b>
            {pt.nøkkelringSteg2Etter}
          </li>
        </ol>
        <p className="nøkkelring-merknad">{pt.nøkkelringMerknad}</p>
        {tilstand === 'før' ? (
          <Fokusknapp className="btn stor" onClick={onFortsett}>
            OK, fortsett
          </Fokusknapp>
        ) : (
          <p className="nøkkelring-venter">
            <span className="spinn" aria-hidden="true" /> {pt.nøkkelringVenter}
          </p>
        )}
      </div>
    </div>
  );
}

export function egneFørsteTekst(verdi: string): string {
  return (
    (verdi ? `«${verdi}» skjules` : 'Det du merker selv, skjules') +
    ' nå i alle tekster og mapper Nivra leser, ikke bare her. Du finner listen i panelet og under Arkiv › Egne merkinger. Der kan du gjøre en merking gjeldende bare for én mappe, og importere lister fra kolleger eller eksportere din egen.'
  );
}

export function EgneFørste({ verdi, onVisListen, onLukk }: { verdi: string; onVisListen: () => void; onLukk: () => void }) {
  return (
    <Modalramme tittel="Lagt til i egne merkinger" onLukk={onLukk} egneKnapper>
      <p>{egneFørsteTekst(verdi)}</p>
      <div className="modal-f">
        <button type="button" className="btn ghost stor" onClick={() => { onLukk(); onVisListen(); }}>
          Vis listen
        </button>
        <Fokusknapp className="btn stor" onClick={onLukk}>
          Den er grei
        </Fokusknapp>
      </div>
    </Modalramme>
  );
}

/** The proposed name of a new project for a source that has `antall` projects. */
export function nyttProsjektForslag(tittel: string, antall: number): string {
  return antall > 0 ? `${tittel} (${antall + 1})` : tittel;
}

export function navngivingTekster(modus: 'nytt' | 'kopi', tittel: string): { tittel: string; forklaring: string } {
  return modus === 'kopi'
    ? { tittel: 'Lagre som nytt prosjekt', forklaring: 'Det nye prosjektet begynner med det du har gjort her. Hva som er levert, følger ikke med.' }
    : {
        tittel: `Nytt prosjekt for «${tittel}»`,
        forklaring: 'Det nye prosjektet begynner på nytt med de samme filene. Det som allerede er skannet, leses ikke en gang til.',
      };
}

/** The question before moving a project to a place where fewer than half its files are; null: move without asking. */
export function flyttSpørsmål(som: 'mappe' | 'dokument', treff: number, av: number): { tekst: string; ja: string } | null {
  if (av === 0 || treff * 2 >= av) return null;
  const midt = 'blir det som var bestemt sted for sted, borte.';
  if (som === 'dokument') {
    return {
      tekst: `Dokumentet heter noe annet enn det prosjektet ble laget for. Er det et annet dokument, ${midt} Bruke dokumentet likevel?`,
      ja: 'Bruk dokumentet',
    };
  }
  const ledd = treff === 0
    ? 'Ingen av filene fra prosjektet ligger i denne mappen. Er det en annen mappe, '
    : `Bare ${treff} av ${av} filer fra prosjektet ligger i denne mappen. Er det en annen mappe, `;
  return { tekst: ledd + midt + ' Bruke mappen likevel?', ja: 'Bruk mappen' };
}

export const ÅPENT_GLEM = 'Prosjektet er åpent. Lukk mappen først hvis du vil glemme det.';
export const ÅPENT_FINN = 'Prosjektet er åpent. Lukk mappen først, og finn den så fra startskjermen.';
