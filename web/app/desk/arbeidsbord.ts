// The review desk: the working screen of an open folder. This host owns the root its caller
// gives it, the skeleton inside it, the listeners and the paint loop; the document view, the
// reading, the review state, the popovers, the mouse and the buttons are parts of their own
// (dokvisning, bordlesing, bordtilstand, popover, bordmus, bordhandling), each a set of functions
// over the host. Every decision is a new review state set through `sett`, which recomputes the
// register of the whole folder; panels are HTML strings (every outside text escaped) written
// only when they changed.
import { type Egenmerking } from '../../detect';
import { byggRegister, nyGjennomgang, type Opplysning, type Register, type Sted } from '../../gjennomgang';
import type { Gjennomgangstilstand, Stedstatus } from '../../gjennomgang';
import type { Funn } from '../../detect';
import { lagret } from '../../boot/lagret';
import { nesteRamme, type Kodeform, cssEsc, klemtZoom } from './hjelpere';
import { LOGO, ikon, tegnDokket, tegnFiler, tegnRegister } from './paneler';
import { lagreNå, nyLagringsvisning, visLagring } from './lagring';
import { Tekstlag } from './tekstlag';
import { fargelabVedStart } from './fargelab';
import { DIAG_MAKS, diagLogg } from './diagnose';
import { tegnFlervalg } from './flervalg';
import { toastHtml, toastTid, type Toastvalg } from './angre';
import { kobleTur, type Tur } from './tur';
import { Desksøk } from './sok';
import { formerHtml, lagretForm, type Slørdrag, type Slørflytt } from './slorvirke';
import { Deskhistorikk, type Historikkinfo } from './histvirke';
import { nyForbitilstand } from './forbi';
import { tommeStakker, tomtFlervalg, type Angrestakker, type Endringspost, type Flervalg, type Kandidat } from '../../gjennomgang';
import type { Bordfil, Bordvalg, Lagrestatus, Listeoppføring, Prosjektlenke, Bildeekstra } from './typer';
import type { Bordhandling, Bordvert, Drag, Merkekart, Popover, Sweep } from './flate';
import * as dokvisning from './dokvisning';
import * as bordlesing from './bordlesing';
import * as bordtilstand from './bordtilstand';
import * as popover from './popover';
import * as bordmus from './bordmus';
import * as bordhandling from './bordhandling';

export { BORDTEKST } from './bordtekst';
export { uleseligSetning } from './bordlesing';
export type { Bildeekstra } from './typer';
export type { Kandidat };

export class Arbeidsbord implements Bordvert {
  /** What a panel asks for. */
  send(h: Bordhandling): void {
    bordhandling.send(this, h);
  }

  o: Bordvalg;
  $root: HTMLElement;
  info: Listeoppføring[];
  filer: Bordfil[] = [];
  dok = new Map<string, Tekstlag>();
  laster = new Map<string, Promise<Tekstlag | null>>();
  feil = new Map<string, string>();
  uleselig = new Map<string, string>();
  forhånd = new Map<string, Bordfil>();
  ekstra = new Map<string, Bildeekstra>();
  merkekart = new Map<string, Merkekart>();
  lager: Gjennomgangstilstand;
  _ut: Register;
  _stedAv = new Map<string, Sted>();
  utSkitten = false;
  nummerbokT: ReturnType<typeof setTimeout> | 0 = 0;
  malT: ReturnType<typeof setTimeout> | 0 = 0;
  sistMalt = 0;
  malteMs = 0;
  versjon = 0;
  modus: Kodeform;
  ansikterPå: boolean;
  live: boolean;
  uten: { v: boolean; h: boolean };
  zoom: number;
  tilpass = 1;
  tilpassT: ReturnType<typeof setTimeout> | 0 = 0;
  åpnet = new Set<string>();
  nytt = new Map<string, 'ny' | 'endret'>();
  utvalg = new Set<string>();
  sistValgt: string | null = null;
  åpnes = false;
  kø: { fil: Bordfil; funn: Funn[]; stille: boolean }[] = [];
  spiller = false;
  egneListe: Egenmerking[] = [];
  egneLest = false;
  egneSelv = 0;
  lyttere: [EventTarget, string, EventListener, AddEventListenerOptions | boolean | undefined][] = [];
  prosj: Prosjektlenke | null = null;
  lagreSt: Lagrestatus | null = null;
  lagreVis = nyLagringsvisning();
  /** The dialog that makes the copies, when the host offers to write them. */
  kopier: Bordvert['kopier'] = null;
  lukket = false;
  søker: Desksøk;
  endringer = new Deskhistorikk(this);
  diag: Record<string, unknown>[] = [];

