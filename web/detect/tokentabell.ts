// The token table and the token formats: stems and readable labels per category, the
// patterns of code and readable tokens. Plain data over the category table, without the
// name lists, so screens that only name categories do not load the lexicon.
import { kategoritabell } from './kategorier';

/** Stem and readable label (the label up to " / ") per category id, in table order. */
export const TOKENTABELL: Readonly<Record<string, { stamme: string; lapp: string }>> = Object.freeze(
  Object.fromEntries(
    Object.entries(kategoritabell).map(([id, k]) => [
      id,
      Object.freeze({ stamme: k.token, lapp: k.label.split(' / ')[0] }),
    ]),
  ),
);

/** The token stem of a category id; an id outside the table is refused. */
export function stammeFor(type: string): string {
  const rad = TOKENTABELL[type];
  if (!rad) throw new Error(`Ukjent kategori «${type}».`);
  return rad.stamme;
}

// ---------------------------------------------------------------------------
// Formats

const STAMMETEGN = 'A-ZÆØÅ';
/** A code token, anchored: stem, "_", number, an optional spelling suffix. */
const KODETOKEN = new RegExp(`^\\[([${STAMMETEGN}][${STAMMETEGN}.\\-]*)_(\\d+)([A-Z]{0,2})\\]$`, 'u');

function escRe(s: string): string {
  return s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

const LAPPER = [...new Set([...Object.values(TOKENTABELL).map((r) => r.lapp), 'Helse'])].sort(
  (a, b) => b.length - a.length,
);

/** Readable tokens such as "[Person 3b]"; a pattern source shared with the copy writer. */
export const merkelappMønster = `\\[(?:${LAPPER.map(escRe).join('|')}) \\d+[a-z]{0,2}\\]`;

/** Every code, generic or readable token (and other bracketed upper-case markers). */
export const tokenMønster = new RegExp(`\\[[${STAMMETEGN}][${STAMMETEGN}0-9_.\\-/ ]*\\]|${merkelappMønster}`, 'gu');

const STAMME_TIL_LAPP = new Map(Object.values(TOKENTABELL).map((r) => [r.stamme, r.lapp]));

/** "[HELSE_2B]" becomes "[Sensitiv 2b]"; anything else is returned unchanged. */
export function lesbarToken(tekst: string): string {
  const m = KODETOKEN.exec(tekst);
  const lapp = m && STAMME_TIL_LAPP.get(m[1]);
  if (!m || !lapp) return tekst;
  return `[${lapp} ${m[2]}${m[3].toLowerCase()}]`;
}

/** No suffix for 0; "b" to "z" for 1 to 25; two letters from 26 ("ba"). */
export function bokstavsuffiks(i: number): string {
  if (i <= 0) return '';
  if (i <= 25) return String.fromCharCode(97 + i);
  return String.fromCharCode(97 + Math.min(25, Math.floor(i / 26)), 97 + (i % 26));
}

export function medBokstavsuffiks(token: string, i: number): string {
  if (i <= 0) return token;
  if (/_\d+\]$/.test(token)) return `${token.slice(0, -1)}${bokstavsuffiks(i).toUpperCase()}]`;
  if (/ \d+\]$/.test(token)) return `${token.slice(0, -1)}${bokstavsuffiks(i)}]`;
  return token;
}

export interface Stavemåteregister {
  kart: Map<string, string[]>;
  nr(lesbar: string, stavemåte: string): number;
  tekstFor(tekst: string): { lapp: string; tekst: string } | undefined;
}

export function stavemåteregister(): Stavemåteregister {
  const kart = new Map<string, string[]>();
  return {
    kart,
    nr(lesbar, stavemåte) {
      let liste = kart.get(lesbar);
      if (!liste) kart.set(lesbar, (liste = []));
      let i = liste.indexOf(stavemåte);
      if (i < 0) i = liste.push(stavemåte) - 1;
      return i;
    },
    tekstFor(tekst) {
      for (const [lapp, liste] of kart) {
        for (let i = 0; i < liste.length; i++)
          if (medBokstavsuffiks(lapp, i) === tekst) return { lapp, tekst: liste[i] };
      }
      return undefined;
    },
  };
}

/** Entity key to token; with `forekomst`, each spelling gets its own suffixed token. */
export type Tokenkart = Map<string, string> & { forekomst?: (token: string, stavemåte: string) => string };

export function forekomstKart(tokens: Tokenkart, register: Stavemåteregister): Tokenkart {
  const kopi: Tokenkart = new Map(tokens);
  kopi.forekomst = (token, stavemåte) => {
    const lesbar = lesbarToken(token);
    return lesbar === token ? token : medBokstavsuffiks(token, register.nr(lesbar, stavemåte));
  };
  return kopi;
}

export interface Tokenspenn {
  start: number;
  end: number;
  token: string;
  delmerke?: (del: string) => string;
}

/** Spans of one replaced text: one, or with `forekomst` one per group between tabs and line breaks. */
export function tokenSpenn(tokens: Tokenkart, token: string, tekst: string, start: number): Tokenspenn[] {
  const forekomst = tokens.forekomst;
  if (!forekomst) return [{ start, end: start + tekst.length, token }];
  const delmerke = (del: string) => forekomst(token, del);
  return [...tekst.matchAll(/\S(?:[^\t\n\r]*\S)?/gu)].map((m) => ({
    start: start + m.index,
    end: start + m.index + m[0].length,
    token: forekomst(token, m[0]),
    delmerke,
  }));
}

/** The highest number per stem of the unsuffixed code tokens already in the texts. */
export function høyesteNummer(tekster: Iterable<string>): Map<string, number> {
  const ut = new Map<string, number>();
  const mønster = new RegExp(`\\[([${STAMMETEGN}][${STAMMETEGN}.\\-]*)_(\\d+)\\]`, 'gu');
  for (const t of tekster) {
    for (const m of t.matchAll(mønster)) ut.set(m[1], Math.max(ut.get(m[1]) ?? 0, Number(m[2])));
  }
  return ut;
}
