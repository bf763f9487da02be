// The last step of the desk: the dialog before the copies are made (which files, how the
// values look, what is removed, what a trial run of the copies found), the making itself and
// the card that says where the copies are. The desk hands clicks on its actions here; the
// host does the writing, so this module never touches a file.
import { lagret } from '../../boot/lagret';
import { INGEN_GRUPPER, erKategori, kategoritabell } from '../../detect';
import { eksportmodusFor, settSteder, type Eksportkilde, type Eksportmodus, type Sted } from '../../gjennomgang';
import {
  finnHjemmel,
  hjemmelstabell,
  hjemmelStandard,
  LAPP_UTEN_EKSEMPEL,
  lappEksempelFra,
  type Hjemmelvalg,
} from '../../gjennomgang';
import type { Kopipanel } from './flate';
import type { Kopivalg } from '../../gjennomgang';
import {
  antall,
  esc,
  GRUPPETITLER,
  INGEN_MERKER,
  KODEFORMER,
  skrivefeiltekst,
  TYPEREKKE,
  type Kodeform,
} from './hjelpere';

export type { Eksportmodus };

/** Chips shown of a type's removal list before "+n til". */
const FJ_SYNLIGE = 14;

/** Characters of context on each side of a place in its snippet. */
const RUNDT = 36;

/** A place's context: up to 36 characters on each side, line breaks shown as " · ". */
function rundt(s: Sted, filer: readonly { id: string; text?: string }[]) {
  const tekst = filer.find((f) => f.id === s.fil)?.text;
  if (!tekst) return null;
  const linje = (t: string) => t.replace(/\r\n|\r|\n/g, ' · ');
  const fra = Math.max(0, s.start - RUNDT);
  return {
    først: fra > 0 ? '…' : '',
    før: linje(tekst.slice(fra, s.start)),
    selv: linje(tekst.slice(s.start, s.end)),
    etter: linje(tekst.slice(s.end, s.end + RUNDT)),
  };
}

/** A short HTML line of a place's context, the place marked by its state; empty when the file is not read. */
export function snippet(s: Sted, filer: readonly { id: string; text?: string }[]): string {
  const r = rundt(s, filer);
  if (!r) return '';
  const klasse = s.st === 'behold' ? ' class="k"' : s.st === 'sjekk' ? ' class="a"' : '';
  return `${r.først}${esc(r.før)}<mark${klasse}>${esc(r.selv)}</mark>${esc(r.etter)}…`;
}

/** The same line as plain text, for a title. */
function snippetTekst(s: Sted, filer: readonly { id: string; text?: string }[]): string {
  const r = rundt(s, filer);
  return r ? `${r.først}${r.før}${r.selv}${r.etter}…` : '';
}

export interface Hindring {
  fileId?: string;
  navn: string;
  grunn: string;
  funn?: { verdi: string; type: string; sted: string }[];
  skrives?: true;
}

interface Prøve {
  nøkkel: string;
  status: 'går' | 'ferdig' | 'feil';
  hindre: Hindring[];
  feil?: string;
}

export const KOPITEKST = {
  tittel: 'Før kopiene lages',
  under: 'Velg hvordan kopiene skal se ut, og se over det Nivra fjerner. Originalene blir ikke rørt.',
  går: 'Nivra kontrollerer kopiene … ',
  gårSmå: 'Du trenger ikke vente: trykk «Lag kopier», så gjøres kontrollen ferdig først.',
  ren: 'Kontrollen fant ikke noe av det som skal skjules, i kopiene.',
  utenSkann: 'Uten skanning: Nivra har ikke lett etter opplysninger i filene. Bare det du har merket, skjules.',
  stoppet: (f: string) => `Prøven av kopiene stoppet: ${f}`,
  igjenForklaring:
    'Kontrollen leser kopiene som en mottaker ville gjort, og fant dette. Kopiene lages likevel, og rapporten sier hva som står igjen og hvor. Vil du ha det bort, skjul det her eller se på det i dokumentet.',
  ingenting: 'Nivra fjerner ingenting. Merk det som skal skjules i dokumentene.',
  lager: 'Lager kopiene …',
  ingenLesbare: 'Ingen av filene kan leses',
  ferdigTittel: 'Kopiene er laget',
  ingenTittel: 'Ingen kopi ble skrevet',
  ingenKopi: 'Ingen kopi ble skrevet. Originalene ligger urørt.',
  ingenKanLages: 'Ingen kopi kan lages',
  rapportTittel: 'Rapporten',
  rapportUnder: (fil: string) => `Slik står den i kopimappen, som «${fil}».`,
} as const;

const FORMLINJE: Record<Kodeform, string> = {
  kort: 'Kort kode i teksten, kodeliste bakerst i hver fil.',
  full: 'Full kode i teksten.',
  svart: 'Svart sladd. Hver kopi blir en PDF. Kan ikke føres tilbake.',
  lapp: 'Bare merkelapper. Kan ikke føres tilbake.',
};
const FERDIGLINJE: Record<Kodeform, string> = {
  kort: 'Kodelisten ligger bakerst i hver kopi.',
  full: 'Kodene står i teksten.',
  svart: 'Kopiene er PDF-er med svart sladd.',
  lapp: 'Kopiene har bare merkelapper.',
};
/** How each form looks in the copies; the label forms show one of the folder's own labels. */
export function prøveHtml(form: Kodeform, lapp: string): string {
  switch (form) {
    case 'kort':
      return `<code>${esc(lapp)}</code> + liste`;
    case 'lapp':
      return `<code>${esc(lapp)}</code>`;
    case 'full':
      return '<code>[PERSON_VBTF60YD0E-Q7MZ2KXA4RWN]</code>';
    case 'svart':
      return '<code class="svart-prove" aria-label="svart felt"></code>';
  }
}

