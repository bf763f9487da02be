// Tables as the structural passes see them: the rows of a document's cells (spreadsheet and
// CSV rows from the reader, lines split at tabs or wide gaps, and, without a layout, a
// delimited table read from the text itself), header rows, and the name role of a header.
import type { Celleområde, Kjerneinndata } from './pipeline';
import { overlappstest } from './spenn';

export interface Celle {
  start: number;
  end: number;
  /** The trimmed text of the cell. */
  tekst: string;
}

export type Tabellrad = Celle[];

const lav = (s: string): string => s.toLowerCase();

/** A cell with its surrounding blanks and one pair of outer quotes left out. */
export function celle(tekst: string, start: number, end: number): Celle {
  let a = start;
  let b = end;
  while (a < b && /\s/.test(tekst[a])) a++;
  while (b > a && /\s/.test(tekst[b - 1])) b--;
  if (b - a >= 2 && tekst[a] === '"' && tekst[b - 1] === '"') {
    a++;
    b--;
    while (a < b && /\s/.test(tekst[a])) a++;
    while (b > a && /\s/.test(tekst[b - 1])) b--;
  }
  return { start: a, end: b, tekst: tekst.slice(a, b) };
}

// ---- Delimited text ---------------------------------------------------------------------------

export interface CsvTabell {
  poster: Array<{ start: number; felt: Array<[number, number]> }>;
  /** The index of the header record. */
  hode: number;
  skille: string;
}

function delPost(tekst: string, start: number, end: number, skille: string): Array<[number, number]> {
  const felt: Array<[number, number]> = [];
  let fra = start;
  let sitert = false;
  for (let i = start; i < end; i++) {
    const c = tekst[i];
    if (c === '"') {
      if (!sitert && i === fra) sitert = true;
      else if (sitert && tekst[i + 1] === '"') i++;
      else if (sitert) sitert = false;
    } else if (c === skille && !sitert) {
      felt.push([fra, i]);
      fra = i + 1;
    }
  }
  felt.push([fra, end]);
  return felt;
}

const HODEFELT_UGYLDIG = /[?!]|:(?!\s*$)/;

function likerHodefelt(t: string): boolean {
  const s = t.trim().replace(/^"|"$/g, '');
  if (s === '' || s.split(/\s+/).length > 4 || HODEFELT_UGYLDIG.test(s)) return false;
  if (/\p{L}{4}\.$/u.test(s) && (/\s/.test(s) || s.length > 7) && !/(?:nr|no|nummer)\.$/i.test(s)) return false;
  return true;
}

/** Records split at line feeds outside quotes; blank records and "# " comments are left out. */
function poster(tekst: string): Array<[number, number]> {
  const ut: Array<[number, number]> = [];
  let fra = 0;
  let sitert = false;
  for (let i = 0; i <= tekst.length; i++) {
    const c = tekst[i];
    if (c === '"') {
      if (sitert && tekst[i + 1] === '"') i++;
      else sitert = !sitert;
    } else if (i === tekst.length || (c === '\n' && !sitert)) {
      const slutt = i > fra && tekst[i - 1] === '\r' ? i - 1 : i;
      const linje = tekst.slice(fra, slutt);
      if (linje.trim() !== '' && !linje.startsWith('# ')) ut.push([fra, slutt]);
      fra = i + 1;
      if (ut.length > 200_000) break;
    }
  }
  return ut;
}

const lesCsvMinne = new Map<string, CsvTabell | null>();

/** The delimited table of a text: its separator, its records and its header record. */
export function lesCsv(tekst: string): CsvTabell | null {
  const kjent = lesCsvMinne.get(tekst);
  if (kjent !== undefined) return kjent;
  const svar = beregnCsv(tekst);
  if (lesCsvMinne.size > 16) lesCsvMinne.clear();
  lesCsvMinne.set(tekst, svar);
  return svar;
}

