// English common words where the text around them is English: the words a document in
// English starts its sentences with ("With this release …"), the labels of its forms and
// settings ("Invoice Number", "Odd Page Footer", "Shared With"), and the spellings one file's
// findings would carry into the others of a folder ("with", "styles"). The word list is
// Debian's (see data/lag-engelsk.mjs); the language of a place is told by the function words
// around it, so a Norwegian text keeps its names however English they look ("Kari With").
import * as L from './data/engelsk.generert';
import { erEtternavn, erFornavn, erOrdform } from './navn';

const SIFRE = '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ';

function frontdekod(kode: string, ut: Set<string>): void {
  let forrige = '';
  let i = 0;
  while (i < kode.length) {
    const n = SIFRE.indexOf(kode[i]);
    let j = i + 1;
    while (j < kode.length && SIFRE.indexOf(kode[j]) < 0) j++;
    forrige = forrige.slice(0, n) + kode.slice(i + 1, j);
    ut.add(forrige);
    i = j;
  }
}

let VANLIGE: Set<string> | undefined;
let ALLE: Set<string> | undefined;
function lister(): [Set<string>, Set<string>] {
  if (!VANLIGE || !ALLE) {
    VANLIGE = new Set();
    frontdekod(L.vanlige, VANLIGE);
    ALLE = new Set(VANLIGE);
    frontdekod(L.flere, ALLE);
  }
  return [VANLIGE, ALLE];
}

const lav = (o: string): string => o.toLowerCase();

