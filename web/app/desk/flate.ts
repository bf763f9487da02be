// The shapes the desk's parts and panels are given instead of the desk itself: the view state,
// and one small interface for each panel.
import type { Register, Sted } from '../../gjennomgang';
import type { Gjennomgangstilstand } from '../../gjennomgang';
import type { Angrestakker, Flervalg, Kandidat } from '../../gjennomgang';
import type { Forbitilstand, Slørdrag, Slørflytt, Slørform, Tur } from './visningstilstand';
import type { Bordvert } from './vertsflate';

export type { Bordvert, Kandidat };

/** Places of the sweep: a place's key and the delay its mark starts after. */
export type Sweep = Map<string, number>;

export type Popover = null | Kandidat | { kind: 'occ'; id: string } | { kind: 'valg' } | { kind: 'multi' };

/** Where the marks of a file stand in its view: per word, and per place the words it covers. */
export interface Merkekart {
  ord: Map<number, Sted>;
  omr: Map<string, [number, number]>;
}

export interface Drag {
  doc: string;
  a: number;
  b: number;
  moved: boolean;
  nær: boolean;
}

/** The desk's own view state: what is shown, chosen, dragged, walked and open right now. */
export interface Bordvisning {
  doc: string;
  focus: string | null;
  copy: boolean;
  copyLatch: boolean;
  pop: Popover;
  drag: Drag | null;
  hdrag: Drag | null;
  høyreT: number;
  dra: null | {
    x: number;
    y: number;
    l: number;
    t: number;
    flyttet: boolean;
  };
  justDragged: boolean;
  sweep: Sweep;
  angre: Angrestakker;
  scanning: boolean;
  scanP: Map<string, number>;
  reveal: Map<string, number> | null;
  head: null | {
    doc: string;
    pos: number;
    w: number;
  };
  skipScan: boolean;
  leserNå: string | null;
  gjørKlar: boolean;
  lystEnt: string | null;
  svevSted: string | null;
  toastT: ReturnType<typeof setTimeout> | 0;
  lastEnt: string | null;
  seen: Set<string>;
  valgÅpne: boolean;
  egneÅpne: boolean;
  åpneGrupper: Set<string>;
  modal: boolean;
  tegnSlør: boolean;
  slørDrag: Slørdrag | null;
  slørFlytt: Slørflytt | null;
  slørForm: Slørform;
  det: Tur | null;
  flervalg: Flervalg;
  fly: boolean;
  forbiSt: Forbitilstand;
}

/** What a panel asks the desk to do; the desk does it and paints. */
export type Bordhandling =
  | { art: 'mal' }
  | { art: 'toast'; tekst: string; angre?: boolean; ent?: string }
  | { art: 'lukk pop' }
  /** The state now becomes one undo step, before a decision. */
  | { art: 'angrepunkt' }
  | { art: 'sett'; lager: Gjennomgangstilstand }
  /** A review walk over places, in reading order; `tatt`: the undo step is laid already. */
  | { art: 'gå gjennom'; steder: Sted[]; tittel: string; ent: string | null; tatt?: boolean };

/**
 * What every panel is given: the review state and its register, the desk's view state, the
 * root's elements, and the way to act.
 */
export interface Panel {
  readonly lager: Gjennomgangstilstand;
  readonly ut: Register;
  readonly ui: Bordvisning;
  send(h: Bordhandling): void;
  $<T extends Element = HTMLElement>(sel: string): T | null;
  $$<T extends Element = HTMLElement>(sel: string, el?: ParentNode): T[];
  /** Writes the HTML only when it differs from what was last written. */
  skriv(el: HTMLElement | null, html: string): void;
}

/** A panel's own part of the view state. */
type Vis<K extends keyof Bordvisning> = { readonly ui: Pick<Bordvisning, K> };

export type Diagnosepanel = Omit<Panel, 'ui'> &
  Vis<'doc'> &
  Pick<
    Bordvert,
    'DOC' | 'SC' | 'dokTall' | 'feil' | 'filAv' | 'info' | 'kopier' | 'lukket' | 'visDok' | 'zoom' | 'åpnet'
  >;

