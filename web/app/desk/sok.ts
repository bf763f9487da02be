// Search in the desk: a text found in the read text of every file of the folder, listed with a
// little context, stepped through in the viewer, and hidden everywhere at once. Mail and web
// pages are read from their source, so hits inside markup are skipped and snippets lose tags.

import type { Søkepanel } from './flate';
import { gjettType } from '../../gjennomgang';
import type { Bordfil } from './typer';
import { antall, esc } from './hjelpere';
import { visDelMed } from '../../viewer';
import {
  SØK_LISTE,
  SØK_VENT_MS,
  iOrd,
  nyttSøk,
  søketsVerdi,
  søkSteg,
  tilTreffNr,
  tomtSøk,
  utdrag,
  type Søk,
} from '../../gjennomgang';

/** The hit list and the count, as HTML. */
export function søkHtml(søk: Søk, filer: readonly Bordfil[]): { tall: string; liste: string | null } {
  if (søk.q.trim().length < 2) return { tall: '', liste: null };
  const n = søk.treff.length;
  const tall = søk.i >= 0 && n > 0 ? `${søk.i + 1} av ${n}` : `${n}`;
  if (n === 0) return { tall: '0', liste: `<div class="sok-tom">Ingen treff for «${esc(søk.q.trim())}»</div>` };
  const filAv = new Map(filer.map((f) => [f.id, f]));
  const inne = søk.treff.filter((t) => iOrd(filAv.get(t.fil)!, t)).length;
  const hele = n - inne;
  const filtall = new Set(søk.treff.map((t) => t.fil)).size;
  const knapp = `<button type="button" class="btn ghost" data-act="sok-skjul"${hele === 0 ? ' disabled' : ''}>${inne > 0 && hele > 0 ? `Skjul ${hele}` : 'Skjul alle'}</button>`;
  let html = `<div class="sok-hode"><span>${antall(n, 'treff', 'treff')} i ${antall(filtall, 'fil', 'filer')}</span>${knapp}</div>`;
  if (inne > 0) {
    html += `<div class="sok-tom">${hele === 0 ? 'Alle treffene' : antall(inne, 'treff', 'treff')} står inne i et lengre ord og skjules ikke med knappen. Merk dem i dokumentet om de skal vekk.</div>`;
  }
  let sistFil = '';
  søk.treff.slice(0, SØK_LISTE).forEach((t, i) => {
    const f = filAv.get(t.fil)!;
    if (t.fil !== sistFil) {
      if (sistFil) html += '</div>';
      html += `<div class="sok-fil"><div class="sok-filnavn">${esc(f.name)}</div>`;
      sistFil = t.fil;
    }
    const u = utdrag(f, t);
    html += `<button type="button" class="sok-rad${i === søk.i ? ' na' : ''}" data-sok="${i}">${u.kuttet ? '…' : ''}${esc(u.før)}<mark>${esc(u.treff)}</mark>${esc(u.etter)}…</button>`;
  });
  if (sistFil) html += '</div>';
  if (n > SØK_LISTE) html += `<div class="sok-tom">… og ${n - SØK_LISTE} til. Bruk ↵ for å gå videre.</div>`;
  return { tall, liste: html };
}

/** The search box's behaviour on one desk. */
export class Desksøk {
  søk: Søk = tomtSøk();
  private t: ReturnType<typeof setTimeout> | 0 = 0;

  constructor(private b: Søkepanel) {}

  get felt(): HTMLInputElement | null {
    return this.b.$('#sokFelt') as HTMLInputElement | null;
  }

  kjør(q: string): void {
    if (this.t) clearTimeout(this.t);
    this.t = 0;
    this.søk = nyttSøk(q, this.b.lesteFiler(), (id) => this.b.rekke(id));
    this.render();
    this.b.send({ art: 'mal' });
  }

  vent(q: string): void {
    if (this.t) clearTimeout(this.t);
    this.t = setTimeout(() => this.kjør(q), SØK_VENT_MS);
  }

  render(): void {
    const { tall, liste } = søkHtml(this.søk, this.b.lesteFiler());
    const t = this.b.$('#sokTall');
    if (t) t.textContent = tall;
    const l = this.b.$('#sokListe');
    if (!l) return;
    if (liste === null) {
      l.hidden = true;
      l.replaceChildren();
      return;
    }
    l.innerHTML = liste;
    l.hidden = false;
  }