  /** A diagnostics entry: kept on the desk, and in the settings' log when diagnostics are on. */
  diagLogg(post: Record<string, unknown>): void {
    this.diag.push(post);
    if (this.diag.length > DIAG_MAKS) this.diag.splice(0, this.diag.length - DIAG_MAKS);
    diagLogg(post);
  }
  ui = {
    doc: '',
    focus: null as string | null,
    copy: false,
    copyLatch: false,
    pop: null as Popover,
    drag: null as Drag | null,
    hdrag: null as Drag | null,
    høyreT: 0,
    dra: null as null | { x: number; y: number; l: number; t: number; flyttet: boolean },
    justDragged: false,
    sweep: new Map() as Sweep,
    angre: tommeStakker() as Angrestakker,
    scanning: false,
    scanP: new Map<string, number>(),
    reveal: null as Map<string, number> | null,
    head: null as null | { doc: string; pos: number; w: number },
    skipScan: false,
    leserNå: null as string | null,
    gjørKlar: false,
    lystEnt: null as string | null,
    svevSted: null as string | null,
    toastT: 0 as ReturnType<typeof setTimeout> | 0,
    lastEnt: null as string | null,
    seen: new Set<string>(),
    valgÅpne: false,
    egneÅpne: false,
    åpneGrupper: new Set<string>(),
    modal: false,
    tegnSlør: false,
    slørDrag: null as Slørdrag | null,
    slørFlytt: null as Slørflytt | null,
    slørForm: lagretForm(),
    det: null as Tur | null,
    flervalg: tomtFlervalg() as Flervalg,
    fly: true,
    forbiSt: nyForbitilstand(),
  };

  constructor(o: Bordvalg) {
    this.o = o;
    this.$root = o.rot;
    this.info = o.filer;
    this.lager = nyGjennomgang([], o.av ?? []);
    this._ut = byggRegister(this.lager, []);
    const kf = lagret.les('kodeform');
    this.modus = kf === 'full' || kf === 'lapp' || kf === 'svart' ? kf : 'kort';
    this.ansikterPå = o.ansikter !== false || o.låst?.ansikter === true;
    if (o.låst?.kodeform) this.modus = o.låst.kodeform;
    this.live = o.live === true;
    document.body.classList.toggle('rolig', !this.live);
    const p = lagret.les('paneler') ?? '';
    this.uten = { v: p.includes('v'), h: p.includes('h') };
    const z = Number(lagret.les('zoom') ?? '1');
    this.zoom = Number.isFinite(z) && (lagret.les('zoom') ?? '').trim() !== '' ? klemtZoom(z) : 1;
    this.ui.doc = this.info[0]?.id ?? '';
    this.bygg();
    fargelabVedStart();
    this.koble();
    kobleTur(this);
    this.søker = new Desksøk(this);
    this.søker.koble();
    this.settKanter(this.uten, false);
    this.settZoom(this.zoom);
    this.mal();
  }

  // ---- accessors ----------------------------------------------------------------------------
  idBuffer = new Map<string, Element>();

  $<T extends Element = HTMLElement>(sel: string): T | null {
    // The skeleton's elements by id are asked for on every paint; they are kept once found.
    if (/^#[\w-]+$/.test(sel)) {
      const har = this.idBuffer.get(sel);
      if (har && har.isConnected) return har as T;
      const el = this.$root.querySelector<T>(sel);
      if (el) this.idBuffer.set(sel, el);
      else this.idBuffer.delete(sel);
      return el;
    }
    return this.$root.querySelector<T>(sel);
  }
  $$<T extends Element = HTMLElement>(sel: string, el: ParentNode = this.$root): T[] {
    return [...el.querySelectorAll<T>(sel)];
  }
  get SC(): HTMLElement {
    return this.$('#scroller')!;
  }
  DOC(id: string): Tekstlag | undefined {
    return this.dok.get(id);
  }
  filAv(id: string): Bordfil | undefined {
    return this.filer.find((f) => f.id === id) ?? this.forhånd.get(id);
  }
  infoAv(id: string): Listeoppføring | undefined {
    return this.info.find((f) => f.id === id);
  }
  rekke(id: string): number {
    return this.info.findIndex((f) => f.id === id);
  }