/** The legal basis of black fields: shown or not, the default basis and each type's own. */
export interface Hjemmelvalget {
  på: boolean;
  standard: string;
  perType: Record<string, string>;
}

/** The stored choice under "hjemmel"; anything unreadable gives the defaults, switched off. */
export function lesHjemmel(tekst: string | null | undefined): Hjemmelvalget {
  try {
    const v = JSON.parse(tekst ?? '') as unknown;
    if (v && typeof v === 'object' && !Array.isArray(v) && typeof (v as { standard?: unknown }).standard === 'string') {
      const r = v as { på?: unknown; standard: string; perType?: unknown };
      const perType: Record<string, string> = {};
      if (r.perType && typeof r.perType === 'object' && !Array.isArray(r.perType))
        for (const [k, t] of Object.entries(r.perType as Record<string, unknown>))
          if (typeof t === 'string') perType[k] = t;
      return { på: r.på === true, standard: r.standard, perType };
    }
  } catch {
    // falls through to the defaults
  }
  return { på: false, standard: hjemmelStandard.standard, perType: { ...hjemmelStandard.perType } };
}

/** The code form chosen per project, under "kodeform-prosjekter": project id to form. */
const KODEFORMNØKKEL = 'kodeform-prosjekter';
const MAKS_PROSJEKTFORMER = 200;

function lesKodeformer(): Record<string, Kodeform> {
  try {
    const v = JSON.parse(lagret.les(KODEFORMNØKKEL) ?? '{}') as unknown;
    if (!v || typeof v !== 'object' || Array.isArray(v)) return {};
    const ut: Record<string, Kodeform> = {};
    for (const [id, f] of Object.entries(v as Record<string, unknown>))
      if (KODEFORMER.some((k) => k.id === f)) ut[id] = f as Kodeform;
    return ut;
  } catch {
    return {};
  }
}

function skrivKodeform(id: string, form: Kodeform): void {
  const alle = lesKodeformer();
  delete alle[id];
  alle[id] = form;
  // The newest last; the oldest go when the list is full.
  const poster = Object.entries(alle).slice(-MAKS_PROSJEKTFORMER);
  lagret.skriv(KODEFORMNØKKEL, JSON.stringify(Object.fromEntries(poster)));
}

/** A typed legal basis: ends trimmed, inner white space one blank. */
const brett = (t: string) => t.replace(/\s+/gu, ' ').trim();

/** Names in «», joined as people write them. */
function navneliste(navn: string[]): string {
  const q = navn.map((n) => `«${n}»`);
  if (q.length <= 1) return q.join('');
  return q.slice(0, -1).join(', ') + ' og ' + q[q.length - 1];
}

/** What writing the copies answers: where they went, how many, and what the dialog says of them. */
export interface Kopiresultat {
  mappe: string;
  antall: number;
  merknad?: string;
  fortsatt?: boolean;
  eldre?: string[];
  /** The copy run's report as written beside the copies, for the done card's report view. */
  resultat?: { rapport?: string; rapportNavn?: string | null };
}

export interface Kopiverter {
  prøvKopier?: (args: Kopivalg, fremdrift?: (i: number, n: number) => void) => Promise<Hindring[]>;
  lagKopier?: (args: Kopivalg, fremdrift?: (i: number, n: number) => void) => Promise<Kopiresultat>;
  åpneKopier?: (sti: string) => void;
}

export class Kopidialog {
  modus: Eksportmodus = 'alle';
  lagerNå = false;
  lagFeil: { nøkkel: string; tekst: string } | null = null;
  /** The text report of the last copies made, for the report view. */
  rapport: { tekst: string; navn: string } | null = null;
  private sisteFerdig: Parameters<Kopidialog['openDone']> | null = null;
  prøve: Prøve | null = null;
  /** The types whose removal list is shown whole. */
  private fjÅpne = new Set<string>();
  hjemmel: Hjemmelvalget = lesHjemmel(lagret.les('hjemmel'));
  hjemmelTyperÅpen = false;
  private versjon = 0;
  private åpen = false;
  private bakTimer: ReturnType<typeof setTimeout> | null = null;
  private prøveLøper = false;
  private prøveVenter: (() => void) | null = null;
  private prosjektId: string | null = null;

  constructor(
    private b: Kopipanel,
    private v: Kopiverter,
  ) {
    // A folder starts from the plain form (or the policy's): the form chosen for another
    // project must not carry over into this one. Its own project's form comes with brukProsjekt.
    b.modus = b.o.låst?.kodeform ?? 'kort';
    // The legal-basis fields answer when they are changed, not on every key.
    b.på(document, 'change', (e) => {
      const el = e.target as HTMLInputElement | null;
      if (!el || !this.åpen || !this.rot()?.contains(el)) return;
      if (el.dataset.hjemmelPa !== undefined) {
        this.hjemmel.på = el.checked;
        this.hjemmelEndret();
      } else if (el.dataset.hjemmel) this.hjemmelFelt(el.dataset.hjemmel, el.value);
    });
  }