function beregnCsv(tekst: string): CsvTabell | null {
  if (!/[;\t,]/.test(tekst)) return null;
  const alle = poster(tekst);
  if (alle.length < 2) return null;
  let fra = 0;
  let kandidater = [';', '\t', ','];
  const sep = /^sep=(.)$/i.exec(tekst.slice(alle[0][0], alle[0][1]).trim());
  if (sep) {
    kandidater = [sep[1]];
    fra = 1;
  }
  let best: { skille: string; antall: number; enige: number } | null = null;
  for (const s of kandidater) {
    const tall = new Map<number, number>();
    for (const [a, b] of alle.slice(fra, fra + 10)) {
      const n = delPost(tekst, a, b, s).length;
      if (n >= 2) tall.set(n, (tall.get(n) ?? 0) + 1);
    }
    let antall = 0;
    let enige = 0;
    for (const [n, k] of tall) if (k > enige || (k === enige && n > antall)) [antall, enige] = [n, k];
    if (antall < 2) continue;
    if (!best || enige > best.enige || (enige === best.enige && antall > best.antall))
      best = { skille: s, antall, enige };
  }
  if (!best) return null;
  const tabell: CsvTabell = {
    poster: alle.map(([a, b]) => ({ start: a, felt: delPost(tekst, a, b, best!.skille) })),
    hode: -1,
    skille: best.skille,
  };
  for (let i = fra; i < Math.min(alle.length, fra + 10); i++) {
    if (tabell.poster[i].felt.length === best.antall) {
      tabell.hode = i;
      break;
    }
  }
  if (tabell.hode < 0) return null;
  if (!tabell.poster[tabell.hode].felt.every(([a, b]) => likerHodefelt(tekst.slice(a, b)))) return null;
  return tabell;
}

// ---- Rows of cells ------------------------------------------------------------------------------

/** A line split at every run of tabs or of three or more blanks; null when it does not split. */
function tekstrad(tekst: string, start: number, end: number): Tabellrad | null {
  const linje = tekst.slice(start, end);
  if (!/\t|[ \u00a0]{3}/.test(linje)) return null;
  const rad: Tabellrad = [];
  const skille = /\t+|[ \u00a0]{3,}/g;
  let fra = 0;
  let m: RegExpExecArray | null;
  while ((m = skille.exec(linje)) !== null) {
    rad.push(celle(tekst, start + fra, start + m.index));
    fra = m.index + m[0].length;
  }
  rad.push(celle(tekst, start + fra, end));
  const fulle = rad.filter((c) => c.tekst !== '');
  return fulle.length >= 2 ? rad : null;
}

const radMinne = new WeakMap<Kjerneinndata, Tabellrad[]>();

const SKILLELINJE = /^\s*\|?\s*:?-+:?\s*(?:\|\s*:?-+:?\s*)*\|?\s*$/u;

/**
 * The rows of the pipe tables of a text without layout: a run of lines holding "|" is a table;
 * with a separator line ("|---|:--:|") every other line of the run is a row, without one only
 * the lines that begin and end with "|". Cells are split at "|"; a row needs two cells.
 */
export function rørtabeller(tekst: string): Tabellrad[] {
  if (!tekst.includes('|')) return [];
  const ut: Tabellrad[] = [];
  let løp: Array<{ start: number; end: number }> = [];
  const avslutt = (): void => {
    const skille = løp.some((l) => SKILLELINJE.test(tekst.slice(l.start, l.end)));
    for (const l of løp) {
      const linje = tekst.slice(l.start, l.end);
      if (SKILLELINJE.test(linje)) continue;
      const t = linje.trim();
      if (!skille && !(t.length > 1 && t.startsWith('|') && t.endsWith('|'))) continue;
      // The outer pipes open and close the row; they bound no cell of their own.
      const a = l.start + linje.indexOf(t) + (t.startsWith('|') ? 1 : 0);
      const b = l.start + linje.indexOf(t) + t.length - (t.endsWith('|') && t.length > 1 ? 1 : 0);
      const rad: Tabellrad = [];
      let fra = a;
      for (let i = a; i <= b; i++) {
        if (i === b || tekst[i] === '|') {
          rad.push(celle(tekst, fra, i));
          fra = i + 1;
        }
      }
      if (rad.length >= 2) ut.push(rad);
    }
    løp = [];
  };
  let start = 0;
  for (;;) {
    const brudd = tekst.indexOf('\n', start);
    let e = brudd < 0 ? tekst.length : brudd;
    if (e > start && tekst[e - 1] === '\r') e--;
    if (tekst.slice(start, e).includes('|')) løp.push({ start, end: e });
    else if (løp.length) avslutt();
    if (brudd < 0) break;
    start = brudd + 1;
  }
  if (løp.length) avslutt();
  return ut;
}

/**
 * Every row of cells the document has, in text order: the reader's table rows (paragraph
 * runs of a plain text are no rows), without a layout the records of a delimited table found
 * in the text and its pipe tables, and every line split at tabs or wide gaps that no such row
 * already holds.
 */