export type Flervalgpanel = Omit<Panel, 'ui'> &
  Vis<'angre' | 'copy' | 'det' | 'doc' | 'flervalg' | 'pop' | 'sweep'> &
  Pick<Bordvert, 'DOC' | 'leggTilRegel' | 'lagKandidat' | 'iLesrekke' | 'plasserPop' | 'stederFor' | 'synlig'>;

export type Forbipanel = Omit<Panel, 'ui'> &
  Vis<'doc' | 'focus' | 'forbiSt' | 'modal' | 'scanning' | 'skipScan'> &
  Pick<Bordvert, 'SC' | 'info' | 'visDok' | 'tur'>;

export type Historikkpanel = Omit<Panel, 'ui'> &
  Vis<'angre' | 'det'> &
  Pick<
    Bordvert,
    | 'egneEndring'
    | 'egneListe'
    | 'egneStegFor'
    | 'filAv'
    | 'gåTilSted'
    | 'lesteFiler'
    | 'merkEgneSteg'
    | 'o'
    | 'stedMedNøkkel'
    | 'iLesrekke'
    | 'prosj'
    | 'visDok'
    | 'stederFor'
    | 'synlig'
  >;

export type Navnepanel = Omit<Panel, 'ui'> &
  Vis<never> &
  Pick<Bordvert, 'lukket' | 'navnRedigeres' | 'o' | 'prosj' | 'tegnFiler'>;

export type Søkepanel = Omit<Panel, 'ui'> &
  Vis<'doc'> &
  Pick<Bordvert, 'DOC' | 'SC' | 'bekreftKandidat' | 'filAv' | 'lesteFiler' | 'på' | 'rekke' | 'visDok' | 'søk'>;

export type Tastepanel = Omit<Panel, 'ui'> &
  Vis<'copy' | 'copyLatch' | 'doc' | 'flervalg' | 'focus' | 'modal' | 'pop' | 'scanning' | 'skipScan' | 'tegnSlør'> &
  Flervalgpanel &
  Pick<
    Bordvert,
    | 'SC'
    | 'alleUavklart'
    | 'angre'
    | 'bekreftKandidat'
    | 'gåGjennomOpplysning'
    | 'endreUtvalg'
    | 'endringer'
    | 'ent'
    | 'gjennomNy'
    | 'gjørOm'
    | 'gåTilSted'
    | 'info'
    | 'lagreNå'
    | 'stedMedNøkkel'
    | 'iLesrekke'
    | 'overta'
    | 'tegnDokket'
    | 'settStedStatus'
    | 'settKanter'
    | 'settZoom'
    | 'visDok'
    | 'synlig'
    | 'søk'
    | 'tur'
    | 'turFørst'
    | 'turSvar'
    | 'uten'
    | 'visToast'
    | 'zoomTrinn'
  >;

export type Turpanel = Omit<Panel, 'ui'> &
  Vis<'det' | 'doc' | 'fly' | 'focus' | 'sweep'> &
  Pick<
    Bordvert,
    | 'DOC'
    | 'SC'
    | 'alleUavklart'
    | 'bekreftKandidat'
    | 'gåGjennomOpplysning'
    | 'ent'
    | 'filAv'
    | 'gjennomNy'
    | 'gåTilSted'
    | 'lystEnt'
    | 'svevSted'
    | 'infoAv'
    | 'kartFor'
    | 'label'
    | 'lukket'
    | 'merkLest'
    | 'stedMedNøkkel'
    | 'iLesrekke'
    | 'på'
    | 'målTilpass'
    | 'settZoom'
    | 'visDok'
    | 'stederFor'
    | 'synlig'
    | 'kodetekst'
    | 'tur'
    | 'turFørst'
    | 'turSvar'
    | 'zoom'
  >;

/** The copy dialog's view of the desk. */
export type Kopipanel = Omit<Panel, 'ui'> &
  Vis<'doc' | 'modal' | 'scanning'> &
  Pick<
    Bordvert,
    | 'ansikterI'
    | 'ansikterPå'
    | 'ent'
    | 'filer'
    | 'info'
    | 'label'
    | 'låsAttr'
    | 'modus'
    | 'o'
    | 'på'
    | 'sett'
    | 'toast'
    | 'uleselig'
    | 'uleseligLinje'
    | 'utvalg'
    | 'tur'
    | 'åpnes'
    | 'mal'
    | 'lukkPop'
    | 'angrepunkt'
    | 'ulest'
    | 'visDok'
    | 'søker'
    | 'alleUavklart'
  >;