  // ---- skeleton -----------------------------------------------------------------------------
  bygg(): void {
    this.$root.innerHTML = `
<div class="desk bord"><div class="win" id="win">
  <header class="chrome" data-dra-vindu="">
    <div class="chrome-v"><span class="lights-plass" aria-hidden="true"></span>
      <button type="button" class="brand" data-act="hjem" title="Til startskjermen">${LOGO}<span class="mark">Nivra</span></button></div>
    <div class="sok" role="search">${ikon('sok')}<input id="sokFelt" type="search" placeholder="Søk i alle filene i mappen" aria-label="Søk i alle filene i mappen" autocomplete="off" spellcheck="false"><span class="sok-tall" id="sokTall"></span><kbd class="sok-kbd">Ctrl F</kbd><div class="sok-liste" id="sokListe" hidden></div></div>
    <div class="chrome-r"><span class="lagring-topp" id="lagringTopp"></span>
      <button type="button" class="hist-knapp" id="histKnapp" data-act="historikk" hidden aria-expanded="false" aria-label="Endringer" title="Endringer: se alt som er gjort, ta ut én endring, eller gå tilbake (Ctrl+Alt+Z)">${ikon('klokke')}</button>
      <button type="button" class="btn ghost topp-knapp" id="tilValg" title="Tilbake til «Før skanningen» for denne mappen">Skannevalg</button>
      <button type="button" class="btn ghost topp-knapp" id="byttMappe" title="Tilbake til startskjermen">${ikon('hus')}Startskjermen</button>
      <button type="button" class="linkbtn" id="keysBtn" title="Hurtigtaster" aria-label="Hurtigtaster"><kbd>?</kbd></button></div>
  </header>
  <div class="main" id="main">
    <button type="button" class="kant-knapp kant-v" id="kantV" data-act="kant-v" aria-pressed="true">${ikon('kant-v')}</button>
    <button type="button" class="kant-knapp kant-h" id="kantH" data-act="kant-h" aria-pressed="true">${ikon('kant-h')}</button>
    <nav class="files" id="files" aria-label="Filer i mappen"></nav>
    <main class="viewer" id="viewer">
      <div class="docket"><span class="dn" id="dn"></span><span class="dk" id="dk"></span><span class="copystate" id="copystate"></span><span class="sp"></span>
        <div class="legend" aria-hidden="true"><span><i class="lg-bytt"></i>Skjules</span><span><i class="lg-sjekk"></i>Uavklart</span><span><i class="lg-behold"></i>Får stå</span></div>
        <div class="zoom" role="group" aria-label="Forstørrelse">${ikon('sok')}<button type="button" data-act="zoom-ut" title="Mindre (Ctrl+−)" aria-label="Mindre">−</button><button type="button" id="zoomTall" data-act="zoom-0" title="Vanlig størrelse (Ctrl+0)">100&nbsp;%</button><button type="button" data-act="zoom-inn" title="Større (Ctrl++)" aria-label="Større">+</button></div>
        <button type="button" class="btn ghost slor-knapp" id="slorBtn" hidden title="Tegn et område som skjules i kopien: et bilskilt, en signatur, et ansikt. Esc avslutter. Med ⌥ holdt nede kan du tegne uten å slå det på.">Slør</button>
        ${formerHtml()}
        <div class="view-toggle"><span class="hint">Hold <kbd>mellomrom</kbd>, eller</span><button type="button" class="btn ghost" id="copyBtn">Vis kopien</button></div>
      </div>
      <div id="scroller" tabindex="-1"></div>
      <div id="mini" aria-hidden="true"></div>
      <div class="fokus-fot" id="fokusFot"></div>
    </main>
    <aside class="panel" aria-label="Mappens register"><div class="pbody" id="pbody"></div><div class="pfoot" id="pfoot"></div></aside>
  </div>
</div></div>
<div id="popRoot"></div><div id="toastRoot"></div><div id="modalRoot"></div>`;
  }

  /** Writes the HTML only when it differs from what was last written. */
  skriv(el: HTMLElement | null, html: string): void {
    if (!el || el.getAttribute('data-v') === html) return;
    el.setAttribute('data-v', html);
    el.innerHTML = html;
  }

