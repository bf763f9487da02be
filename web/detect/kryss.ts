// Findings that one document reveals in the others of a run: the birth date inside a
// national number found in one file, written as a plain date in another, and the numbering
// scheme of a case number found with its label, standing unlabelled elsewhere and in the
// names of files and folders.
import type { Funn } from './kategorier';
import { lagFunn, normalFnr } from './overlapp';
import { STIDOKUMENT as STIDOKUMENT_ID } from './stier';
import { erDagMåned } from './validering';

export interface Kryssdokument {
  id: string;
  text: string;
}

const DATOFORMÅL =
  /(?<![\p{L}])(?:levering|leverings|faktura|forfall|forfalls|ordre|bestilling|bestillings|stiftet|stiftelses|etablert|etablerings|grunnlagt|kontrakt|kontrakts|avtale|møte|frist|betalings|utløps|gyldig|kjøps|salgs|bokførings|periode|åpnet|bygget|levert|fakturert|betalt|signert|inngått)(?:dato|dag)?(?:[ \t]+(?:den|per|fra|til))?[ \t]*[:.]?[ \t]*$/iu;

const SAKSNUMMER = /^(\p{Lu}{1,4})-((?:19|20)\d\d)-(\d{3,7})$/u;

const overlapper = (liste: readonly Funn[], a: number, b: number): boolean =>
  liste.some((f) => f.start < b && a < f.end);

function perDokument(funn: readonly Funn[]): Map<string, Funn[]> {
  const m = new Map<string, Funn[]>();
  for (const f of funn) {
    let l = m.get(f.fileId);
    if (!l) m.set(f.fileId, (l = []));
    l.push(f);
  }
  return m;
}

// Every way a birth date is written that a national number's date patterns know: day, month
// and year with ".", "/" or "-"; year-month-day; day, month name and year. One scan a document
// finds them all, so the cost of a document does not grow with the numbers of the run. Every
// field is followed by a non-digit, so a field is always its whole run of digits and at most
// one form, with one day, month and year, can begin at a place.
const MÅNEDSNAVN = 'januar februar mars april mai juni juli august september oktober november desember'.split(' ');
const ÅR = '(\\d\\d|(?:19|20)\\d\\d)';
const SKREVET_DATO = new RegExp(
  `(?:(\\d{1,3})[./-](\\d{1,3})[./-]${ÅR}|((?:19|20)\\d\\d)-(\\d\\d)-(\\d\\d)|(\\d{1,3})\\.?[ ]{1,3}(?:${MÅNEDSNAVN.map((m) => `(${m})`).join('|')})[ ]{1,3}${ÅR})(?!\\d)`,
  'iuy',
);
const TALLSTART = /(?<!\d)\d/g;

/** A day or month field: its number, written with at most one leading zero; 0 when it is none. */
function felt(s: string): number {
  const t = s.length > 1 && s[0] === '0' ? s.slice(1) : s;
  return t[0] === '0' ? 0 : +t;
}

const datonøkkel = (dag: number, mnd: number, åå: string): string => `${dag}.${mnd}.${åå}`;

/** The birth date inside a national number, as day, month and two-digit year; none when it is no date. */
function fødselsdagAv(nummer: string): string | undefined {
  // The same reading of day and month as the date patterns of the rule detector (D- and H-numbers).
  if (nummer.length !== 11) return undefined;
  let dag = +nummer.slice(0, 2);
  let mnd = +nummer.slice(2, 4);
  if (dag > 40) dag -= 40;
  if (mnd > 80) mnd -= 80;
  if (mnd > 40) mnd -= 40;
  return erDagMåned(dag, mnd) ? datonøkkel(dag, mnd, nummer.slice(4, 6)) : undefined;
}

/** The date written at a place in the text, as its key and end; none when no date begins there. */
function datoVed(tekst: string, p: number): [string, number] | undefined {
  SKREVET_DATO.lastIndex = p;
  const m = SKREVET_DATO.exec(tekst);
  if (!m) return undefined;
  const år = (s: string): string => s.slice(-2);
  let nøkkel: string;
  if (m[1] !== undefined) nøkkel = datonøkkel(felt(m[1]), felt(m[2]), år(m[3]));
  else if (m[4] !== undefined) nøkkel = datonøkkel(+m[6], +m[5], år(m[4]));
  else {
    const mnd = m.slice(8, 20).findIndex((g) => g !== undefined) + 1;
    nøkkel = datonøkkel(felt(m[7]), mnd, år(m[20]));
  }
  return [nøkkel, p + m[0].length];
}

/**
 * The places of a document where a birth date of the run is written, by date: each date's
 * places left to right and apart, as a search for that date alone finds them.
 */
function skrevneFødselsdager(tekst: string, datoer: ReadonlyMap<string, number>): Map<string, [number, number][]> {
  const ut = new Map<string, [number, number][]>();
  const slutt = new Map<string, number>();
  for (const s of tekst.matchAll(TALLSTART)) {
    const d = datoVed(tekst, s.index);
    if (!d || !datoer.has(d[0]) || s.index < (slutt.get(d[0]) ?? 0)) continue;
    let l = ut.get(d[0]);
    if (!l) ut.set(d[0], (l = []));
    l.push([s.index, d[1]]);
    slutt.set(d[0], d[1]);
  }
  return ut;
}

