// A value typed over several cells of a sheet ("Kari" in one cell, "Nordmann" in the next)
// is found by no cell alone. After every part is cleaned, each sheet's cells are read in order
// as one text, one line a cell, and what the finder finds there is taken out of the cells it
// covers: the first of them gets the token.
import { dekod, escTekst, type Delebruk, type Kontorfinner } from './kontorxml';
import type { Kontordeler } from './kontorpakke';

export const CELLETEKST = {
  sammen: (n: number) => `${n} celle(r) renset sammen med cellen ved siden av (en opplysning over flere celler)`,
  delte: (n: number) => `${n} delt(e) streng(er) ingen celle lenger viser, er tømt`,
} as const;

const DELTE = 'xl/sharedStrings.xml';
const ARK = /^xl\/worksheets\/[^/]+\.xml$/iu;
const CELLE = /<c\b([^>]*?)(?:\/>|>([\s\S]*?)<\/c>)/gu;
const SI = /<si\b[^>]*?(?:\/>|>([\s\S]*?)<\/si>)/gu;

/** The text a string item or an inline string shows: its text runs, without the phonetic ones. */
export function strengtekst(xml: string): string {
  const uten = xml.replace(/<rPh\b[\s\S]*?<\/rPh>/gu, '');
  let t = '';
  for (const m of uten.matchAll(/<t\b[^>]*?(?:\/>|>([\s\S]*?)<\/t>)/gu)) t += dekod(m[1] ?? '');
  return t;
}

const attr = (attrs: string, navn: string): string | undefined =>
  new RegExp(`\\s${navn}\\s*=\\s*["']([^"']*)["']`, 'u').exec(attrs)?.[1];

interface Celle {
  start: number;
  slutt: number;
  attrs: string;
  innhold: string;
  tekst: string;
  delt: number | null;
}

function lesCeller(xml: string, delte: readonly string[]): Celle[] {
  const ut: Celle[] = [];
  for (const m of xml.matchAll(CELLE)) {
    const attrs = m[1];
    const innhold = m[2] ?? '';
    const type = attr(attrs, 't');
    const v = /<v\b[^>]*>([\s\S]*?)<\/v>/u.exec(innhold)?.[1];
    let tekst = '';
    let delt: number | null = null;
    // An error value ("#VALUE!", "#N/A") is the workbook's own code, not text anyone typed:
    // its words are never searched, so a name found as "Value" cannot rewrite it.
    if (type === 's' && v !== undefined) {
      delt = Number(dekod(v).trim());
      tekst = Number.isInteger(delt) ? (delte[delt] ?? '') : '';
    } else if (type === 'inlineStr') {
      const is = /<is\b[^>]*>([\s\S]*?)<\/is>/u.exec(innhold)?.[1];
      tekst = is === undefined ? '' : strengtekst(is);
    } else if (v !== undefined && type !== 'e') tekst = dekod(v);
    ut.push({ start: m.index, slutt: m.index + m[0].length, attrs, innhold, tekst, delt });
  }
  return ut;
}

/** The cell with its new text: a formula keeps its place, text becomes an inline string. */
function skrivCelle(c: Celle, tekst: string): string {
  const attrs = c.attrs.replace(/\st\s*=\s*["'][^"']*["']/u, '');
  const f = /<f\b[^>]*?(?:\/>|>[\s\S]*?<\/f>)/u.exec(c.innhold)?.[0];
  const andre = c.innhold.replace(/<(f|v|is)\b[^>]*?(?:\/>|>[\s\S]*?<\/\1>)/gu, '');
  if (f) return `<c${attrs} t="str">${f}<v>${escTekst(tekst)}</v>${andre}</c>`;
  if (tekst) return `<c${attrs} t="inlineStr"><is><t xml:space="preserve">${escTekst(tekst)}</t></is>${andre}</c>`;
  if (andre.trim()) return `<c${attrs}>${andre}</c>`;
  return `<c${attrs}/>`;
}