  // ---- teardown -----------------------------------------------------------------------------
  lukk(): void {
    this.lukket = true;
    // Numbers given out are saved now rather than lost with the desk.
    if (this.nummerbokT) {
      clearTimeout(this.nummerbokT);
      this.nummerbokT = 0;
      this.o.nummerbok?.lagre();
    }
    this.endringer.lukk();
    if (this.ui.det) {
      this.ui.det.stopped = true;
      this.ui.det.resolve?.('stopp');
    }
    if (this.tilpassT) clearTimeout(this.tilpassT);
    if (this.malT) clearTimeout(this.malT);
    if (this.ui.toastT) clearTimeout(this.ui.toastT);
    if (this.ui.forbiSt.forbiT) clearTimeout(this.ui.forbiSt.forbiT);
    if (this.utvalg.size > 0) dispatchEvent(new CustomEvent('nivra-utvalg', { detail: 0 }));
    for (const [mål, type, f, opt] of this.lyttere) mål.removeEventListener(type, f, opt);
    this.lyttere = [];
    for (const l of this.dok.values()) l.lukk();
    this.dok.clear();
    this.$root.replaceChildren();
    document.getElementById('klargjor')?.remove();
    document.querySelector('body > .fargelab')?.remove();
    // The desk's states on the body end with it; the next screen starts from none of them.
    document.body.classList.remove('rolig', 'copy', 'ansikter-av', 'tegner-slor', 'detouring');
  }

  /**
   * Repaints the shown document and every panel. While files arrive during a scan the paints
   * are gathered, at most four a second, so a folder of hundreds of files is not redrawn (and
   * its register rebuilt) once per file; the reading head's sweep paints every frame.
   */
  mal(): void {
    if (this.lukket) return;
    if (this.ui.scanning && !this.ui.head) {
      if (this.malT) return;
      // A paint may take a share of the time, never most of it.
      const vent = Math.max(0, Math.max(250, 4 * this.malteMs) - (performance.now() - this.sistMalt));
      this.malT = setTimeout(() => {
        this.malT = 0;
        this.malNå();
      }, vent);
      return;
    }
    this.malNå();
  }

  malNå(): void {
    if (this.lukket) return;
    if (this.malT) clearTimeout(this.malT);
    this.malT = 0;
    const t0 = performance.now();
    this.malFerdig();
    this.sistMalt = performance.now();
    this.malteMs = this.sistMalt - t0;
  }

  malFerdig(): void {
    const lag = this.DOC(this.ui.doc);
    if (lag && this.SC.contains(lag.el)) this.malDok(lag);
    if (this.ui.sweep.size > 0) {
      const nøkler = [...this.ui.sweep.keys()];
      setTimeout(() => {
        for (const k of nøkler) {
          this.ui.sweep.delete(k);
          for (const el of this.$$(`[data-o="${cssEsc(k)}"].sweep`)) el.classList.remove('sweep');
        }
      }, 1400);
    }
    this.søker?.mal();
    tegnFlervalg(this);
    document.body.classList.toggle('ansikter-av', !this.ansikterPå);
    const varCopy = document.body.classList.contains('copy');
    document.body.classList.toggle('copy', this.ui.copy);
    if (varCopy && !this.ui.copy) void nesteRamme().then(() => dispatchEvent(new Event('nivra-zoom')));
    this.tegnFiler();
    this.tegnRegister();
    this.tegnDokket();
    void nesteRamme().then(() => this.tegnStripe());
  }

  // ---- panels -------------------------------------------------------------------------------
  /** True while the project's name is being edited in the file list, which then stays as it is. */
  navnRedigeres = false;

  /** `frisk`: drawn again from scratch, even when its text is unchanged. */
  tegnFiler(frisk = false): void {
    const el = this.$('#files');
    if (this.navnRedigeres && !frisk) return;
    if (frisk) el?.removeAttribute('data-v');
    this.skriv(el, tegnFiler(this));
  }
  tegnDokket(): void {
    tegnDokket(this);
    dokvisning.oppdaterFrirom(this);
  }
  tegnRegister(): void {
    const { kropp, fot } = tegnRegister(this);
    this.skriv(this.$('#pbody'), kropp);
    this.skriv(this.$('#pfoot'), fot);
    this.skriv(this.$('#fokusFot'), fot);
  }

  melding(tekst: string): void {
    this.toast(tekst);
  }