/** Birth dates of the run's national numbers, written as dates in any document. */
function fødselsdatoer(dokumenter: readonly Kryssdokument[], funn: readonly Funn[], per: Map<string, Funn[]>): Funn[] {
  // The birth dates in the order their first number was found: the dates are looked for in that order.
  const datoer = new Map<string, number>();
  for (const f of funn) {
    if (f.type !== 'fnr' && f.type !== 'dnr') continue;
    const dato = fødselsdagAv(normalFnr(f.helhet ?? f.text));
    if (dato && !datoer.has(dato)) datoer.set(dato, datoer.size);
  }
  if (datoer.size === 0) return [];
  const ut: Funn[] = [];
  for (const d of dokumenter) {
    const egne = per.get(d.id) ?? [];
    const nye: Funn[] = [];
    // A date the document already has is the same finding, now known as a birth date: once.
    const merket = new Set<Funn>();
    const skrevne = [...skrevneFødselsdager(d.text, datoer)].sort(([a], [b]) => datoer.get(a)! - datoer.get(b)!);
    for (const [, steder] of skrevne) {
      for (const [a, b] of steder) {
        if (DATOFORMÅL.test(d.text.slice(Math.max(0, a - 40), a))) continue;
        const eksisterende = egne.filter((f) => f.start < b && a < f.end);
        for (const f of eksisterende) {
          if (f.type !== 'date' || f.fødselsdato || merket.has(f)) continue;
          merket.add(f);
          ut.push({ ...f, fødselsdato: true });
        }
        if (eksisterende.length > 0 || overlapper(nye, a, b)) continue;
        const text = d.text.slice(a, b);
        nye.push(
          lagFunn({ type: 'date', text, start: a, end: b, confidence: 0.9, source: 'regel', fødselsdato: true }, d.id),
        );
      }
    }
    for (const f of nye) ut.push(f);
  }
  return ut;
}

// Any case number of the family shape, to be looked up among the run's families: a prefix is
// never preceded by a letter, so it is its whole run of capitals, and the number its whole run
// of digits, and one scan a document serves every family however many the run holds.
const SAKSFORM = /(?<![\p{L}\p{N}-])(\p{Lu}{1,4})-(?:19|20)\d\d-(\d+)(?![\p{L}\p{N}]|-[\p{L}\p{N}])/gu;

/** Case numbers of the numbering schemes found with their labels, anywhere in the run. */
function saksfamilier(dokumenter: readonly Kryssdokument[], per: Map<string, Funn[]>, ekstra: readonly Funn[]): Funn[] {
  // By prefix: whether three to five digits belong to the family, and the exact digit counts that do.
  const familier = new Map<string, { spenn: boolean; eksakte: Set<number> }>();
  for (const [id, liste] of per) {
    if (id === STIDOKUMENT_ID) continue;
    for (const f of liste) {
      if (f.type !== 'saksnr' || f.source !== 'regel') continue;
      const m = SAKSNUMMER.exec(f.text.trim());
      if (!m) continue;
      const [, prefiks, , tall] = m;
      let fam = familier.get(prefiks);
      if (!fam) familier.set(prefiks, (fam = { spenn: false, eksakte: new Set() }));
      if (prefiks.length >= 2 && tall.length <= 5) fam.spenn = true;
      else fam.eksakte.add(tall.length);
    }
  }
  if (familier.size === 0) return [];
  const iFamilie = (prefiks: string, sifre: number): boolean => {
    const fam = familier.get(prefiks);
    return !!fam && ((fam.spenn && sifre >= 3 && sifre <= 5) || fam.eksakte.has(sifre));
  };
  const ekstraPer = perDokument(ekstra);
  const ut: Funn[] = [];
  for (const d of dokumenter) {
    const egne = [...(per.get(d.id) ?? []), ...(ekstraPer.get(d.id) ?? [])];
    const nye: Funn[] = [];
    for (const m of d.text.matchAll(SAKSFORM)) {
      if (!iFamilie(m[1], m[2].length)) continue;
      const [a, b] = [m.index, m.index + m[0].length];
      if (overlapper(egne, a, b) || overlapper(nye, a, b)) continue;
      nye.push(lagFunn({ type: 'saksnr', text: m[0], start: a, end: b, confidence: 0.8, source: 'regel' }, d.id));
    }
    for (const f of nye) ut.push(f);
  }
  return ut;
}

/**
 * The extra findings of a run after every document was detected: birth dates of the found
 * national numbers, and case numbers of the found numbering schemes (in the file and folder
 * names too, under the id "__stier__"). A date already found comes back with its birth-date
 * mark, under its own id, for the caller to put in its place.
 */
export function finnStifunn(
  dokumenter: readonly Kryssdokument[],
  funn: readonly Funn[],
  stier: readonly string[] = [],
): Funn[] {
  const per = perDokument(funn);
  const datoer = fødselsdatoer(dokumenter, funn, per);
  const alle = stier.length > 0 ? [...dokumenter, { id: STIDOKUMENT_ID, text: stier.join('\n') }] : dokumenter;
  return [...datoer, ...saksfamilier(alle, per, datoer)];
}

/** The findings with the extra ones merged: a finding given again under its id is replaced, the rest are added. */
export function flettStifunn(funn: readonly Funn[], ekstra: readonly Funn[]): Funn[] {
  const nye = new Map(ekstra.map((f) => [f.id, f]));
  const ut = funn.map((f) => {
    const n = nye.get(f.id);
    if (n) nye.delete(f.id);
    return n ?? f;
  });
  return [...ut, ...nye.values()];
}
