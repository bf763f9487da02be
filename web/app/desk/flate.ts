// The shapes the desk's parts and panels are given instead of the desk itself: the view state,
// and one small interface for each panel.
import type { Sted } from '../../projects/gjennomgang';
import type { Kandidat } from '../../gjennomgang';
import type { Egenmerking, Gruppe } from '../../detect';
import type { Opplysning, Register } from '../../projects/gjennomgang';
import type { Funn, Gjennomgangstilstand, Stedstatus } from '../../projects/typer';
import type { Angrestakker, Endringspost, Flervalg } from '../../gjennomgang';
import type { Kodeform } from './hjelpere';
import type { Tekstlag } from './tekstlag';
import type { Toastvalg } from './angre';
import type { Tur } from './tur';
import type { Desksøk } from './sok';
import type { Slørdrag, Slørflytt, Slørform } from './slorvirke';
import type { Deskhistorikk, Historikkinfo } from './histvirke';
import type { Forbitilstand } from './forbi';
import type { Lagringsvisning } from './lagring';
import type { Bordfil, Bordvalg, Lagrestatus, Listeoppføring, Prosjektlenke, Bildeekstra } from './typer';

export type { Kandidat };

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

/**
 * The whole desk as its own parts see it (the document view, the reading, the review state, the
 * popovers, the mouse and the buttons). Panels get a small part of it, below.
 */
