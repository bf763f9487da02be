// The review desk: the working screen of an open folder. One imperative view that builds and
// updates its own DOM inside the root its host gives it: the file list, the document viewer
// with every finding marked in place, and the folder's register. Every decision is a new
// review state set through `sett`, which recomputes the register of the whole folder; panels
// are HTML strings (every outside text escaped) written only when they changed.
import { erKategori, gjelderKilde, gruppetabell, leggPåEgneMerkinger, type Egenmerking, type KategoriId } from '../../detect';
import {
  byggRegister, fjernOpplysning, gjettType, lappnavn, leggTilHåndfunn, nyGjennomgang, opplysningFor, settAv, settSted,
  settSteder, typenavn, type Opplysning, type Register, type Sted,
} from '../../projects/gjennomgang';
import type { Funn, Gjennomgangstilstand, Stedstatus } from '../../projects/typer';
import { lagret } from '../../boot/lagret';
import { visDelMed } from '../../viewer';
import {
  antall, DESK_FRIST_MS, esc, nesteRamme, pause, roligBevegelse, tidsfrist, TYPEREKKE, ZOOM_MAKS, ZOOM_MIN, ZOOMTRINN, type Kodeform,
} from './hjelpere';
import { LOGO, ikon, renderDocket, renderFiles, renderOccPop, renderNyPop, renderPanel, renderValgPop } from './paneler';
import { lagreNå, nyLagringsvisning, visLagring } from './lagring';
import { Tekstlag } from './tekstlag';
import { fulltNavn, helOrdFinnes, vokseMerking } from './merking';
import { døp } from './navn';
import { fargelabVedStart } from './fargelab';
import { DIAG_MAKS, diagLogg, diagnoseRunde, diagPå, skrivDiagnose } from './diagnose';
import { clearMulti, commitMulti, iFlervalg, openMultiPop, renderMulti, toggleMulti, velgMultiType } from './flervalg';
import { ettSteg, leggPå, toastHtml, toastTid, type Toastvalg } from './angre';
import { closeModal, openKeys, tast as tastPåBordet, tastOpp } from './tastevirke';
import { detAnswer, kobleTur, runDetour, type Tur } from './tur';
import { Desksøk } from './sok';
import { formerHtml, lagretForm, slørMus, slørNed, slørSlipp, velgForm, type Slørdrag, type Slørfelt, type Slørflytt } from './slorvirke';
import { Deskhistorikk, type Historikkinfo } from './histvirke';
import { noterEnde, noterTopp, nullstillForbi, nyForbitilstand, rullForbi } from './forbi';
import { bildeAvEgne, bildeforskjell, type Endringspost, type Operasjon } from './historikk';
import type { Bordfil, Bordvalg, Lagrestatus, Listeoppføring, Prosjektlenke } from './typer';

export const BORDTEKST = {
  åpner: 'Åpner …',
  leserMappen: 'Leser mappen …',
  jobbMens: 'Jobb mens den leser',
  ikkeVist: (ext: string) => `Nivra kan ikke vise .${ext} ennå.`,
  ikkeLest: 'Filen ble ikke lest',
  ikkeFerdig: 'Visningen ble ikke ferdig',
  kanIkkeVises: 'Filen kan ikke vises.',
  leses: 'Filen leses …',
  uleselig: (grunn: string) => `Nivra kan ikke lese denne filen: ${grunn}. Den blir ikke med i kopiene.`,
  ikkeIDokumentet: 'Dette stedet står ikke i selve dokumentet (for eksempel i egenskapene eller et bilde).',
  ordUtenTekst: 'Dette ordet står ikke i teksten Nivra leser fra filen, og kan ikke skjules her.',
  klargjør: 'Gjør klar leseren …',
  førsteGang: 'Første gang tar det litt tid.',
  mappeLukket: 'Mappen er lukket.',
} as const;

type Sweep = Map<string, number>;

export interface Kandidat {
  kind: 'new';
  doc: string;
  a: number;
  b: number;
  s: number;
  e: number;
  type: KategoriId;
  canon: string;
  fil?: string;
}

type Popover = null | Kandidat | { kind: 'occ'; id: string } | { kind: 'valg' } | { kind: 'multi' };

interface Merkekart {
  ord: Map<number, Sted>;
  omr: Map<string, [number, number]>;
}

interface Drag {
  doc: string;
  a: number;
  b: number;
  moved: boolean;
  nær: boolean;
}