  /** The project of the folder is known: its own code form, when one was chosen for it. */
  brukProsjekt(id: string | null | undefined): void {
    this.prosjektId = id ?? null;
    const form = id ? lesKodeformer()[id] : undefined;
    if (!form || this.b.o.låst?.kodeform || form === this.b.modus) return;
    this.b.modus = form;
    this.versjon++;
    this.b.mal();
    if (this.åpen) this.openFinal();
  }

  /** What the writer is given: the legal basis only for black copies with it switched on. */
  hjemmelUt(): Hjemmelvalg | null {
    if (this.b.modus !== 'svart' || !this.hjemmel.på) return null;
    return { standard: this.hjemmel.standard, perType: { ...this.hjemmel.perType } };
  }

  hjemmelEndret(): void {
    lagret.skriv('hjemmel', JSON.stringify(this.hjemmel));
    this.versjon++;
    if (this.åpen) this.openFinal();
  }

  private hjemmelFelt(felt: string, verdi: string): void {
    const t = brett(verdi);
    if (felt === 'standard') {
      // An emptied default changes nothing: the old text comes back.
      if (!t) return this.openFinal();
      this.hjemmel.standard = t;
    } else if (!t) delete this.hjemmel.perType[felt];
    else this.hjemmel.perType[felt] = t;
    this.hjemmelEndret();
  }

  /** The legal-basis box of the dialog, for the types hidden in the export. */
  hjemmelBoks(typer: string[]): string {
    const h = this.hjemmel;
    const bryter = `<label class="hj-bryter"><input type="checkbox" data-hjemmel-pa=""${h.på ? ' checked' : ''}><span><b>Vis hjemmel på sladden</b><small>Til innsyn: hvert svarte felt får lovhjemmelen, for eksempel «${esc(finnHjemmel(h.standard))}».</small></span></label>`;
    if (!h.på) return `<div class="hjemmel">${bryter}</div>`;
    let ut = `<div class="hjemmel on">${bryter}<label class="hj-rad"><span>Hjemmel</span><input class="hj-felt" list="hjemmelListe" data-hjemmel="standard" value="${esc(h.standard)}" spellcheck="false"></label>`;
    if (typer.length) {
      const egne = typer.filter((t) => (h.perType[t] ?? '').trim() !== '').length;
      const tekst = this.hjemmelTyperÅpen
        ? 'Skjul typene'
        : `Egen hjemmel for enkelte typer${egne ? ` (${egne})` : ''}`;
      ut += `<button type="button" class="hj-mer" data-act="hjemmel-typer" aria-expanded="${this.hjemmelTyperÅpen}">${esc(tekst)}</button>`;
      if (this.hjemmelTyperÅpen)
        ut += `<div class="hj-typer">${typer
          .map(
            (t) =>
              `<label class="hj-rad"><span>${esc(GRUPPETITLER[t] ?? (erKategori(t) ? kategoritabell[t].label : t))}</span><input class="hj-felt" list="hjemmelListe" data-hjemmel="${esc(t)}" value="${esc(h.perType[t] ?? '')}" placeholder="Som over" spellcheck="false"></label>`,
          )
          .join('')}</div>`;
    }
    ut += `<p class="hj-note">På feltet står den korte formen. Hele hjemlene står i «Hjemler for sladdingen.txt» i kopimappen, til svarbrevet.</p>`;
    ut += `<datalist id="hjemmelListe">${hjemmelstabell.map((r) => `<option value="${esc(r.full)}" label="${esc(r.hva)}"></option>`).join('')}</datalist></div>`;
    return ut;
  }

  private rot(): HTMLElement | null {
    return this.b.$<HTMLElement>('#modalRoot');
  }

  eksportIder(): string[] {
    const liste = this.b.info.map((f) => f.id);
    if (this.modus === 'denne' && liste.includes(this.b.ui.doc)) return [this.b.ui.doc];
    if (this.modus === 'valgte' && this.b.utvalg.size > 0) return liste.filter((id) => this.b.utvalg.has(id));
    return liste;
  }

  kanLages(ider = this.eksportIder()): number {
    return ider.filter((id) => !this.b.uleselig.has(id)).length;
  }

  /** Changes with every change of the review state, the code form, the faces or the scope. */
  eksportNøkkel(): string {
    return `${this.versjon}|${this.b.modus}|${this.b.ansikterPå}|${this.eksportIder().join(',')}|${JSON.stringify(this.b.lager)}`;
  }

  /**
   * The diagnostics' writing test over every read file: the trial run, then the copies, each
   * timed. What the trial found is kept by file and reason only, never with the values.
   */
  async diagnoseSkriv(): Promise<{ prøve: unknown; lagMs: number | null; feil?: string }> {
    const ider = this.b.filer.map((f) => f.id);
    let prøve: unknown = null;
    if (this.v.prøvKopier) {
      const t0 = performance.now();
      try {
        const h = (await this.v.prøvKopier(this.valg(ider))) as Hindring[];
        prøve = { ms: Math.round(performance.now() - t0), hindre: h.map((x) => ({ navn: x.navn, grunn: x.grunn })) };
      } catch (e) {
        prøve = { ms: Math.round(performance.now() - t0), feil: e instanceof Error ? e.message : String(e) };
      }
    }
    if (!this.v.lagKopier) return { prøve, lagMs: null };
    const t1 = performance.now();
    try {
      await this.v.lagKopier(this.valg(ider));
      return { prøve, lagMs: Math.round(performance.now() - t1) };
    } catch (e) {
      return { prøve, lagMs: Math.round(performance.now() - t1), feil: e instanceof Error ? e.message : String(e) };
    }
  }