export function tabellrader(inn: Kjerneinndata): Tabellrad[] {
  const kjent = radMinne.get(inn);
  if (kjent) return kjent;
  const ut: Tabellrad[] = [];
  const { tekst } = inn;
  for (const r of inn.rader) {
    if ((r as { avsnitt?: boolean }).avsnitt || r.length < 2) continue;
    ut.push(r.map((c: Celleområde) => celle(tekst, c.start, c.end)));
  }
  if (ut.length === 0 && !inn.harLayout) {
    const csv = lesCsv(tekst);
    if (csv) {
      for (const p of csv.poster) {
        if (p.felt.length < 2) continue;
        ut.push(p.felt.map(([a, b]) => celle(tekst, a, b)));
      }
    }
  }
  if (!inn.harLayout)
    for (const r of rørtabeller(tekst))
      if (!ut.some((u) => u[0].start <= r[0].start && r[0].start <= u[u.length - 1].end)) ut.push(r);
  const iRad = overlappstest(
    ut.map((r) => ({ start: r[0].start, end: Math.max(r[0].start + 1, r[r.length - 1].end) })),
  );
  for (const b of inn.blokker) {
    let start = b.start;
    for (;;) {
      const brudd = tekst.indexOf('\n', start);
      const e = brudd < 0 || brudd >= b.end ? b.end : brudd;
      const rad = iRad(start, Math.max(e, start + 1)) ? null : tekstrad(tekst, start, e);
      if (rad) ut.push(rad);
      if (e >= b.end) break;
      start = e + 1;
    }
  }
  ut.sort((a, b) => a[0].start - b[0].start);
  radMinne.set(inn, ut);
  return ut;
}

// ---- Header roles ---------------------------------------------------------------------------------

export type Navnerolle = 'fornavn' | 'mellomnavn' | 'etternavn' | 'kallenavn' | 'generell' | 'hel' | 'svak';

const ROLLER: Array<[Navnerolle, RegExp]> = [
  [
    'fornavn',
    /^(?:fornavn|fornavn og mellomnavn|førenamn|fornamn|førenamn og mellomnamn|first ?name|given names?|förnamn)$/,
  ],
  ['mellomnavn', /^(?:mellomnavn|mellomnamn|middle names?)$/],
  ['etternavn', /^(?:etternavn|etternamn|slektsnavn|slektsnamn|last ?name|surname|family name|efternamn)$/],
  ['kallenavn', /^(?:kallenavn|kallenamn|nick ?name)$/],
  ['generell', /^(?:navn|namn|name)$/],
  [
    'hel',
    /^(?:fullt navn|fullstendig navn|full name|for- og etternavn|fornavn og etternavn|fornavn etternavn|etternavn fornavn|etternavn og fornavn|(?:barn|elev|pasient|klient|søker|ansatt|deltaker|foresatte|kontaktperson|pårørende|mor|far|lege)s navn|navn (?:på )?(?:barn(?:et)?|elev(?:en)?|pasient(?:en)?|klient(?:en)?|ansatt|deltaker|søker|foresatte?|pårørende|kontaktperson|mor|far)|barnenavn|elevnavn|pasientnavn|klientnavn|ansattnavn|deltakernavn|(?:barn|elev|pasient|klient|ansatt|medarbeider|arbeidstaker|saksbehandler|kontaktperson|foresatte?|forelder)(?: ?\d)?|foreldre|mor|far|pårørende|nærmeste pårørende|søker|leietaker|deltaker|deltager|lege|fastlege|behandler|lærer|kontaktlærer|nærmeste leiar|nærmeste leder|ektefelle|samboer|sambuar|verge|tilsett|pasient|elev|søkjar|leigetakar|deltakar|pårørande|employee(?: name)?|patient(?: name)?|student(?: name)?|child|contact person|contact name)$/,
  ],
  [
    'svak',
    /^(?:budgivere?|motpart(?:en)?|saksøker|saksøkte|fornærmet|vitne|tolk|kunde|kundenavn|mottaker|mottakers navn|avsender|eier|kontakt|ansvarlig|leder|selger|kjøper|medlem|medlemsnavn|customer(?: name)?|owner|contact|recipient|sender)$/,
  ],
];

/** The name role of a column header or field label, or null. */
export function overskriftRolle(tekst: string): Navnerolle | null {
  const s = lav(
    tekst
      .replace(/\s*\([^)]*\)\s*$/, '')
      .replace(/[:*]+\s*$/, '')
      .trim()
      .replace(/\s+/g, ' '),
  );
  if (s === '' || s.length > 40) return null;
  for (const [rolle, m] of ROLLER) if (m.test(s)) return rolle;
  return null;
}

/** A header row: one cell with a name role, every filled cell a letter first and no digit pair. */
export function erNavnehode(rad: Tabellrad): boolean {
  const fulle = rad.filter((c) => c.tekst !== '');
  if (!fulle.some((c) => overskriftRolle(c.tekst))) return false;
  return fulle.every((c) => /^\p{L}/u.test(c.tekst) && !/\d\d/.test(c.tekst.replace(/(?:19|20)\d\d/g, '')));
}
