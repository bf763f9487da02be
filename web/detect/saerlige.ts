// Special categories of personal data (health, trade-union membership, religion, ethnic
// origin, political opinion, sexual orientation, criminal matters), found as phrases from a
// fixed Norwegian vocabulary and merged where only small words stand between them.
import { ANDRE, ANDRE_KORT, EKSAKTE, HELSE, SÆRLIGE_ORD } from './data/saerligeord';
import { leggTil } from './kategorier';
import type { Regelkontekst } from './regler';
import { treff } from './monster';
import { ordstartform, raskt, Vilkårsmønster, type Vilkår } from './raskmonster';
import { forbokstaver } from './forbokstav';

const FØR = '(?<![\\p{L}\\p{N}])';
const ETTER = '(?![\\p{L}\\p{N}])';

const alternasjon = (liste: readonly string[]): string => liste.map((p) => `(?:${p})`).join('|');

// Written by the terms' first letters (forbokstav.ts) and tried only at the word starts whose
// first letters begin a term (ordstart.ts): the same matches.
const HOVED = ordstartform(forbokstaver(`${FØR}(?:${alternasjon([...HELSE, ...ANDRE])})${ETTER}`, 'giu'), 'giu');
// What each alternative with a look-behind needs in the text to match at all: the literal it
// consumes or looks back at. A text without it is searched without the alternative, so that
// JavaScriptCore compiles the pattern (it interprets any pattern with a look-behind).
const EKSAKT_VILKÅR: ReadonlyArray<readonly [kjennetegn: string, finnes: RegExp]> = [
  ['\\((?:Delta|Parat|Lederne)\\)', /\((?:Delta|Parat|Lederne)\)/],
  ['er[ ](?:same', /er sam/],
  ['A[ ]?:[ ]?)', /A ?:/],
  ['(?:A|Vurdering)[ ]?:[ ]?)', /(?:A|Vurdering) ?:/],
  ['Vurdering[ ]?:[ ]?)', /Vurdering/],
  ['(?:ICPC|ICD|[Dd]iagnosekode)', /ICPC|ICD|[Dd]iagnosekode/],
];
function eksaktVilkår(): Vilkår[] {
  return EKSAKTE.flatMap((p, i): Vilkår[] => {
    if (!p.includes('(?<')) return [];
    const v = EKSAKT_VILKÅR.find(([kjennetegn]) => p.includes(kjennetegn));
    if (!v || i === 0) throw new Error(`Et uttrykk med tilbakeblikk mangler vilkår: ${p}`);
    return [[`|(?:${p})`, v[1]]];
  });
}
const EKSAKT = new Vilkårsmønster(`${FØR}(?:${alternasjon(EKSAKTE)})${ETTER}`, eksaktVilkår(), 'gu');
const HELSELISTE = raskt(new RegExp(`${FØR}(?:${alternasjon(HELSE)})${ETTER}`, 'iu'));
const ANDRELISTE = raskt(new RegExp(`${FØR}(?:${alternasjon(ANDRE)})${ETTER}`, 'iu'));

const BINDEORD = new Set(
  'for i på med etter av og til en et ei den det som pga pga. grunnet grunn venstre høyre akutt kronisk lett alvorlig mild under fra'.split(' '),
);

/** A gap that joins two phrases: a few small words and commas, no sentence mark or break. */
function erBindeledd(gap: string): boolean {
  if (gap.length > 40 || /[\n;:!?]/.test(gap)) return false;
  if (/\./.test(gap.replace(/(?<![\p{L}])pga\./giu, ''))) return false;
  const ord = gap.split(/[\s,]+/).filter(Boolean);
  return ord.length <= 3 && ord.every((o) => BINDEORD.has(o.toLowerCase()));
}

const DIAGNOSEKODE_FØR = /(?<![\p{L}\p{N}])[A-Z]\d{2}(?:\.\d{1,2})?[ \t]+$/u;

/** The merged spans of special-category phrases in a text. */
export function finnSærligeUttrykk(tekst: string): Array<[number, number]> {
  const spenn: Array<[number, number]> = [];
  for (const m of treff(HOVED, tekst)) spenn.push([m.index, m.index + m[0].length]);
  if (/\p{Lu}/u.test(tekst)) for (const m of treff(EKSAKT, tekst)) spenn.push([m.index, m.index + m[0].length]);
  if (spenn.length === 0) return spenn;
  spenn.sort((a, b) => a[0] - b[0] || b[1] - a[1]);
  const ut: Array<[number, number]> = [];
  for (const [a, b] of spenn) {
    const siste = ut[ut.length - 1];
    if (siste && (a < siste[1] || erBindeledd(tekst.slice(siste[1], a)))) {
      siste[1] = Math.max(siste[1], b);
      continue;
    }
    ut.push([a, b]);
  }
  for (const s of ut) {
    const kode = DIAGNOSEKODE_FØR.exec(tekst.slice(Math.max(0, s[0] - 12), s[0]));
    if (kode) s[0] -= kode[0].length;
  }
  return ut;
}

export function harSærligUttrykk(tekst: string): boolean {
  return finnSærligeUttrykk(tekst).length > 0;
}

/** The whole trimmed text is a special-category heading word. */
export function erSærligOrd(tekst: string): boolean {
  return SÆRLIGE_ORD.has(tekst.trim().toLowerCase());
}

/** "MS" before a capitalised name is a ship's prefix or a title, not the diagnosis. */
export function msFørNavn(tekst: string, start: number, end: number): boolean {
  return tekst.slice(start, end).toUpperCase() === 'MS' && /^[ \u00a0]+\p{Lu}/u.test(tekst.slice(end, end + 4));
}

/** The span stands as a heading of its own line: only marks before it, only a colon after it. */
export function stårSomOverskrift(tekst: string, start: number, end: number): boolean {
  const a = tekst.lastIndexOf('\n', start - 1) + 1;
  let b = tekst.indexOf('\n', end);
  if (b < 0) b = tekst.length;
  return /^[\s#*]*$/u.test(tekst.slice(a, start)) && /^[\s:]*$/u.test(tekst.slice(end, b));
}

const TVETYDIGE = new Set(['ME', 'LO', 'LAR', 'MS', 'Parat', 'Delta', 'Lederne']);

/** An abbreviation that is an ordinary word when spelled otherwise than it was found. */
export function erTvetydigForkortelse(ord: string, funnetTekst: string): boolean {
  const o = ord.trim();
  return TVETYDIGE.has(o) && o !== funnetTekst;
}

/** The text holds a special-category term that is not about health, and no health term. */
export function erAnnenSærligKategori(tekst: string): boolean {
  return (ANDRELISTE.test(tekst) || ANDRE_KORT.test(tekst)) && !HELSELISTE.test(tekst);
}

/** The rule detector's family: each merged phrase is a special-category finding. */
export function særligeKategorier(k: Regelkontekst): void {
  for (const [a, b] of finnSærligeUttrykk(k.tekst)) {
    leggTil(k.funn, { type: 'health', text: k.tekst.slice(a, b), start: a, end: b, confidence: 0.7, source: 'regel' });
  }
}
