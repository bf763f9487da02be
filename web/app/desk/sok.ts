// Search in the desk: a text found in the read text of every file of the folder, listed with a
// little context, stepped through in the viewer, and hidden everywhere at once. Mail and web
// pages are read from their source, so hits inside markup are skipped and snippets lose tags.

import type { Arbeidsbord } from './arbeidsbord';
import { gjettType } from '../../projects/gjennomgang';
import type { Bordfil } from './typer';
import { antall, esc } from './hjelpere';
import { visDelMed } from '../../viewer';

export interface Treff {
  fil: string;
  start: number;
  end: number;
}

export interface Søk {
  q: string;
  treff: Treff[];
  i: number;
}

export const SØK_MAKS = 2000;
export const SØK_LISTE = 60;
export const SØK_VENT_MS = 120;

const MARKUP = /\.(eml|emlx|mbox|msg|htm|html|xhtml)$/i;
export const erMarkup = (navn: string) => MARKUP.test(navn);

/** Whether a match at i in a markup text stands inside a tag. */
export function iTagg(tekst: string, i: number): boolean {
  const lt = tekst.lastIndexOf('<', i);
  if (lt < 0) return false;
  const gt = tekst.indexOf('>', lt);
  if (gt >= 0 && gt < i) return false;
  if (!/^<[/!]?\p{L}/u.test(tekst.slice(lt, lt + 3))) return false;
  return tekst.indexOf('>', i) >= 0;
}

/** The query as a literal pattern: every special character escaped, white space as any run. */
export function søkemønster(q: string): RegExp | null {
  const t = q.trim();
  if (t.length < 2) return null;
  const kilde = t
    .normalize('NFC')
    .split(/\s+/u)
    .map((del) => del.replace(/[.*+?^${}()|[\]\\/-]/g, '\\$&'))
    .join('\\s+');
  return new RegExp(kilde, 'giu');
}

/** Every hit of the query in the files, in list order, at most SØK_MAKS. */
export function finnTreff(q: string, filer: readonly Bordfil[]): Treff[] {
  const m = søkemønster(q);
  if (!m) return [];
  const ut: Treff[] = [];
  for (const f of filer) {
    const tekst = f.text.normalize('NFC');
    const markup = erMarkup(f.name);
    m.lastIndex = 0;
    for (let r = m.exec(tekst); r; r = m.exec(tekst)) {
      if (r[0].length === 0) {
        m.lastIndex++;
        continue;
      }
      if (markup && iTagg(tekst, r.index)) continue;
      ut.push({ fil: f.id, start: r.index, end: r.index + r[0].length });
      if (ut.length >= SØK_MAKS) return ut;
    }
  }
  return ut;
}

const NAVN: Record<string, string> = {
  amp: '&',
  lt: '<',
  gt: '>',
  quot: '"',
  apos: "'",
  nbsp: ' ',
  oslash: 'ø',
  Oslash: 'Ø',
  aring: 'å',
  Aring: 'Å',
  aelig: 'æ',
  AElig: 'Æ',
  middot: '·',
  ndash: '–',
  mdash: '—',
  laquo: '«',
  raquo: '»',
};

/** A snippet of markup without its tags, with the common character references decoded. */
export function utenMarkup(t: string): string {
  let s = t.replace(/<[^<>]*>/g, ' ');
  const først = s.indexOf('>');
  if (først >= 0 && !s.slice(0, først).includes('<')) s = ' ' + s.slice(først + 1);
  const sist = s.lastIndexOf('<');
  if (sist >= 0 && !s.slice(sist).includes('>')) s = s.slice(0, sist) + ' ';
  return s.replace(/&(#x[0-9a-f]+|#[0-9]+|[a-z]+);/gi, (hele, navn: string) => {
    if (navn[0] === '#') {
      const kode = navn[1] === 'x' || navn[1] === 'X' ? parseInt(navn.slice(2), 16) : parseInt(navn.slice(1), 10);
      return kode >= 0 && kode <= 0x10ffff ? String.fromCodePoint(kode) : hele;
    }
    return NAVN[navn] ?? hele;
  });
}