  private valg(ider: string[]) {
    const valgt = new Set(ider);
    return {
      lager: this.b.lager,
      ut: this.b.ut,
      filer: this.b.filer.filter((f) => valgt.has(f.id)),
      kodeform: this.b.modus,
      ansikter: this.b.ansikterPå,
      hjemmel: this.hjemmelUt(),
    };
  }

  ingentingMerket(): boolean {
    return this.prøve?.status === 'feil' && this.prøve.feil === INGEN_GRUPPER;
  }

  /**
   * A trial of the copies a while after the last change, so the dialog has its answer ready
   * when it opens: every change of the review state, of the chosen files and a finished scan
   * start the wait again.
   */
  prøvSnart(): void {
    if (!this.v.prøvKopier) return;
    if (this.bakTimer !== null) clearTimeout(this.bakTimer);
    this.bakTimer = setTimeout(() => {
      this.bakTimer = null;
      this.startPrøve();
    }, 1500);
  }

  /**
   * A new trial replaces the old one at once and runs after 500 ms, unless a newer one replaced
   * it meanwhile. One trial runs at a time: a trial due while another runs waits, and a newer
   * waiting trial takes its turn.
   */
  private startPrøve(): void {
    if (!this.v.prøvKopier || this.b.ui.scanning) return;
    const nøkkel = this.eksportNøkkel();
    if (this.prøve?.nøkkel === nøkkel) return;
    const prøve: Prøve = { nøkkel, status: 'går', hindre: [] };
    this.prøve = prøve;
    const valg = this.valg(this.eksportIder());
    const kjør = (): void => {
      if (this.prøve !== prøve) return this.nestePrøve();
      // The copies being made are checked as they are written: a trial beside them would only
      // hold a second copy of every file in memory. The dialog tries again when it next opens.
      if (this.lagerNå) {
        this.prøve = null;
        return;
      }
      this.prøveLøper = true;
      void this.v.prøvKopier!(valg, (i, n) => {
        const el = this.rot()?.querySelector('#provTall');
        if (el && this.prøve === prøve) el.textContent = `${Math.min(i + 1, n)} av ${n}`;
      })
        .then(
          (h) => {
            prøve.status = 'ferdig';
            prøve.hindre = h as Hindring[];
          },
          (e: unknown) => {
            prøve.status = 'feil';
            prøve.feil = e instanceof Error ? e.message : String(e);
          },
        )
        .then(() => {
          this.prøveLøper = false;
          if (this.prøve === prøve && this.åpen) this.openFinal();
          this.nestePrøve();
        });
    };
    setTimeout(() => {
      if (this.prøve !== prøve) return;
      if (this.prøveLøper) this.prøveVenter = kjør;
      else kjør();
    }, 500);
  }

  private nestePrøve(): void {
    const neste = this.prøveVenter;
    this.prøveVenter = null;
    if (neste && !this.prøveLøper) neste();
  }

  prøveBoks(): string {
    const uten = !this.b.o.skann ? `<div class="kontroll uten">${esc(KOPITEKST.utenSkann)}</div>` : '';
    const p = this.prøve;
    if (!p || !this.v.prøvKopier) return uten;
    if (p.status === 'går')
      return `<div class="kontroll gar"><span class="spinn"></span>${esc(KOPITEKST.går)}<span id="provTall"></span><small>${esc(KOPITEKST.gårSmå)}</small></div>`;
    if (this.ingentingMerket()) return `${uten}<div class="warnbox" role="alert">${esc(INGEN_MERKER)}</div>`;
    if (p.status === 'feil') return `<div class="warnbox" role="alert">${esc(KOPITEKST.stoppet(p.feil ?? ''))}</div>`;
    if (p.hindre.length === 0)
      return uten ? uten : `<div class="kontroll ok"><span class="hake">✓</span>${esc(KOPITEKST.ren)}</div>`;
    const navnAv = (h: Hindring) => this.b.info.find((f) => f.id === h.fileId)?.navn ?? h.navn;
    const rad = (h: Hindring) => {
      const i = p.hindre.indexOf(h);
      const vis = h.fileId
        ? `<button type="button" class="btn ghost" data-act="k-hinder-vis" data-hinder-vis="${i}">Vis</button>`
        : '';
      const skjul = this.hindringsopplysninger(h).length
        ? `<button type="button" class="btn ghost" data-act="k-hinder-skjul" data-hinder-skjul="${i}">Skjul overalt</button>`
        : '';
      return `<div class="hinder"><div class="hinder-t"><span class="hinder-fil">${esc(navnAv(h))}</span>${
        h.funn?.length
          ? h.funn
              .map((f) => `<b>«${esc(f.verdi)}»</b> <small>${esc(f.type.toLowerCase())}, ${esc(f.sted)}</small>`)
              .join('<br>')
          : esc(h.grunn)
      }</div>${vis || skjul ? `<div class="hinder-k">${vis}${skjul}</div>` : ''}</div>`;
    };
    const igjen = p.hindre.filter((h) => h.skrives);
    const ikke = p.hindre.filter((h) => !h.skrives);
    let ut = uten;
    if (igjen.length)
      ut += `<div class="kontroll stopp"><div class="kontroll-h">${igjen.length === 1 ? 'I én kopi står noe igjen' : `${igjen.length} kopier har noe som står igjen`}</div><p>${esc(KOPITEKST.igjenForklaring)}</p>${igjen.map(rad).join('')}</div>`;
    if (ikke.length)
      ut += `<div class="kontroll stopp"><div class="kontroll-h">${ikke.length === 1 ? 'Én kopi kan ikke lages' : `${ikke.length} kopier kan ikke lages`}</div>${ikke.map(rad).join('')}</div>`;
    return ut;
  }