/** The cross-cell pass over every sheet of a workbook; notes are added as "{part}: {text}". */
export function rensPåTversAvCeller(p: Kontordeler, finn: Kontorfinner, notater: string[]): void {
  const delteXml = p.tekst(DELTE);
  const delte = delteXml === undefined ? [] : [...delteXml.matchAll(SI)].map((m) => strengtekst(m[1] ?? ''));
  const forlatt = new Set<number>();
  const ark = [...p.deler.keys()].filter((n) => ARK.test(n));
  const brukt = new Set<number>();

  for (const n of ark) {
    const xml = p.tekst(n);
    if (xml === undefined) continue;
    const celler = lesCeller(xml, delte);
    const tekster = celler.map((c) => c.tekst);
    const starter: number[] = [];
    let pos = 0;
    for (const t of tekster) {
      starter.push(pos);
      pos += t.length + 1;
    }
    const hel = tekster.join('\n');
    const spenn = hel.trim() ? finn(hel, { linjekant: true }) : [];
    // The cell an offset lies in: the last one that starts at or before it.
    const celleFor = (o: number): number => {
      let lo = 0;
      let hi = starter.length - 1;
      while (lo < hi) {
        const mid = (lo + hi + 1) >> 1;
        if (starter[mid] <= o) lo = mid;
        else hi = mid - 1;
      }
      return lo;
    };
    const nye = [...tekster];
    const endret = new Set<number>();
    for (const s of [...spenn].sort((a, b) => b.start - a.start)) {
      if (s.end <= s.start) continue;
      const første = celleFor(s.start);
      const siste = celleFor(s.end - 1);
      if (siste > første) {
        // Two cells that together look like a short number are most often two numbers.
        const verdi = hel.slice(s.start, s.end);
        if (!/\p{L}/u.test(verdi) && (verdi.match(/\d/gu) ?? []).length < 8) continue;
      }
      for (let i = siste; i >= første; i--) {
        const a = Math.max(0, s.start - starter[i]);
        const b = Math.min(nye[i].length, s.end - starter[i]);
        if (a > nye[i].length) continue;
        nye[i] = nye[i].slice(0, a) + (i === første ? s.token : '') + nye[i].slice(Math.max(a, b));
        endret.add(i);
      }
    }
    const skrevet = [...endret].filter((i) => nye[i] !== tekster[i]).sort((a, b) => a - b);
    const omskrevet = new Set(skrevet);
    for (const [i, c] of celler.entries()) if (c.delt !== null && !omskrevet.has(i)) brukt.add(c.delt);
    if (!skrevet.length) continue;
    let ut = '';
    let fra = 0;
    for (const i of skrevet) {
      const c = celler[i];
      ut += xml.slice(fra, c.start) + skrivCelle(c, nye[i]);
      fra = c.slutt;
      if (c.delt !== null) forlatt.add(c.delt);
    }
    p.settTekst(n, ut + xml.slice(fra));
    notater.push(`${n}: ${CELLETEKST.sammen(skrevet.length)}`);
  }

  // A shared string the rewritten cells no longer point to still holds the value: empty it,
  // unless some other cell shows it.
  const tømmes = [...forlatt].filter((i) => !brukt.has(i));
  if (delteXml === undefined || !tømmes.length) return;
  let i = -1;
  const tom = new Set(tømmes);
  const ny = delteXml.replace(SI, (m) => (tom.has(++i) ? '<si><t/></si>' : m));
  p.settTekst(DELTE, ny);
  notater.push(`${DELTE}: ${CELLETEKST.delte(tømmes.length)}`);
}

/**
 * A shared string every cell of which got its own replacement as an inline string no longer
 * shows anywhere, but the shared-strings part still holds the value (it was searched without a
 * column). Its item is written anew with the replaced text, so every index stays valid.
 */
export function byttInnebygdeDelte(p: Kontordeler, bruk: Delebruk): number {
  const xml = p.tekst(DELTE);
  if (xml === undefined || !bruk.innebygd.size) return 0;
  let i = -1;
  let n = 0;
  const ny = xml.replace(SI, (m) => {
    const inn = bruk.innebygd.get(++i);
    if (!inn || inn.antall < (bruk.brukt.get(i) ?? 0)) return m;
    n++;
    return `<si><t xml:space="preserve">${escTekst(inn.tekst)}</t></si>`;
  });
  if (n) p.settTekst(DELTE, ny);
  return n;
}