  /** The register of the current review state, rebuilt when it is first asked for after a change. */
  get ut(): Register {
    if (this.utSkitten) {
      this.utSkitten = false;
      const bok = this.o.nummerbok?.bok ?? null;
      this._ut = byggRegister(this.lager, this.filer, bok, this.o.låst?.typer);
      this._stedAv = new Map(this._ut.steder.map((s) => [s.nøkkel, s]));
      if (bok?.endret()) this.lagreNummerbokSnart();
    }
    return this._ut;
  }

  get stedAv(): Map<string, Sted> {
    void this.ut;
    return this._stedAv;
  }

  // Hooks the desk's later modules fill in: the review walk, the search.
  tur?: () => boolean;
  turFørst?: () => boolean;
  turSvar?: (svar: 'bytt' | 'behold' | 'neste' | 'forrige' | 'stopp') => void;
  søk?: () => void;
  gjennomNy?: () => void;
  gåGjennomOpplysning?: (e: Opplysning) => void;
  alleUavklart?: () => void;

  /** Changes the desk made to the always-hide list, tied to the undo snapshot that goes back before them. */
  egneSteg = new WeakMap<Gjennomgangstilstand, { verdi: string; før: Egenmerking | null; etter: Egenmerking | null }[]>();

  // ---- the project link (save status) -------------------------------------------------------
  koblProsjekt(lenke: Prosjektlenke | null, status?: Lagrestatus): void {
    this.prosj = lenke;
    if (status) this.lagring(status);
    this.tegnFiler();
  }

  lagring(status: Lagrestatus): void {
    visLagring(this.lagreVis, status, this.$('#lagringTopp'));
    this.lagreSt = this.lagreVis.st;
  }

  lagreNå(): void {
    void lagreNå(this.lagreVis, this.prosj, () => this.$('#lagringTopp')).then((t) => t && !this.lukket && this.toast(t));
  }

  ulagretUnderLesing(): boolean {
    return this.ui.scanning && this.harBestemt();
  }

  startHistorikk(poster?: Endringspost[], info?: Historikkinfo): void {
    this.endringer.start(poster ?? [], info ?? {});
  }

  /** The entries to store with the project, a pending one finished first. */
  historikk(): Endringspost[] {
    return this.endringer.historikk();
  }

  get histVersjon(): number {
    return this.endringer.versjon;
  }

  // ---- toasts ---------------------------------------------------------------------------------
  /** A short message at the foot of the window; with undo it offers "Angre", with an entity "Valg". */
  toast(tekst: string, angre = false, ent?: string): void {
    this.visToast(tekst, { angre, ent: ent ?? null });
  }

  /** A message that stays long and can be closed. */
  toastLenge(tekst: string): void {
    this.visToast(tekst, { lenge: true });
  }

  visToast(tekst: string, v: Toastvalg): void {
    const rot = this.$root.querySelector<HTMLElement>('#toastRoot') ?? document.getElementById('toastRoot');
    if (!rot) return;
    if (this.ui.toastT) clearTimeout(this.ui.toastT);
    this.ui.lastEnt = v.ent ?? null;
    rot.innerHTML = toastHtml(tekst, v);
    this.ui.toastT = setTimeout(() => {
      rot.replaceChildren();
      this.ui.toastT = 0;
    }, toastTid(v));
  }

  /** Words marked as chosen ("sel") while dragging or in a popover. */
  harSel = false;

  // ---- events ---------------------------------------------------------------------------------
  på(mål: EventTarget, type: string, f: (e: Event) => void, opt?: AddEventListenerOptions | boolean): void {
    mål.addEventListener(type, f as EventListener, opt);
    this.lyttere.push([mål, type, f as EventListener, opt]);
  }