  private eksportSteder(ider: string[]): Sted[] {
    const valgt = new Set(ider);
    return this.b.ut.steder.filter((s) => valgt.has(s.fil) && !s.samme);
  }

  private fjerneliste(steder: Sted[]): { html: string; opplysninger: number; steder: number } {
    const perEnt = new Map<string, Sted[]>();
    for (const s of steder) perEnt.set(s.ent, [...(perEnt.get(s.ent) ?? []), s]);
    const rekke = (t: string) => (TYPEREKKE.indexOf(t) < 0 ? TYPEREKKE.length : TYPEREKKE.indexOf(t));
    const typer = [...new Set([...perEnt.keys()].map((id) => this.b.ent(id)?.type ?? 'annet'))].sort(
      (a, c) => rekke(a) - rekke(c),
    );
    let html = '';
    let nOpp = 0;
    let nSteder = 0;
    for (const type of typer) {
      const ents = [...perEnt.keys()]
        .map((id) => this.b.ent(id))
        .filter((e): e is NonNullable<typeof e> => !!e && e.type === type)
        .sort((a, c) => (a.nr ?? 999) - (c.nr ?? 999));
      const fjernet = ents.filter((e) => perEnt.get(e.id)!.some((s) => s.st !== 'behold'));
      nOpp += fjernet.length;
      const alle = fjernet.length === ents.length;
      const klasse = alle ? ' on' : fjernet.length ? ' delvis' : '';
      const alleChips = ents.map((e) => {
        const l = perEnt.get(e.id)!;
        const ikkeStår = l.filter((s) => s.st !== 'behold').length;
        nSteder += ikkeStår;
        const på = ikkeStår > 0;
        const tall = l.length > 1 ? (på && ikkeStår < l.length ? `${ikkeStår}/${l.length}` : String(l.length)) : '';
        return `<button type="button" class="fj${på ? ' on' : ''}${l.some((s) => s.st === 'sjekk') ? ' a' : ''}" data-act="k-fj" data-fj="${esc(e.id)}" aria-pressed="${på}" title="${esc(snippetTekst(l[0], this.b.filer))}">${esc(e.verdi)}${tall ? ` <small>${tall}</small>` : ''}</button>`;
      });
      // A long list shows its first chips; the rest open on request.
      const åpen = this.fjÅpne.has(type);
      let chips = (åpen ? alleChips : alleChips.slice(0, FJ_SYNLIGE)).join('');
      if (alleChips.length > FJ_SYNLIGE)
        chips += `<button type="button" class="fj-mer" data-act="k-fj-mer" data-fj-mer="${esc(type)}">${åpen ? 'Vis færre' : `+${alleChips.length - FJ_SYNLIGE} til`}</button>`;
      html += `<div class="fj-gruppe"><button type="button" class="fj-hode${klasse}" data-act="k-fj-type" data-fj-type="${esc(type)}" aria-pressed="${alle}">${esc(GRUPPETITLER[type] ?? this.b.label(ents[0]))} <small>${fjernet.length} av ${ents.length}</small></button><div class="fj-liste">${chips}</div></div>`;
    }
    return { html, opplysninger: nOpp, steder: nSteder };
  }

  private knappetekst(ider: string[]): { tekst: string; av: boolean } {
    if (this.lagerNå) return { tekst: KOPITEKST.lager, av: true };
    const kan = this.kanLages(ider);
    if (kan === 0) return { tekst: KOPITEKST.ingenLesbare, av: true };
    let n = kan;
    if (this.prøve?.status === 'ferdig')
      n -= new Set(this.prøve.hindre.filter((h) => !h.skrives).map((h) => h.navn)).size;
    n = Math.max(0, n);
    // The trial found that none of them can be written: there is nothing to offer to make.
    if (n === 0) return { tekst: KOPITEKST.ingenKanLages, av: true };
    return { tekst: `Lag ${antall(n, 'kopi', 'kopier')}`, av: this.ingentingMerket() };
  }

  /**
   * Opens the dialog on the scope its opener asks for (the make button, the selection bar, the
   * File menu); false when the desk is in no state to open it.
   */
  åpneFra(k: Eksportkilde): boolean {
    const m = eksportmodusFor(k, {
      valgte: this.b.utvalg.size,
      tur: !!this.b.tur?.(),
      leser: this.b.ui.scanning,
      åpnes: this.b.åpnes,
    });
    if (!m) return false;
    this.modus = m;
    this.openFinal();
    return true;
  }