const rom = (s: string) => s.replace(/\s+/g, ' ');

/** A hit's row: up to 32 characters before, the hit, up to 40 after. */
export function utdrag(f: Bordfil, t: Treff): { før: string; treff: string; etter: string; kuttet: boolean } {
  const tekst = f.text.normalize('NFC');
  if (erMarkup(f.name)) {
    const før = rom(utenMarkup(tekst.slice(Math.max(0, t.start - 80), t.start)));
    const etter = rom(utenMarkup(tekst.slice(t.end, t.end + 100)));
    return {
      før: før.slice(-32),
      treff: rom(utenMarkup(tekst.slice(t.start, t.end))),
      etter: etter.slice(0, 40),
      kuttet: t.start > 32,
    };
  }
  return {
    før: rom(tekst.slice(Math.max(0, t.start - 32), t.start)),
    treff: rom(tekst.slice(t.start, t.end)),
    etter: rom(tekst.slice(t.end, t.end + 40)),
    kuttet: t.start > 32,
  };
}

/** Whether a hit stands inside a longer word. */
export function iOrd(f: Bordfil, t: Treff): boolean {
  const tekst = f.text.normalize('NFC');
  const ord = /[\p{L}\p{N}]/u;
  return ord.test(tekst[t.start - 1] ?? '') || ord.test(tekst[t.end] ?? '');
}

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
  søk: Søk = { q: '', treff: [], i: -1 };
  private t: ReturnType<typeof setTimeout> | 0 = 0;

  constructor(private b: Arbeidsbord) {}

  get felt(): HTMLInputElement | null {
    return this.b.$('#sokFelt') as HTMLInputElement | null;
  }

  kjør(q: string): void {
    if (this.t) clearTimeout(this.t);
    this.t = 0;
    this.søk = {
      q,
      treff: finnTreff(q, this.b.lesteFiler()).sort(
        (a, c) => this.b.rekke(a.fil) - this.b.rekke(c.fil) || a.start - c.start,
      ),
      i: -1,
    };
    this.render();
    this.b.paint();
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
    const alle = this.søk.treff;
    if (alle.length === 0) return;
    const i = ((n % alle.length) + alle.length) % alle.length;
    this.søk.i = i;
    const t = alle[i];
    const lag0 = this.b.DOC(t.fil);
    if (this.b.ui.doc !== t.fil || !lag0 || !this.b.SC.contains(lag0.el)) await this.b.showDoc(t.fil, true);
    this.b.paint();
    this.render();
    const lag = this.b.DOC(t.fil);
    const omr = lag?.område(t.start, t.end);
    if (!lag || !omr) {
      this.b.toast('Treffet står ikke i selve dokumentet (for eksempel i egenskapene).');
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
    this.søk = { q: '', treff: [], i: -1 };
    const t = this.b.$('#sokTall');
    if (t) t.textContent = '';
    this.b.paint();
  }

  skjul(): void {
    const t = this.søk.treff[this.søk.i] ?? this.søk.treff[0];
    const f = t ? this.b.filAv(t.fil) : undefined;
    if (!t || !f) return;
    const canon = f.text.normalize('NFC').slice(t.start, t.end).replace(/\s+/g, ' ').trim();
    this.lukk(true);
    this.b.commitCandidate('alle', {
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
        void this.tilTreff(this.søk.i < 0 && !e.shiftKey ? 0 : this.søk.i + (e.shiftKey ? -1 : 1));
      } else if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
        e.preventDefault();
        void this.tilTreff(this.søk.i < 0 && e.key === 'ArrowDown' ? 0 : this.søk.i + (e.key === 'ArrowDown' ? 1 : -1));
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