export type Slørpanel = Omit<Panel, 'ui'> &
  Vis<'copy' | 'doc' | 'justDragged' | 'modal' | 'slørDrag' | 'slørFlytt' | 'slørForm' | 'tegnSlør'> &
  Pick<Bordvert, 'DOC' | 'infoAv' | 'tegnDokket'>;

export type Filpanel = Omit<Panel, 'ui'> &
  Vis<'doc' | 'head' | 'lystEnt' | 'scanP' | 'scanning' | 'seen'> &
  Pick<
    Bordvert,
    | 'ansikterI'
    | 'dokTall'
    | 'feil'
    | 'filAv'
    | 'info'
    | 'nytt'
    | 'o'
    | 'prosj'
    | 'synlig'
    | 'uleselig'
    | 'ulest'
    | 'utvalg'
    | 'åpnes'
    | 'åpnet'
  >;

export type Dokketpanel = Omit<Panel, 'ui'> &
  Vis<'copy' | 'doc' | 'slørForm' | 'tegnSlør'> &
  Pick<Bordvert, 'DOC' | 'infoAv' | 'modus'>;

export type Registerpanel = Omit<Panel, 'ui'> &
  Vis<'egneÅpne' | 'lystEnt' | 'scanning' | 'valgÅpne' | 'åpneGrupper'> &
  Pick<
    Bordvert,
    | 'ansikterPå'
    | 'infoAv'
    | 'antallAnsikter'
    | 'bordgrupper'
    | 'egneListe'
    | 'info'
    | 'label'
    | 'låsAttr'
    | 'o'
    | 'synlig'
    | 'uleselig'
    | 'utvalg'
  >;

export type Poppanel = Omit<Panel, 'ui'> &
  Vis<never> &
  Pick<
    Bordvert,
    'bordgrupper' | 'ent' | 'info' | 'label' | 'lesteFiler' | 'låsAttr' | 'modus' | 'o' | 'stederFor' | 'kodetekst'
  >;

/** The document with its marks: the view of the shown file, its zoom and its strip of marks. */
export type Dokumentpanel = Panel &
  Forbipanel &
  Diagnosepanel &
  Pick<
    Bordvert,
    | 'DOC'
    | 'SC'
    | 'diagLogg'
    | 'dok'
    | 'ekstra'
    | 'feil'
    | 'filAv'
    | 'filer'
    | 'iLesrekke'
    | 'infoAv'
    | 'label'
    | 'laster'
    | 'lukkPop'
    | 'lukket'
    | 'mal'
    | 'merkLest'
    | 'merkekart'
    | 'modus'
    | 'o'
    | 'spillerLive'
    | 'stedAv'
    | 'synlig'
    | 'tegnFiler'
    | 'tilpass'
    | 'toast'
    | 'uleselig'
    | 'uleseligTekst'
    | 'uten'
    | 'zoom'
    | 'åpnet'
  >;

/** Marking by hand and the popovers over a place or a candidate. */
export type Markeringspanel = Panel &
  Poppanel &
  Pick<
    Bordvert,
    | 'DOC'
    | 'angrepunkt'
    | 'egneEndring'
    | 'egneListe'
    | 'ent'
    | 'filAv'
    | 'filer'
    | 'gåGjennomOpplysning'
    | 'gåTilSted'
    | 'harSel'
    | 'iLesrekke'
    | 'kartFor'
    | 'mal'
    | 'merkEgneSteg'
    | 'o'
    | 'sett'
    | 'stedMedNøkkel'
    | 'stederFor'
    | 'synlig'
    | 'tegnFiler'
    | 'toast'
  >;