  /** Opens the dialog, or draws it again in place. */
  openFinal(): void {
    const rot = this.rot();
    if (!rot) return;
    this.b.lukkPop();
    this.startPrøve();
    const ider = this.eksportIder();
    const nøkkel = this.eksportNøkkel();
    if (this.lagFeil && this.lagFeil.nøkkel !== nøkkel) this.lagFeil = null;
    const flere = this.b.info.length > 1;
    const deler: string[] = [];
    if (flere) {
      const åpen = this.b.info.find((f) => f.id === this.b.ui.doc);
      const knapp = (m: Eksportmodus, tittel: string, liten: string, av: boolean) =>
        `<button type="button" class="eks-valg${this.modus === m ? ' on' : ''}" data-act="k-eksport" data-eksport="${m}" aria-pressed="${this.modus === m}"${av ? ' disabled' : ''}>${esc(tittel)}<small>${esc(liten)}</small></button>`;
      deler.push(
        `<h3>Hvilke filer</h3><div class="eks-rad">${knapp('alle', 'Alle filene', antall(this.b.info.length, 'fil', 'filer'), false)}${knapp(
          'valgte',
          'Valgt i listen',
          this.b.utvalg.size ? antall(this.b.utvalg.size, 'fil', 'filer') : 'Ctrl-klikk filer i listen',
          this.b.utvalg.size === 0,
        )}${knapp('denne', 'Bare denne filen', åpen?.navn ?? '', !åpen)}</div>`,
      );
    }
    if (this.lagFeil) deler.push(`<div class="warnbox lagfeil" role="alert">${esc(this.lagFeil.tekst)}</div>`);
    const ulinje = this.b.uleseligLinje(ider);
    if (ulinje) deler.push(`<div class="warnbox">${esc(ulinje)}</div>`);
    deler.push(`<div class="prove-boks">${this.prøveBoks()}</div>`);
    const lesbare = ider.filter((id) => !this.b.uleselig.has(id));
    const ulest = lesbare
      .filter((id) => this.b.ulest(id).length > 0)
      .map((id) => this.b.info.find((f) => f.id === id)?.navn ?? id);
    if (ulest.length) {
      const t =
        ulest.length === lesbare.length && ulest.length > 3
          ? `Du har ikke lest gjennom noen av de ${ulest.length} filene.`
          : ulest.length <= 3
            ? `Du har ikke lest alt i ${navneliste(ulest)}.`
            : `Du har ikke lest alt i ${ulest.length} filer, blant annet ${ulest
                .slice(0, 3)
                .map((n) => `«${n}»`)
                .join(', ')}.`;
      deler.push(
        `<div class="warnbox ulest"><span>${esc(t)}</span><button type="button" class="btn ghost" data-act="k-tilbake">Les gjennom</button></div>`,
      );
    }
    const steder = this.eksportSteder(ider);
    const uavklart = steder.filter((s) => s.st === 'sjekk').length;
    if (uavklart)
      deler.push(
        `<div class="warnbox"><span>${uavklart === 1 ? '1 sted er' : `${uavklart} steder er`} uavklart. De skjules hvis du går videre.</span><button type="button" class="btn ghost" data-act="final-check">Gå gjennom dem</button></div>`,
      );
    const låst = this.b.o.låst?.kodeform;
    const lapp = lappEksempelFra(this.b.ut) ?? LAPP_UTEN_EKSEMPEL;
    const former = KODEFORMER.map(
      (k) =>
        `<button type="button" class="mode${this.b.modus === k.id ? ' on' : ''}" data-act="k-mode" data-mode="${k.id}" aria-pressed="${this.b.modus === k.id}"${
          låst && låst !== k.id ? ` disabled title="${esc(this.b.o.låst?.tekst ?? '')}"` : ''
        }><span class="radio"></span><span><b>${esc(k.lab)}</b><span class="mode-prove">${prøveHtml(k.id, lapp)}</span><small>${esc(k.desc)}</small></span></button>`,
    ).join('');
    deler.push(`<h3>Slik står det i kopiene</h3><div class="modes">${former}</div>`);
    if (this.b.modus === 'svart') {
      const rekke = (t: string) => (TYPEREKKE.indexOf(t) < 0 ? TYPEREKKE.length : TYPEREKKE.indexOf(t));
      const typer = [
        ...new Set(steder.filter((s) => s.st !== 'behold').map((s) => this.b.ent(s.ent)?.type ?? 'annet')),
      ].sort((a, c) => rekke(a) - rekke(c));
      deler.push(this.hjemmelBoks(typer));
    }
    const liste = this.fjerneliste(steder);
    const nAns = ider.reduce((n, id) => n + this.b.ansikterI(id), 0);
    if (nAns > 0) {
      const låst = this.b.o.låst?.ansikter === true;
      liste.html += `<div class="fj-gruppe"><button type="button" class="fj-hode${this.b.ansikterPå ? ' on' : ''}" data-act="ansikter-bytt" aria-pressed="${this.b.ansikterPå}"${this.b.låsAttr(låst)}>Ansikter <small>${nAns} ${this.b.ansikterPå ? 'sløres' : 'står'}</small></button></div>`;
    }
    let gjelder = '';
    if (flere && ider.length < this.b.info.length)
      gjelder =
        this.modus === 'denne'
          ? ' Gjelder bare denne filen.'
          : ider.length === 1
            ? ' Gjelder bare den valgte filen.'
            : ' Gjelder bare de valgte filene.';
    deler.push(
      `<h3>Dette fjernes</h3><p class="fj-sum">${antall(liste.opplysninger, 'opplysning', 'opplysninger')} på ${antall(liste.steder, 'sted', 'steder')}. Kryss bort det som skal stå.${esc(gjelder)}</p>`,
    );
    deler.push(
      liste.html ? `<div class="fj-grupper">${liste.html}</div>` : `<p class="fj-tom">${esc(KOPITEKST.ingenting)}</p>`,
    );
    const k = this.knappetekst(ider);
    const gammel = rot.querySelector('.modal-b');
    const rull = gammel ? gammel.scrollTop : 0;
    rot.innerHTML = `<div class="slor"><div class="modal modal-final" role="dialog" aria-modal="true" aria-label="${esc(KOPITEKST.tittel)}" data-stop=""><div class="modal-h"><h2>${esc(
      KOPITEKST.tittel,
    )}</h2><p>${esc(KOPITEKST.under)}</p></div><div class="modal-b">${deler.join('')}</div><div class="modal-f"><span class="sp">${esc(FORMLINJE[this.b.modus])}</span><button type="button" class="btn ghost" data-act="k-tilbake">Tilbake</button><button type="button" class="btn stor" data-act="make" id="lagKnapp"${k.av ? ' disabled' : ''}>${esc(k.tekst)}</button></div></div></div>`;
    const ny = rot.querySelector('.modal-b');
    if (ny) ny.scrollTop = rull;
    this.åpen = true;
    this.b.ui.modal = true;
  }

