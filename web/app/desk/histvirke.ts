// The change history on the desk: edits gathered into entries, the side panel, taking one
// entry out, going back to a point, and exporting the log. The pictures and texts are in
// historikk.ts; this carries them out on one desk.

import type { Historikkpanel } from './flate';
import type { Gjennomgangstilstand } from '../../gjennomgang';
import { gjelderKilde, type Egenmerking } from '../../detect';
import { NIVRA_VERSJON } from '../../boot/bro';
import { antall, esc } from './hjelpere';
import {
  HIST_MAKS,
  leggPå,
  HIST_VENT_MS,
  beskriv,
  bildeAvEgne,
  bildeAvTilstand,
  bildeFør,
  bildeforskjell,
  filAvNøkkel,
  lokalTid,
  loggSomCsv,
  loggSomPdf,
  nyPostId,
  sammendragAv,
  taUtEndring,
  tilbakeTekst,
  tilstandAvBilde,
  type Beskrivelsesgrunn,
  type Bruker,
  type Endringspost,
  type Operasjon,
  type Tilstandsbilde,
} from '../../gjennomgang';

export interface Historikkinfo {
  bruker?: Bruker;
  nivra?: string;
  mappe?: string;
  prosjektId?: string;
}

interface Ventende {
  base: Gjennomgangstilstand;
  t: ReturnType<typeof setTimeout> | 0;
  egne: Operasjon[];
  art?: string;
  tekst?: string;
}

const TURVAKT = 'Avslutt gjennomgangen først (Esc).';

export class Deskhistorikk {
  hist: Endringspost[] = [];
  på = false;
  versjon = 0;
  venter: Ventende | null = null;
  åpen = false;
  eksport = false;
  info: Historikkinfo = {};

  constructor(private b: Historikkpanel) {}

  relKart(): Map<string, string> {
    return new Map(this.b.lesteFiler().map((f) => [f.id, f.relative || f.name]));
  }

  idKart(): Map<string, string> {
    return new Map(this.b.lesteFiler().map((f) => [f.relative || f.name, f.id]));
  }

  bilde(g: Gjennomgangstilstand): Tilstandsbilde {
    return bildeAvTilstand(g, this.relKart());
  }

  /** The always-hide list's entries for this folder, as the picture holds them. */
  egneBildeNå(): Tilstandsbilde {
    return bildeAvEgne(this.b.egneListe, (e) => gjelderKilde(e, this.b.o.kilde));
  }

  /** The whole picture now: the review state and this folder's always-hide entries. */
  bildeNå(): Tilstandsbilde {
    return new Map([...this.bilde(this.b.lager), ...this.egneBildeNå()]);
  }

  private grunn(): Beskrivelsesgrunn {
    const ider = this.idKart();
    return {
      ut: this.b.ut,
      idAv: (sti) => ider.get(sti),
      navnAv: (sti) => this.b.filAv(ider.get(sti) ?? '')?.name ?? sti.split(/[/\\]/).pop() ?? sti,
    };
  }

  start(poster: Endringspost[] = [], info: Historikkinfo = {}): void {
    this.fullfør();
    const før = this.på ? [] : this.hist.map((p) => (p.av || !info.bruker ? p : { ...p, av: info.bruker }));
    this.info = info;
    this.hist = [...poster, ...før].slice(-HIST_MAKS);
    this.på = true;
    const k = this.b.$('#histKnapp');
    if (k) k.hidden = false;
    if (this.åpen) this.vis();
  }

  historikk(): Endringspost[] {
    this.fullfør();
    return this.hist;
  }

  begynn(): void {
    this.fullfør();
    this.venter = { base: this.b.lager, t: 0, egne: [] };
  }

  vent(base: Gjennomgangstilstand, art?: string, tekst?: string): void {
    this.fullfør();
    this.venter = { base, t: 0, egne: [], art, tekst };
    this.etterSett();
  }

  /** Every new review state restarts the pending entry's pause. */
  etterSett(): void {
    const v = this.venter;
    if (!v) return;
    if (v.t) clearTimeout(v.t);
    v.t = setTimeout(() => this.fullfør(), HIST_VENT_MS);
  }

  fullfør(): void {
    const v = this.venter;
    if (!v) return;
    if (v.t) clearTimeout(v.t);
    this.venter = null;
    this.logg(v.base, v.art, v.tekst, v.egne);
  }