/** The desk while the folder is read. */
export type Lesepanel = Panel &
  Diagnosepanel &
  Pick<
    Bordvert,
    | 'DOC'
    | 'SC'
    | 'diagLogg'
    | 'dok'
    | 'egneFunn'
    | 'egneFunnAlle'
    | 'ekstra'
    | 'filAv'
    | 'filer'
    | 'forhånd'
    | 'info'
    | 'infoAv'
    | 'kø'
    | 'last'
    | 'laster'
    | 'live'
    | 'lukket'
    | 'mal'
    | 'merkLest'
    | 'merkekart'
    | 'rekke'
    | 'sett'
    | 'spiller'
    | 'synlig'
    | 'tegnFiler'
    | 'toast'
    | 'uleselig'
    | 'visDok'
    | 'åpnes'
  >;

/**
 * The review state's keeping: new states, undo and redo, the always-hide list, what has been read.
 * It sets the state itself (the panels only read it).
 */
export type Tilstandspanel = Omit<Panel, 'lager'> &
  Pick<
    Bordvert,
    | 'DOC'
    | 'SC'
    | 'lager'
    | 'egneLest'
    | 'egneListe'
    | 'egneSelv'
    | 'egneSteg'
    | 'endringer'
    | 'filer'
    | 'info'
    | 'infoAv'
    | 'kopier'
    | 'lukkPop'
    | 'lukket'
    | 'mal'
    | 'medSkanningNå'
    | 'merkekart'
    | 'nummerbokT'
    | 'nytt'
    | 'o'
    | 'rekke'
    | 'stedAv'
    | 'synligDel'
    | 'tegnFiler'
    | 'toast'
    | 'tur'
    | 'uleselig'
    | 'utSkitten'
    | 'versjon'
    | 'visDok'
    | 'åpnet'
  >;

/** The desk's listeners: the mouse, the keys and clicks on the panels. */
export type Musepanel = Panel &
  Slørpanel &
  Flervalgpanel &
  Tastepanel &
  Pick<
    Bordvert,
    | '$root'
    | 'DOC'
    | 'SC'
    | 'angrepunkt'
    | 'ansiktsnøkkel'
    | 'bekreftKandidat'
    | 'byttGruppe'
    | 'ent'
    | 'gåGjennomOpplysning'
    | 'gåTil'
    | 'gåTilSted'
    | 'handling'
    | 'harBestemt'
    | 'info'
    | 'kartFor'
    | 'kopier'
    | 'lagKandidat'
    | 'lagreNå'
    | 'lukkPop'
    | 'lukket'
    | 'lystEnt'
    | 'låstValg'
    | 'mal'
    | 'merkLest'
    | 'merkSel'
    | 'målTilpass'
    | 'o'
    | 'overta'
    | 'på'
    | 'rekke'
    | 'sett'
    | 'settZoom'
    | 'sistValgt'
    | 'startDra'
    | 'stedAv'
    | 'stedMedNøkkel'
    | 'svevSted'
    | 'synlig'
    | 'tegnDokket'
    | 'tegnFiler'
    | 'tegnNyPop'
    | 'tegnRegister'
    | 'tegnStripe'
    | 'tilpassT'
    | 'toast'
    | 'tømSel'
    | 'ulagretUnderLesing'
    | 'utvalg'
    | 'visDok'
    | 'vokse'
    | 'zoom'
    | 'åpneNyPop'
    | 'åpneStedPop'
  >;

/** The desk's buttons and what panels send it. */
export type Knappepanel = Panel &
  Flervalgpanel &
  Turpanel &
  Poppanel &
  Tastepanel &
  Navnepanel &
  Slørpanel &
  Pick<
    Bordvert,
    | 'alleUavklart'
    | 'angre'
    | 'angrepunkt'
    | 'ansikterPå'
    | 'bekreftKandidat'
    | 'egneEndring'
    | 'egneListe'
    | 'endringer'
    | 'ent'
    | 'gåTilSted'
    | 'iLesrekke'
    | 'kopier'
    | 'lukkPop'
    | 'låstValg'
    | 'mal'
    | 'o'
    | 'overta'
    | 'sett'
    | 'settKanter'
    | 'settUtvalg'
    | 'settZoom'
    | 'stedHandling'
    | 'stederFor'
    | 'synlig'
    | 'tegnRegister'
    | 'toast'
    | 'uten'
    | 'utvalg'
    | 'versjon'
    | 'zoomTrinn'
    | 'åpneStedPop'
    | 'åpneValg'
  >;