  async tilTreff(n: number): Promise<void> {
    if (this.søk.treff.length === 0) return;
    this.søk = tilTreffNr(this.søk, n);
    const t = this.søk.treff[this.søk.i];
    const lag0 = this.b.DOC(t.fil);
    if (this.b.ui.doc !== t.fil || !lag0 || !this.b.SC.contains(lag0.el)) await this.b.visDok(t.fil, true);
    this.b.send({ art: 'mal' });
    this.render();
    const lag = this.b.DOC(t.fil);
    const omr = lag?.område(t.start, t.end);
    if (!lag || !omr) {
      this.b.send({ art: 'toast', tekst: 'Treffet står ikke i selve dokumentet (for eksempel i egenskapene).' });
      return;
    }
    visDelMed(lag.visning, lag.span(omr[0]));
    lag.span(omr[0])?.scrollIntoView?.({ block: 'center', inline: 'nearest' });
    this.b.$('#sokListe .sok-rad.na')?.scrollIntoView?.({ block: 'nearest' });
  }

  lukk(tøm: boolean): void {
    const l = this.b.$('#sokListe');
    if (l) l.hidden = true;
    if (!tøm) return;
    if (this.t) clearTimeout(this.t);
    this.t = 0;
    if (this.felt) this.felt.value = '';
    this.søk = tomtSøk();
    const t = this.b.$('#sokTall');
    if (t) t.textContent = '';
    this.b.send({ art: 'mal' });
  }

  skjul(): void {
    const v = søketsVerdi(this.søk, (id) => this.b.filAv(id));
    if (!v) return;
    const { treff: t, canon } = v;
    this.lukk(true);
    this.b.bekreftKandidat('alle', {
      kind: 'new',
      doc: t.fil,
      a: -1,
      b: -1,
      s: t.start,
      e: t.end,
      type: gjettType(canon),
      canon,
    });
  }

  /** Marks the hits on the words of the shown document. */
  mal(): void {
    for (const el of this.b.$$('.doc .treff')) el.classList.remove('treff', 'na-treff');
    const lag = this.b.DOC(this.b.ui.doc);
    if (!lag || this.søk.treff.length === 0) return;
    this.søk.treff.forEach((t, i) => {
      if (t.fil !== lag.fil.id) return;
      const omr = lag.område(t.start, t.end);
      if (!omr) return;
      for (let w = omr[0]; w <= omr[1]; w++) {
        const el = lag.span(w);
        el?.classList.add('treff');
        if (i === this.søk.i) el?.classList.add('na-treff');
      }
    });
  }

  /** The field's events: typing, focus, Enter and the arrows, Esc, a click on a row. */
  koble(): void {
    const b = this.b;
    b.søk = () => {
      const f = this.felt;
      if (!f) return;
      f.focus();
      f.select();
    };
    b.på(document, 'input', (e) => {
      if ((e.target as HTMLElement | null)?.id === 'sokFelt') this.vent((e.target as HTMLInputElement).value);
    });
    b.på(document, 'focusin', (e) => {
      if ((e.target as HTMLElement | null)?.id === 'sokFelt' && this.søk.q.trim().length >= 2) this.render();
    });
    b.på(document, 'keydown', (ev) => {
      const e = ev as KeyboardEvent;
      if ((e.target as HTMLElement | null)?.id !== 'sokFelt') return;
      const f = e.target as HTMLInputElement;
      if (e.key === 'Enter') {
        e.preventDefault();
        if (this.t || this.søk.q !== f.value) this.kjør(f.value);
        void this.tilTreff(søkSteg(this.søk, e.shiftKey ? -1 : 1));
      } else if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
        e.preventDefault();
        void this.tilTreff(søkSteg(this.søk, e.key === 'ArrowDown' ? 1 : -1));
      } else if (e.key === 'Escape') {
        e.preventDefault();
        const l = b.$('#sokListe');
        if (l && !l.hidden) this.lukk(false);
        else this.lukk(true);
        f.blur();
      }
    });
    b.på(document, 'click', (ev) => {
      const t = ev.target as HTMLElement | null;
      const rad = t?.closest?.<HTMLElement>('[data-sok]');
      if (rad) {
        void this.tilTreff(Number(rad.dataset.sok));
        return;
      }
      if (t?.closest?.('[data-act="sok-skjul"]')) {
        this.skjul();
        return;
      }
      if (!t?.closest?.('.sok')) this.lukk(false);
    });
  }
}