  /** Own-marking changes that arrive later join the pending entry, else make one of their own. */
  egne(ops: Operasjon[]): void {
    if (ops.length === 0) return;
    if (this.venter) this.venter.egne.push(...ops);
    else this.logg(this.b.lager, undefined, undefined, ops);
  }

  lukk(): void {
    if (this.venter?.t) clearTimeout(this.venter.t);
    this.venter = null;
  }

  logg(base: Gjennomgangstilstand, art?: string, tekst?: string, ekstra: Operasjon[] = []): void {
    const ops = [...bildeforskjell(this.bilde(base), this.bilde(this.b.lager)), ...ekstra];
    if (ops.length === 0) return;
    const g = this.grunn();
    const t =
      tekst ??
      (art === 'angret'
        ? `Angret: ${beskriv(ops, g, true)}`
        : art === 'gjort om'
          ? `Gjorde om: ${beskriv(ops, g)}`
          : beskriv(ops, g));
    const av = this.info.bruker;
    const post: Endringspost = {
      id: nyPostId(),
      tid: new Date().toISOString(),
      tekst: t,
      ops,
      ...(art ? { art } : {}),
      ...(av ? { av: { navn: av.navn, bruker: av.bruker, maskin: av.maskin } } : {}),
      sammendrag: sammendragAv(ops, g),
    };
    this.hist.push(post);
    if (this.hist.length > HIST_MAKS) this.hist.splice(0, this.hist.length - HIST_MAKS);
    this.versjon++;
    this.b.o.endret?.();
    if (this.åpen) this.vis();
  }

  /**
   * Makes the review state and this folder's always-hide entries equal to a picture, as one new
   * entry; false when they are so already. A list change goes through the same steps as a click's,
   * so undoing the new entry puts the list back too.
   */
  bruk(bilde: Tilstandsbilde, art: string, tekst: string): boolean {
    const ny = tilstandAvBilde(bilde, this.b.lager, this.idKart());
    const egneMål: Tilstandsbilde = new Map([...bilde].filter(([k]) => k.startsWith('e|')));
    const egneOps = this.b.o.endreEgne ? bildeforskjell(this.egneBildeNå(), egneMål) : [];
    if (egneOps.length === 0 && bildeforskjell(this.bilde(this.b.lager), this.bilde(ny)).length === 0) return false;
    const gammel = this.b.lager;
    this.fullfør();
    this.b.ui.angre = leggPå(this.b.ui.angre, gammel);
    // The entry is open while the list steps are noted, so they join it rather than stand alone.
    this.venter = { base: gammel, t: 0, egne: [], art, tekst };
    for (const op of egneOps) {
      const oppf = JSON.parse(op.e ?? op.f ?? '{}') as Omit<Egenmerking, 'lagt'>;
      // A list entry's scope is put back as it was, none included.
      const etter = op.e === undefined ? null : { ...oppf, kilder: oppf.kilder };
      this.b.merkEgneSteg(oppf.verdi, etter);
      const steg = this.b.egneStegFor(gammel)?.at(-1);
      this.b.egneEndring(this.b.o.endreEgne!(oppf.verdi, steg?.etter ?? null), true);
    }
    this.b.send({ art: 'sett', lager: ny });
    this.fullfør();
    this.b.send({ art: 'lukk pop' });
    this.b.send({ art: 'mal' });
    return true;
  }

  taUt(id: string): void {
    if (this.b.ui.det) return this.b.send({ art: 'toast', tekst: TURVAKT });
    this.fullfør();
    const post = this.hist.find((p) => p.id === id);
    if (!post) return;
    const { bilde, konflikter } = taUtEndring(this.bildeNå(), post);
    const note =
      konflikter === 0
        ? ''
        : konflikter === 1
          ? ' Én del er endret senere og står som den er.'
          : ` ${konflikter} deler er endret senere og står som de er.`;
    if (!this.bruk(bilde, 'tatt ut', `Tok ut: ${post.tekst}`))
      this.b.send({ art: 'toast', tekst: 'Ingenting å ta ut: alt den endret, er endret senere.' });
    else this.b.send({ art: 'toast', tekst: `Tok ut «${post.tekst}».${note}`, angre: true });
  }