  // ---- dokvisning ------------------------------------------------------------------------------
  settZoom(f: number, punkt?: { x: number; y: number }, lagre = true): void { return dokvisning.settZoom(this, f, punkt, lagre); }
  zoomTrinn(d: number): void { return dokvisning.zoomTrinn(this, d); }
  målTilpass(): void { return dokvisning.målTilpass(this); }
  startDra(e: MouseEvent): boolean { return dokvisning.startDra(this, e); }
  settKanter(k: { v: boolean; h: boolean }, lagre = true): void { return dokvisning.settKanter(this, k, lagre); }
  last(id: string): Promise<Tekstlag | null> { return dokvisning.last(this, id); }
  visDok(id: string, keep = false): Promise<void> { return dokvisning.visDok(this, id, keep); }
  synligDel(lag: Tekstlag): string { return dokvisning.synligDel(this, lag); }
  gåTilSted(sted: Sted, animer = true): Promise<void> { return dokvisning.gåTilSted(this, sted, animer); }
  kartFor(id: string): Merkekart { return dokvisning.kartFor(this, id); }
  kodetekst(e: Opplysning, eiendom = false): string { return dokvisning.kodetekst(this, e, eiendom); }
  malDok(lag: Tekstlag, område?: [number, number]): void { return dokvisning.malDok(this, lag, område); }
  ansiktsnøkkel(fil: string, f: Element): string { return dokvisning.ansiktsnøkkel(this, fil, f); }
  tegnStripe(): void { return dokvisning.tegnStripe(this); }
  lystEnt(id: string | null): void { return dokvisning.lystEnt(this, id); }
  svevSted(nøkkel: string | null): void { return dokvisning.svevSted(this, nøkkel); }

  // ---- bordlesing ------------------------------------------------------------------------------
  spillerLive(): boolean { return bordlesing.spillerLive(this); }
  åpner(): void { return bordlesing.åpner(this); }
  gjørKlar(på: boolean): void { return bordlesing.gjørKlar(this, på); }
  venterPåFørste(på: boolean): void { return bordlesing.venterPåFørste(this, på); }
  skanningStart(): void { return bordlesing.skanningStart(this); }
  filLeses(id: string): void { return bordlesing.filLeses(this, id); }
  filForhånd(fil: Bordfil): void { return bordlesing.filForhånd(this, fil); }
  bilderFor(id: string, ekstra: Bildeekstra): void { return bordlesing.bilderFor(this, id, ekstra); }
  filLest(fil: Bordfil, funn: Funn[], stille: boolean): void { return bordlesing.filLest(this, fil, funn, stille); }
  filKlar(fil: Bordfil): void { return bordlesing.filKlar(this, fil); }
  filUleselig(id: string, grunn: string): void { return bordlesing.filUleselig(this, id, grunn); }
  uleseligTekst(id: string): string { return bordlesing.uleseligTekst(this, id); }
  uleseligLinje(ider: Iterable<string>): string { return bordlesing.uleseligLinje(this, ider); }
  overta(): void { return bordlesing.overta(this); }
  skanningFerdig(filer: Bordfil[], funn: Funn[], stille: boolean): Promise<void> { return bordlesing.skanningFerdig(this, filer, funn, stille); }
  skanningFeilet(tekst: string): void { return bordlesing.skanningFeilet(this, tekst); }
  ansikterI(id: string): number { return bordlesing.ansikterI(this, id); }
  antallAnsikter(): number { return bordlesing.antallAnsikter(this); }
  medSkanningNå(g: Gjennomgangstilstand): Gjennomgangstilstand { return bordlesing.medSkanningNå(this, g); }