export interface Bordvert extends Panel {
  o: Bordvalg;
  $root: HTMLElement;
  info: Listeoppføring[];
  filer: Bordfil[];
  dok: Map<string, Tekstlag>;
  laster: Map<string, Promise<Tekstlag | null>>;
  feil: Map<string, string>;
  uleselig: Map<string, string>;
  forhånd: Map<string, Bordfil>;
  ekstra: Map<string, Bildeekstra>;
  merkekart: Map<string, Merkekart>;
  lager: Gjennomgangstilstand;
  _ut: Register;
  _stedAv: Map<string, Sted>;
  utSkitten: boolean;
  nummerbokT: ReturnType<typeof setTimeout> | 0;
  malT: ReturnType<typeof setTimeout> | 0;
  sistMalt: number;
  malteMs: number;
  versjon: number;
  modus: Kodeform;
  ansikterPå: boolean;
  live: boolean;
  uten: {
    v: boolean;
    h: boolean;
  };
  zoom: number;
  tilpass: number;
  tilpassT: ReturnType<typeof setTimeout> | 0;
  åpnet: Set<string>;
  nytt: Map<string, 'endret' | 'ny'>;
  utvalg: Set<string>;
  sistValgt: string | null;
  åpnes: boolean;
  kø: {
    fil: Bordfil;
    funn: Funn[];
    stille: boolean;
  }[];
  spiller: boolean;
  egneListe: Egenmerking[];
  egneLest: boolean;
  egneSelv: number;
  lyttere: [EventTarget, string, EventListener, AddEventListenerOptions | boolean | undefined][];
  prosj: Prosjektlenke | null;
  lagreSt: Lagrestatus | null;
  lagreVis: Lagringsvisning;
  /** The dialog that makes the copies, when the host offers to write them. */
  kopier: {
    handling(act: string, el: HTMLElement): boolean;
    lukk(): void;
    diagnoseSkriv?(): Promise<{
      prøve: unknown;
      lagMs: number | null;
      feil?: string;
    }>;
  } | null;
  lukket: boolean;
  søker: Desksøk;
  endringer: Deskhistorikk;
  diag: Record<string, unknown>[];
  /** A diagnostics entry: kept on the desk, and in the settings' log when diagnostics are on. */
  diagLogg(post: Record<string, unknown>): void;
  ui: Bordvisning;
  idBuffer: Map<string, Element>;
  $<T extends Element = HTMLElement>(sel: string): T | null;
  $$<T extends Element = HTMLElement>(sel: string, el?: ParentNode): T[];
  get SC(): HTMLElement;
  DOC(id: string): Tekstlag | undefined;
  filAv(id: string): Bordfil | undefined;
  infoAv(id: string): Listeoppføring | undefined;
  rekke(id: string): number;
  bygg(): void;
  /** Writes the HTML only when it differs from what was last written. */
  skriv(el: HTMLElement | null, html: string): void;
  lukk(): void;
  /**
   * Repaints the shown document and every panel. While files arrive during a scan the paints
   * are gathered, at most four a second, so a folder of hundreds of files is not redrawn (and
   * its register rebuilt) once per file; the reading head's sweep paints every frame.
   */
  mal(): void;
  malNå(): void;
  malFerdig(): void;
  /** True while the project's name is being edited in the file list, which then stays as it is. */
  navnRedigeres: boolean;
  /** `frisk`: drawn again from scratch, even when its text is unchanged. */
  tegnFiler(frisk?: boolean): void;
  tegnDokket(): void;
  tegnRegister(): void;
  melding(tekst: string): void;
  /** The register of the current review state, rebuilt when it is first asked for after a change. */
  get ut(): Register;
  get stedAv(): Map<string, Sted>;
  tur?: () => boolean;
  turFørst?: () => boolean;
  turSvar?: (svar: 'bytt' | 'behold' | 'neste' | 'forrige' | 'stopp') => void;
  søk?: () => void;
  gjennomNy?: () => void;
  gåGjennomOpplysning?: (e: Opplysning) => void;
  alleUavklart?: () => void;
  /** Changes the desk made to the always-hide list, tied to the undo snapshot that goes back before them. */
  egneSteg: WeakMap<
    Gjennomgangstilstand,
    {
      verdi: string;
      før: Egenmerking | null;
      etter: Egenmerking | null;
    }[]
  >;
  koblProsjekt(lenke: Prosjektlenke | null, status?: Lagrestatus): void;
  lagring(status: Lagrestatus): void;
  lagreNå(): void;
  ulagretUnderLesing(): boolean;
  startHistorikk(poster?: Endringspost[], info?: Historikkinfo): void;
  /** The entries to store with the project, a pending one finished first. */
  historikk(): Endringspost[];
  get histVersjon(): number;
  /** A short message at the foot of the window; with undo it offers "Angre", with an entity "Valg". */
  toast(tekst: string, angre?: boolean, ent?: string): void;
  /** A message that stays long and can be closed. */
  toastLenge(tekst: string): void;
  visToast(tekst: string, v: Toastvalg): void;
  /** Words marked as chosen ("sel") while dragging or in a popover. */
  harSel: boolean;
  på(mål: EventTarget, type: string, f: (e: Event) => void, opt?: AddEventListenerOptions | boolean): void;
  settZoom(
    f: number,
    punkt?: {
      x: number;
      y: number;
    },
    lagre?: boolean,
  ): void;
  zoomTrinn(d: number): void;
  målTilpass(): void;
  startDra(e: MouseEvent): boolean;
  settKanter(
    k: {
      v: boolean;
      h: boolean;
    },
    lagre?: boolean,
  ): void;
  last(id: string): Promise<Tekstlag | null>;
  visDok(id: string, keep?: boolean): Promise<void>;
  synligDel(lag: Tekstlag): string;
  gåTilSted(sted: Sted, animer?: boolean): Promise<void>;
  kartFor(id: string): Merkekart;
  kodetekst(e: Opplysning, eiendom?: boolean): string;
  malDok(lag: Tekstlag, område?: [number, number]): void;
  ansiktsnøkkel(fil: string, f: Element): string;
  tegnStripe(): void;
  lystEnt(id: string | null): void;
  svevSted(nøkkel: string | null): void;
  spillerLive(): boolean;
  åpner(): void;
  gjørKlar(på: boolean): void;
  venterPåFørste(på: boolean): void;
  skanningStart(): void;
  filLeses(id: string): void;
  filForhånd(fil: Bordfil): void;
  bilderFor(id: string, ekstra: Bildeekstra): void;
  filLest(fil: Bordfil, funn: Funn[], stille: boolean): void;
  filKlar(fil: Bordfil): void;
  filUleselig(id: string, grunn: string): void;
  uleseligTekst(id: string): string;
  uleseligLinje(ider: Iterable<string>): string;
  overta(): void;
  skanningFerdig(filer: Bordfil[], funn: Funn[], stille: boolean): Promise<void>;
  skanningFeilet(tekst: string): void;
  ansikterI(id: string): number;
  antallAnsikter(): number;
  medSkanningNå(g: Gjennomgangstilstand): Gjennomgangstilstand;
  synlig(s: Pick<Sted, 'fil' | 'start'>): boolean;
  sett(ny: Gjennomgangstilstand): void;
  lagreNummerbokSnart(): void;
  nummerbokByttet(): void;
  låstValg(art: string, verdi: string | boolean): boolean;
  låsAttr(låst: boolean): string;
  egneFunn(fil: Bordfil, funn: Funn[]): Funn[];
  egneFunnAlle(funn: Funn[]): Funn[];
  brukEgne(liste: Egenmerking[]): void;
  egneEndring(løfte: Promise<unknown>, ført?: boolean): void;
  stedMedNøkkel(k: string | null | undefined): Sted | undefined;
  ent(id: string): Opplysning | undefined;
  label(e: Opplysning): string;
  stederFor(id: string): Sted[];
  iLesrekke(steder: Sted[]): Sted[];
  dokTall(id: string): {
    n: number;
    chk: number;
  };
  angrepunkt(): void;
  angre(): void;
  gjørOm(): void;
  merkEgneSteg(verdi: string, etter: Omit<Egenmerking, 'lagt'> | null): void;
  egneStegFor(snap: Gjennomgangstilstand):
    | readonly {
        verdi: string;
        før: Egenmerking | null;
        etter: Egenmerking | null;
      }[]
    | undefined;
  steg(retning: 'angre' | 'gjør om'): void;
  harBestemt(): boolean;
  lesestatus(): {
    sett: string[];
    åpnet: string[];
    doc: string;
  };
  lesteFiler(): Bordfil[];
  gjenopprett(
    g: {
      lager: Gjennomgangstilstand;
      status?: {
        sett?: string[];
        åpnet?: string[];
        doc?: string;
      };
      nytt?: Record<string, 'ny' | 'endret'>;
    },
    varsel?: string,
  ): void;
  fremdrift(): {
    ferdig: number;
    filer: number;
    uavklart: number;
  };
  merkLest(): void;
  ulest(id: string): string[];
  lukkPop(): void;
  tømSel(): void;
  merkSel(el: Element | null | undefined): void;
  plasserPop(anker: Element | null | undefined): void;
  åpneStedPop(s: Sted): void;
  åpneNyPop(k: Kandidat): void;
  tegnNyPop(): void;
  åpneValg(anker: Element): void;
  lagKandidat(doc: string, a: number, b: number, enkelt?: boolean): Kandidat | null;
  endreUtvalg(retning: 1 | -1): void;
  vokse(lag: Tekstlag, i: number): [number, number];
  bekreftKandidat(hvordan: 'alle' | 'senere' | 'gjennom', k?: Kandidat): void;
  leggTilRegel(
    kand: Kandidat,
    hvordan: 'alle' | 'senere' | 'gjennom',
  ): {
    e: Opplysning;
    made: Sted[];
    re: number;
  } | null;
  settStedStatus(s: Sted, st: Stedstatus): void;
  stedHandling(act: string): void;
  gåTil(ent: string, medPop?: boolean): Promise<void>;
  koble(): void;
  flytt(e: MouseEvent): void;
  trim(lag: Tekstlag, a: number, b: number): [number, number];
  over(e: MouseEvent): void;
  settUtvalg(): void;
  bordgrupper(): Gruppe[];
  byttGruppe(id: string): void;
  handling(act: string, el: HTMLElement): void;
}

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

/**
 * The copy dialog's view of the desk, in the dialog's own words; `kopipanel` (in kopipanel.ts)
 * makes it from the desk.
 */
export type Kopipanel = Omit<Panel, 'ui'> &
  Vis<'doc' | 'modal' | 'scanning'> &
  Pick<
    Bordvert,
    | 'ansikterPå'
    | 'ent'
    | 'filer'
    | 'info'
    | 'label'
    | 'modus'
    | 'o'
    | 'sett'
    | 'toast'
    | 'uleselig'
    | 'uleseligLinje'
    | 'utvalg'
  > & {
    paint(): void;
    closePop(): void;
    pushUndo(): void;
    unseen(id: string): string[];
  };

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