  tilbake(id: string): void {
    if (this.b.ui.det) return this.b.send({ art: 'toast', tekst: TURVAKT });
    this.fullfør();
    const i = id === 'start' ? -1 : this.hist.findIndex((p) => p.id === id);
    if (id !== 'start' && i < 0) return;
    const n = this.hist.length - 1 - i;
    const tekst = id === 'start' ? 'Tilbake til slik det var før endringene' : tilbakeTekst(this.hist[i].tid, n);
    if (!this.bruk(bildeFør(this.bildeNå(), this.hist, i), 'tilbake', tekst))
      this.b.send({ art: 'toast', tekst: 'Det er allerede slik.' });
    else this.b.send({ art: 'toast', tekst: `${tekst}.`, angre: true });
  }

  visPost(id: string): void {
    const post = this.hist.find((p) => p.id === id);
    const ider = this.idKart();
    for (const op of post?.ops ?? []) {
      const art = op.k[0];
      const sti = filAvNøkkel(op.k);
      const fil = sti === null ? undefined : ider.get(sti);
      if (art === 's' && fil) {
        const [start, end] = op.k.slice(2 + sti!.length + 1).split('|');
        const s = this.b.stedMedNøkkel(`${fil}:${start}:${end}`);
        if (s) return void this.b.gåTilSted(s);
      } else if ('hlu'.includes(art) && fil) return void this.b.visDok(fil);
      else if (art === 'f' || art === 'e') {
        const rest = op.k.slice(2);
        const verdi =
          art === 'e'
            ? String((JSON.parse(op.e ?? op.f ?? '{}') as { verdi?: string }).verdi ?? '')
                .normalize('NFC')
                .toLowerCase()
            : '';
        const e = Object.values(this.b.ut.opplysninger).find((x) =>
          art === 'f' ? x.nøkler.includes(rest) : x.verdi.normalize('NFC').toLowerCase() === verdi,
        );
        const s = e ? this.b.iLesrekke(this.b.stederFor(e.id).filter((x) => this.b.synlig(x)))[0] : undefined;
        if (s) return void this.b.gåTilSted(s);
      }
    }
    this.b.send({ art: 'toast', tekst: 'Denne endringen har ikke et sted å vise.' });
  }

  veksle(åpen = !this.åpen): void {
    this.fullfør();
    this.åpen = åpen;
    this.vis();
  }

  async eksporter(art: 'delbar' | 'sensitiv', type: 'csv' | 'pdf'): Promise<void> {
    this.fullfør();
    const lagre = this.b.o.lagreLogg;
    if (!lagre) return;
    try {
      const sensitiv = art === 'sensitiv';
      const k = {
        prosjekt: this.b.prosj?.navn || this.b.o.tittel,
        mappe: this.info.mappe,
        prosjektId: this.info.prosjektId,
        nivra: this.info.nivra ?? NIVRA_VERSJON,
        eksportert: new Date(),
        av: this.info.bruker ?? { navn: 'ukjent', bruker: '', maskin: '' },
      };
      const data =
        type === 'csv'
          ? new TextEncoder().encode(loggSomCsv(this.hist, sensitiv, k))
          : await loggSomPdf(this.hist, sensitiv, k);
      const dato = lokalTid(new Date()).slice(0, 10);
      const forslag = sensitiv
        ? `Endringslogg ${k.prosjekt} (sensitiv) ${dato}.${type}`
        : `Endringslogg (delbar) ${dato}.${type}`;
      const sti = await lagre({ forslag, filtype: type, data, art, endringer: this.hist.length });
      if (!sti) return;
      this.eksport = false;
      this.vis();
      this.b.send({ art: 'toast', tekst: `Lagret ${String(sti).split(/[/\\]/).pop()}.` });
    } catch (e) {
      this.b.send({
        art: 'toast',
        tekst: `Endringsloggen ble ikke lagret: ${e instanceof Error ? e.message : String(e)}`,
      });
    }
  }

  vis(): void {
    let el = this.b.$('#hist');
    if (!el) {
      el = document.createElement('aside');
      el.id = 'hist';
      el.className = 'hist';
      el.setAttribute('aria-label', 'Endringer');
      this.b.$('#main')?.appendChild(el);
    }
    el.hidden = !this.åpen;
    this.b.$('#histKnapp')?.setAttribute('aria-expanded', String(this.åpen));
    this.b.skriv(el, historikkHtml(this.hist, this.eksport, !!this.b.o.lagreLogg));
  }
}

