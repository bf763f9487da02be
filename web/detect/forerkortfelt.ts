// The numbered fields of a driving licence in typed or recognised text: "1. HANSEN",
// "2. KARI", "3. 15.03.1985 Oslo", "4a. ...", "5. 12345678". Field 1 is the surname and field
// 2 the first names, so the two share the whole name; field 3 begins with the birth date and
// field 5 holds the licence number. Numbered lines are common in every document, so the
// name fields are taken only with enough of a licence around them.
import type { RåttFunn } from './kategorier';
import { blokklinjer } from './blokkvisning';
import { erEtternavn, erFornavn, erIkkeNavnOrd, erVanligOrd, tittel } from './navn';
import { sjekkFødselsnummer } from './validering';
import type { Kjerneinndata } from './pipeline';

interface Felt {
  nr: number;
  bokstav: string;
  /** The line index of the field's number. */
  linje: number;
  start: number;
  end: number;
  tekst: string;
}

const FELTNUMMER = /^([1-9]\d?)(?:([a-d])[.,]?|[.,])(?=[ \t]|$)/u;
const PREPOSISJON = /(?<![\p{L}])(?:og|ved|i|av|for|til|med|på|om|over|under)(?![\p{L}])|v\//iu;
const FØRERKORT = /førerkort|forerkort|driving licen[cs]e|permis de conduire|führerschein|kørekort|körkort|ajokortti/iu;
const OVERSKRIFTORD =
  /^(?:førerkort|forerkort|driving|licence|license|permis|de|conduire|führerschein|kørekort|körkort|ajokortti|kongeriket|norge|noreg|norway|sverige|danmark|suomi|finland|european|union|eu)$/u;
const DATO = /^\d{1,2}[./-]\d{1,2}[./-]\d{2,4}(?!\d)/u;

const PLASSHOLDERE = new Set(
  `ukjent ikke oppgitt ingen mangler samme tom blank påkrevd obligatorisk valgfritt fylles ut nn ja nei skjermet sperret
anonym anonymisert slettet fiktiv test dummy kommer intern endres tbd hentes automatisk hemmelig privat eksempel skriv her`.split(/\s+/),
);
// Words that label a field of a form rather than fill it.
const FELTORD = new Set('navn name etternavn fornavn surname fødselsdato dato date adresse sted kategori kategorier utstedt gyldig signatur'.split(' '));

const ordAv = (v: string): string[] => v.split(/[ \t]{1,2}|-/u).filter(Boolean);
const somTittel = (o: string): string => (/^\p{Lu}+$/u.test(o) ? tittel(o) : o);
const kjentNavnOrd = (o: string): boolean => erFornavn(somTittel(o)) || erEtternavn(somTittel(o));

/** Capitalised name words, in capitals or with a known name among them. */
function navneaktig(v: string): boolean {
  if (!/^\p{Lu}[\p{L}'’]*(?:(?:[ ]{1,2}|-)\p{Lu}[\p{L}'’]*){0,3}$/u.test(v)) return false;
  const ord = ordAv(v);
  if (ord.some((o) => PLASSHOLDERE.has(o.toLowerCase()) || FELTORD.has(o.toLowerCase()) || erIkkeNavnOrd(o))) return false;
  if (ord.every((o) => erVanligOrd(somTittel(o).toLowerCase()) && !kjentNavnOrd(o))) return false;
  return /^[\p{Lu}\s'’-]+$/u.test(v) || ord.some(kjentNavnOrd);
}

function felter(tekst: string, linjer: ReadonlyArray<{ start: number; end: number }>): Felt[] {
  const ut: Felt[] = [];
  for (let i = 0; i < linjer.length; i++) {
    const l = linjer[i];
    const rå = tekst.slice(l.start, l.end);
    const innrykk = rå.length - rå.trimStart().length;
    const linje = rå.trim();
    const m = FELTNUMMER.exec(linje);
    if (!m) continue;
    let rest = linje.slice(m[0].length);
    let start = l.start + innrykk + m[0].length + (rest.length - rest.trimStart().length);
    rest = rest.trim();
    if (rest === '' && i + 1 < linjer.length) {
      // The number alone on its line: the value stands on the next line, unless that is a field of its own.
      const neste = tekst.slice(linjer[i + 1].start, linjer[i + 1].end);
      if (!FELTNUMMER.test(neste.trim())) {
        rest = neste.trim();
        start = linjer[i + 1].start + (neste.length - neste.trimStart().length);
      }
    }
    ut.push({ nr: +m[1], bokstav: m[2] ?? '', linje: i, start, end: start + rest.length, tekst: rest });
  }
  return ut;
}