  // ---- bordtilstand ----------------------------------------------------------------------------
  synlig(s: Pick<Sted, 'fil' | 'start'>): boolean { return bordtilstand.synlig(this, s); }
  sett(ny: Gjennomgangstilstand): void { return bordtilstand.sett(this, ny); }
  lagreNummerbokSnart(): void { return bordtilstand.lagreNummerbokSnart(this); }
  nummerbokByttet(): void { return bordtilstand.nummerbokByttet(this); }
  låstValg(art: string, verdi: string | boolean): boolean { return bordtilstand.låstValg(this, art, verdi); }
  låsAttr(låst: boolean): string { return bordtilstand.låsAttr(this, låst); }
  egneFunn(fil: Bordfil, funn: Funn[]): Funn[] { return bordtilstand.egneFunn(this, fil, funn); }
  egneFunnAlle(funn: Funn[]): Funn[] { return bordtilstand.egneFunnAlle(this, funn); }
  brukEgne(liste: Egenmerking[]): void { return bordtilstand.brukEgne(this, liste); }
  egneEndring(løfte: Promise<unknown>, ført = false): void { return bordtilstand.egneEndring(this, løfte, ført); }
  stedMedNøkkel(k: string | null | undefined): Sted | undefined { return bordtilstand.stedMedNøkkel(this, k); }
  ent(id: string): Opplysning | undefined { return bordtilstand.ent(this, id); }
  label(e: Opplysning): string { return bordtilstand.label(this, e); }
  stederFor(id: string): Sted[] { return bordtilstand.stederFor(this, id); }
  iLesrekke(steder: Sted[]): Sted[] { return bordtilstand.iLesrekke(this, steder); }
  dokTall(id: string): { n: number; chk: number } { return bordtilstand.dokTall(this, id); }
  angrepunkt(): void { return bordtilstand.angrepunkt(this); }
  angre(): void { return bordtilstand.angre(this); }
  gjørOm(): void { return bordtilstand.gjørOm(this); }
  merkEgneSteg(verdi: string, etter: Omit<Egenmerking, 'lagt'> | null): void { return bordtilstand.merkEgneSteg(this, verdi, etter); }
  egneStegFor(snap: Gjennomgangstilstand): readonly { verdi: string; før: Egenmerking | null; etter: Egenmerking | null }[] | undefined { return bordtilstand.egneStegFor(this, snap); }
  steg(retning: 'angre' | 'gjør om'): void { return bordtilstand.steg(this, retning); }
  harBestemt(): boolean { return bordtilstand.harBestemt(this); }
  lesestatus(): { sett: string[]; åpnet: string[]; doc: string } { return bordtilstand.lesestatus(this); }
  lesteFiler(): Bordfil[] { return bordtilstand.lesteFiler(this); }
  gjenopprett(g: { lager: Gjennomgangstilstand; status?: { sett?: string[]; åpnet?: string[]; doc?: string }; nytt?: Record<string, 'ny' | 'endret'> }, varsel?: string): void { return bordtilstand.gjenopprett(this, g, varsel); }
  fremdrift(): { ferdig: number; filer: number; uavklart: number } { return bordtilstand.fremdrift(this); }
  merkLest(): void { return bordtilstand.merkLest(this); }
  ulest(id: string): string[] { return bordtilstand.ulest(this, id); }

  // ---- popover ---------------------------------------------------------------------------------
  lukkPop(): void { return popover.lukkPop(this); }
  tømSel(): void { return popover.tømSel(this); }
  merkSel(el: Element | null | undefined): void { return popover.merkSel(this, el); }
  plasserPop(anker: Element | null | undefined): void { return popover.plasserPop(this, anker); }
  åpneStedPop(s: Sted): void { return popover.åpneStedPop(this, s); }
  åpneNyPop(k: Kandidat): void { return popover.åpneNyPop(this, k); }
  tegnNyPop(): void { return popover.tegnNyPop(this); }
  åpneValg(anker: Element): void { return popover.åpneValg(this, anker); }
  lagKandidat(doc: string, a: number, b: number, enkelt = false): Kandidat | null { return popover.lagKandidat(this, doc, a, b, enkelt); }
  endreUtvalg(retning: 1 | -1): void { return popover.endreUtvalg(this, retning); }
  vokse(lag: Tekstlag, i: number): [number, number] { return popover.vokse(this, lag, i); }
  bekreftKandidat(hvordan: 'alle' | 'senere' | 'gjennom', k?: Kandidat): void { return popover.bekreftKandidat(this, hvordan, k); }
  leggTilRegel(kand: Kandidat, hvordan: 'alle' | 'senere' | 'gjennom'): { e: Opplysning; made: Sted[]; re: number } | null { return popover.leggTilRegel(this, kand, hvordan); }
  settStedStatus(s: Sted, st: Stedstatus): void { return popover.settStedStatus(this, s, st); }
  stedHandling(act: string): void { return popover.stedHandling(this, act); }
  gåTil(ent: string, medPop = false): Promise<void> { return popover.gåTil(this, ent, medPop); }

  // ---- bordmus ---------------------------------------------------------------------------------
  koble(): void { return bordmus.koble(this); }
  flytt(e: MouseEvent): void { return bordmus.flytt(this, e); }
  trim(lag: Tekstlag, a: number, b: number): [number, number] { return bordmus.trim(this, lag, a, b); }
  over(e: MouseEvent): void { return bordmus.over(this, e); }
  settUtvalg(): void { return bordmus.settUtvalg(this); }

  // ---- bordhandling ----------------------------------------------------------------------------
  bordgrupper() { return bordhandling.bordgrupper(this); }
  byttGruppe(id: string): void { return bordhandling.byttGruppe(this, id); }
  handling(act: string, el: HTMLElement): void { return bordhandling.handling(this, act, el); }
}