const dagTekst = (d: Date, nå: Date): string => {
  const midnatt = (x: Date) => new Date(x.getFullYear(), x.getMonth(), x.getDate()).getTime();
  const dager = Math.round((midnatt(nå) - midnatt(d)) / 86400000);
  if (dager === 0) return 'I dag';
  if (dager === 1) return 'I går';
  return d.toLocaleDateString('nb-NO', { weekday: 'long', day: 'numeric', month: 'long' });
};

const ARTMERKE: Record<string, string> = {
  angret: 'Ctrl+Z',
  'gjort om': 'Ctrl+Shift+Z',
  'tatt ut': 'Tatt ut',
  tilbake: 'Tilbake',
};

/** The side panel's HTML; every text passes the escape. */
export function historikkHtml(
  hist: readonly Endringspost[],
  eksport: boolean,
  kanLagre: boolean,
  nå = new Date(),
): string {
  const n = hist.length;
  const eks =
    kanLagre && n > 0
      ? `<button type="button" class="hist-eks-knapp" data-act="hist-eksport" aria-expanded="${eksport}" title="Eksporter endringsloggen (CSV eller PDF)">↓ Eksporter</button>`
      : '';
  let html = `<div class="hist-h"><div><b>Endringer</b><p>${n ? `${antall(n, 'endring', 'endringer')} · lagres med prosjektet` : 'Lagres med prosjektet'}</p></div><div class="hist-hk">${eks}<button type="button" class="hist-lukk" data-act="hist-lukk" aria-label="Lukk" title="Lukk (Esc)">×</button></div></div>`;
  if (eksport) {
    const valg = (art: string) =>
      `<div class="hist-eks-valg"><button type="button" class="btn ghost" data-act="logg" data-art="${art}" data-type="csv">CSV</button><button type="button" class="btn ghost" data-act="logg" data-art="${art}" data-type="pdf">PDF</button></div>`;
    html += `<div class="hist-eksport"><div class="hist-eks-rad"><div><b>Delbar logg</b>Når, hvem og hva slags endring. Uten opplysningene, filnavnene og prosjektets navn.</div>${valg('delbar')}</div><div class="hist-eks-rad sensitiv"><div><b>Sensitiv logg</b>Også hva som ble gjort, med opplysningene, i hvilke filer. Del den bare med dem som kan se saken.</div>${valg('sensitiv')}</div></div>`;
  }
  html += '<ol class="hist-liste">';
  let dag = '';
  [...hist].reverse().forEach((p, i) => {
    const d = new Date(p.tid);
    const dt = dagTekst(d, nå);
    if (dt !== dag) {
      html += `<li class="hist-dag">${esc(dt)}</li>`;
      dag = dt;
    }
    const tid = `${String(d.getHours()).padStart(2, '0')}:${String(d.getMinutes()).padStart(2, '0')}`;
    const merke = p.art ? ` <small>${esc(ARTMERKE[p.art] ?? p.art)}</small>` : '';
    const hit =
      i === 0
        ? '<span class="hist-nå">Nå</span>'
        : `<button type="button" data-act="hist-hit" data-hist="${esc(p.id)}" title="Slik det var rett etter denne: alt som er gjort senere, tas ut">Tilbake hit</button>`;
    html += `<li class="hist-rad${p.art ? ' art' : ''}"><span class="hist-tid">${tid}</span><button type="button" class="hist-tekst" data-act="hist-vis" data-hist="${esc(p.id)}" title="Vis i dokumentet">${esc(p.tekst)}${merke}</button><span class="hist-valg"><button type="button" data-act="hist-ut" data-hist="${esc(p.id)}" title="Ta ut bare denne endringen; det som er gjort senere, står">Ta ut</button>${hit}</span></li>`;
  });
  html += n
    ? '<li class="hist-rad hist-start"><span class="hist-tid"></span><span class="hist-tekst">Slik det var før endringene</span><span class="hist-valg"><button type="button" data-act="hist-hit" data-hist="start" title="Ta ut alle endringene i listen">Tilbake hit</button></span></li>'
    : '<li class="hist-rad hist-start"><span class="hist-tid"></span><span class="hist-tekst">Ingen endringer ennå. Det du bestemmer i dokumentene, står her, og kan tas ut igjen.</span></li>';
  return `${html}</ol>`;
}
