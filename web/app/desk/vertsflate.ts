// The desk as its own host sees it: every member of Arbeidsbord its parts may reach. Panels
// get a small part of it (flate.ts).
import type { Opplysning, Register, Sted } from '../../gjennomgang';
import type { Egenmerking, Gruppe } from '../../detect';
import type { Gjennomgangstilstand, Stedstatus } from '../../gjennomgang';
import type { Funn } from '../../detect';
import type { Eksportkilde, Endringspost } from '../../gjennomgang';
import type { Kodeform } from './hjelpere';
import type { Tekstlag } from './tekstlag';
import type { Toastvalg } from './angre';
import type { Desksøk } from './sok';
import type { Deskhistorikk, Historikkinfo } from './histvirke';
import type { Lagringsvisning } from './lagring';
import type { Bordfil, Bordvalg, Lagrestatus, Listeoppføring, Prosjektlenke, Bildeekstra } from './typer';
import type { Bordvisning, Kandidat, Merkekart, Panel } from './flate';

/**
 * The whole desk as its own parts see it (the document view, the reading, the review state, the
 * popovers, the mouse and the buttons). Panels get a small part of it (flate.ts).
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
    /** Draws the dialog again when it is open, after a change made outside it. */
    tegnIgjen(): void;
    /** A trial of the copies after a change, a while after the last one. */
    prøvSnart(): void;
    /** Opens the dialog on the scope its opener asks for; false when it may not open now. */
    åpneFra(k: Eksportkilde): boolean;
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