/** A word of the English list, in any case ("Footer", "with"); a possessive "'s" is dropped. */
export function erEngelskOrd(ord: string): boolean {
  const o = lav(ord).replace(/['’]s$/u, '');
  return /^[a-z]{2,}$/u.test(o) && lister()[1].has(o);
}

/** A common English word (the list's smallest size: "even", "will", "value"). */
export function erVanligEngelskOrd(ord: string): boolean {
  const o = lav(ord).replace(/['’]s$/u, '');
  return /^[a-z]{2,}$/u.test(o) && lister()[0].has(o);
}

/**
 * A common English word that no name list knows ("Value", "Cell"; not "Will", "Brown"): in a
 * found name it names the person only in the files the name was found in.
 */
export function erVanligEngelskUtenNavn(ord: string): boolean {
  if (!erVanligEngelskOrd(ord)) return false;
  const t = ord[0].toUpperCase() + lav(ord.slice(1));
  return !erFornavn(t) && !erEtternavn(t);
}

/**
 * An English word that names nobody on its own: any word of the list that is no first name
 * ("With", a surname, is the preposition), and a first name only when it is a common word
 * ("Even", "Will", but not "John").
 */
export function erEngelskIkkeNavn(ord: string): boolean {
  if (!erEngelskOrd(ord)) return false;
  const o = ord.replace(/['’]s$/u, '');
  const t = o[0].toUpperCase() + lav(o.slice(1));
  return !erFornavn(t) || erVanligEngelskOrd(o);
}

// Function words that tell the two languages apart; words both languages write ("for", "men",
// "den", "de", "i", "to", "at", "by", "all", "be", "so", "her") count for neither.
const ENGELSKE = new Set(
  'the and of in is that it with as was on are this from or an not you your we our they their there these those which what when where who will would should could can has have had been were its into also than then if but each any only such about other more most use used using may must shall does did do here how why'.split(' '),
);
const NORSKE = new Set(
  'og er det som på til av med en et ei ikke har jeg vi seg om fra var kan skal vil må eller også etter ved hos når dette denne være blir ble deg meg oss sin sitt sine hun han hva hvor ein eit ikkje dei frå kva korleis berre eg ho dykk deira vart vert noe noen mange mye får fikk slik enn der'.split(' '),
);
const ORDET = /(?<![\p{L}\p{N}])\p{L}{1,14}(?![\p{L}\p{N}])/gu;

/** The function words of each language in a text, in any case. */
function funksjonsord(tekst: string): [number, number] {
  let en = 0;
  let no = 0;
  for (const m of tekst.matchAll(ORDET)) {
    if (m[0].length > 8) continue;
    const o = lav(m[0]);
    if (ENGELSKE.has(o)) en++;
    else if (NORSKE.has(o)) no++;
  }
  return [en, no];
}

/** The words of one language's list and not the other's (for labels and cells without function words). */
function listeord(tekst: string): [number, number] {
  let en = 0;
  let no = 0;
  for (const m of tekst.matchAll(ORDET)) {
    if (m[0].length < 3) continue;
    const e = erEngelskOrd(m[0]);
    const n = erOrdform(m[0]);
    if (e && !n) en++;
    else if (n && !e) no++;
  }
  return [en, no];
}

export type Språk = 'engelsk' | 'norsk' | 'ukjent';
const avgjør = ([en, no]: [number, number]): Språk => (en >= 3 && en >= 3 * no ? 'engelsk' : 'norsk');
const nok = ([en, no]: [number, number]): boolean => en + no >= 4;
const VINDU = 400;
const HELDOK = 60_000;
let sistTekst: string | undefined;
let sistTelling: [number, number] = [0, 0];

/**
 * The language around a place: told by the function words within 400 characters on each
 * side ("the", "with" against "og", "som"); where those are too few, by the document's own
 * (its first 60,000 characters); where the document has too few as well (a sheet of labels,
 * a line read alone), by the words around the place that only the English list knows against
 * those only the Norwegian lexicon knows. English is at least three and three times the
 * Norwegian; no Norwegian word and fewer than three English ones is unknown.
 */
export function språkRundt(tekst: string, start: number, end: number): Språk {
  const vindu = tekst.slice(Math.max(0, start - VINDU), Math.min(tekst.length, end + VINDU));
  const nær = funksjonsord(vindu);
  if (nok(nær)) return avgjør(nær);
  if (tekst !== sistTekst) {
    sistTekst = tekst;
    sistTelling = tekst.length <= vindu.length ? nær : funksjonsord(tekst.slice(0, HELDOK));
  }
  if (nok(sistTelling)) return avgjør(sistTelling);
  const ord = listeord(vindu);
  if (ord[1] === 0 && ord[0] < 3) return 'ukjent';
  return avgjør(ord);
}

export const engelskRundt = (tekst: string, start: number, end: number): boolean => språkRundt(tekst, start, end) === 'engelsk';

const FØR_TEGN = /[ \u00a0"'“”‘’«»(\[*•·\-–—#>]/u;

/** The place before `start` past blanks, quotes, brackets, bullets and a list number; and the line breaks crossed. */
function forrige(tekst: string, start: number): [number, number] {
  let i = start - 1;
  let linjer = 0;
  for (;;) {
    while (i >= 0 && (FØR_TEGN.test(tekst[i]) || tekst[i] === '\r' || tekst[i] === '\n')) {
      if (tekst[i] === '\n') linjer++;
      i--;
    }
    const liste = /(?:^|\s)\d{1,3}[.)]$/u.exec(tekst.slice(Math.max(0, i - 4), i + 1));
    if (!liste) return [i, linjer];
    i -= liste[0].trimStart().length;
  }
}

/**
 * Whether a place begins a sentence: only blanks, quotes, brackets, bullets or a list number
 * between it and the text's start, a blank line, a tab or "|", or a sentence end (".", "!",
 * "?", ":", ";"). A single line break is a sentence's start only after a line that ends in
 * neither a small letter, a digit nor a comma: hard-wrapped prose goes on past it.
 */
export function erSetningsstart(tekst: string, start: number): boolean {
  const [i, linjer] = forrige(tekst, start);
  if (i < 0 || linjer >= 2 || /[\t|.!?:;]/u.test(tekst[i])) return true;
  return linjer === 1 && !/[\p{Ll}\p{N},]/u.test(tekst[i]);
}

/** Whether a place begins its line or field: only blanks, bullets or a list number before it there. */
function erLinjestart(tekst: string, start: number): boolean {
  let i = start - 1;
  while (i >= 0 && FØR_TEGN.test(tekst[i])) i--;
  return i < 0 || /[\n\r\t|]/u.test(tekst[i]) || (/\d[.)]$/u.test(tekst.slice(0, i + 1)) && erLinjestart(tekst, i - 1));
}

const ORD = /[^\s\u00a0]+/gu;
// What ends a label: the line or field ends, or a value follows after ":", a tab or blanks.
const FELTSLUTT = /^[ \u00a0]*(?:$|\r?\n|[\t|;:]|[ \u00a0]{2,}\S)/u;
const FELTVERDI = /^[ \u00a0]*(?:[:\t|;]|[ \u00a0]{2,})[ \u00a0\t]*[^\s]/u;
const TITLER = new Set('mr mrs ms miss dr sir dear madam prof mister lady lord'.split(' '));

/**
 * Whether a place follows only English words since its line or field began ("Min Value",
 * "Odd Page Footer"), at most four, none of them a title ("Mr With").
 */
function etterEngelskeOrd(tekst: string, start: number): boolean {
  const før = /(?:^|[\n\r\t|;:.!?])([^\n\r\t|;:.!?]{1,60})$/u.exec(tekst.slice(Math.max(0, start - 60), start));
  if (!før || !/[ \u00a0]$/u.test(før[1])) return false;
  const ord = før[1].trim().split(/[ \u00a0]+/u);
  return ord.length <= 4 && ord.every((o) => erEngelskOrd(o) && !TITLER.has(lav(o)));
}

// The fields of a line: a sheet's row is read with its cells joined by ", ".
const FELTSKILLE = /\t|\||;|,[ \u00a0]/u;

/** The words of a label field: every one an English word (brackets and "&" aside); none when it is no such field. */
function etikettord(felt: string): string[] | undefined {
  const ord = felt
    .trim()
    .split(/[ \u00a0]+/u)
    .map((o) => o.replace(/^[("'“‘]+|[)"'”’.:]+$/gu, ''))
    .filter((o) => o && !/^[&/+–-]$/u.test(o));
  if (ord.length === 0 || ord.length > 6) return undefined;
  return ord.every((o) => erEngelskOrd(o) && !TITLER.has(lav(o))) ? ord : undefined;
}

/** An English word of a label: a function word ("with", "as"), or a word no name list knows ("Filter"). */
function erEtikettord(ord: string): boolean {
  if (ENGELSKE.has(lav(ord))) return true;
  const t = ord[0].toUpperCase() + lav(ord.slice(1));
  return erEngelskIkkeNavn(ord) && !erFornavn(t) && !erEtternavn(t);
}

/** A field of English words of which none is a name: a label of a sheet or a list ("Dynamic filter type"). */
const erEtikett = (felt: string): boolean => etikettord(felt)?.every(erEtikettord) === true;

/**
 * Whether a place stands in a label of English words among other such labels: its field holds
 * nothing but English words, those beside the place no name; and it is one of a header row
 * whose every cell is such a label ("Name, Max Value, Amount Due"), or a line of a list of them,
 * with one above or below ("Sort State for Auto Filter" over "Cell or Range Reference").
 */
function iEtikettliste(tekst: string, start: number, end: number): boolean {
  const a = tekst.lastIndexOf('\n', start - 1) + 1;
  let b = tekst.indexOf('\n', end);
  if (b < 0) b = tekst.length;
  const linje = tekst.slice(a, b).replace(/\r$/u, '');
  if (linje.length > 240) return false;
  let fra = 0;
  const felter: [number, string][] = [];
  for (const del of linje.split(FELTSKILLE)) {
    felter.push([fra, del]);
    fra += del.length;
    fra += FELTSKILLE.exec(linje.slice(fra))?.[0].length ?? 0;
  }
  let [fs, felt] = felter[0];
  for (const [f, t] of felter) if (f <= start - a) [fs, felt] = [f, t];
  if (fs + felt.length < end - a) return false;
  const utenfor = felt.slice(0, start - a - fs) + ' ' + felt.slice(end - a - fs);
  if (!etikettord(felt) || (utenfor.trim() && !erEtikett(utenfor))) return false;
  const fylte = felter.map(([, f]) => f).filter((f) => f.trim());
  if (fylte.length > 1) return fylte.every((f) => f === felt || erEtikett(f));
  const nabo = (l: string | undefined): boolean => l !== undefined && !FELTSKILLE.test(l) && erEtikett(l);
  const over = a > 0 ? tekst.slice(tekst.lastIndexOf('\n', a - 2) + 1, a - 1).replace(/\r$/u, '') : undefined;
  const under = b < tekst.length ? tekst.slice(b + 1, (tekst.indexOf('\n', b + 1) + 1 || tekst.length + 1) - 1).replace(/\r$/u, '') : undefined;
  return nabo(over) || nabo(under);
}

/**
 * A person finding that is English words in English text: one word (`erEngelskIkkeNavn`) that
 * begins a sentence, or ends a label line or field of English words ("Footer", "Min Value");
 * or a label of two or more words, every one of them English, with a common word among them
 * that is no name ("Invoice Number", "Max Value", "Shared With"; not "John Doe", "Kari With");
 * with `ukjent`, where nothing around it tells the language, the label and the single word
 * no name list knows.
 */
export function erEngelskFalskPerson(tekst: string, start: number, end: number, navn = tekst.slice(start, end), ukjent = false): boolean {
  const ord = navn.match(ORD)?.map((o) => o.replace(/^[^\p{L}]+|[^\p{L}]+$/gu, '')) ?? [];
  if (ord.length === 0 || ord.some((o) => !erEngelskOrd(o))) return false;
  if (ord.length === 1) {
    if (!erEngelskIkkeNavn(ord[0])) return false;
    const label = (): boolean => FELTSLUTT.test(tekst.slice(end, end + 80)) && (erLinjestart(tekst, start) || etterEngelskeOrd(tekst, start));
    const iListe = (): boolean => erEtikettord(ord[0]) && iEtikettliste(tekst, start, end);
    if (!erSetningsstart(tekst, start) && !label() && !iListe()) return false;
  } else {
    const tittel = (o: string): string => o[0].toUpperCase() + lav(o.slice(1));
    const ingenNavn = (o: string): boolean => !erFornavn(tittel(o)) && !erEtternavn(tittel(o));
    // Among labels a word that names nobody need not be a common one ("Footer With", "Are Subtotals").
    let liste: boolean | undefined;
    const iListe = (): boolean => (liste ??= iEtikettliste(tekst, start, end));
    if (!ord.some((o) => ingenNavn(o) && (erVanligEngelskOrd(o) || (erEngelskIkkeNavn(o) && iListe())))) return false;
    // A first name that is no common word ("John Doe", "Max Value") is a label only where it
    // stands as one: first in its line or field, a value after it on the line; or, when it is
    // an ordinary word as well ("Max", not "John"), among other labels.
    const fornavn = ord.filter((o) => erFornavn(tittel(o)) && !erVanligEngelskOrd(o));
    if (
      fornavn.length > 0 &&
      !(erLinjestart(tekst, start) && FELTVERDI.test(tekst.slice(end, end + 80))) &&
      !(fornavn.every((o) => erOrdform(o) || erOrdform(lav(o))) && iListe())
    )
      return false;
  }
  // Read alone (a line of a page, a cell), unless something around it is Norwegian: a label
  // of common English words is none either, nor a single English word that no name list knows.
  // Only for what detection found (`ukjent`): a place the copy writer left for such a reason
  // would be English to the check, which reads the copy's text whole.
  const språk = språkRundt(tekst, start, end);
  if (språk !== 'ukjent' || !ukjent) return språk === 'engelsk';
  if (ord.length > 1) return true;
  const t = ord[0][0].toUpperCase() + lav(ord[0].slice(1));
  return !erFornavn(t) && !erEtternavn(t);
}

/**
 * A name written in lower case that is English words ("with", "comments as", "styles"):
 * every word is an English word that names nobody (`erEngelskIkkeNavn`).
 */
export function erLitenEngelskForm(sted: string): boolean {
  const ord = sted.split(/[^\p{L}'’]+/u).filter(Boolean);
  return ord.length > 0 && ord.every((o) => /^\p{Ll}/u.test(o) && (erEngelskIkkeNavn(o) || erEngelskIkkeNavn(o.replace(/s$/u, ''))));
}