  tegnIgjen(): void {
    if (this.åpen) this.openFinal();
  }

  lukk(): void {
    this.rot()?.replaceChildren();
    this.åpen = false;
    this.lagFeil = null;
    this.b.ui.modal = false;
  }

  /** The register's entities whose value is one of the hindrance's values (case and form aside). */
  private hindringsopplysninger(h: Hindring): string[] {
    const verdier = new Set((h.funn ?? []).map((f) => f.verdi.normalize('NFC').toLowerCase()));
    if (verdier.size === 0) return [];
    return Object.values(this.b.ut.opplysninger)
      .filter((e) => verdier.has(e.verdi.normalize('NFC').toLowerCase()))
      .map((e) => e.id);
  }

  private fjernBytt(ents: string[], skjul: boolean, bareEksporterte = true): void {
    const ider = new Set(this.eksportIder());
    const alle = this.b.ut.steder.filter((s) => ents.includes(s.ent));
    const her = bareEksporterte ? alle.filter((s) => ider.has(s.fil)) : alle;
    if (her.length === 0) return;
    this.b.angrepunkt();
    this.b.sett(
      settSteder(this.b.lager, her, skjul ? 'bytt' : 'behold', her.length === alle.length ? this.b.ut : undefined),
    );
    this.b.mal();
    this.openFinal();
  }

  async make(): Promise<void> {
    if (this.lagerNå || !this.v.lagKopier) return;
    this.lagerNå = true;
    this.lagFeil = null;
    const knapp = this.rot()?.querySelector<HTMLButtonElement>('#lagKnapp');
    if (knapp) {
      knapp.disabled = true;
      knapp.textContent = KOPITEKST.lager;
    }
    this.rot()?.querySelector('.lagfeil')?.remove();
    while (this.prøveLøper || this.prøve?.status === 'går') await new Promise((r) => setTimeout(r, 100));
    const ider = this.eksportIder();
    const nøkkel = this.eksportNøkkel();
    try {
      const svar = await this.v.lagKopier(this.valg(ider), (i, n) => {
        const k = this.rot()?.querySelector('#lagKnapp');
        if (k && n > 1) k.textContent = `Lager kopi ${Math.min(i + 1, n)} av ${n} …`;
      });
      this.lagerNå = false;
      this.rapport =
        svar.antall > 0 && svar.resultat?.rapport
          ? { tekst: svar.resultat.rapport, navn: svar.resultat.rapportNavn ?? 'rapport.txt' }
          : null;
      const notat = [svar.merknad, this.b.uleseligLinje(ider)].filter(Boolean).join('\n');
      this.openDone(svar.mappe, svar.antall, notat, !!svar.fortsatt, svar.eldre ?? []);
    } catch (e) {
      this.lagerNå = false;
      const råd = e instanceof Error ? e.message : String(e);
      const tekst = råd === INGEN_GRUPPER ? INGEN_MERKER : skrivefeiltekst(råd);
      if (this.åpen) {
        if (!this.ingentingMerket()) this.lagFeil = { nøkkel, tekst };
        this.openFinal();
        const kropp = this.rot()?.querySelector('.modal-b');
        if (kropp) kropp.scrollTop = 0;
      } else this.b.toast(tekst);
    }
  }

