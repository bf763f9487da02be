// The code list of the "kort" code form: which full label each short label in the text
// stands for, written as text, CSV or Markdown, and read back from any of them (also
// from tables pasted out of Office documents).
import { TOKENTABELL } from '../detect/lett';

export const KODELISTE_TITTEL = 'Kodeliste fra Nivra';
export const KODELISTE_FORKLARING =
  'Opplysningene i dette dokumentet er skjult bak koder. Tabellen viser hvilken full kode hver kort kode står for. Kodene kan bare føres tilbake med avsenderens nøkkel. Ikke slett listen hvis dokumentet skal kunne føres tilbake.';
export const KODELISTE_KOLONNER = ['I teksten', 'Full kode'] as const;

export function kodelisteForklaring(nøkkelId?: string | null): string {
  if (!nøkkelId) return KODELISTE_FORKLARING;
  return `${KODELISTE_FORKLARING} Nøkkel: ${nøkkelId}. Numrene i teksten gjelder bare med denne nøkkelen.`;
}

/** One row: the label in the text and the full label it stands for. */
export type Kodelisterad = readonly [string, string];
export type Kodelisteform = 'tekst' | 'csv' | 'md';

function csvFelt(felt: string, skille: string): string {
  if (/[";,\n]/.test(felt) || felt.includes(skille)) return `"${felt.replace(/"/g, '""')}"`;
  return felt;
}

export function skrivKodeliste(
  rader: readonly Kodelisterad[],
  form: Kodelisteform,
  skille = ';',
  linjeskift = '\n',
  forklaring = KODELISTE_FORKLARING,
): string {
  const [venstre, høyre] = KODELISTE_KOLONNER;
  let linjer: string[];
  if (form === 'tekst') {
    linjer = [KODELISTE_TITTEL, '', forklaring, '', `${venstre}\t${høyre}`, ...rader.map(([a, b]) => `${a}\t${b}`)];
  } else if (form === 'csv') {
    const f = (s: string) => csvFelt(s, skille);
    linjer = [f(KODELISTE_TITTEL), f(forklaring), `${f(venstre)}${skille}${f(høyre)}`, ...rader.map(([a, b]) => `${f(a)}${skille}${f(b)}`)];
  } else {
    linjer = [`## ${KODELISTE_TITTEL}`, '', forklaring, '', `| ${venstre} | ${høyre} |`, '| --- | --- |', ...rader.map(([a, b]) => `| ${a} | ${b} |`)];
  }
  return linjer.join(linjeskift);
}

const STAMME = '[A-ZÆØÅ][A-ZÆØÅ.-]*';
const BRUTT_ETIKETT = new RegExp(`\\[${STAMME}_[0-9A-Z-]*(?:[ \\t]*(?:\\r\\n|\\n|\\r)[ \\t]*[0-9A-Z-]+)+\\]`, 'gu');
const PAR = new RegExp(`\\[([^\\[\\]\\r\\n]{1,40})\\][\\s|;,"\\t]+(\\[${STAMME}_[0-9A-Z]+-[0-9A-Z]+\\])`, 'gu');

/** The pairs of the last code list in a text, in order. */
export function lesKodeliste(tekst: string): [string, string][] {
  const fra = tekst.lastIndexOf(KODELISTE_TITTEL);
  if (fra < 0) return [];
  const del = tekst.slice(fra).replace(BRUTT_ETIKETT, (m) => m.replace(/\s+/g, ''));
  return [...del.matchAll(PAR)].map((m) => [`[${m[1]}]`, m[2]]);
}

function escRe(s: string): string {
  return s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

/** "[" + the inner text with no-break spaces as blanks, in lower case + "]". */
export function normalLapp(etikett: string): string {
  const indre = etikett.replace(/^\[/, '').replace(/\]$/, '');
  return `[${indre.replace(/\u00a0/g, ' ').toLowerCase()}]`;
}

/** A pattern that finds any of the short labels, bracketed or bare; null for none. */
export function kodelisteMønster(korte: Iterable<string>): RegExp | null {
  const indre = [...new Set([...korte].map((k) => k.replace(/^\[/, '').replace(/\]$/, '')))]
    .filter((k) => k.length > 0)
    .sort((a, b) => b.length - a.length)
    .map((k) => escRe(k).replace(/ /g, '[ \\u00a0]'));
  if (indre.length === 0) return null;
  const alt = indre.join('|');
  return new RegExp(`\\[(?:${alt})\\]|(?<![\\p{L}\\p{N}\\[_])(?:${alt})(?![\\p{L}\\p{N}\\]])`, 'giu');
}

const LAPPORD = [...new Set(Object.values(TOKENTABELL).map((r) => r.lapp))].sort((a, b) => b.length - a.length);

/** Readable numbered labels ("[Person 1234567]"): what a list must explain. */
export const KODE_MØNSTER = new RegExp(
  `(?<![\\p{L}\\p{N}])\\[?(?:${LAPPORD.map(escRe).join('|')})[ \\u00a0]\\d{5,8}\\p{L}{0,2}\\]?(?![\\p{L}\\p{N}])`,
  'giu',
);

const LB = '(?:\\r\\n|\\n)';
const TILLAGT_BLOKK = new RegExp(
  `${LB}${LB}(?:<pre class="nivra-kodeliste">)?${escRe(KODELISTE_TITTEL)}${LB}${LB}` +
    `${escRe('Opplysningene i dette dokumentet er skjult bak koder.')}[^\\r\\n]*${LB}${LB}` +
    `${escRe(KODELISTE_KOLONNER[0])}\\t${escRe(KODELISTE_KOLONNER[1])}` +
    // In an HTML part the list stands on its own line before the closing body tag.
    `(?:${LB}\\[[^\\[\\]\\r\\n]{1,40}\\]\\t\\[[^\\[\\]\\r\\n]+\\])*(?:</pre>(?:${LB}(?=</body))?)?`,
  'gu',
);

export interface UtenKodeliste {
  tekst: string;
  tvetydige: string[];
  ukjente: string[];
}

/** The text without its code list, with its short labels turned back into full labels. */
export function fjernKodelisteTekst(tekst: string): UtenKodeliste {
  const par = lesKodeliste(tekst);
  const tittel = tekst.lastIndexOf(KODELISTE_TITTEL);
  if (par.length === 0 || tittel < 0) return { tekst, tvetydige: [], ukjente: [] };

  let kutt = tittel;
  while (kutt > 0 && /[#\s]/u.test(tekst[kutt - 1])) kutt--;
  const blokker = [...tekst.matchAll(TILLAGT_BLOKK)];
  const siste = blokker[blokker.length - 1];
  let beholdt: string;
  if (siste && tekst.slice(siste.index + siste[0].length).trim() !== '') beholdt = tekst.replace(TILLAGT_BLOKK, '');
  else beholdt = tekst.slice(0, kutt);

  const kart = new Map<string, string>();
  const tvetydige: string[] = [];
  for (const [kort, full] of par) {
    const n = normalLapp(kort);
    const før = kart.get(n);
    if (før === undefined) kart.set(n, full);
    else if (før !== full && !tvetydige.includes(kort)) tvetydige.push(kort);
  }
  const mønster = kodelisteMønster(par.map(([k]) => k));
  if (mønster) beholdt = beholdt.replace(mønster, (m) => kart.get(normalLapp(m)) ?? m);
  if (/[\r\n]$/.test(tekst) && !/[\r\n]$/.test(beholdt)) beholdt += '\n';

  const ukjente: string[] = [];
  for (const m of beholdt.matchAll(KODE_MØNSTER)) {
    if (!kart.has(normalLapp(m[0])) && !ukjente.includes(m[0])) ukjente.push(m[0]);
  }
  return { tekst: beholdt, tvetydige, ukjente };
}

export function xmlEscape(tekst: string): string {
  return tekst.replace(/[&<>"']/g, (t) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&apos;' })[t]!);
}
