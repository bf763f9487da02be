// The desk's text search: a text found in the read text of every file of the folder, in list
// order. Mail and web pages are read from their source, so hits inside markup are skipped and
// snippets lose their tags. Plain rules over the files' texts; the desk draws the list.

/** What the search needs of a read file. */
export interface Søkefil {
  id: string;
  name: string;
  text: string;
}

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
export function finnTreff(q: string, filer: readonly Søkefil[]): Treff[] {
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
export function utdrag(f: Søkefil, t: Treff): { før: string; treff: string; etter: string; kuttet: boolean } {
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
export function iOrd(f: Søkefil, t: Treff): boolean {
  const tekst = f.text.normalize('NFC');
  const ord = /[\p{L}\p{N}]/u;
  return ord.test(tekst[t.start - 1] ?? '') || ord.test(tekst[t.end] ?? '');
}

/** A new query: its hits in list order (files by their place in the list), none chosen yet. */
export function nyttSøk(q: string, filer: readonly Søkefil[], rekke: (fil: string) => number): Søk {
  const treff = finnTreff(q, filer).sort((a, c) => rekke(a.fil) - rekke(c.fil) || a.start - c.start);
  return { q, treff, i: -1 };
}

export const tomtSøk = (): Søk => ({ q: '', treff: [], i: -1 });

/** Goes to hit n, counted round the list either way; unchanged when there are none. */
export function tilTreffNr(søk: Søk, n: number): Søk {
  const len = søk.treff.length;
  if (len === 0) return søk;
  return { ...søk, i: ((n % len) + len) % len };
}

/** The next hit from a step (1 on, -1 back), starting at the first when none is chosen and going on. */
export function søkSteg(søk: Søk, steg: 1 | -1): number {
  return søk.i < 0 && steg > 0 ? 0 : søk.i + steg;
}

/** What "Skjul alle" hides: the chosen hit (else the first) as it stands in its file. */
export function søketsVerdi(
  søk: Søk,
  filAv: (id: string) => Søkefil | undefined,
): { treff: Treff; canon: string } | null {
  const t = søk.treff[søk.i] ?? søk.treff[0];
  const f = t ? filAv(t.fil) : undefined;
  if (!t || !f) return null;
  return { treff: t, canon: f.text.normalize('NFC').slice(t.start, t.end).replace(/\s+/g, ' ').trim() };
}