  openDone(mappe: string, n: number, notat: string, fortsatt: boolean, eldre: string[]): void {
    const rot = this.rot();
    if (!rot) return;
    const deler = mappe.split(/[/\\]+/u).filter(Boolean);
    const navn = deler[deler.length - 1] ?? mappe;
    const forelder = deler[deler.length - 2] ?? '';
    const notater = [...eldre, ...notat.split('\n')].filter((l) => l.trim() !== '');
    // A run that wrote nothing is no success, also into the folder of last time: it says so,
    // with the reasons, and has no copies to open.
    const ingen = n === 0;
    this.sisteFerdig = [mappe, n, notat, fortsatt, eldre];
    const tittel = ingen ? KOPITEKST.ingenTittel : KOPITEKST.ferdigTittel;
    const overskrift = ingen
      ? KOPITEKST.ingenKopi
      : `${n === 1 ? '1 kopi er' : `${n} kopier er`} ${fortsatt ? 'lagt i kopimappen fra sist' : 'laget'}. Originalene ligger urørt. Les gjennom før du deler dem.`;
    const åpne = ingen
      ? ''
      : `${this.rapport ? '<button type="button" class="btn ghost" data-act="k-rapport">Vis rapporten</button>' : ''}<button type="button" class="btn stor" data-act="open-copies" data-path="${esc(mappe)}">Åpne kopiene</button>`;
    rot.innerHTML = `<div class="slor uten-klikk done-slor"><div class="done done-card modal${ingen ? ' done-ingen' : ''}" role="dialog" aria-label="${esc(tittel)}"><div class="modal-h"><p class="stort">Nivra.</p><h2>${esc(overskrift)}</h2></div><div class="modal-b">${ingen ? '' : `<p class="done-mappe"><span class="dim">${esc(forelder)}/</span>${esc(navn)}/</p>`}${notater.map((l) => `<p class="done-notat">${esc(l)}</p>`).join('')}${ingen ? '' : `<p>${esc(FERDIGLINJE[this.b.modus])}</p>`}</div><div class="modal-f"><button type="button" class="btn ${ingen ? 'stor' : 'ghost'}" data-act="k-tilbake">Tilbake til mappen</button>${åpne}</div></div></div>`;
    this.åpen = false;
    this.b.ui.modal = true;
  }

  /** The report of the copies just made, as it stands in the copy folder. */
  visRapport(): void {
    const rot = this.rot();
    if (!rot || !this.rapport) return;
    rot.innerHTML = `<div class="slor uten-klikk"><div class="modal modal-rapport" role="dialog" aria-modal="true" aria-label="${esc(KOPITEKST.rapportTittel)}"><div class="modal-h"><h2>${esc(KOPITEKST.rapportTittel)}</h2><p>${esc(KOPITEKST.rapportUnder(this.rapport.navn))}</p></div><div class="modal-b"><pre class="rapport-tekst" tabindex="0">${esc(this.rapport.tekst)}</pre></div><div class="modal-f"><span class="sp"></span><button type="button" class="btn stor" data-act="k-rapport-tilbake">Tilbake</button></div></div></div>`;
    this.b.ui.modal = true;
  }

  /** Answers true when the action was this dialog's. */
  handling(act: string, el: HTMLElement): boolean {
    switch (act) {
      case 'final':
        this.åpneFra({ fra: 'lag' });
        return true;
      case 'eksporter-valgte':
        this.åpneFra({ fra: 'utvalg' });
        return true;
      case 'make':
        void this.make();
        return true;
      case 'k-tilbake':
        this.lukk();
        return true;
      case 'k-eksport':
        if ((el as HTMLButtonElement).disabled) return true;
        this.modus = (el.dataset.eksport as Eksportmodus) ?? 'alle';
        this.openFinal();
        return true;
      case 'k-mode': {
        const m = el.dataset.mode as Kodeform;
        const låst = this.b.o.låst?.kodeform;
        if (låst && låst !== m) {
          this.b.toast(`${this.b.o.låst?.tekst ?? ''}.`);
          return true;
        }
        this.b.modus = m;
        // The last form stays the setting the file manager's runs follow; the desk keeps it by project.
        lagret.skriv('kodeform', m);
        if (this.prosjektId) skrivKodeform(this.prosjektId, m);
        this.b.mal();
        this.versjon++;
        this.openFinal();
        return true;
      }
      case 'k-fj': {
        const id = el.dataset.fj ?? '';
        this.fjernBytt([id], el.getAttribute('aria-pressed') !== 'true');
        return true;
      }
      case 'k-fj-type': {
        const type = el.dataset.fjType ?? '';
        const ider = new Set(this.eksportIder());
        const ents = [
          ...new Set(
            this.b.ut.steder.filter((s) => ider.has(s.fil) && this.b.ent(s.ent)?.type === type).map((s) => s.ent),
          ),
        ];
        this.fjernBytt(ents, el.getAttribute('aria-pressed') !== 'true');
        return true;
      }
      case 'k-fj-mer': {
        const type = el.dataset.fjMer ?? '';
        if (!this.fjÅpne.delete(type)) this.fjÅpne.add(type);
        this.openFinal();
        return true;
      }
      case 'k-hinder-vis': {
        const h = this.prøve?.hindre[Number(el.dataset.hinderVis)];
        if (!h?.fileId) return true;
        const verdi = h.funn?.[0]?.verdi;
        this.lukk();
        void this.b.visDok(h.fileId).then(() => {
          if (!verdi) return;
          const felt = this.b.søker.felt;
          if (felt) felt.value = verdi;
          this.b.søker.kjør(verdi);
        });
        return true;
      }
      case 'k-hinder-skjul': {
        const h = this.prøve?.hindre[Number(el.dataset.hinderSkjul)];
        if (h) this.fjernBytt(this.hindringsopplysninger(h), true, false);
        return true;
      }
      case 'final-check':
        this.lukk();
        this.b.alleUavklart?.();
        return true;
      case 'k-rapport':
        this.visRapport();
        return true;
      case 'k-rapport-tilbake':
        if (this.sisteFerdig) this.openDone(...this.sisteFerdig);
        else this.lukk();
        return true;
      case 'hjemmel-typer':
        this.hjemmelTyperÅpen = !this.hjemmelTyperÅpen;
        this.openFinal();
        return true;
      case 'open-copies':
        this.v.åpneKopier?.(el.dataset.path ?? '');
        return true;
      default:
        return false;
    }
  }
}