const harFnr = (v: string): boolean => [...v.matchAll(/(?<!\d)\d{6}[ ]?\d{5}(?!\d)/gu)].some((m) => sjekkFødselsnummer(m[0]).ok);

/** Numbered licence fields, for the detection core. */
export function førerkortfelt(inn: Kjerneinndata): RåttFunn[] {
  const t = inn.tekst;
  if (!/(?:^|\n)[ \t]*1[.,](?:\s|$)/u.test(t) || !/(?:^|\n)[ \t]*2[.,](?:\s|$)/u.test(t)) return [];
  const linjer = blokklinjer(t, inn.blokker);
  const alle = felter(t, linjer);
  const ut: RåttFunn[] = [];
  for (let i = 0; i + 1 < alle.length; i++) {
    const [f1, f2] = [alle[i], alle[i + 1]];
    if (f1.nr !== 1 || f1.bokstav || f2.nr !== 2 || f2.bokstav) continue;
    if (!navneaktig(f1.tekst) || !navneaktig(f2.tekst)) continue;
    if (PREPOSISJON.test(f1.tekst) || PREPOSISJON.test(f2.tekst)) continue;
    // Field 1 already a first name and a surname is a numbered list of people, not a licence.
    const o1 = ordAv(f1.tekst);
    if (o1.length >= 2 && erFornavn(somTittel(o1[0])) && erEtternavn(somTittel(o1[o1.length - 1]))) continue;
    const videre = alle.slice(i + 2, i + 8);
    const f3 = videre.find((f) => f.nr === 3 && !f.bokstav);
    const f4d = videre.find((f) => f.nr === 4 && f.bokstav === 'd');
    const f5 = videre.find((f) => f.nr === 5 && !f.bokstav);
    const før = linjer.slice(Math.max(0, f1.linje - 2), f1.linje).map((l) => t.slice(l.start, l.end).trim());
    const fnr = (f3 !== undefined && harFnr(f3.tekst)) || (f4d !== undefined && harFnr(f4d.tekst));
    const bevis =
      (f3 !== undefined && DATO.test(f3.tekst) ? 1 : 0) +
      (videre.some((f) => f.nr === 4 && f.bokstav !== '') ? 1 : 0) +
      (før.some((l) => FØRERKORT.test(l)) ? 1 : 0) +
      (fnr ? 1 : 0);
    const overskrift = før.some((l) => {
      const ord = l.toLowerCase().split(/[\s,.:/-]+/u).filter(Boolean);
      return ord.length > 0 && ord.every((o) => OVERSKRIFTORD.test(o)) && FØRERKORT.test(l);
    });
    const n1 = ordAv(f1.tekst).some(kjentNavnOrd);
    const n2 = ordAv(f2.tekst).some(kjentNavnOrd);
    let hel: boolean;
    if (n1 && n2 && (bevis >= 1 || (ordAv(f1.tekst).some((o) => erEtternavn(somTittel(o))) && ordAv(f2.tekst).some((o) => erFornavn(somTittel(o)))))) hel = true;
    else if ((n1 || n2) && (bevis >= 2 || overskrift)) hel = true;
    else if (!n1 && !n2 && (overskrift || fnr)) hel = false;
    else continue;
    const helhet = `${f2.tekst} ${f1.tekst}`;
    for (const f of [f1, f2])
      ut.push({ type: 'person', text: f.tekst, start: f.start, end: f.end, confidence: 0.86, source: 'regel', ...(hel ? { helhet } : { alene: true as const }) });
    const dato = f3 ? DATO.exec(f3.tekst) : null;
    if (f3 && dato) ut.push({ type: 'date', text: dato[0], start: f3.start, end: f3.start + dato[0].length, confidence: 0.85, source: 'regel', fødselsdato: true });
    const nr = f5 ? /(?<![\p{Lu}\d])[\p{Lu}\d](?:[ ]?[\p{Lu}\d]){5,19}(?![\p{Lu}\d])/u.exec(f5.tekst) : null;
    if (f5 && nr && (nr[0].match(/\d/gu) ?? []).length >= 4) {
      const a = f5.start + nr.index;
      ut.push({ type: 'idnr', text: nr[0], start: a, end: a + nr[0].length, confidence: 0.85, source: 'regel' });
    }
  }
  return ut;
}