export class Arbeidsbord {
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
  private _ut: Register;
  private _stedAv = new Map<string, Sted>();
  private utSkitten = false;
  private nummerbokT: ReturnType<typeof setTimeout> | 0 = 0;
  private malT: ReturnType<typeof setTimeout> | 0 = 0;
  private sistMalt = 0;
  private malteMs = 0;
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
  kopier: {
    handling(act: string, el: HTMLElement): boolean;
    lukk(): void;
    diagnoseSkriv?(): Promise<{ prøve: unknown; lagMs: number | null; feil?: string }>;
  } | null = null;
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
    undo: [] as Gjennomgangstilstand[],
    redo: [] as Gjennomgangstilstand[],
    scanning: false,
    scanP: new Map<string, number>(),
    reveal: null as Map<string, number> | null,
    head: null as null | { doc: string; pos: number; w: number },
    skipScan: false,
    leserNå: null as string | null,
    gjørKlar: false,
    hlEnt: null as string | null,
    hovOcc: null as string | null,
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
    multi: [] as Kandidat[],
    multiType: null as KategoriId | null,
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
    this.zoom = Number.isFinite(z) && (lagret.les('zoom') ?? '').trim() !== '' ? klemt(z) : 1;
    this.ui.doc = this.info[0]?.id ?? '';
    this.bygg();
    fargelabVedStart();
    this.koble();
    kobleTur(this);
    this.søker = new Desksøk(this);
    this.søker.koble();
    this.settKanter(this.uten, false);
    this.settZoom(this.zoom);
    this.paint();
  }

  // ---- accessors ----------------------------------------------------------------------------
  private idBuffer = new Map<string, Element>();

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

  // ---- zoom and panels ----------------------------------------------------------------------
  settZoom(f: number, punkt?: { x: number; y: number }, lagre = true): void {
    const ny = klemt(Math.round(f * 100) / 100);
    const sc = this.SC;
    const gammel = this.zoom || 1;
    const r = sc.getBoundingClientRect();
    const ax = punkt ? punkt.x - r.left : sc.clientWidth / 2;
    const ay = punkt ? punkt.y - r.top : sc.clientHeight / 2;
    const c = ny / gammel;
    const topp = (sc.scrollTop + ay) * c - ay;
    const venstre = (sc.scrollLeft + ax) * c - ax;
    this.zoom = ny;
    this.brukZoom();
    sc.scrollTop = Math.max(0, topp);
    if (punkt) sc.scrollLeft = Math.max(0, venstre);
    else if (this.erCsv()) sc.scrollLeft = sc.scrollLeft * c;
    else sc.scrollLeft = (sc.scrollWidth - sc.clientWidth) / 2;
    if (lagre) lagret.skriv('zoom', String(ny));
    if (this.ui.pop && this.ui.pop.kind !== 'valg') this.closePop();
    void nesteRamme().then(() => {
      this.renderMini();
      dispatchEvent(new Event('nivra-zoom'));
    });
  }

  brukZoom(): void {
    const v = this.zoom * this.tilpass;
    this.SC.style.setProperty('--zoom', String(Number(v.toFixed(4))));
    const t = this.$('#zoomTall');
    if (t) t.textContent = `${Math.round(v * 100)}\u00a0%`;
  }

  zoomTrinn(d: number): void {
    const neste = d > 0 ? ZOOMTRINN.find((z) => z > this.zoom + 0.001) : [...ZOOMTRINN].reverse().find((z) => z < this.zoom - 0.001);
    if (neste !== undefined) this.settZoom(neste);
  }

  målTilpass(): void {
    const lag = this.DOC(this.ui.doc);
    if (!lag) return;
    const sider = this.$$('.pdf-side, .vis-word-omslag > section', lag.el);
    let bredest = 0;
    for (const s of sider) bredest = Math.max(bredest, s.getBoundingClientRect().width / (this.zoom * this.tilpass));
    const rom = this.SC.clientWidth - 40;
    const ny = bredest > 0 && rom > 200 ? Math.min(1, rom / (bredest * this.zoom)) : 1;
    if (Math.abs(ny - this.tilpass) < 0.005) return;
    const c = ny / this.tilpass;
    this.tilpass = ny;
    this.brukZoom();
    this.SC.scrollTop *= c;
    this.SC.scrollLeft = (this.SC.scrollWidth - this.SC.clientWidth) / 2;
    void nesteRamme().then(() => {
      this.renderMini();
      dispatchEvent(new Event('nivra-zoom'));
    });
  }

  erCsv(): boolean {
    return !!this.DOC(this.ui.doc)?.el.querySelector('.vis-ark > .vis-csv');
  }

  startDra(e: MouseEvent): boolean {
    const sc = this.SC;
    if (!sc.contains(e.target as Node)) return false;
    if (!(sc.scrollWidth > sc.clientWidth + 1 || sc.scrollHeight > sc.clientHeight + 1)) return false;
    e.preventDefault();
    this.ui.dra = { x: e.clientX, y: e.clientY, l: sc.scrollLeft, t: sc.scrollTop, flyttet: false };
    return true;
  }

  settKanter(k: { v: boolean; h: boolean }, lagre = true): void {
    this.uten = { ...k };
    const main = this.$('#main')!;
    main.classList.toggle('uten-v', k.v);
    main.classList.toggle('uten-h', k.h);
    const v = this.$('#kantV')!;
    const h = this.$('#kantH')!;
    v.setAttribute('aria-pressed', String(!k.v));
    h.setAttribute('aria-pressed', String(!k.h));
    v.title = k.v ? 'Vis filene' : 'Skjul filene (Ctrl+\\ skjuler begge sidene)';
    h.title = k.h ? 'Vis registeret' : 'Skjul registeret (Ctrl+\\ skjuler begge sidene)';
    if (!lagre) return;
    lagret.skriv('paneler', (k.v ? 'v' : '') + (k.h ? 'h' : ''));
    setTimeout(() => {
      if (this.lukket) return;
      this.målTilpass();
      this.renderMini();
      dispatchEvent(new Event('nivra-zoom'));
    }, 240);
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

  // ---- the document view --------------------------------------------------------------------
  last(id: string): Promise<Tekstlag | null> {
    const har = this.dok.get(id);
    if (har) return Promise.resolve(har);
    const venter = this.laster.get(id);
    if (venter) return venter;
    const fil = this.filAv(id);
    if (!fil) return Promise.resolve(null);
    const p = (async () => {
      const t0 = performance.now();
      try {
        const g = this.o.gjengivere.find((r) => r.kan(fil.ext));
        if (!g) throw new Error(BORDTEKST.ikkeVist(fil.ext));
        const info = this.infoAv(id) ?? { id, navn: fil.name, ext: fil.ext };
        const bytes = await tidsfrist(this.o.hentBytes(info), DESK_FRIST_MS, BORDTEKST.ikkeLest);
        const t1 = performance.now();
        const visning = await tidsfrist(g.gjengi(bytes, fil, document, this.ekstra.get(id)), DESK_FRIST_MS, BORDTEKST.ikkeFerdig);
        const t2 = performance.now();
        if (this.lukket) {
          visning.lukk?.();
          return null;
        }
        const lag = new Tekstlag(fil, visning, document);
        lag.påLaget = (a, b) => {
          if (this.dok.get(id) === lag) this.paintDoc(lag, [a, b]);
        };
        if (this.spillerLive()) lag.el.classList.add('ansikter-skjult');
        this.diagLogg({ fil: fil.name, les: Math.round(t1 - t0), gjengi: Math.round(t2 - t1), ord: lag.ord.length });
        this.dok.set(id, lag);
        this.feil.delete(id);
        this.merkekart.delete(id);
        return lag;
      } catch (e) {
        const m = e instanceof Error ? e.message : String(e);
        this.feil.set(id, m);
        this.diagLogg({ fil: fil.name, feil: m });
        return null;
      } finally {
        this.laster.delete(id);
      }
    })();
    this.laster.set(id, p);
    return p;
  }

  async showDoc(id: string, keep = false): Promise<void> {
    if (!id) return;
    const har = this.DOC(id);
    if (keep && this.ui.doc === id && har && this.SC.contains(har.el)) return;
    this.ui.doc = id;
    if (!this.ui.scanning) this.åpnet.add(id);
    this.o.endret?.();
    const lag = await this.last(id);
    if (this.lukket || this.ui.doc !== id) return;
    const sc = this.SC;
    for (const c of [...sc.children]) if (!lag || c !== lag.el) c.remove();
    if (lag) {
      if (lag.el.parentElement !== sc) sc.appendChild(lag.el);
    } else {
      const d = document.createElement('div');
      d.className = 'docfeil';
      const f = this.filer.find((x) => x.id === id);
      d.textContent = this.feil.get(id) ?? (f ? BORDTEKST.kanIkkeVises : this.uleselig.has(id) ? this.uleseligTekst(id) : BORDTEKST.leses);
      sc.appendChild(d);
    }
    if (!keep) {
      sc.scrollTop = 0;
      nullstillForbi(this);
      noterTopp(this);
    }
    if (!roligBevegelse) {
      sc.classList.remove('fade');
      void sc.offsetWidth;
      sc.classList.add('fade');
    }
    this.closePop();
    this.paint();
    this.målTilpass();
    if (!keep && this.erCsv()) sc.scrollLeft = 0;
    void nesteRamme().then(() => {
      this.renderMini();
      this.markSeen();
      if (!this.lukket && this.ui.doc === id && diagPå()) skrivDiagnose(this, id);
    });
  }

  synligDel(lag: Tekstlag): string {
    if (!lag.visning.enOmGangen) return 'main';
    return lag.visning.deler.find((d) => !d.el.hidden)?.id ?? 'main';
  }

  visibleIn(el: Element): boolean {
    const r = el.getBoundingClientRect();
    const s = this.SC.getBoundingClientRect();
    return r.top >= s.top + 30 && r.bottom <= s.bottom - 150;
  }

  async gotoOcc(sted: Sted, animer = true): Promise<void> {
    const lag0 = this.DOC(sted.fil);
    if (this.ui.doc !== sted.fil || !lag0 || !this.SC.contains(lag0.el)) {
      await this.showDoc(sted.fil);
      await pause(40);
    }
    this.ui.focus = sted.nøkkel;
    const lag = this.DOC(sted.fil);
    const omr = lag ? this.kartFor(sted.fil).omr.get(sted.nøkkel) : undefined;
    if (!lag || !omr) {
      this.paint();
      this.toast(BORDTEKST.ikkeIDokumentet);
      return;
    }
    const span = lag.span(omr[0]);
    visDelMed(lag.visning, span);
    this.paint();
    if (!span) return;
    const sc = this.SC;
    const r = span.getBoundingClientRect();
    const s = sc.getBoundingClientRect();
    const inne = r.left >= s.left && r.right <= s.right;
    if (this.visibleIn(span) && inne) return;
    const langt = Math.abs(r.top - s.top) > 4 * sc.clientHeight;
    const smooth = animer && !roligBevegelse && !langt;
    const synligV = r.bottom > s.top && r.top < s.bottom;
    span.scrollIntoView?.({ behavior: smooth ? 'smooth' : 'auto', block: synligV ? 'nearest' : 'center', inline: 'nearest' });
    if (smooth) await pause(380);
  }

  // ---- marks ----------------------------------------------------------------------------------
  kartFor(id: string): Merkekart {
    const har = this.merkekart.get(id);
    if (har) return har;
    const kart: Merkekart = { ord: new Map(), omr: new Map() };
    const lag = this.DOC(id);
    if (lag) {
      for (const s of this.ut.perFil[id] ?? []) {
        const r = lag.område(s.start, s.end);
        if (!r) continue;
        kart.omr.set(s.nøkkel, r);
        for (let i = r[0]; i <= r[1]; i++) if (!kart.ord.has(i)) kart.ord.set(i, s);
      }
    }
    this.merkekart.set(id, kart);
    return kart;
  }

  tokText(e: Opplysning, eiendom = false): string {
    const lab = this.modus === 'full' ? e.token.replace(/^\[|\]$/g, '') : this.label(e);
    return `[${lab}]${eiendom ? 's' : ''}`;
  }

  private eiendom(s: Sted, e: Opplysning): boolean {
    return e.type === 'person' && /\p{L}{2,}s$/u.test(s.tekst) && !/s$/u.test(e.verdi);
  }

  /**
   * Repaints the shown document and every panel. While files arrive during a scan the paints
   * are gathered, at most four a second, so a folder of hundreds of files is not redrawn (and
   * its register rebuilt) once per file; the reading head's sweep paints every frame.
   */
  paint(): void {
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

  private malNå(): void {
    if (this.lukket) return;
    if (this.malT) clearTimeout(this.malT);
    this.malT = 0;
    const t0 = performance.now();
    this.malFerdig();
    this.sistMalt = performance.now();
    this.malteMs = this.sistMalt - t0;
  }

  private malFerdig(): void {
    const lag = this.DOC(this.ui.doc);
    if (lag && this.SC.contains(lag.el)) this.paintDoc(lag);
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
    renderMulti(this);
    document.body.classList.toggle('ansikter-av', !this.ansikterPå);
    const varCopy = document.body.classList.contains('copy');
    document.body.classList.toggle('copy', this.ui.copy);
    if (varCopy && !this.ui.copy) void nesteRamme().then(() => dispatchEvent(new Event('nivra-zoom')));
    this.renderFiles();
    this.renderPanel();
    this.renderDocket();
    void nesteRamme().then(() => this.renderMini());
  }

  paintDoc(lag: Tekstlag, område?: [number, number]): void {
    const id = lag.fil.id;
    const kart = this.kartFor(id);
    const head = this.ui.head && this.ui.head.doc === id ? this.ui.head : null;
    const områder = område ? [område] : lag.lagde();
    for (const [a, b] of områder) {
      for (let i = a; i <= b; i++) {
        const o = lag.ord[i];
        const el = o?.laget;
        if (!el) continue;
        let kl = o.w ? 'w' : 's';
        if (o.s < 0) kl += ' ut';
        let tekst = o.t;
        let s = kart.ord.get(i);
        if (s && !this.synlig(s)) s = undefined;
        if (s) {
          const e = this.ut.opplysninger[s.ent];
          const [F, L] = kart.omr.get(s.nøkkel) ?? [i, i];
          kl += ' m ' + s.st;
          if (i === F) kl += ' first';
          if (i === L) kl += ' last';
          if (this.ui.focus === s.nøkkel) kl += ' fokus';
          if (this.ui.hovOcc === s.nøkkel) kl += ' hov';
          if (this.ui.hlEnt && this.ui.hlEnt === s.ent) kl += ' hl';
          const d = this.ui.sweep.get(s.nøkkel);
          if (d !== undefined && s.st !== 'behold') {
            kl += ' sweep';
            el.style.setProperty('--d', `${d + (i - F) * 26}ms`);
          }
          if (el.dataset.o !== s.nøkkel) el.dataset.o = s.nøkkel;
          const pdf = !!el.parentElement?.parentElement?.classList.contains('pdf-tekst');
          if (i === F && e) {
            const tok = this.tokText(e, this.eiendom(s, e));
            if (el.dataset.tok !== tok) el.dataset.tok = tok;
            const beskr = s.st === 'behold' ? 'får stå' : s.st === 'sjekk' ? 'uavklart, ' + this.tokText(e) : 'skjules som ' + this.tokText(e);
            if (el.getAttribute('aria-description') !== beskr) el.setAttribute('aria-description', beskr);
            if (this.ui.copy && s.st !== 'behold') {
              if (!pdf) tekst = tok; // a PDF page keeps its words; the viewer draws the copy's boxes
              kl += this.modus === 'svart' ? ' ktok svart' : ' ktok';
            }
          } else {
            delete el.dataset.tok;
            el.removeAttribute('aria-description');
            if (this.ui.copy && s.st !== 'behold') kl += pdf ? (this.modus === 'svart' ? ' ktok svart' : ' ktok dekk') : ' skjul';
          }
        } else {
          if (el.dataset.o !== undefined) delete el.dataset.o;
          if (el.dataset.tok !== undefined) delete el.dataset.tok;
          el.removeAttribute('aria-description');
        }
        if (head && i > head.pos - 4 * head.w && i <= head.pos) kl += i > head.pos - head.w ? ' lese' : ' spor';
        if (el.className !== kl) el.className = kl;
        if (el.textContent !== tekst) el.textContent = tekst;
      }
    }
    if (!område) {
      lag.speil();
      this.renderAppendix(lag);
      this.paintSlør(lag);
      this.paintAnsikter(lag);
    }
  }

  paintAnsikter(lag: Tekstlag): void {
    const ut = new Set(this.lager.ansiktUt ?? []);
    for (const f of this.$$('.ansikt[data-i]', lag.el)) f.classList.toggle('står', ut.has(this.ansiktsnøkkel(lag.fil.id, f)));
  }

  /** The user's veils over the document's pages and pictures, rebuilt only when they changed. */
  paintSlør(lag: Tekstlag): void {
    const mine = (this.lager.slør ?? []).filter((v) => v.fil === lag.fil.id) as Slørfelt[];
    const json = JSON.stringify(mine);
    if (lag.el.dataset.slor === json) return;
    lag.el.dataset.slor = json;
    for (const l of this.$$('.slor-lag', lag.el)) l.remove();
    for (const flate of this.$$('.pdf-side, [data-slor-medie]', lag.el)) {
      const medie = flate.getAttribute('data-slor-medie');
      const side = Number(flate.getAttribute('data-side') ?? '1');
      const her = mine.filter((v) => (medie ? v.medie === medie : !v.medie && (v.side ?? 1) === side));
      if (her.length === 0) continue;
      const lagEl = document.createElement('div');
      lagEl.className = 'slor-lag nt';
      lagEl.innerHTML = her.map(slørHtml).join('');
      her.forEach((v, i) => {
        const el = lagEl.children[i] as HTMLElement;
        el.style.left = `${v.x * 100}%`;
        el.style.top = `${v.y * 100}%`;
        el.style.width = `${v.b * 100}%`;
        el.style.height = `${v.h * 100}%`;
      });
      flate.appendChild(lagEl);
    }
  }

  ansiktsnøkkel(fil: string, f: Element): string {
    const medie = f.closest('[data-medie]')?.getAttribute('data-medie');
    if (medie) return `${fil}:m:${medie}:${f.getAttribute('data-i')}`;
    const side = f.closest('.pdf-side')?.getAttribute('data-side') ?? '1';
    return `${fil}:${side}:${f.getAttribute('data-i')}`;
  }

  renderAppendix(lag: Tekstlag): void {
    let ap = lag.el.querySelector<HTMLElement>(':scope > .appendix');
    const vis = this.ui.copy && this.modus === 'kort';
    if (!vis) {
      if (ap) ap.hidden = true;
      return;
    }
    if (!ap) {
      ap = document.createElement('div');
      ap.className = `appendix ap ap-${lag.visning.art} nt`;
      lag.el.appendChild(ap);
    }
    ap.hidden = false;
    const sett = new Set<string>();
    const ents: Opplysning[] = [];
    for (const s of this.ordered(this.ut.perFil[lag.fil.id] ?? [])) {
      if (s.st === 'behold' || sett.has(s.ent) || !this.synlig(s)) continue;
      sett.add(s.ent);
      const e = this.ut.opplysninger[s.ent];
      if (e) ents.push(e);
    }
    ents.sort((a, b) => typeIndeks(a.type) - typeIndeks(b.type) || (a.nr ?? 0) - (b.nr ?? 0));
    const rader = ents.map((e) => `<tr><td>[${esc(this.label(e))}]</td><td>lages når kopien skrives</td></tr>`).join('');
    this.skriv(
      ap,
      `<h3>Kodeliste fra Nivra</h3><p>Opplysningene i dette dokumentet er skjult bak koder. Tabellen viser hvilken full kode hver kort kode står for. Kodene kan bare føres tilbake med avsenderens nøkkel. Ikke slett listen hvis dokumentet skal kunne føres tilbake.</p><table><thead><tr><th>I teksten</th><th>Full kode</th></tr></thead><tbody>${rader}</tbody></table>`,
    );
  }

  renderMini(): void {
    const mini = this.$('#mini');
    if (!mini) return;
    const lag = this.DOC(this.ui.doc);
    if (!lag || !this.SC.contains(lag.el)) {
      this.skriv(mini, '');
      return;
    }
    const kart = this.kartFor(lag.fil.id);
    const høyde = Math.max(1, this.SC.scrollHeight);
    const topp = this.SC.getBoundingClientRect().top - this.SC.scrollTop;
    const deler: string[] = [];
    for (const s of this.ut.perFil[lag.fil.id] ?? []) {
      const r = kart.omr.get(s.nøkkel);
      if (!r || !this.synlig(s)) continue;
      const el = lag.posEl(r[0]);
      if (!el || !el.isConnected) continue;
      const y = el.getBoundingClientRect().top - topp;
      deler.push(`<b class="${s.st}" data-jump="${esc(s.nøkkel)}" style="top:${((y / høyde) * 100).toFixed(2)}%"></b>`);
    }
    this.skriv(mini, deler.join(''));
    for (const b of this.$$<HTMLElement>('b[style]', mini)) {
      // The page applies no style attributes written in markup; the strip sets its own.
      const m = /top:([\d.]+)%/.exec(b.getAttribute('style') ?? '');
      if (m) b.style.top = m[1] + '%';
    }
    mini.classList.toggle('bred', this.SC.scrollWidth > this.SC.clientWidth + 1);
  }

  hlEnt(id: string | null): void {
    if (this.ui.hlEnt === id) return;
    this.ui.hlEnt = id;
    const lag = this.DOC(this.ui.doc);
    if (lag) {
      for (const el of this.$$('.m', lag.el)) {
        const s = el.dataset.o ? this.stedAv.get(el.dataset.o) : undefined;
        el.classList.toggle('hl', !!id && s?.ent === id);
      }
    }
    for (const r of this.$$('.er')) r.classList.toggle('on', !!id && r.dataset.ent === id);
    this.renderFiles();
  }

  hovOcc(nøkkel: string | null): void {
    if (this.ui.hovOcc === nøkkel) return;
    for (const el of this.$$('.hov, .avdekt')) el.classList.remove('hov', 'avdekt');
    this.ui.hovOcc = nøkkel;
    if (!nøkkel) return;
    const s = this.stedAv.get(nøkkel);
    const lag = s ? this.DOC(s.fil) : undefined;
    const r = s && lag ? this.kartFor(s.fil).omr.get(nøkkel) : undefined;
    if (!lag || !r) return;
    lag.ord[r[0]].laget?.classList.add('hov');
    if (document.documentElement.classList.contains('diskret'))
      for (let i = r[0]; i <= r[1]; i++) lag.ord[i].laget?.classList.add('avdekt');
  }

  // ---- panels -------------------------------------------------------------------------------
  /** True while the project's name is being edited in the file list, which then stays as it is. */
  navnRedigeres = false;

  /** `frisk`: drawn again from scratch, even when its text is unchanged. */
  renderFiles(frisk = false): void {
    const el = this.$('#files');
    if (this.navnRedigeres && !frisk) return;
    if (frisk) el?.removeAttribute('data-v');
    this.skriv(el, renderFiles(this));
  }
  renderDocket(): void {
    renderDocket(this);
  }
  renderPanel(): void {
    const { kropp, fot } = renderPanel(this);
    this.skriv(this.$('#pbody'), kropp);
    this.skriv(this.$('#pfoot'), fot);
    this.skriv(this.$('#fokusFot'), fot);
  }

  // ---- reading on the desk --------------------------------------------------------------------
  synlig(s: Pick<Sted, 'fil' | 'start'>): boolean {
    if (!this.ui.reveal) return true;
    const r = this.ui.reveal.get(s.fil);
    return r !== undefined && s.start <= r;
  }

  spillerLive(): boolean {
    return this.ui.scanning && !this.ui.skipScan && !roligBevegelse && document.visibilityState !== 'hidden' && this.live;
  }

  åpner(): void {
    this.åpnes = true;
    this.renderFiles();
    if (!this.$('#scanov')) {
      const p = document.createElement('div');
      p.className = 'scanpill';
      p.id = 'scanov';
      p.textContent = BORDTEKST.åpner;
      this.$('#viewer')!.appendChild(p);
    }
  }

  venteskjerm(på: boolean): void {
    const har = document.getElementById('klargjor');
    if (!på) {
      har?.remove();
      return;
    }
    if (har) return;
    const d = document.createElement('div');
    d.className = 'klargjor';
    d.id = 'klargjor';
    d.innerHTML = `<div class="klargjor-logo">${LOGO}</div><h2>${esc(BORDTEKST.klargjør)}</h2><p>${esc(BORDTEKST.førsteGang)}</p>`;
    document.body.appendChild(d);
  }

  gjørKlar(på: boolean): void {
    this.ui.gjørKlar = på;
    this.venteskjerm(på && !this.ui.skipScan);
    this.$('.chrome')?.classList.toggle('venter', på);
    this.oppdaterPille();
  }

  venterPåFørste(på: boolean): void {
    this.venteskjerm(på);
  }

  skanningStart(): void {
    this.åpnes = false;
    this.ui.scanning = true;
    this.$('.chrome')?.classList.add('skanner');
    this.$('#win')?.classList.add('skanner');
    this.ui.reveal = new Map();
    this.ui.skipScan = false;
    for (const f of this.info) this.ui.scanP.set(f.id, 0);
    for (const f of this.filer) {
      this.ui.scanP.set(f.id, 1);
      this.ui.reveal.set(f.id, Infinity);
    }
    let p = this.$('#scanov');
    if (!p) {
      p = document.createElement('div');
      p.className = 'scanpill';
      p.id = 'scanov';
      this.$('#viewer')!.appendChild(p);
    }
    p.innerHTML = `<span class="dot"></span>${esc(BORDTEKST.leserMappen)}`;
    this.paint();
  }

  oppdaterPille(): void {
    if (!this.ui.scanning) return;
    const p = this.$('#scanov');
    if (!p) return;
    p.classList.toggle('bak', this.ui.skipScan);
    p.hidden = this.ui.gjørKlar && !this.ui.skipScan;
    const id = this.ui.leserNå;
    const i = id ? this.rekke(id) : -1;
    const navn = i >= 0
      ? ` <b>${esc(this.info[i].navn)}</b> <span class="pn">${i + 1}\u00a0av\u00a0${this.info.length}</span>`
      : ' mappen …';
    const html = this.ui.skipScan
      ? `<span class="dot"></span>Leser i bakgrunnen:${navn}`
      : `<span class="dot"></span>Leser${navn}<button type="button" class="pille-knapp" data-act="skipscan">${esc(BORDTEKST.jobbMens)} <kbd>Esc</kbd></button>`;
    this.skriv(p, html);
  }

  filLeses(id: string): void {
    const f = this.infoAv(id);
    this.diagLogg({ skanner: f?.navn ?? id });
    this.ui.leserNå = id;
    if (!this.ui.scanP.get(id)) this.ui.scanP.set(id, 0.02);
    this.oppdaterPille();
    this.paint();
  }

  filForhånd(fil: Bordfil): void {
    if (!this.ui.scanning || this.ui.skipScan || this.filer.some((f) => f.id === fil.id)) return;
    this.forhånd.set(fil.id, fil);
    this.ui.reveal?.set(fil.id, -1);
    const lag = this.DOC(this.ui.doc);
    if (!lag || !this.SC.contains(lag.el)) void this.showDoc(fil.id);
  }

  bilderFor(id: string, ekstra: Bildeekstra): void {
    const harNoe = (ekstra.sider?.length ?? 0) > 0 || !!ekstra.bilde || Object.keys(ekstra.medier ?? {}).length > 0;
    if (harNoe) this.ekstra.set(id, ekstra);
  }

  filLest(fil: Bordfil, funn: Funn[], stille: boolean): void {
    this.kø.push({ fil, funn, stille });
    void this.spill();
  }

  private async spill(): Promise<void> {
    if (this.spiller) return;
    this.spiller = true;
    try {
      while (this.kø.length > 0 && !this.lukket) {
        const første = this.kø[0];
        try {
          await this.spillEn(første);
        } catch (e) {
          console.error('lesehode:', e);
          this.diagLogg({ lesehode: første.fil.name, feil: String(e) });
          this.ui.head = null;
          this.ui.reveal?.set(første.fil.id, Infinity);
          this.ui.scanP.set(første.fil.id, 1);
          this.paint();
        }
        if (this.kø[0] === første) this.kø.shift();
      }
    } finally {
      this.spiller = false;
    }
  }

  private async spillEn({ fil, funn, stille }: { fil: Bordfil; funn: Funn[]; stille: boolean }): Promise<void> {
    const id = fil.id;
    const forh = this.forhånd.get(id);
    if (forh) {
      await this.laster.get(id);
      this.forhånd.delete(id);
      if (forh.text !== fil.text || this.ekstra.has(id)) {
        const l = this.dok.get(id);
        l?.lukk();
        l?.el.remove();
        this.dok.delete(id);
        this.merkekart.delete(id);
      }
    }
    this.ui.reveal?.set(id, -1);
    this.leggInnFil(fil, funn);
    const helt = () => {
      this.ui.reveal?.set(id, Infinity);
      this.ui.scanP.set(id, 1);
    };
    if (stille || !this.spillerLive()) {
      helt();
      this.DOC(id)?.el.classList.remove('ansikter-skjult');
      const lag = this.DOC(id);
      if (this.ui.doc === id && (!lag || !this.SC.contains(lag.el))) void this.showDoc(id, true);
      this.oppdaterPille();
      this.paint();
      return;
    }
    const lag = await this.last(id);
    if (!this.spillerLive()) {
      helt();
      this.paint();
      return;
    }
    await this.showDoc(id, this.ui.doc === id);
    this.oppdaterPille();
    if (!lag || lag.ord.length === 0) {
      helt();
      this.paint();
      return;
    }
    const W = lag.ord.length;
    const S = Math.max(2, Math.ceil(W / 54));
    this.ui.head = { doc: id, pos: -1, w: S };
    let forrige = -1;
    for (let m = 0; m < W + 4 * S && this.spillerLive(); m += S) {
      this.ui.head.pos = m;
      let til = forrige;
      for (let i = Math.min(m, W - 1); i >= 0; i--) if (lag.ord[i].e >= 0) { til = lag.ord[i].e; break; }
      if (til > forrige) {
        for (const s of this.ut.perFil[id] ?? []) if (s.start > forrige && s.start <= til) this.ui.sweep.set(s.nøkkel, 0);
        this.ui.reveal?.set(id, til);
        forrige = til;
      }
      this.ui.scanP.set(id, Math.min(1, m / W));
      const el = lag.ord[Math.min(m, W - 1)].laget;
      if (el) {
        const sc = this.SC;
        const y = el.getBoundingClientRect().top - sc.getBoundingClientRect().top + sc.scrollTop;
        sc.scrollTop = Math.max(0, y - 0.45 * sc.clientHeight);
      }
      this.paint();
      await nesteRamme();
    }
    helt();
    this.ui.head = null;
    this.paint();
    lag.el.classList.remove('ansikter-skjult');
    await pause(120);
  }

  leggInnFil(fil: Bordfil, funn: Funn[]): void {
    const i = this.filer.findIndex((f) => f.id === fil.id);
    if (i >= 0) this.filer[i] = fil;
    else this.filer.push(fil);
    this.filer.sort((a, b) => this.rekke(a.id) - this.rekke(b.id));
    const andre = this.lager.funn.filter((f) => f.fileId !== fil.id || f.source === 'hånd');
    this.sett({ ...this.lager, funn: [...andre, ...funn] });
  }

  filKlar(fil: Bordfil): void {
    this.venteskjerm(false);
    this.leggInnFil(fil, []);
    const egne = this.egneFunn(fil, []);
    if (egne.length > 0) this.sett({ ...this.lager, funn: [...this.lager.funn, ...egne] });
    const lag = this.DOC(this.ui.doc);
    if (!this.ui.scanning && (this.ui.doc === fil.id || !lag)) void this.showDoc(this.filAv(this.ui.doc) ? this.ui.doc : fil.id, true);
    this.paint();
  }

  filUleselig(id: string, grunn: string): void {
    if (!this.infoAv(id) || this.filer.some((f) => f.id === id) || this.uleselig.get(id) === grunn) return;
    this.forhånd.delete(id);
    this.uleselig.set(id, grunn);
    this.renderFiles();
    if (this.ui.doc === id && !this.ui.scanning) {
      const d = this.$('.docfeil');
      if (d) d.textContent = this.uleseligTekst(id);
    }
  }

  uleseligTekst(id: string): string {
    return BORDTEKST.uleselig(this.uleselig.get(id) ?? '');
  }

  uleseligeI(ider: Iterable<string>): { navn: string; grunn: string }[] {
    const ut: { navn: string; grunn: string }[] = [];
    for (const id of ider) {
      const g = this.uleselig.get(id);
      if (g !== undefined) ut.push({ navn: this.infoAv(id)?.navn ?? id, grunn: g });
    }
    return ut;
  }

  uleseligLinje(ider: Iterable<string>): string {
    return uleseligSetning(this.uleseligeI(ider));
  }

  overta(): void {
    if (!this.ui.scanning || this.ui.skipScan || this.ui.gjørKlar) return;
    this.ui.skipScan = true;
    for (const l of this.dok.values()) l.el.classList.remove('ansikter-skjult');
    this.oppdaterPille();
  }

  async skanningFerdig(filer: Bordfil[], funn: Funn[], stille: boolean): Promise<void> {
    while (this.spiller || this.kø.length > 0) await new Promise((r) => setTimeout(r, 50));
    if (this.lukket) return;
    this.filer = [...filer].sort((a, b) => this.rekke(a.id) - this.rekke(b.id));
    for (const id of [...this.merkekart.keys()]) if (!this.dok.has(id)) this.merkekart.delete(id);
    const hånd = this.lager.funn.filter((f) => f.source === 'hånd');
    for (const l of this.dok.values()) l.el.classList.remove('ansikter-skjult');
    this.ui.reveal = null;
    this.ui.head = null;
    this.ui.scanning = false;
    this.åpnes = false;
    this.ui.leserNå = null;
    this.ui.gjørKlar = false;
    this.$('.chrome')?.classList.remove('skanner', 'venter');
    this.$('#win')?.classList.remove('skanner');
    for (const f of this.info) this.ui.scanP.set(f.id, 1);
    this.sett({ ...this.lager, funn: [...this.egneFunnAlle(funn), ...hånd] });
    this.$('#scanov')?.remove();
    this.venteskjerm(false);
    const lag = this.DOC(this.ui.doc);
    if (this.ui.skipScan && lag && this.SC.contains(lag.el)) this.paint();
    else await this.showDoc(this.info[0]?.id ?? '', this.ui.doc === this.info[0]?.id);
    this.paint();
    void nesteRamme().then(() => this.markSeen());
    if (!stille) this.toast(this.sammendrag());
    // The round shows every file in turn; it runs beside the desk, never before it.
    if (diagPå()) void nesteRamme().then(() => diagnoseRunde(this));
  }

  sammendrag(): string {
    const steder = this.ut.steder.filter((s) => this.synlig(s));
    const ansikter = this.antallAnsikter();
    const lesbare = this.info.filter((f) => !this.uleselig.has(f.id)).length;
    const uavklart = steder.filter((s) => s.st === 'sjekk').length;
    let t = `Skanningen fant ${antall(steder.length, 'sted', 'steder')}`;
    if (ansikter > 0) t += ` og ${antall(ansikter, 'ansikt', 'ansikter')}`;
    t += ` i ${antall(lesbare, 'fil', 'filer')}.`;
    if (uavklart > 0) t += ` ${uavklart} uavklart.`;
    if (this.uleselig.size > 0) t += ` ${antall(this.uleselig.size, 'fil', 'filer')} kunne ikke leses.`;
    return t;
  }

  skanningFeilet(tekst: string): void {
    this.ui.scanning = false;
    this.åpnes = false;
    this.ui.reveal = null;
    this.ui.head = null;
    this.ui.gjørKlar = false;
    this.$('.chrome')?.classList.remove('skanner', 'venter');
    this.$('#win')?.classList.remove('skanner');
    this.$('#scanov')?.remove();
    this.venteskjerm(false);
    this.paint();
    this.toast(tekst);
  }

  melding(tekst: string): void {
    this.toast(tekst);
  }

  ansikterI(id: string): number {
    const x = this.ekstra.get(id);
    if (!x) return 0;
    let n = x.bilde?.ansikter?.length ?? 0;
    for (const s of (x.sider ?? []) as { ansikter?: unknown[] }[]) n += s?.ansikter?.length ?? 0;
    for (const m of Object.values(x.medier ?? {})) n += m?.ansikter?.length ?? 0;
    return n;
  }

  antallAnsikter(): number {
    return this.info.reduce((n, f) => n + this.ansikterI(f.id), 0);
  }

  medSkanningNå(g: Gjennomgangstilstand): Gjennomgangstilstand {
    return { ...g, funn: [...this.lager.funn.filter((f) => f.source !== 'hånd'), ...g.funn.filter((f) => f.source === 'hånd')] };
  }

  // ---- review state -------------------------------------------------------------------------
  sett(ny: Gjennomgangstilstand): void {
    const gammel = this.lager;
    this.lager = ny;
    this.versjon++;
    this.regn();
    this.endringer?.etterSett();
    this.o.endret?.();
    if (this.o.låst && this.o.låst.typer.size > 0) this.varsleLåst(gammel, ny);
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

  regn(): void {
    this.utSkitten = true;
    this.merkekart.clear();
  }

  /** New numbers are saved after 800 ms of quiet; a later change restarts the wait. */
  private lagreNummerbokSnart(): void {
    if (this.nummerbokT) clearTimeout(this.nummerbokT);
    this.nummerbokT = setTimeout(() => {
      this.nummerbokT = 0;
      this.o.nummerbok?.lagre();
    }, 800);
  }

  /**
   * The number book came (or was replaced by the file's after a save found one of its numbers
   * given to someone else): the register is numbered from it from now on.
   */
  nummerbokByttet(): void {
    if (this.lukket) return;
    this.regn();
    this.paint();
  }

  private varsleLåst(gammel: Gjennomgangstilstand, ny: Gjennomgangstilstand): void {
    const låst = this.o.låst!;
    const typer = new Set<string>();
    for (const [k, v] of Object.entries(ny.steder)) {
      if (v.st !== 'behold' || gammel.steder[k]?.st === 'behold') continue;
      const s = this.stedAv.get(k);
      const e = s ? this.ut.opplysninger[s.ent] : undefined;
      if (e && låst.typer.has(e.type)) typer.add(e.type);
    }
    for (const k of ny.fjernet) if (!gammel.fjernet.includes(k) && låst.typer.has(k.split(':')[0])) typer.add(k.split(':')[0]);
    for (const t of ny.av) if (!gammel.av.includes(t) && låst.typer.has(t)) typer.add(t);
    if (typer.size === 0) return;
    const navn = [...typer].map((t) => typenavn(t).toLowerCase()).join(' og ');
    setTimeout(() => this.toast(`${låst.tekst}: ${navn} skjules alltid.`), 0);
  }

  låstValg(art: string, verdi: string | boolean): boolean {
    const l = this.o.låst;
    if (!l) return false;
    let låst = false;
    if (art === 'kodeform') låst = !!l.kodeform && l.kodeform !== verdi;
    else if (art === 'ansikter') låst = l.ansikter === true;
    else låst = l.grupper.has(String(verdi));
    if (låst) this.toast(`${l.tekst}.`);
    return låst;
  }

  låsAttr(låst: boolean): string {
    return låst ? ` disabled aria-disabled="true" title="${esc(this.o.låst?.tekst ?? '')}"` : '';
  }

  private egneFunn(fil: Bordfil, funn: Funn[]): Funn[] {
    const andre = funn.filter((f) => f.source !== 'liste');
    const med = leggPåEgneMerkinger(andre, this.egneListe, fil.text, fil.id, 'liste', this.o.kilde);
    return med.filter((f) => f.source === 'liste');
  }

  /** The scan's findings with the own-markings list applied to every read file. */
  private egneFunnAlle(funn: Funn[]): Funn[] {
    // With the list emptied, the marks it made go too.
    if (this.egneListe.length === 0) return funn.filter((f) => f.source !== 'liste');
    const utenListe = funn.filter((f) => f.source !== 'liste' && f.source !== 'hånd');
    const ut: Funn[] = [];
    for (const fil of this.filer) {
      const her = utenListe.filter((f) => f.fileId === fil.id);
      for (const f of leggPåEgneMerkinger(her, this.egneListe, fil.text, fil.id, 'liste', this.o.kilde)) ut.push(f);
    }
    const lest = new Set(this.filer.map((f) => f.id));
    for (const f of utenListe) if (!lest.has(f.fileId)) ut.push(f);
    return ut;
  }

  brukEgne(liste: Egenmerking[]): void {
    const selv = this.egneSelv > 0;
    if (selv) {
      this.egneSelv--;
      // A change the desk made without knowing its outcome (the scope of an entry) is recorded
      // when the list comes back, in the pending entry of the gesture when there still is one.
      const gjelder = (e: Egenmerking) => gjelderKilde(e, this.o.kilde);
      this.endringer.egne(bildeforskjell(bildeAvEgne(this.egneListe, gjelder), bildeAvEgne(liste, gjelder)));
    }
    this.egneListe = liste;
    this.egneLest = true;
    const hånd = this.lager.funn.filter((f) => f.source === 'hånd');
    const andre = this.lager.funn.filter((f) => f.source !== 'hånd');
    this.sett({ ...this.lager, funn: [...this.egneFunnAlle(andre), ...hånd] });
    this.paint();
  }

  /** `ført`: the change is in the history already, so the list that comes back adds nothing to it. */
  egneEndring(løfte: Promise<unknown>, ført = false): void {
    if (!ført) this.egneSelv++;
    løfte.catch((e) => {
      if (!ført) this.egneSelv = Math.max(0, this.egneSelv - 1);
      console.error('egne merkinger:', e);
    });
  }

  /** The history's steps for list entries going from one form to another, this folder's entries only. */
  private egneOps(steg: readonly { før: Egenmerking | null; etter: Egenmerking | null }[]): Operasjon[] {
    const gjelder = (e: Egenmerking) => gjelderKilde(e, this.o.kilde);
    return steg.flatMap((x) =>
      bildeforskjell(bildeAvEgne(x.før ? [x.før] : [], gjelder), bildeAvEgne(x.etter ? [x.etter] : [], gjelder)),
    );
  }

  occById(k: string | null | undefined): Sted | undefined {
    return k ? this.stedAv.get(k) : undefined;
  }
  ent(id: string): Opplysning | undefined {
    return this.ut.opplysninger[id];
  }
  label(e: Opplysning): string {
    return lappnavn(e);
  }
  stederFor(id: string): Sted[] {
    return this.ut.steder.filter((s) => s.ent === id && this.synlig(s));
  }
  orderIndex(s: Pick<Sted, 'fil' | 'start'>): number {
    return this.rekke(s.fil) * 1e9 + s.start;
  }
  ordered(steder: Sted[]): Sted[] {
    return [...steder].sort((a, b) => this.orderIndex(a) - this.orderIndex(b));
  }
  entForVerdi(v: string): Opplysning | undefined {
    const n = v.normalize('NFC').toLowerCase();
    return Object.values(this.ut.opplysninger).find((e) => e.verdi.normalize('NFC').toLowerCase() === n);
  }
  docStats(id: string): { n: number; chk: number } {
    const her = (this.ut.perFil[id] ?? []).filter((s) => this.synlig(s));
    return { n: her.length, chk: her.filter((s) => s.st === 'sjekk').length };
  }

  pushUndo(): void {
    this.endringer.begynn();
    leggPå(this.ui, this.lager);
  }

  // Hooks the desk's later modules fill in: the review walk, the search.
  tur?: () => boolean;
  turFørst?: () => boolean;
  turSvar?: (svar: 'bytt' | 'behold' | 'neste' | 'forrige' | 'stopp') => void;
  søk?: () => void;
  gjennomNy?: () => void;
  detourEnt?: (e: Opplysning) => void;
  allCheck?: () => void;

  /** One step back: decisions and hand markings go, what the scan found meanwhile stays. */
  angre(): void {
    if (this.tur?.()) {
      this.toast('Avslutt gjennomgangen først (Esc).');
      return;
    }
    this.steg('angre');
  }

  gjørOm(): void {
    if (this.tur?.()) return;
    this.steg('gjør om');
  }

  /** Changes the desk made to the always-hide list, tied to the undo snapshot that goes back before them. */
  private egneSteg = new WeakMap<Gjennomgangstilstand, { verdi: string; før: Egenmerking | null; etter: Egenmerking | null }[]>();

  /**
   * Ties a change of the always-hide list to the undo snapshot of the gesture, and records it in
   * that gesture's history entry now: the list is written a moment later, and by then the entry
   * may be closed, which would split one click into two entries that undo apart.
   */
  merkEgneSteg(verdi: string, etter: Omit<Egenmerking, 'lagt'> | null): void {
    const snap = this.ui.undo[this.ui.undo.length - 1];
    if (!snap) return;
    const v = verdi.trim().toLowerCase();
    const før = this.egneListe.find((e) => e.verdi.toLowerCase() === v) ?? null;
    const ny = etter ? ({ ...(før ?? {}), ...etter, lagt: new Date().toISOString().slice(0, 10) } as Egenmerking) : null;
    const steg = { verdi, før, etter: ny };
    this.egneSteg.set(snap, [...(this.egneSteg.get(snap) ?? []), steg]);
    this.endringer.egne(this.egneOps([steg]));
  }

  /** The own-marking steps tied to an undo snapshot. */
  egneStegFor(snap: Gjennomgangstilstand): readonly { verdi: string; før: Egenmerking | null; etter: Egenmerking | null }[] | undefined {
    return this.egneSteg.get(snap);
  }

  /**
   * Moves a snapshot's own-marking steps to the other stack's snapshot and sends them to the list;
   * the answer is the history's steps of that change, for the entry of the undo or redo itself.
   */
  flyttEgneSteg(fra: Gjennomgangstilstand, til: Gjennomgangstilstand, retning: 'angre' | 'gjør om'): Operasjon[] {
    const steg = this.egneSteg.get(fra);
    if (!steg?.length || !this.o.endreEgne) return [];
    this.egneSteg.delete(fra);
    this.egneSteg.set(til, steg);
    const rekke = retning === 'angre' ? [...steg].reverse().map((x) => ({ ...x, før: x.etter, etter: x.før })) : steg;
    for (const x of rekke) this.egneEndring(this.o.endreEgne(x.verdi, x.etter), true);
    return this.egneOps(rekke);
  }

  private steg(retning: 'angre' | 'gjør om'): void {
    this.endringer.fullfør();
    const før = this.lager;
    const mål = ettSteg(this.ui, this.lager, retning);
    if (!mål) return;
    const egne = this.flyttEgneSteg(mål, før, retning);
    this.sett(this.medSkanningNå(mål));
    this.endringer.logg(før, retning === 'angre' ? 'angret' : 'gjort om', undefined, egne);
    this.closePop();
    this.paint();
    this.toast(retning === 'angre' ? 'Angret.' : 'Gjort om.');
  }

  harBestemt(): boolean {
    return this.ui.undo.length > 0 || (this.lager.slør?.length ?? 0) > 0;
  }

  lesestatus(): { sett: string[]; åpnet: string[]; doc: string } {
    return { sett: [...this.ui.seen], åpnet: [...this.åpnet], doc: this.ui.doc };
  }

  lesteFiler(): Bordfil[] {
    return this.filer;
  }

  gjenopprett(
    g: { lager: Gjennomgangstilstand; status?: { sett?: string[]; åpnet?: string[]; doc?: string }; nytt?: Record<string, 'ny' | 'endret'> },
    varsel?: string,
  ): void {
    this.endringer.fullfør();
    this.nytt = new Map(Object.entries(g.nytt ?? {}));
    for (const id of this.nytt.keys()) {
      this.åpnet.delete(id);
      for (const k of [...this.ui.seen]) if (k.startsWith(id + ':')) this.ui.seen.delete(k);
    }
    for (const k of g.status?.sett ?? []) if (!this.nytt.has(k.split(':')[0])) this.ui.seen.add(k);
    for (const id of g.status?.åpnet ?? []) if (!this.nytt.has(id)) this.åpnet.add(id);
    this.ui.undo = [];
    this.ui.redo = [];
    this.sett(g.lager);
    const doc = g.status?.doc;
    if (doc && this.infoAv(doc) && doc !== this.ui.doc) void this.showDoc(doc);
    this.paint();
    if (varsel) this.toast(varsel);
  }

  fremdrift(): { ferdig: number; filer: number; uavklart: number } {
    let ferdig = 0;
    let uavklart = 0;
    const lesbare = this.info.filter((f) => !this.uleselig.has(f.id));
    for (const f of lesbare) {
      const st = this.docStats(f.id);
      uavklart += st.chk;
      if (st.chk === 0 && this.unseen(f.id).length === 0) ferdig++;
    }
    return { ferdig, filer: lesbare.length, uavklart };
  }

  markSeen(): void {
    if (this.ui.scanning) return;
    const lag = this.DOC(this.ui.doc);
    if (!lag || !this.SC.contains(lag.el)) return;
    const sc = this.SC;
    if (sc.scrollTop + sc.clientHeight < sc.scrollHeight - 40) return;
    const k = `${this.ui.doc}:${this.synligDel(lag)}`;
    if (this.ui.seen.has(k)) return;
    this.ui.seen.add(k);
    this.renderFiles();
    this.o.endret?.();
  }

  unseen(id: string): string[] {
    if (this.uleselig.has(id)) return [];
    const lag = this.DOC(id);
    const deler = lag?.visning.enOmGangen ? lag.visning.deler.map((d) => d.id) : ['main'];
    return deler.filter((d) => !this.ui.seen.has(`${id}:${d}`));
  }

  // ---- the project link (save status) -------------------------------------------------------
  koblProsjekt(lenke: Prosjektlenke | null, status?: Lagrestatus): void {
    this.prosj = lenke;
    if (status) this.lagring(status);
    this.renderFiles();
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

  private visToast(tekst: string, v: Toastvalg): void {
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

  // ---- marking --------------------------------------------------------------------------------
  closePop(): void {
    const r = this.$('#popRoot');
    if (this.ui.pop === null && !r?.firstChild && !this.harSel) return;
    this.ui.pop = null;
    if (r) r.replaceChildren();
    this.tømSel();
  }

  /** Words marked as chosen ("sel") while dragging or in a popover. */
  private harSel = false;
  private tømSel(): void {
    if (!this.harSel) return;
    this.harSel = false;
    for (const el of this.$$('.sel')) el.classList.remove('sel');
  }
  private merkSel(el: Element | null | undefined): void {
    if (!el) return;
    el.classList.add('sel');
    this.harSel = true;
  }

  placePop(anker: Element | null | undefined): void {
    const pop = this.$('#popRoot > .pop');
    if (!anker || !pop) return;
    const a = anker.getBoundingClientRect();
    const p = pop.getBoundingClientRect();
    const left = Math.min(Math.max(12, a.left - 12), window.innerWidth - p.width - 12);
    let top = a.bottom + 10;
    if (top + p.height > window.innerHeight - 12) top = Math.max(12, a.top - p.height - 10);
    pop.style.left = `${Math.max(12, left)}px`;
    pop.style.top = `${top}px`;
  }

  openOccPop(s: Sted): void {
    this.ui.pop = { kind: 'occ', id: s.nøkkel };
    this.ui.focus = s.nøkkel;
    this.paint();
    const html = renderOccPop(this, s);
    if (!html) {
      this.closePop();
      return;
    }
    this.$('#popRoot')!.innerHTML = html;
    const omr = this.kartFor(s.fil).omr.get(s.nøkkel);
    this.placePop(omr ? this.DOC(s.fil)?.span(omr[0]) : null);
  }

  openNewPop(k: Kandidat): void {
    this.ui.pop = k;
    this.renderNewPop();
  }

  renderNewPop(): void {
    const k = this.ui.pop;
    if (!k || k.kind !== 'new') return;
    this.tømSel();
    const lag = this.DOC(k.doc);
    if (lag) for (let i = k.a; i <= k.b; i++) this.merkSel(lag.span(i));
    const finnes = opplysningFor(this.ut, k.type, k.canon);
    this.$('#popRoot')!.innerHTML = renderNyPop(this, k, finnes);
    this.placePop(lag?.span(k.a));
  }

  openValg(anker: Element): void {
    this.ui.pop = { kind: 'valg' };
    this.$('#popRoot')!.innerHTML = renderValgPop(this);
    this.placePop(anker);
  }

  /** A candidate from words a..b of a view: the value, its guessed type and where it stands. */
  makeSel(doc: string, a: number, b: number, enkelt = false): Kandidat | null {
    const lag = this.DOC(doc);
    const p = lag?.plass(a, b);
    if (!lag || !p) return null;
    const fil = this.filAv(doc);
    if (!fil) return null;
    const tekst = fil.text.slice(p[0], p[1]).replace(/\s+/g, ' ').trim();
    if (!tekst) return null;
    const type = gjettType(tekst);
    const tekster = this.filer.map((f) => f.text);
    let verdi = tekst;
    if (type === 'person' && enkelt && !tekst.includes(' ')) verdi = fulltNavn(tekst, this.ut, tekster);
    else if (type === 'person' && tekst.length > 1 && tekst.endsWith('s') && helOrdFinnes(tekst.slice(0, -1), tekster)) verdi = tekst.slice(0, -1);
    let [s, e] = p;
    if (verdi !== fil.text.slice(p[0], p[1])) {
      const her = fil.text.indexOf(verdi, Math.max(0, p[0] - verdi.length));
      if (her >= 0 && her <= p[1]) [s, e] = [her, her + verdi.length];
      else {
        for (const f of this.filer) {
          const i = f.text.indexOf(verdi);
          if (i >= 0) return { kind: 'new', doc, a, b, s: i, e: i + verdi.length, type, canon: verdi, ...(f.id === doc ? {} : { fil: f.id }) };
        }
      }
    }
    return { kind: 'new', doc, a, b, s, e, type, canon: verdi };
  }

  /** Moves an end of the open candidate by one word: ⇧→ its last word to the next, ⇧← its first word to the previous. */
  endreUtvalg(retning: 1 | -1): void {
    const k = this.ui.pop;
    const lag = k?.kind === 'new' ? this.DOC(k.doc) : undefined;
    if (!k || k.kind !== 'new' || !lag) return;
    const neste = (i: number, d: number) => {
      let j = i + d;
      while (lag.ord[j] && !lag.ord[j].w) j += d;
      return lag.ord[j] ? j : -1;
    };
    let [a, b] = [k.a, k.b];
    if (retning > 0) b = neste(b, 1);
    else a = neste(a, -1);
    if (a < 0 || b < 0) return;
    const [x, y] = [lag.ord[a], lag.ord[b]];
    if (x.s < 0 || y.s < 0 || lag.fil.text.slice(Math.min(x.e, y.s), Math.max(x.e, y.s)).includes('\n')) return;
    const ny = this.makeSel(k.doc, a, b, false);
    if (!ny) return;
    this.ui.pop = { kind: 'new', doc: k.doc, a, b, s: ny.s, e: ny.e, type: ny.type, canon: ny.canon, ...(ny.fil ? { fil: ny.fil } : {}) };
    this.renderNewPop();
  }

  /** A clicked word grows into the value it belongs to: the rest of a grouped number or a neighbouring name. */
  autoGrow(lag: Tekstlag, i: number): [number, number] {
    const o = lag.ord[i];
    if (!o || o.s < 0) return [i, i];
    const [s, e] = vokseMerking(lag.fil.text, o.s, o.e);
    const omr = s === o.s && e === o.e ? null : lag.område(s, e);
    if (!omr || lag.blokk(omr[0]) !== lag.blokk(omr[1])) return [i, i];
    return omr;
  }

  /** Hides a candidate: everywhere at once ("alle") or as unresolved for later ("senere"). */
  commitCandidate(hvordan: 'alle' | 'senere' | 'gjennom', k?: Kandidat): void {
    const kand = k ?? (this.ui.pop?.kind === 'new' ? this.ui.pop : null);
    if (!kand) return;
    const mål: Stedstatus = hvordan === 'alle' ? 'bytt' : 'sjekk';
    const finnes = opplysningFor(this.ut, kand.type, kand.canon);
    this.closePop();
    if (finnes) {
      const steder = this.ordered(this.stederFor(finnes.id));
      if (hvordan === 'gjennom') {
        void runDetour(this, steder.filter((s) => this.synlig(s)), kand.canon, finnes.id);
        return;
      }
      const endres = steder.filter((s) => s.st !== 'bytt' && s.st !== mål);
      if (endres.length === 0) {
        const første = steder.find((s) => s.st === 'sjekk') ?? steder[0];
        if (første) void this.gotoOcc(første);
        this.toast(`«${kand.canon}» skjules allerede${steder.length > 1 ? ` (${steder.length} steder)` : ''}.`);
        return;
      }
      this.pushUndo();
      this.sett(settSteder(this.lager, endres, mål, this.ut));
      if (mål === 'bytt') for (const s of endres) this.ui.sweep.set(s.nøkkel, 0);
      this.paint();
      const rest = steder.length === 1 ? '' : endres.length === steder.length ? ` overalt (${antall(endres.length, 'sted', 'steder')})` : ` på ${antall(endres.length, 'sted', 'steder')} til`;
      this.toast(mål === 'bytt' ? `«${kand.canon}» skjules nå${rest}.` : `«${kand.canon}» er satt som uavklart${rest}.`, true);
      return;
    }
    this.pushUndo();
    const lagt = this.addRule(kand, hvordan);
    if (!lagt) {
      this.ui.undo.pop();
      this.paint();
      this.toast(`Fant ikke «${kand.canon}» i teksten.`);
      return;
    }
    const e = lagt.e;
    const steder = this.ordered(this.stederFor(e.id));
    if (hvordan === 'gjennom') {
      this.paint();
      void runDetour(this, steder.filter((s) => this.synlig(s)), kand.canon, e.id, true);
      return;
    }
    if (hvordan === 'senere') {
      this.paint();
      this.toast(`«${kand.canon}» ligger under «Uavklart».`, true);
      return;
    }
    steder.filter((s) => s.st === 'bytt').forEach((s, n) => this.ui.sweep.set(s.nøkkel, n * 40));
    const uavklart = steder.filter((s) => s.st === 'sjekk').length + lagt.re;
    this.paint();
    this.toast(
      `«${kand.canon}» skjules på ${antall(steder.filter((s) => s.st !== 'sjekk').length, 'sted', 'steder')} i mappen.${uavklart > 0 ? ` ${uavklart} uavklart.` : ''}`,
      true,
    );
  }

  /**
   * Adds a candidate as a hand finding and to the always-hide list: its entity, its places, and
   * how many places of other entities that were hidden are unresolved now. Null when the value
   * is marked already or cannot be found again.
   */
  addRule(kand: Kandidat, hvordan: 'alle' | 'senere' | 'gjennom'): { e: Opplysning; made: Sted[]; re: number } | null {
    if (opplysningFor(this.ut, kand.type, kand.canon)) return null;
    const før = new Map(this.ut.steder.map((s) => [s.nøkkel, s.st]));
    this.sett(leggTilHåndfunn(this.lager, { fil: kand.fil ?? kand.doc, start: kand.s, end: kand.e, tekst: kand.canon, type: kand.type }, hvordan === 'alle' ? undefined : hvordan));
    if (this.o.leggTilEgne) {
      this.merkEgneSteg(kand.canon, { verdi: kand.canon, type: kand.type, fra: 'dokument' });
      this.egneEndring(this.o.leggTilEgne(kand.canon, kand.type, 'dokument'), true);
    }
    const e = opplysningFor(this.ut, kand.type, kand.canon);
    if (!e) return null;
    const re = this.ut.steder.filter((s) => s.ent !== e.id && før.get(s.nøkkel) === 'bytt' && s.st === 'sjekk').length;
    return { e, made: this.ordered(this.stederFor(e.id)), re };
  }

  setOcc(s: Sted, st: Stedstatus): void {
    this.pushUndo();
    this.sett(settSted(this.lager, s.nøkkel, st));
    if (st === 'bytt') this.ui.sweep.set(s.nøkkel, 0);
    this.paint();
  }

  private stedHandling(act: string): void {
    const pop = this.ui.pop;
    const s = pop?.kind === 'occ' ? this.occById(pop.id) : undefined;
    if (!s) return;
    const e = this.ent(s.ent);
    this.closePop();
    if (!e) return;
    if (act === 'o-bytt') this.setOcc(s, 'bytt');
    else if (act === 'o-behold') this.setOcc(s, 'behold');
    else if (act === 'o-gjennom') this.detourEnt?.(e);
    else if (act === 'o-beholdalle') {
      this.pushUndo();
      this.sett(settSteder(this.lager, this.ut.steder.filter((x) => x.ent === e.id), 'behold', this.ut));
      this.paint();
      this.toast(`«${e.verdi}» får stå på alle steder.`, true);
    } else if (act === 'o-fjern') {
      this.pushUndo();
      this.sett(fjernOpplysning(this.lager, e, this.ut));
      this.ui.focus = null;
      this.paint();
      this.toast(`Merkingen av «${e.verdi}» er fjernet.`, true);
    }
  }

  /** The entity's first unresolved place, else its first place, in reading order. */
  async gåTil(ent: string, medPop = false): Promise<void> {
    const steder = this.ordered(this.stederFor(ent));
    const s = steder.find((x) => x.st === 'sjekk') ?? steder[0];
    if (!s) return;
    await this.gotoOcc(s);
    if (medPop) this.openOccPop(s);
  }

  // ---- events ---------------------------------------------------------------------------------
  på(mål: EventTarget, type: string, f: (e: Event) => void, opt?: AddEventListenerOptions | boolean): void {
    mål.addEventListener(type, f as EventListener, opt);
    this.lyttere.push([mål, type, f as EventListener, opt]);
  }

  tokenAt(el: Element | null): HTMLElement | null {
    const t = el?.closest?.('.doc .w, .doc .s') as HTMLElement | null;
    if (!t) return null;
    if (t.classList.contains('s') && !t.dataset.o) return null;
    return t;
  }

  tokenFromPoint(x: number, y: number, fil?: string): HTMLElement | null {
    let el = document.elementFromPoint?.(x, y) ?? null;
    let t = el?.closest?.('.doc .w, .doc .s') as HTMLElement | null;
    if (!t) {
      const pos = (document as Document & { caretRangeFromPoint?: (x: number, y: number) => Range | null }).caretRangeFromPoint?.(x, y);
      el = pos?.startContainer?.parentElement ?? null;
      t = el?.closest?.('.doc .w, .doc .s') as HTMLElement | null;
    }
    if (t && fil && t.dataset.d !== fil) return null;
    return t;
  }

  occAt(fil: string, i: number): Sted | undefined {
    const s = this.kartFor(fil).ord.get(i);
    return s && this.synlig(s) ? s : undefined;
  }

  private inni(el: EventTarget | null): boolean {
    return el instanceof Node && this.$root.contains(el);
  }

  private ordVed(e: MouseEvent): { el: HTMLElement; nær: boolean } | null {
    const t = e.target as Element;
    const el = this.tokenAt(t);
    if (el) return { el, nær: false };
    if (t.closest?.('.doc') && !t.closest('.appendix,.pop,button,.nt')) {
      const p = this.tokenFromPoint(e.clientX, e.clientY);
      if (p) return { el: p, nær: true };
    }
    return null;
  }

  koble(): void {
    const sc = this.SC;
    this.på(document, 'mousedown', (e) => this.ned(e as MouseEvent));
    this.på(document, 'mousemove', (e) => this.flytt(e as MouseEvent));
    this.på(document, 'mouseup', (e) => this.opp(e as MouseEvent));
    this.på(document, 'click', (e) => this.klikk(e as MouseEvent));
    this.på(document, 'contextmenu', (e) => this.kontekst(e as MouseEvent));
    this.på(document, 'mouseover', (e) => this.over(e as MouseEvent));
    this.på(document, 'keydown', (e) => this.tast(e as KeyboardEvent));
    this.på(document, 'keyup', (e) => tastOpp(this, e as KeyboardEvent));
    sc.addEventListener('scroll', () => {
      if (this.ui.pop && this.ui.pop.kind !== 'valg') this.closePop();
      this.markSeen();
      noterEnde(this);
    }, { passive: true });
    this.på(window, 'resize', () => {
      if (this.ui.pop) this.closePop();
      this.målTilpass();
      this.renderMini();
      if (this.tilpassT) clearTimeout(this.tilpassT);
      this.tilpassT = setTimeout(() => {
        this.målTilpass();
        this.renderMini();
      }, 260);
    });
    this.på(sc, 'wheel', (ev) => {
      const e = ev as WheelEvent;
      if (e.shiftKey && !e.ctrlKey && !e.metaKey && e.deltaY && !e.deltaX) {
        e.preventDefault();
        sc.scrollLeft += e.deltaY;
      } else if (e.metaKey && !e.ctrlKey) {
        e.preventDefault();
        this.settZoom(this.zoom * Math.exp(-Math.sign(e.deltaY) * Math.min(Math.abs(e.deltaY), 40) * 0.005), { x: e.clientX, y: e.clientY });
      } else if (e.ctrlKey) {
        e.preventDefault();
        this.settZoom(this.zoom * Math.exp(-e.deltaY * 0.01), { x: e.clientX, y: e.clientY });
      } else rullForbi(this, e);
    }, { passive: false });
    this.på(sc, 'wheel', () => this.overta(), { passive: true });
    this.på(window, 'nivra-lagre', () => this.lagreNå());
  }

  private ned(e: MouseEvent): void {
    if (!this.inni(e.target)) return;
    const t = e.target as Element;
    if (e.button === 2) {
      if (this.ui.copy || this.ui.modal) return;
      const ord = this.ordVed(e);
      if (!ord) {
        if (this.SC.contains(t) && this.DOC(this.ui.doc)) {
          this.overta();
          this.ui.hdrag = { doc: this.ui.doc, a: -1, b: -1, moved: false, nær: true };
        }
        return;
      }
      this.overta();
      const i = Number(ord.el.dataset.i);
      this.ui.hdrag = { doc: ord.el.dataset.d ?? '', a: i, b: i, moved: false, nær: ord.nær };
      return;
    }
    const panelbryter = t.closest('[data-act="kant-v"],[data-act="kant-h"],.zoom');
    const draflate = t.closest('[data-dra-vindu]') && !t.closest('a,button,input,select,textarea,label,[role="button"],.sok');
    if (!panelbryter && !draflate) this.overta();
    if (e.button === 1) {
      this.startDra(e);
      return;
    }
    if (e.button !== 0 || this.ui.copy || this.ui.modal) return;
    if (slørNed(this, e)) return;
    const ord = this.ordVed(e);
    if (!ord) {
      if (!t.closest('.ansikt,button,a,input,.pop,.slor-x')) this.startDra(e);
      return;
    }
    e.preventDefault();
    this.closePop();
    const i = Number(ord.el.dataset.i);
    this.ui.drag = { doc: ord.el.dataset.d ?? '', a: i, b: i, moved: false, nær: ord.nær };
  }

  private merkUtvalg(d: Drag): void {
    this.tømSel();
    const lag = this.DOC(d.doc);
    if (!lag || d.a < 0) return;
    const [a, b] = d.a <= d.b ? [d.a, d.b] : [d.b, d.a];
    for (let i = a; i <= b; i++) this.merkSel(lag.ord[i]?.laget);
  }

  private flytt(e: MouseEvent): void {
    if (slørMus(this, e)) return;
    const dra = this.ui.dra;
    if (dra) {
      if (!dra.flyttet && Math.hypot(e.clientX - dra.x, e.clientY - dra.y) < 4) return;
      dra.flyttet = true;
      this.SC.classList.add('drar');
      this.SC.scrollLeft = dra.l - (e.clientX - dra.x);
      this.SC.scrollTop = dra.t - (e.clientY - dra.y);
      return;
    }
    const d = this.ui.hdrag ?? this.ui.drag;
    if (!d || (e.buttons & (this.ui.hdrag ? 2 : 1)) === 0) return;
    const t = this.tokenFromPoint(e.clientX, e.clientY, d.doc);
    if (!t) return;
    const i = Number(t.dataset.i);
    if (i === d.b) return;
    if (d.a < 0) d.a = i;
    d.b = i;
    d.moved = true;
    this.merkUtvalg(d);
  }

  private trim(lag: Tekstlag, a: number, b: number): [number, number] {
    let x = Math.min(a, b);
    let y = Math.max(a, b);
    while (x < y && !lag.ord[x].w) x++;
    while (y > x && !lag.ord[y].w) y--;
    return [x, y];
  }

  private opp(e: MouseEvent): void {
    if (slørSlipp(this, e)) return;
    if (this.ui.dra) {
      const flyttet = this.ui.dra.flyttet;
      this.ui.dra = null;
      this.SC.classList.remove('drar');
      if (flyttet) this.justert();
      return;
    }
    if (e.button === 2 && this.ui.hdrag) {
      this.høyreSlipp();
      return;
    }
    const d = this.ui.drag;
    if (!d) return;
    this.ui.drag = null;
    this.justert();
    const lag = this.DOC(d.doc);
    for (const el of this.$$('.sel')) el.classList.remove('sel');
    if (!lag) return;
    const [a, b] = this.trim(lag, d.a, d.b);
    if (!d.moved && d.nær) return;
    const s = !d.moved ? this.occAt(d.doc, a) : undefined;
    if (s) {
      if (!e.metaKey && !e.ctrlKey && !e.shiftKey) {
        this.ui.focus = s.nøkkel;
        this.paint();
      }
      return;
    }
    const første = lag.ord[a];
    if (!første || !første.w) return;
    if (første.s < 0) {
      this.toast(BORDTEKST.ordUtenTekst);
      return;
    }
    const [x, y] = d.moved ? [a, b] : this.autoGrow(lag, a);
    if (e.metaKey || e.ctrlKey) {
      toggleMulti(this, d.doc, x, y);
      return;
    }
    if (e.shiftKey) return;
    clearMulti(this);
    const k = this.makeSel(d.doc, x, y, !d.moved && x === y);
    if (k) this.commitCandidate('alle', k);
  }

  private justert(): void {
    this.ui.justDragged = true;
    setTimeout(() => (this.ui.justDragged = false), 0);
  }

  høyreSlipp(): void {
    const d = this.ui.hdrag!;
    this.ui.hdrag = null;
    this.ui.høyreT = Date.now();
    this.tømSel();
    const lag = this.DOC(d.doc);
    if (!lag || d.doc !== this.ui.doc || d.a < 0 || (!d.moved && d.nær && d.a < 0)) return;
    if (d.moved) {
      const [a, b] = this.trim(lag, d.a, d.b);
      if (!lag.ord[a].w || !lag.plass(a, b)) return;
      const k = this.makeSel(d.doc, a, b);
      if (k) this.openNewPop(k);
      return;
    }
    if (iFlervalg(this, d.doc, d.a)) {
      openMultiPop(this);
      return;
    }
    const s = this.occAt(d.doc, d.a);
    if (s) {
      this.openOccPop(s);
      return;
    }
    const o = lag.ord[d.a];
    if (!o?.w || o.s < 0) return;
    const [a, b] = this.autoGrow(lag, d.a);
    const k = this.makeSel(d.doc, a, b, a === b);
    if (k) this.openNewPop(k);
  }

  private kontekst(e: MouseEvent): void {
    if (!this.inni(e.target)) return;
    e.preventDefault();
    if (this.ui.copy || this.ui.modal || this.ui.hdrag || Date.now() - this.ui.høyreT < 600) return;
    const t = this.tokenAt(e.target as Element);
    if (!t) return;
    // The menu key on a chosen word acts as a right-click on it would.
    if (iFlervalg(this, t.dataset.d ?? '', Number(t.dataset.i))) {
      openMultiPop(this);
      return;
    }
    const s = this.occAt(t.dataset.d ?? '', Number(t.dataset.i));
    if (s) {
      this.openOccPop(s);
      return;
    }
    const lag = this.DOC(t.dataset.d ?? '');
    const i = Number(t.dataset.i);
    if (!lag || !lag.ord[i]?.w || lag.ord[i].s < 0) return;
    const [a, b] = this.autoGrow(lag, i);
    const k = this.makeSel(lag.fil.id, a, b, a === b);
    if (k) this.openNewPop(k);
  }

  private over(e: MouseEvent): void {
    if (this.ui.drag) return;
    const t = e.target as Element;
    const m = t.closest?.('.doc .m') as HTMLElement | null;
    if (m && m.dataset.o) {
      const s = this.stedAv.get(m.dataset.o);
      this.hlEnt(s?.ent ?? null);
      this.hovOcc(m.dataset.o);
      return;
    }
    this.hovOcc(null);
    const rad = t.closest?.('.er') as HTMLElement | null;
    if (rad) this.hlEnt(rad.dataset.ent ?? null);
    else if (!this.ui.pop && !t.closest?.('.pop')) this.hlEnt(null);
  }

  private tast(e: KeyboardEvent): void {
    if (this.ui.modal && e.key === 'Escape' && this.kopier && !this.lukket) {
      this.kopier.lukk();
      return;
    }
    if (this.lukket) return;
    tastPåBordet(this, e);
  }

  klikk(e: MouseEvent): void {
    if (this.ui.justDragged || !this.inni(e.target)) return;
    const t = e.target as HTMLElement;
    const act = t.closest<HTMLElement>('[data-act]');
    const stopp = t.closest('[data-stop]');
    // Inside a dialog, only its own buttons act, not the veil around it; a popover's type chips
    // are its buttons too.
    const chip = !act && stopp?.classList.contains('pop') ? t.closest('[data-type]') : null;
    if (stopp && !chip && (!act || act.contains(stopp))) return;
    if (act) {
      e.stopPropagation();
      this.handling(act.dataset.act ?? '', act);
      return;
    }
    const ansikt = t.closest<HTMLElement>('.ansikt[data-i]');
    if (ansikt && !this.ui.tegnSlør) {
      if (this.låstValg('ansikter', true)) return;
      const lag = this.DOC(this.ui.doc);
      if (!lag) return;
      const k = this.ansiktsnøkkel(lag.fil.id, ansikt);
      const ut = new Set(this.lager.ansiktUt ?? []);
      const står = !ut.has(k);
      if (står) ut.add(k);
      else ut.delete(k);
      this.pushUndo();
      this.sett({ ...this.lager, ansiktUt: [...ut] });
      this.paint();
      this.toast(står ? 'Ansiktet står i kopien.' : 'Ansiktet sløres i kopien.', true);
      return;
    }
    const type = t.closest<HTMLElement>('[data-type]');
    if (type && this.ui.pop?.kind === 'multi') {
      velgMultiType(this, type.dataset.type);
      return;
    }
    if (type && this.ui.pop?.kind === 'new') {
      const valgt = type.dataset.type;
      if (valgt && erKategori(valgt)) this.ui.pop.type = valgt;
      this.renderNewPop();
      return;
    }
    const cat = t.closest<HTMLElement>('[data-cat]');
    if (cat) {
      this.byttGruppe(cat.dataset.cat ?? '');
      return;
    }
    const fil = t.closest<HTMLElement>('[data-file]');
    if (fil) {
      this.filKlikk(fil.dataset.file ?? '', e);
      return;
    }
    const grp = t.closest<HTMLElement>('[data-grp]');
    if (grp) {
      const g = grp.dataset.grp ?? '';
      if (this.ui.åpneGrupper.has(g)) this.ui.åpneGrupper.delete(g);
      else this.ui.åpneGrupper.add(g);
      this.renderPanel();
      return;
    }
    const go = t.closest<HTMLElement>('[data-go]');
    if (go) {
      const e = this.ent(go.dataset.go ?? '');
      if (e) this.detourEnt?.(e);
      return;
    }
    const rad = t.closest<HTMLElement>('.er');
    if (rad) {
      this.closePop();
      void this.gåTil(rad.dataset.ent ?? '');
      return;
    }
    const hopp = t.closest<HTMLElement>('[data-jump]');
    if (hopp) {
      const s = this.occById(hopp.dataset.jump);
      if (s) void this.gotoOcc(s);
      return;
    }
    const knapp = t.closest<HTMLElement>('#copyBtn, #keysBtn, #slorBtn, #tilValg, #byttMappe');
    if (knapp) {
      switch (knapp.id) {
        case 'copyBtn':
          this.ui.copyLatch = !this.ui.copy;
          this.ui.copy = this.ui.copyLatch;
          this.closePop();
          this.paint();
          knapp.blur();
          return;
        case 'slorBtn':
          this.ui.tegnSlør = !this.ui.tegnSlør;
          this.renderDocket();
          return;
        case 'tilValg':
          this.o.tilValg?.(this.harBestemt(), this.ulagretUnderLesing());
          return;
        case 'byttMappe':
          this.o.tilbake?.();
          return;
        case 'keysBtn':
          openKeys(this);
          return;
        default:
          return;
      }
    }
    if (!t.closest('.pop') && !this.tokenAt(t)) this.closePop();
  }

  private filKlikk(id: string, e: MouseEvent): void {
    if (e.metaKey || e.ctrlKey) {
      if (this.utvalg.size === 0 && this.ui.doc && this.ui.doc !== id) this.utvalg.add(this.ui.doc);
      if (this.utvalg.has(id)) this.utvalg.delete(id);
      else this.utvalg.add(id);
      this.sistValgt = id;
      this.settUtvalg();
      return;
    }
    if (e.shiftKey) {
      const a = this.rekke(this.sistValgt ?? this.ui.doc);
      const b = this.rekke(id);
      if (a < 0 || b < 0) this.utvalg.add(id);
      else for (let i = Math.min(a, b); i <= Math.max(a, b); i++) this.utvalg.add(this.info[i].id);
      this.sistValgt = id;
      this.settUtvalg();
      return;
    }
    if (this.utvalg.size > 0) {
      this.utvalg.clear();
      this.settUtvalg();
    }
    this.sistValgt = id;
    this.ui.focus = null;
    void this.showDoc(id).then(() => this.SC.focus({ preventScroll: true }));
  }

  settUtvalg(): void {
    dispatchEvent(new CustomEvent('nivra-utvalg', { detail: this.utvalg.size }));
    this.renderFiles();
    this.renderPanel();
  }

  deskGrupper() {
    return gruppetabell.filter((g) => g.id !== 'jobb' && g.id !== 'alder');
  }

  byttGruppe(id: string): void {
    const g = this.deskGrupper().find((x) => x.id === id);
    if (!g || this.låstValg('gruppe', id)) return;
    const av = new Set(this.lager.av);
    const noenPå = g.typer.some((t) => !av.has(t));
    this.pushUndo();
    this.sett(settAv(this.lager, [...g.typer], !noenPå));
    const nå = new Set(this.lager.av);
    this.o.grupperEndret?.(this.deskGrupper().filter((x) => x.typer.some((t) => !nå.has(t))).map((x) => x.id));
    this.paint();
    if (this.ui.pop?.kind === 'valg') this.$('#popRoot')!.innerHTML = renderValgPop(this);
  }

  private handling(act: string, el: HTMLElement): void {
    if (this.kopier?.handling(act, el)) return;
    switch (act) {
      case 'undo':
        this.angre();
        return;
      case 'toast-lukk':
        if (this.ui.toastT) clearTimeout(this.ui.toastT);
        this.ui.toastT = 0;
        this.$('#toastRoot')?.replaceChildren();
        return;
      case 'toast-menu': {
        this.$('#toastRoot')?.replaceChildren();
        const e = this.ui.lastEnt ? this.ent(this.ui.lastEnt) : undefined;
        const første = e ? this.ordered(this.stederFor(e.id).filter((s) => this.synlig(s)))[0] : undefined;
        if (første) void this.gotoOcc(første).then(() => this.openOccPop(første));
        return;
      }
      case 'close':
        closeModal(this);
        return;
      case 'skipscan':
        this.overta();
        return;
      case 'hjem':
        this.o.hjem?.();
        return;
      case 'døp':
        døp(this);
        return;
      case 'egne':
        this.o.egneMerkinger?.();
        return;
      case 'egne-omfang': {
        const verdi = (el.dataset.verdi ?? '').toLowerCase();
        const oppf = this.egneListe.find((x) => x.verdi.toLowerCase() === verdi);
        if (!oppf || !this.o.kilde || !this.o.egneOmfang) return;
        const her = !!oppf.kilder?.length;
        this.egneEndring(this.o.egneOmfang(oppf.verdi, her ? undefined : [this.o.kilde]));
        this.toast(her ? `«${oppf.verdi}» gjelder nå overalt.` : `«${oppf.verdi}» gjelder nå bare i denne mappen.`);
        return;
      }
      case 'slor-stil':
      case 'slor-fjern': {
        const id = el.dataset.id;
        const slør = (this.lager.slør ?? []) as Slørfelt[];
        const v = slør.find((x) => x.id === id);
        if (!v) return;
        this.pushUndo();
        if (act === 'slor-fjern') {
          this.sett({ ...this.lager, slør: slør.filter((x) => x.id !== id) });
          this.paint();
          this.toast('Sløringen er tatt bort.', true);
          return;
        }
        const blokk = v.stil !== 'blokk';
        this.sett({ ...this.lager, slør: slør.map((x) => (x.id === id ? { ...x, stil: blokk ? 'blokk' : 'piksel' } : x)) });
        this.paint();
        this.toast(blokk ? 'Området dekkes helt i kopien.' : 'Området pikseleres i kopien.', true);
        return;
      }
      case 'slor-form':
        velgForm(this, el.dataset.form);
        return;
      case 'slor-ga': {
        const v = (this.lager.slør ?? []).find((x) => x.id === el.dataset.id);
        if (!v) return;
        void this.showDoc(v.fil, this.ui.doc === v.fil).then(() =>
          nesteRamme().then(() => this.$(`[data-slor-id="${cssEsc(v.id)}"]`)?.scrollIntoView?.({ block: 'center' })),
        );
        return;
      }
      case 'egne-bytt':
        this.ui.egneÅpne = !this.ui.egneÅpne;
        this.renderPanel();
        return;
      case 'kant-v':
        this.settKanter({ ...this.uten, v: !this.uten.v });
        return;
      case 'kant-h':
        this.settKanter({ ...this.uten, h: !this.uten.h });
        return;
      case 'valg-bytt':
        this.ui.valgÅpne = !this.ui.valgÅpne;
        this.renderPanel();
        return;
      case 'valg':
        if (this.ui.pop?.kind === 'valg') this.closePop();
        else this.openValg(el);
        return;
      case 'utvalg-tom':
        this.utvalg.clear();
        this.settUtvalg();
        return;
      case 'ansikter-bytt':
        if (this.låstValg('ansikter', true)) return;
        this.ansikterPå = !this.ansikterPå;
        this.versjon++;
        this.o.ansikterEndret?.(this.ansikterPå);
        this.paint();
        return;
      case 'zoom-inn':
        this.zoomTrinn(1);
        return;
      case 'zoom-ut':
        this.zoomTrinn(-1);
        return;
      case 'zoom-0':
        this.settZoom(1);
        return;
      case 'allcheck':
        this.allCheck?.();
        return;
      case 'c-alle':
        this.commitCandidate('alle');
        return;
      case 'c-senere':
        this.commitCandidate('senere');
        return;
      case 'c-existing':
      case 'c-gjennom':
        this.commitCandidate('gjennom');
        return;
      case 'historikk':
        this.endringer.veksle();
        return;
      case 'hist-lukk':
        this.endringer.veksle(false);
        return;
      case 'hist-eksport':
        this.endringer.eksport = !this.endringer.eksport;
        this.endringer.vis();
        return;
      case 'logg':
        void this.endringer.eksporter(el.dataset.art === 'sensitiv' ? 'sensitiv' : 'delbar', el.dataset.type === 'pdf' ? 'pdf' : 'csv');
        return;
      case 'hist-ut':
        this.endringer.taUt(el.dataset.hist ?? '');
        return;
      case 'hist-hit':
        this.endringer.tilbake(el.dataset.hist ?? '');
        return;
      case 'hist-vis':
        this.endringer.visPost(el.dataset.hist ?? '');
        return;
      case 'm-alle':
      case 'm-gjennom':
      case 'm-senere':
        commitMulti(this, act.slice(2) as 'alle' | 'gjennom' | 'senere');
        return;
      case 'm-avbryt':
        clearMulti(this);
        return;
      case 'd-bytt':
      case 'd-behold':
      case 'd-neste':
      case 'd-forrige':
      case 'd-stopp':
        detAnswer(this, act.slice(2) as 'bytt' | 'behold' | 'neste' | 'forrige' | 'stopp');
        return;
      case 'o-bytt':
      case 'o-behold':
      case 'o-gjennom':
      case 'o-beholdalle':
      case 'o-fjern':
        this.stedHandling(act);
        return;
      default:
        return;
    }
  }
}

function klemt(z: number): number {
  return Math.min(ZOOM_MAKS, Math.max(ZOOM_MIN, z));
}

/** What the reading found in a file's pages and pictures, kept for drawing faces and veils. */
export interface Bildeekstra {
  sider?: unknown[];
  bilde?: { ansikter?: unknown[] };
  medier?: Record<string, { ansikter?: unknown[] }>;
}


function slørHtml(v: Slørfelt): string {
  const dekket = v.stil === 'blokk';
  const form = v.form ?? 'firkant';
  const svg = form === 'frihånd' && v.punkter?.length
    ? `<svg class="slor-form-svg" viewBox="0 0 1000 1000" preserveAspectRatio="none"><polygon points="${v.punkter
      .map(([x, y]) => `${(x * 1000).toFixed(1)},${(y * 1000).toFixed(1)}`)
      .join(' ')}"/></svg>`
    : '';
  const tittel = dekket ? 'Tegnet av deg. Dekkes helt i kopien. Dra for å flytte.' : 'Tegnet av deg. Pikseleres i kopien. Dra for å flytte.';
  return `<div class="ansikt manuelt${dekket ? ' blokk' : ''} form-${esc(form)}" data-slor-id="${esc(v.id)}" title="${tittel}">${svg}<div class="slor-verktoy"><button type="button" class="slor-stil" data-act="slor-stil" data-id="${esc(v.id)}" title="${dekket ? 'Pikseler i stedet for å dekke' : 'Dekk helt i stedet for å pikselere'}">${dekket ? 'Dekket' : 'Pikselert'}</button><button type="button" class="slor-x" data-act="slor-fjern" data-id="${esc(v.id)}" title="Ta bort sløringen">×</button></div><span class="slor-h" title="Dra for å endre størrelsen"></span></div>`;
}

function typeIndeks(t: string): number {
  const i = TYPEREKKE.indexOf(t);
  return i < 0 ? 99 : i;
}

function cssEsc(s: string): string {
  return s.replace(/["\\]/g, '\\$&');
}

/** One sentence about the files that will not be copied because they could not be read. */
export function uleseligSetning(filer: { navn: string; grunn: string }[]): string {
  if (filer.length === 0) return '';
  const navn = (l: string[]) => l.slice(0, 4).join(', ') + (l.length > 4 ? ` og ${l.length - 4} til` : '');
  const grunner = new Set(filer.map((f) => f.grunn));
  if (filer.length > 1 && grunner.size === 1) return `${filer.length} filer blir ikke med (${filer[0].grunn}): ${navn(filer.map((f) => f.navn))}.`;
  if (filer.length === 1) return `1 fil blir ikke med, Nivra kunne ikke lese den: ${filer[0].navn} (${filer[0].grunn}).`;
  return `${filer.length} filer blir ikke med, Nivra kunne ikke lese dem: ${navn(filer.map((f) => `${f.navn} (${f.grunn})`))}.`;
}
